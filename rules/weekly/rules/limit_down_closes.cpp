// Weekly rule VoskRule10060, the first rule the chain calls for a bar (it sees
// the trend class as its code): closes at or below the limit-down price on bar
// K, on bars K-1 and K-2, or on bar K-3, sorted by their candles, the fall run
// and the window ages; one case hands the bar to VoskRule10830 and refines what
// it returns. Then a run of three limit-down closes or a gap below a limit-down
// bar, a fall below a rising 26-bar average, and a close exactly at the
// limit-down price at the bar's low.
//
// Prices, lines, ages, scores and their integer multiples compare as integers;
// a decimal factor, a ratio, a volume or an indicator column makes the
// comparison one of doubles; comparisons are strict unless the rule says "at
// least" or "at most".
#include "rules/weekly/vosk_fall_terms.h"
#include "rules/weekly/vosk_rules.h"


namespace tilm {

namespace {

// Codes from here on are not refined by steps 3 and 4.
constexpr int32_t kRefineBelow = 10000;

// A: bar K closed at the limit-down price.
void LimitDownOnBarK(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    if (x.close(K) < x.open(K)) {
        if (s.limitBelow(x.close(K - 1), x.close(K - 2))) {  // bar K-1 too
            if (s.limitBelow(x.close(K - 2), x.close(K - 3)) && Diff(x.AS2, x.AS1) < 6 * Diff(x.AS1, x.AS4)) {
                if (x.AS2 > 1.025 * x.AS1)
                    code = 17190;
                else if (0.86 * x.AS1 > x.AS4 && x.KKE > 2)
                    code = (RatioAbove(x.AX, x.AK, 4.17) && x.AXKE > 106) ? 29995 : 10110;
            } else if (x.AL2 != x.AL3) {
                if (x.AL2 == x.AX || (0.98 * x.AS1 > x.AS4 && 0.98 * x.AL1 > x.AL4 && x.LCN < 5)) {
                    if (x.AL4 > 0.81 * x.AL1 || 0.91 * x.AS1 > x.AS4 || x.AL2 == x.AX)
                        code = 21880;
                } else if (Diff(x.AS1, x.AS4) < Diff(x.AL1, x.AL4) && x.AS4 == x.AS3 && x.AL1 == x.AL2
                           && x.AL4 == x.AL3) {
                    code = 20360;
                } else {
                    code = 11030;
                }
            } else if (0.95 * x.AS1 > x.AS4 && x.LCN > 3) {  // AL2 = AL3
                code = 21180;
            } else if (x.AS4 > 0.96 * x.AS1) {
                code = 16940;
            } else if (x.AS1 >= x.AL4) {
                code = 10300;
            } else {
                code = 20380;
            }
            return;
        }
        code = CallRule(VoskRule10830, s);
        if (!(code < kRefineBelow))
            return;
        if (x.low(K - 1) <= LimitDownPrice(s, x.close(K - 2))) {
            if (x.close(K - 1) > x.open(K - 1) && 1.05 * x.open(K - 1) > x.close(K - 1)
                && (x.low(K - 2) != x.close(K - 2) || x.high(K - 2) != x.open(K - 2)))
                code = 10510;
            else if (x.sign(K - 1) < kRestrictedBuy && x.KKE > 1 && x.AS4 > 0.79 * x.AS1)
                code = 12030;
        } else if (0.9 * x.open(K) > x.close(K) && x.close(K) <= x.AK && x.volume(K) >= x.BAK && x.LCN > 4) {
            // volume(K) is held against the age of the window's volume high, as the rule has it.
            code = 11450;
        }
    } else if (x.low(K) == x.high(K) && x.low(K - 1) == x.open(K - 1) && x.open(K - 2) > x.close(K - 2)
               && s.limitBelow(x.close(K - 1), x.close(K - 2))) {
        code = (x.LCN == 6 && x.KKE < x.AXKEO && x.KKE < 5 && x.AXKE < x.BAK && x.BAK < 23) ? 29995 : 12870;
    } else if (s.limitBelow(x.close(K - 1), x.close(K - 2)) && x.AS4 == x.AS1 && 0.98 * x.AL1 > x.AL4 && x.LCN == 4
               && x.KKE > 2) {
        code = 10410;
    }
}

// B: bars K-1 and K-2 closed at the limit-down price.
void LimitDownOnBarsBefore(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    if (0.8 * x.open(K - 2) >= x.close(K - 2)) {
        if (x.AL2 > x.AL3 && x.AL1 > x.AL4 && x.AS4 < x.AS1)
            code = x.BAK > 0 ? 13630 : 29995;
        else if (x.LCN > 4 && x.AL2 == x.AL3 && x.KKE < 4 && x.AS4 < x.AS8)
            code = 20280;
    } else if (x.low(K - 2) == x.open(K - 2) && x.AL4 < x.AL1 && x.AL3 == x.AL4 && x.LCN > 3 && x.AL1 > x.AS1
               && 0.98 * x.AS1 > x.AS4) {
        code = 22400;
    }
}

// C: bar K-3 closed at the limit-down price.
void LimitDownThreeBack(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    const bool k2LimitDown = s.limitBelow(x.close(K - 2), x.close(K - 3));
    if (x.LCN > 3 && 0.99 * x.AS1 > x.AS4 && 0.95 * x.open(K - 2) > x.close(K - 2)) {
        if (x.AL4 > 0.99 * x.AL1) {
            if ((x.close(K - 3) == x.open(K - 3) && (x.low(K - 2) > x.AL3 || x.low(K - 2) > x.AS3))
                || x.AS8 < x.line(K - 2)) {
                if (x.STK > 10 || (x.STK == 1 && x.AL3 == x.AL2) || (x.STK == 3 && x.close(K - 3) < x.open(K - 3)))
                    code = (x.STK < 4 && x.STK2 < 9 && RatioAbove(x.AX, x.AK, 2.12) && x.SHKE == 0 && x.AXKE < 6
                            && x.AKKE > 79)
                               ? 29995
                               : 15720;
                else
                    code = 22050;
            }
        } else if (x.LCN > 4 && x.AS3 < x.AL3) {
            code = k2LimitDown ? 29870 : 12230;
        } else if ((0.98 * x.AL1 > x.AL4 && (x.close(K - 3) == x.open(K - 3) || x.AL8 > x.AS8)) || k2LimitDown) {
            code = (x.AKKE > 128 && x.AXKE < 28 && x.AXKEO > x.KKE) ? 29995 : 12430;
        }
    } else if (k2LimitDown) {
        if (x.AS4 < x.AS1 && x.LCN > x.ind(K - 2, 15) + 2)
            code = 14270;
    } else if (x.low(K - 2) > LimitDownPrice(s, x.close(K - 3)) && x.AS4 < x.AS1) {
        if (x.LCN > 7)
            code = 14480;
        else if (x.AL4 < x.AL1 && x.AS2 > x.AS1 && x.LCN > 6)
            code = 13780;
    }
}

// Step 3: three limit-down closes in a row, or a gap below a limit-down bar.
void LimitDownRuns(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    // Every case needs bar K-1 at the limit-down price.
    const bool k1 = s.limitBelow(x.close(K - 1), x.close(K - 2));
    if (!k1)
        return;
    const bool k0 = s.limitBelow(x.close(K), x.close(K - 1));
    const bool k2 = s.limitBelow(x.close(K - 2), x.close(K - 3));
    if (k0 && k1 && k2 && 1.03 * x.close(K) >= x.open(K) && 1.3 * x.close(K - 1) >= x.open(K - 1)
        && 1.04 * x.close(K - 2) >= x.open(K - 2)) {
        code = x.LCN > 5 ? 10560 : 17180;
    } else if (k1 && 0.91 * x.open(K) > x.close(K) && x.high(K) < x.low(K - 1) && x.close(K - 1) < x.open(K - 1)) {
        if (x.close(K - 5) < x.open(K - 5)) {
            if (Diff(x.AS1, x.AS4) >= Diff(x.AL1, x.AL4) || x.AS4 != x.AS3 || x.AL1 != x.AL2 || x.AL4 != x.AL3)
                code = x.LCN > 3 ? 12620 : 17810;
        } else if (x.KKE < 8 && (x.AL4 > 0.88 * x.AL1 || x.close(K - 3) < x.high(K - 3))) {
            code = 12780;
        }
    } else if (k0 && x.high(K) == x.low(K) && k1 && x.high(K - 1) >= x.low(K - 1) && x.LCN >= 3
               && 0.8 * x.AL1 > x.AL4) {
        code = 20110;
    }
}

// Step 4: bar K fell below its rising 26-bar average; the code by the fall run.
void FallBelowRisingAverage(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    if (!(FellThroughRisingAverage(x) && AveragesPartedOverSixBars(x, K)
          && ((0.99 * x.open(K - 2) > x.close(K - 2) && 0.99 * x.open(K - 3) > x.close(K - 3))
              || x.close(K - 2) > x.open(K - 2) || x.close(K - 3) > x.open(K - 3))))
        return;
    const int j = K - x.KKE;
    if (AllBlack(x, K, K - 5))
        code = 10060;
    else if (x.LCN == 1)
        code = x.AS4 < x.AS1 ? 20120 : 10630;
    else if (x.LCN == 2)
        code = 10900;
    else if (x.LCN == 3)
        code = 13640;
    else if (x.LCN == 4)
        code = 11880;
    else if (x.LCN == 5)
        code = 15810;
    else if (x.LCN2 == 0 && x.close(j) > x.low(j) && x.high(j + 1) > x.low(j + 1))
        code = 11170;
    else if (x.LCN2 > 0 && x.close(K) > x.low(K))
        code = 16290;
    else
        code = 21140;
}

}  // namespace

int32_t VoskRule10060(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    if (s.limitBelow(x.close(K), x.close(K - 1)))
        LimitDownOnBarK(s, x, K);
    else if (s.limitBelow(x.close(K - 1), x.close(K - 2)) && s.limitBelow(x.close(K - 2), x.close(K - 3)))
        LimitDownOnBarsBefore(x, K);
    else if (s.limitBelow(x.close(K - 3), x.close(K - 4)))
        LimitDownThreeBack(s, x, K);

    if (code < kRefineBelow) {
        LimitDownRuns(s, x, K);
        FallBelowRisingAverage(x, K);
    }

    // A close exactly at the limit-down price, at the bar's low: the cheap
    // terms first, the limit price only for a bar that passes them.
    const int j = K - x.KKE;
    if (x.AS4 == x.AS3 && x.LCN > 2 && x.high(j) > x.high(j - 1) && x.AS4 == LimitDownPrice(s, x.AL4)) {
        if (x.KKE >= 3 && 0.85 * x.AS1 > x.AS4)
            code = 11570;
        else if (x.KKE == 2 && 0.86 * x.AS1 > x.AS4)
            code = 13680;
    }
    return code;
}

}  // namespace tilm
