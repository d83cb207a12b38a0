// Three weekly rules about falls over several bars: three falling bars whose
// opening gaps add up, four falling bars opening at or below the close before
// them or three gap-down bars after a deep fall, and bars that follow one-price
// bars at the price limit.
//
// Prices, lines, ages and scores compare as integers; a decimal factor or a
// ratio makes the comparison one of doubles; comparisons are strict unless the
// rule says "at least" or "at most".
#include "rules/weekly/vosk_fall_terms.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

int32_t VoskRule10020(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    // Three falling bars with falling closes whose opening gaps below the close
    // before them add up to more than 3.1 % of close(K). The falling closes
    // reject most bars and are tested first.
    if (!(x.close(K) < x.close(K - 1) && x.close(K - 1) < x.close(K - 2) && x.close(K - 2) < x.close(K - 3)
          && x.close(K - 3) < x.close(K - 4) && AllFellBelow(x, K, K - 2, 0.965) && x.open(K - 1) < x.open(K - 2)))
        return code;
    const int64_t gaps = Diff(x.close(K - 3), x.open(K - 2)) + Diff(x.close(K - 2), x.open(K - 1))
                         + Diff(x.close(K - 1), x.open(K));
    if (!(gaps > 0.031 * x.close(K)))
        return code;

    code = 29900;
    if (0.965 * x.open(K - 3) > x.close(K - 3) && x.open(K - 2) < x.open(K - 3)
        && (x.LCN > 2 || 0.65 * x.open(K - 3) > x.close(K))) {
        if (x.close(K - 1) >= x.open(K) && x.close(K - 2) >= x.open(K - 1) && x.close(K - 3) >= x.open(K - 2)) {
            code = (x.LCN > 4 && x.AS6 < x.AS7) ? 10420 : 29610;
        } else if (x.MA9(K) < x.MA26(K) && (x.AS2 != x.AS1 || x.AS4 != x.AS3)) {
            if (x.LCN == 4)
                code = (x.close(K - 4) > 1.45 * x.AS4 && x.AKKE > 125 && x.AXKEO < 63 && x.BAK < 3) ? 29995 : 10480;
            else if (x.AS8 < x.AL8)
                code = 13740;
            else if (x.AL1 < x.AL2)
                code = 10020;
            else
                code = 22500;
        }
    } else if (x.LCN >= 2 && x.MA9(K) < x.MA26(K) && 0.93 * x.AS1 > x.AS4) {
        code = 12890;
    } else if (x.LCN >= 4 && x.KKE < 8 && x.high(K - 3) < x.high(K - 4)) {
        code = (x.AS2 >= x.AL3 || x.high(K - 2) >= x.low(K - 3) || x.high(K - 4) >= x.low(K - 5)) ? 10660 : 20390;
    } else {
        const bool a = x.low(K - 3) != x.close(K - 3) || x.high(K - 4) != x.low(K - 4) || x.close(K - 5) != x.open(K - 5);
        const bool b = x.LCN > 4
                       || ((x.AXKE != 3 || x.high(K - 5) != x.low(K - 5) || x.high(K - 6) != x.low(K - 6))
                           && (x.LCN > 3
                               || (x.LCN > 2 && (x.AS2 >= x.AL3 || (x.AXKE != 4 && x.high(K - 2) >= x.low(K - 3))))));
        if (a && b)
            code = kMarker110;
        if (code == kMarker110)
            code = 14690;
    }
    return code;
}

namespace {

// The closing tests of the three gap-down bars after a deep fall.
void DeepFallClosingTests(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    if (FellThroughRisingAverage(x) && AveragesPartedOverSixBars(x, K))
        code = 10390;

    const int h = K - x.AXKE;  // the bar of the window high
    if (!(code < 10000 && x.LCN == 3 && x.AXKE < 26 && x.AS4 < x.AS1 && x.line(K - x.KKE) == x.AXO
          && 1.2 * x.AS8 > x.AL8 && x.open(h) != x.close(h) && Diff(x.AS2, x.AS1) < 2 * Diff(x.AS1, x.AS4)
          && x.AS8 < x.AL8))
        return;
    if (x.close(h) > x.open(h)) {
        const double lowAgeBefore = x.ind(K - 1, 26);
        if (x.close(h) > 1.2 * x.open(h))
            code = 29995;
        else if (x.AKKE > x.AXKE)
            code = 13830;
        else if (x.AKKE == 0 && x.AXKEO == x.KKE
                 && ((x.KKE < 5 && lowAgeBefore < 32) || (x.KKE < 16 && lowAgeBefore < 74)))
            code = 29995;
        else
            code = 10600;
    } else {
        const bool blackAfterHigh = x.open(h + 1) > x.open(h) && x.open(h + 1) > x.close(h + 1) && x.AXKE < 8;
        code = (blackAfterHigh || (RatioAbove(x.AX, x.AK, 3.4) && x.STK2 < 16)
                || (x.STK < 3 && x.STK2 < 65 && x.SHKE == 0))
                   ? 29995
                   : 13840;
    }
}

}  // namespace

int32_t VoskRule10230(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    // Each of A, B and C needs bars K-1 and K-2 to open at or below the close
    // before them, and a code needs a fall score above 2 (A sets one only from
    // 4, B and C open only above 2; A returns at once either way).
    if (!(x.LCN > 2 && x.open(K - 1) <= x.close(K - 2) && x.open(K - 2) <= x.close(K - 3)))
        return code;

    // A. Four falling bars, each opening at or below the close before it.
    if (x.open(K) <= x.close(K - 1) && x.open(K - 1) <= x.close(K - 2) && x.open(K - 2) <= x.close(K - 3)
        && x.open(K - 3) <= x.close(K - 4) && x.close(K) < x.open(K) && AllFellBelow(x, K - 1, K - 4, 0.98)) {
        if (x.LCN >= 4 && x.KKE == 4 && x.AS1 < x.AL4 && x.AS3 < x.AS4 && x.AS8 < x.AL8)
            code = 10230;
        return code;
    }

    // B. Three gap-down bars after a fall of more than 23 % from close(K-3) to low(K).
    if (x.open(K) < x.close(K - 1) && x.open(K - 1) < x.close(K - 2) && x.open(K - 2) < x.close(K - 3)
        && x.close(K - 3) > 1.23 * x.low(K) && x.LCN > 2) {
        if (0.965 * x.AS1 > x.AS4 && 0.965 * x.open(K - 2) > x.close(K - 2) && 0.965 * x.open(K - 3) > x.close(K - 3)) {
            if (0.956 * x.open(K - 1) > x.close(K - 1))
                code = (x.AXKE < 5 && x.AXKEO > x.KKE && x.AKKE > 125) ? 29995 : 12850;
            else if (x.close(K - 1) > x.open(K - 1) && x.AS1 < x.AS7)
                code = 11040;
        } else if (x.close(K) < x.open(K) && x.close(K - 2) < x.open(K - 2) && x.close(K - 3) < x.open(K - 3)
                   && 0.9 * x.close(K - 3) > x.open(K - 2) && x.LCN > 3 && x.KKE < 21) {
            if (x.AS4 < x.AS7 && x.AS8 < x.AL8)
                code = 11050;
            else if (x.LCN != 6 && x.BAK > 2)
                code = 11670;
        }
        DeepFallClosingTests(x, K);
        return code;
    }

    // C. Bar K opened above the close before it after two gap-down bars.
    if (x.open(K) > x.close(K - 1) && x.open(K - 1) < x.close(K - 2) && x.open(K - 2) < x.close(K - 3)
        && x.close(K - 3) > 1.23 * x.low(K) && 0.98 * x.AS1 > x.AS4 && 0.98 * x.AL1 > x.AL4
        && 0.97 * x.open(K - 2) > x.close(K - 2) && 0.97 * x.open(K - 3) > x.close(K - 3) && 2 < x.LCN && x.LCN < 8
        && x.KKE < 8) {
        if (x.close(K - 2) > LimitDownPrice(s, x.close(K - 3)) && x.BAK > 7)
            code = 13750;
        else if ((x.AXKE > 124 && x.AK == x.AS3) || x.BAK == x.AXKE || x.BAK == 0 || Diff(x.BAK, x.AXKE) == 2)
            code = 29995;
        else
            code = 13430;
    }
    return code;
}

int32_t VoskRule10120(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    if (x.AS1 > x.AS4 && (x.high(K - 1) == x.low(K - 1) || x.high(K - 2) == x.low(K - 2))) {
        if (x.LCN > 4 && 1 < x.KKE && x.KKE < 20 && x.close(K - 2) > x.close(K - 1) && x.close(K - 1) > x.close(K)
            && (0.99 * x.open(K - 3) > x.close(K - 3) || x.close(K - 3) >= x.open(K - 3))) {
            code = (x.AXKE < 24 && x.AKKE > 123 && x.BAK < 2 && x.AKKEO > 102 && RatioAbove(x.AX, x.AK, 2.01)
                    && x.STK < 3)
                       ? 19995
                       : 28860;
        } else if (s.limitBelow(x.close(K - 1), x.close(K - 2)) && s.limitBelow(x.close(K - 2), x.close(K - 3))) {
            if (x.close(K - 2) == x.open(K - 2) && x.high(K - 1) == x.low(K - 1) && x.close(K) < x.close(K - 1))
                code = (x.KKE < 5 && x.AXKE > 124 && x.BAK == 0) ? 29995 : 11850;
        } else if (s.limitBelow(x.close(K - 3), x.close(K - 4)) && s.limitBelow(x.close(K - 2), x.close(K - 3))
                   && x.AL4 > x.AL1 && (x.AXKE < 121 || x.BAK < 125 || (x.STK > 2 && x.ABTK > 1))) {
            code = 10120;
        }
    }

    if (x.AS1 > x.AS4 && x.high(K - 2) == x.low(K - 2) && x.high(K - 3) == x.low(K - 3)) {
        code = 19770;
    } else if (x.LCN > 3 && x.KKE > 3 && x.AS4 > x.AS1 && x.AL1 == x.AL4 && x.STK == 1 && AllBlack(x, K - 2, K - 4)
               && x.low(K - 2) < x.close(K - 2)) {
        code = x.STK2 < kNoLimitDay ? 21860 : 14790;
    }
    return code;
}

}  // namespace tilm
