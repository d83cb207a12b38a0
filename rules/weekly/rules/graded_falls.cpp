// Three weekly rules grading falls: black bars after a short fall run of the
// sideways line (LCN = 3), long fall runs with shaven-candle and volume-climax
// tests, and black bars closing at most 70 % of the 26-bar average with
// limit-down tests on the bars before. A bar that passes a rule's first tests
// gets its base code (29780, 29800, 19420) when no finer test applies.
//
// Prices, lines, ages, scores, counts and price limits compare as integers; a
// decimal factor, a ratio or an indicator column makes the comparison one of
// doubles; comparisons are strict unless written <= or >=.
#include "rules/weekly/vosk_helpers.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

int32_t VoskRule13600(RuleScope &s, CalcContext &x, const int K)
{
    if (!(x.LCN == 3))
        return x.ASB12;
    if (0.96 * x.open(K - 3) > x.close(K - 3) && 0.96 * x.open(K - 2) > x.close(K - 2) && 0.96 * x.AL1 > x.AL4) {
        if (0.995 * x.AS1 > x.AS4 && x.AS4 < x.AL4)
            x.ASB12 = 15000;
        return x.ASB12;
    }
    if (!(x.KKE < 12))
        return x.ASB12;
    if (x.close(K - 3) < x.open(K - 2) && x.KKE == 2 && x.close(K - 3) > 0.92 * x.open(K - 3)
        && 0.96 * x.open(K - 2) > x.close(K - 2) && 0.96 * x.AL1 > x.AL4 && 0.96 * x.AS1 > x.AS4
        && x.open(K - 1) < x.open(K - 2) && x.AS1 < x.AL1 && x.AS4 < x.AL4) {
        // Not after two one-price bars when the window high is more than three limit widths.
        if (!(x.high(K - 4) == x.low(K - 4) && x.high(K - 3) == x.low(K - 3)
              && x.AX > int64_t{3} * s.width(x.close(K - 3))))
            x.ASB12 = 16320;
        return x.ASB12;
    }
    if (5 < x.KKE && x.KKE < 8 && x.AS8 < x.AL8 && 0.96 * x.AS1 > x.AS4 && x.AL4 > 0.97 * x.AL1
        && 0.96 * x.open(K - 2) > x.close(K - 2) && x.AL3 < x.AS2) {
        x.ASB12 = 13600;
        return x.ASB12;
    }
    if (x.KKE < 5 && x.AS4 > x.AS8 && x.AS8 > x.AS1 && x.open(K - 2) > x.close(K - 2) && x.AL4 < x.AL1
        && x.AS2 < x.AL3 && x.AL1 < x.close(K - 2) && x.open(K - 2) < x.close(K - 3) && x.AL2 > x.AL1) {
        x.ASB12 = 15120;
        return x.ASB12;
    }
    // Bar K-4 closed at its high at the upper price limit.
    if (x.AS4 > x.AS1 && x.AL4 < x.AL1 && x.open(K - 2) > x.close(K - 2) && x.open(K - 3) > x.close(K - 3)
        && x.high(K - 4) == x.close(K - 4) && s.limitAbove(x.close(K - 4), x.close(K - 5))) {
        if (x.AXKE < 5) {
            if (0.81 * x.open(K - x.AXKE) >= x.close(K - x.AXKE) && x.AS2 <= x.AL3)
                x.ASB12 = 29995;
            else if (x.AKKEO > 5)
                x.ASB12 = 15750;
        } else {
            x.ASB12 = (x.AXKE > 87 && x.AKKE < 96 && x.KKE < 4 && x.BAK == x.AXKE) ? 19995 : 21050;
        }
        return x.ASB12;
    }
    x.ASB12 = (x.AKKE > x.AXKE && 0.98 * x.AS1 > x.AS4 && x.AS8 == x.AL8 && x.AXKE < 26 && x.BAK < 12
               && x.ind(K, 1) < 20 && x.AKO < x.AS4 && x.AS8 > x.AS4)
                  ? 15410
                  : 29780;
    return x.ASB12;
}

namespace {

// Stage 1 of VoskRule11510 with a fall run scoring 7 or more: the code is 29800
// unless a finer pattern applies.
void LongFallRun11510(CalcContext &x, int K)
{
    x.ASB12 = 29800;
    if (x.AS4 > x.AS1 || x.KKE >= 70)
        return;
    if (x.LCN >= 8 && x.KKE < 69 && 0.985 * x.AS1 > x.AS4) {
        x.ASB12 = (x.LCN == 8 && 39 < x.KKE && x.KKE < 63 && x.AXKE < 128 && x.AXKEO > 119) ? 29995 : 17060;
    } else if (0.95 * x.AS1 > x.AS4 && x.AL4 <= x.AL1 && x.KKE < 40) {
        x.ASB12 = 11510;
    } else if (x.LCN == 7 && x.ind(K - 18, 15) < 6) {
        if (x.AL4 < x.AL1)
            x.ASB12 = ((x.AXKE < 101 && x.AXKEO > 97 && x.KKE < 47 && x.AXKE > x.AXKEO)
                       || (x.AXKE < 95 && x.AXKEO > 91 && x.BAK > 126 && 0.9 * x.AL3 > x.AS2))
                          ? 29995
                          : 16390;
        else
            x.ASB12 = (x.KKE < 50 && x.ind(K - x.KKE, 35) == 0 && x.AXKEO == x.KKE) ? 29995 : 12210;
    } else if (x.AL4 < x.AL1 && x.KKE < 69 && x.BAK > 23) {
        x.ASB12 = 14190;
    }
}

// Stage 1 of VoskRule11510 with a fall run scoring 6 or less.
void ShortFallRun11510(const RuleScope &s, CalcContext &x, const int K)
{
    if (x.LCN == 6 && 0.95 * x.AS1 > x.AS4 && x.AL4 <= x.AL1 && x.AL3 < x.AL4 && x.AL2 > x.AL4 && 19 < x.KKE
        && x.KKE < 64) {
        x.ASB12 = 15920;
        return;
    }
    if (!(x.LCN == 6))
        return;
    if (x.KKE < 80 && x.line(K - 2) > x.AL8) {
        if (!ShavenCandleScan(s, 7) || (x.AL4 > x.AS1 && x.AS4 < x.AL4 && x.AS4 != x.AS1 && x.AL3 != x.AL4))
            x.ASB12 = 18890;
        return;
    }
    if (!(x.KKE < 109 && x.AK == x.AS3 && x.AL4 > x.AS1 && x.AS4 < x.AL4))
        return;
    x.ASB12 = 19520;
    if (x.AS4 != x.AS1 && x.AL3 != x.AL4 && !ShavenCandleScan(s, 7) && x.high(K - 2) > 1.0011 * x.open(K - 2)) {
        x.ASB12 = (x.AS4 > x.AS1 && x.KKE > 36 && x.ind(K - x.KKE, 35) > 41 && x.AXKEO > x.KKE) ? 29995 : 14490;
    } else if (x.BAK < 26 && x.BAK > 0 && x.AL3 < x.AS2) {
        x.ASB12 = (x.AKKEO == 0 && x.AXKEO == x.KKE && 0.9 * x.low(K - x.BAK - 1) > x.high(K - x.BAK) && x.AXKE < 47)
                      ? 29995
                      : 15210;
    }
}

}  // namespace

int32_t VoskRule11510(RuleScope &s, CalcContext &x, const int K)
{
    // Stage 1: the sideways line stepped down into bar K.
    if (x.AS8 < x.AL8) {
        if (x.LCN >= 7)
            LongFallRun11510(x, K);
        else
            ShortFallRun11510(s, x, K);
    }

    // Stage 2: a black bar at the window low after the top volume.
    if (!(x.LCN >= 6 && x.AS4 < x.AS1 && x.AKKE == 0 && x.BAK > x.AXKE))
        return x.ASB12;
    if (x.KKE > 104)
        x.ASB12 = (x.AXKE < 126 && x.AXKEO > 121 && x.AXKEO == x.KKE && x.SHKE > 13) ? 29995 : 15600;
    else if (x.AXKE > 104)
        x.ASB12 = 18130;
    return x.ASB12;
}

namespace {

// The interim mark of VoskRule11120 that a later step of the same call replaces.
constexpr int32_t kMark110 = 110;
// Its base code, kept when no finer test applies.
constexpr int32_t kBase19420 = 19420;

// Step 7 of VoskRule11120, when bars K-4 to K-12 closed above their lows and
// bar K-4's low stayed above a limit-down from close(K-5).
void NoLimitDownBefore11120(const RuleScope &s, CalcContext &x, const int K)
{
    if (x.LCN >= 7) {
        if (x.line(K - 7) > x.AS8 || 0.98 * x.AS1 > x.AS4)
            x.ASB12 = (x.AKKE > 122 && x.BAK == x.AXKE && RatioAbove(x.AX, x.AK, 2.97) && x.AXKE > 9
                       && x.AXKE < x.AXKEO && x.AXKEO < 19)
                          ? 29995
                          : 13000;
        else
            x.ASB12 = 22390;
        return;
    }
    // AL3 > close(K-2) - width(close(K-2)), the width looked up last
    if (!(x.close(K - 7) > x.low(K - 7) && x.close(K - 14) > x.low(K - 14) && x.close(K - 3) > x.low(K - 3)
          && !s.limitBelow(x.AL3, x.close(K - 2))))
        return;
    if (x.LCN == 6) {
        x.ASB12 = ((x.KKE < 32 && 10 < x.BAK && x.BAK < 13 && 0.85 * x.line(K - x.BAK - 1) > x.line(K - x.BAK))
                   || (x.AXKE < 21 && x.AXKE == x.AXKEO && x.AXKEO == x.KKE))
                      ? 29995
                      : 11960;
        return;
    }
    // low(K-7) > close(K-8) - width(close(K-8)), the width looked up last
    if (!(x.close(K - 8) > x.low(K - 8) && x.AL2 > x.AL4 && !s.limitBelow(x.low(K - 7), x.close(K - 8))))
        return;
    if (x.LCN == 5) {
        if (x.AL1 - x.AL4 <= x.AS1 - x.AS4 || x.AL1 - x.AL4 <= x.open(K - 3) - x.close(K - 3))
            x.ASB12 = kMark110;
    } else if (x.close(K - 2) > x.low(K - 2) && x.AL4 < x.AL1) {
        if (x.LCN == 4)
            x.ASB12 = (x.high(K - 2) - x.close(K - 2) < x.open(K - 2) - x.low(K - 2) && x.AS2 - x.AS1 < x.AS4 - x.AS3
                       && x.AL2 - x.AL1 < x.AL4 - x.AL3)
                          ? 29995
                          : 15020;
        else if (x.LCN == 3)
            x.ASB12 = kMark110;
        else if (x.close(K - 2) > x.open(K - 2) && (x.AXKE < x.AKKE || x.BAK < 80 || x.AXKE < 129))
            x.ASB12 = kMark110;
    } else if (x.AL4 > x.AL1 && x.LCN2 == 1 && x.AXKE < x.AKKE) {
        x.ASB12 = kMark110;
    }
    if (x.ASB12 == kMark110) {
        if (x.LCN == 0 && x.AS4 > 0.95 * x.AS1)
            x.ASB12 = 12340;
        else if (x.LCN == 5 && x.AXKE < 16 && x.KKE > 13 && x.BAK < 11)
            x.ASB12 = 29995;
        else
            x.ASB12 = 13620;
    }
}

}  // namespace

int32_t VoskRule11120(RuleScope &s, CalcContext &x, const int K)
{
    // A black bar closing at most 70 % of the 26-bar average.
    if (!(K >= kWindowBars && x.close(K - kScanBars) > 0 && x.AS4 < x.AS1 && x.AS4 <= 0.7 * x.AS7))
        return x.ASB12;
    x.ASB12 = kBase19420;

    if (0.88 * x.AS1 > x.AS4) {
        x.ASB12 = x.high(K - 2) > x.low(K - 2) ? 15550 : 20140;
    } else if (x.LCN > 5 && x.KKE < 23 && 0.96 * x.AS1 > x.AS4 && x.AS4 < x.AL4) {
        x.ASB12 = (x.AS1 == x.AS2 || x.AS3 == x.AS4) ? 15730 : 11120;
    } else if (0.98 * x.AS1 > x.AS4 && x.AS8 < x.AL8 && x.LCN < 3) {
        if (x.LCN == 1 && (x.ABTK == 0 || x.STK > 9 || x.BAK > 108 || x.AXKE > 108)
            && (x.AXKE < 122 || x.BAK < 126 || (x.STK > 3 && x.ABTK > 2)))
            x.ASB12 = 18050;
        else
            x.ASB12 = ((x.AXKE < 47 && x.AXKEO > 36 && x.BAK > 97 && x.AKKE == 0 && RatioAbove(x.AX, x.AK, 2.56))
                       || (x.AXKE < 16 && x.AXKEO > 14 && x.BAK < 17 && x.AKKE == 0 && x.STK == x.AXKE)
                       || (x.AXKE < 23 && x.AXKEO > 11 && x.BAK > 77 && x.AKKE < 85 && x.AKKEO > 78))
                          ? 19995
                          : 28760;
    } else if (x.LCN > 4 && 0.97 * x.AS1 > x.AS4 && x.AS4 < x.AS8 && x.AXKE > 12) {
        if (x.AS1 > x.AS8 && x.AS4 > x.AS3 && x.AL4 > x.AL3)
            x.ASB12 = ((x.LCN == 7 && x.AXKE == x.AXKEO && x.AKKE > 113)
                       || (x.LCN == 6 && x.AXKE < 117 && x.AXKEO > 108 && x.AKKE == 0 && x.KKE < 30)
                       || (x.LCN == 5 && x.AKKE > 2 && x.AXKEO > 102))
                          ? 29995
                          : 14370;
        else if (x.AS1 < x.AS8 && x.AS4 > x.AS3 && x.AL4 < x.AL1 && x.low(K - 3) < x.AL2)
            x.ASB12 = 13540;
        else if ((x.AXKE >= 53 && x.BAK <= 25) || (x.STK <= 25 && x.AXKE >= 105))
            x.ASB12 = 19790;
        else if (x.STK > 3 && x.BAK > 2)
            x.ASB12 = 13120;
        else
            x.ASB12 = 29995;
    } else if (x.close(K - 5) > x.low(K - 5) && x.close(K - 6) > x.low(K - 6) && x.close(K - 12) > x.low(K - 12)
               && !s.limitBelow(x.low(K - 4), x.close(K - 5))) {
        // low(K-4) > close(K-5) - width(close(K-5)) and three of the bars before closed above their lows.
        NoLimitDownBefore11120(s, x, K);
    } else if (x.LCN > 5 && x.AXKE < x.AKKE && x.AS4 < x.AL4) {
        x.ASB12 = 22910;
    }

    if (x.ASB12 != kBase19420)
        return x.ASB12;
    if (x.AL8 != x.AS8 && x.LCN2 == 0 && x.STK == kNoLimitDay && x.BAK > 6) {
        x.ASB12 = 13550;
        return x.ASB12;
    }
    // Bars K-STK and K-STK-1 lie before bar 1 when no limit-down bar was found
    // early in the series: they read 0 there, so the test does not hold.
    if (!(0.7 * x.AS7 > x.AS4 && x.AXKE < 96 && x.ABTK > 1 && x.high(K - x.STK) > x.low(K - x.STK) && x.BAK > 15
          && x.high(K - x.STK - 1) > x.low(K - x.STK - 1) && x.ind(K - x.KKE, 17) < 3))
        return x.ASB12;
    x.ASB12 = (x.ind(K - x.AKKEO, 35) > 52 && x.ind(K - x.AXKEO, 35) < 1 && 3.87 * x.AK > x.AX) ? 29995 : 14250;
    return x.ASB12;
}

}  // namespace tilm
