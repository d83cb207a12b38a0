// Four weekly rules: runs of black bars (VoskRule12530), long upper shadows at
// or near a new window high and bars with open = close (VoskRule16760), a black
// bar more than two standard deviations below the 20-bar mean (VoskRule13810),
// and a bar long after the window high on a falling sideways line
// (VoskRule13770).
//
// Prices, lines, ages and scores compare as integers (whole multiples in 64
// bits); a decimal factor, a ratio, a volume, AS75 or an indicator column makes
// the comparison one of doubles. Comparisons are strict unless written <= or >=.
#include "rules/weekly/vosk_shapes.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

int32_t VoskRule12530(RuleScope &s, CalcContext &x, const int K)
{
    const bool branchA = x.AS4 < x.AS1 && x.AL4 < x.AL1 && Falling(x, K - 2) && Rising(x, K - 3)
                         && x.close(K - 3) < x.open(K - 2) && x.open(K - 3) > x.close(K - 2);
    // Bars K-1 and K-2 falling 2 % reject more bars than bar K's lower shadow: tested first.
    const bool branchB = !branchA && 0.98 * x.open(K - 1) > x.close(K - 1) && 0.98 * x.open(K - 2) > x.close(K - 2)
                         && 0.98 * x.open(K) > x.low(K);
    if (branchA) {
        // A black bar K-2 whose body holds the white body of bar K-3.
        if (x.AX > 2LL * x.AK && x.AXKE < 4 && x.LCN < 2 && x.ind(K - 2, 17) < 3.0) {
            if (0.98 * x.AS1 > x.AS4 && 0.98 * x.AL1 > x.AL4 && 0.98 * x.open(K - 2) > x.close(K - 2)) {
                // Row K-130 is row 0 (no bar) for K = 130: the test then fails.
                if (x.AS4 < x.AL4 && x.close(K - 130) > 0 && x.AL1 - x.AL4 < x.open(K - 2) - x.close(K - 2)
                    && x.AL2 > x.AS2)
                    x.ASB12 = (RatioAbove(x.AX, x.AK, 2.21) && x.AKKE > 80 && x.AXKE < 3) ? 29995 : kMarker110;
            } else if ((x.LCN2 == 2 && 0.996 * x.AS1 > x.AS4 && 0.995 * x.AL1 > x.AL4 && x.AS2 < x.AL2
                        && x.AS4 < x.AL4 && x.low(K - 2) > x.AL3)
                       || (x.LCN2 == 1 && x.low(K - 2) > x.AL3)
                       || (x.LCN2 == 0 && x.AS4 < x.AL1 && (x.AL2 <= x.high(K - 2) || x.AL3 >= x.AS3)
                           && (2LL * (x.AS1 - x.AS4) <= x.AL1 - x.AL4 || x.AS2 <= x.AL1)
                           && (x.AS1 - x.AS4 <= 3LL * (x.AL1 - x.AL4) || x.AS4 - x.AS3 <= 2LL * (x.AL1 - x.AL4)))) {
                x.ASB12 = kMarker110;
            }
            if (x.ASB12 == kMarker110)
                x.ASB12 = 15270;
        }
    } else if (branchB) {
        // Three black bars.
        if (0.98 * x.open(K) > x.close(K)) {
            x.ASB12 = 19750;
            if (x.BAK < 26 && x.LCN > 1) {
                if (Falling(x, K - 3)) {
                    if (x.AKKE > x.AXKE && x.open(K - 3) > x.open(K - 2)) {
                        if (Rising(x, K - x.AXKE) && x.AS7 > x.AS75 && x.AS75 < x.AS4 && x.AS4 < x.AS7
                            && x.AS4 < x.AL4 && x.KKE > 4)
                            x.ASB12 = 12530;
                    } else if (0.715 * x.AX > x.AK && x.close(K - 2) > x.AL4 && x.AS6 < x.AS7 && x.BAK < x.AXKE
                               && x.AL3 > x.AS3 && x.low(K - 4) < x.high(K - 3) && x.BAK > 0) {
                        x.ASB12 = 15820;
                    }
                } else if (x.AKKE > x.AXKE && x.AXKE < 10 && x.ABTK == 0) {
                    if (0.7 * x.AX > x.AS4 && x.BAK > x.AXKE) {
                        x.ASB12 = 17390;
                    } else if (Falling(x, K - 4) && Falling(x, K - 5)) {
                        const int h = K - x.AXKE;  // the bar of the window high
                        if (x.AXO == x.line(h) && x.AXKE > 5
                            && x.high(h) - x.close(h) < 2LL * (x.open(h) - x.low(h)))
                            x.ASB12 = 14640;
                        else if (x.AX > 1.6 * x.AK)
                            x.ASB12 = 22200;
                    }
                }
            } else if (x.AL4 < x.AL1 && Falling(x, K - 2) && AllRising(x, K - 3, K - 6) && x.AX > 2.5 * x.AK
                       && x.AXKE < 5 && x.LCN == 1) {
                x.ASB12 = ((x.BAK < 26 && x.AXKE > 1 && x.AXKE != x.BAK) || x.AKKE < 26) ? 14560 : 22720;
            } else if (x.LCN == 1 && s.limitAbove(x.close(K - 3), x.close(K - 4))
                       && s.limitAbove(x.close(K - 4), x.close(K - 5))
                       && !s.limitAbove(x.close(K - 5), x.close(K - 6))) {
                // Two closes a full limit width up, the one before them less.
                x.ASB12 = 21890;
            }
        } else if (0.97 * x.open(K) > x.low(K) && x.AS4 < x.AS1 && Falling(x, K - 3) && x.BAK < 26 && x.LCN > 1
                   && x.open(K - 3) > x.open(K - 2)) {
            if (x.AXKE < x.AKKE) {
                if (x.AS4 < x.AL4 && 5 < x.KKE && x.KKE < 15)
                    x.ASB12 = 17310;
            } else if (0.715 * x.AX > x.AK && x.close(K - 2) > x.AL4 && x.AS6 < x.AS7 && x.BAK < x.AXKE
                       && x.AL3 > x.AS3 && x.low(K - 4) < x.high(K - 3) && x.LCN > 2 && x.AS1 > x.AL4) {
                x.ASB12 = (x.AXKE > 117 && x.KKE < 32 && x.BAK < 13) ? 29995 : 13440;
            }
        }
    } else if (x.LCN == 1 && x.AKKE == 0 && 0.97 * x.AS1 > x.AS4 && x.AS8 == x.AL8 && x.AL3 > x.AS2 && x.AL4 > x.AL1
               && x.close(K - 2) > x.AL1 && x.AXKE > 70 && x.AXO == x.line(K - x.KKE)) {
        x.ASB12 = (x.KKE > 48 && x.AXKE < 96 && x.AXKEO == x.KKE && x.BAK == 0) ? 29995 : 17510;
    }

    // Final stage: a doji after three black bars.
    if (x.AS1 == x.AS4 && x.LCN == 2 && x.AL4 < x.AS1 && x.AS1 < x.AL1 && x.AKKE > x.AXKE
        && 0.98 * x.open(K - 1) > x.close(K - 1) && 0.98 * x.open(K - 2) > x.close(K - 2)
        && 0.98 * x.open(K - 3) > x.close(K - 3) && Falling(x, K - 4) && x.AX > 1.7 * x.AK && Rising(x, K - 5))
        x.ASB12 = 17570;
    return x.ASB12;
}

int32_t VoskRule16760(RuleScope &, CalcContext &x, const int K)
{
    // Stage 1: a white bar with a long upper shadow above the high of bar K-1.
    if (x.AS1 < x.AS4 && x.AS2 > x.AL2 && x.AS2 - x.AS4 > 4LL * (x.AS4 - x.AS1)
        && x.AS2 - x.AS4 > 2LL * (x.AS1 - x.AS3)) {
        if (x.AS2 == x.AX) {
            x.ASB12 = 29860;
            if (x.AL4 < x.AL1 && Falling(x, K - 2) && x.AS4 > 2LL * x.AK && x.AL4 > 0.98 * x.AL1) {
                if ((x.AS4 > x.AL4 && x.BAK > 52) || x.LCN2 > 3)
                    x.ASB12 = kMarker120;
                else
                    x.ASB12 = (x.SHKE > 25 && x.AKKE < 118 && x.AKKEO > 112) ? 29995 : kMarker110;
            } else if (x.AL4 > x.AL1 && Rising(x, K - 2) && x.AS4 < 2LL * x.AK) {
                if (x.LCN2 == 4 && x.AS8 == x.line(K - 30) && x.KKE2 < 120 && x.AS2 - x.AS4 > x.AS1 - x.AS3)
                    x.ASB12 = x.AS2 > 1.015 * x.AS4 ? kMarker110 : kMarker120;
                else if ((x.LCN2 == 5 && x.AS2 - x.AS4 > 2.5 * (x.AS1 - x.AS3) && x.AS8 == x.line(K - 10)
                          && x.KKE2 < 94)
                         || x.LCN2 == 6 || (x.LCN2 == 7 && x.BBX > x.ASV && x.AS8 == x.AL8 && x.AS4 > x.AL4)
                         || x.LCN2 > 7)
                    x.ASB12 = kMarker120;
            } else if (x.AL4 > 1.03 * x.AL1 && x.ind(K - 1, 23) > 20.0 && x.LCN2 == 4 && x.KKE2 > 9 && x.AKKE > 104) {
                x.ASB12 = 21270;
            }
        } else if (x.LCN > 0 && x.AKKE > 104) {
            x.ASB12 = 19780;
            if (x.LCN == 1 && x.AXKE > 52 && x.AS8 == x.line(K - 52) && x.AXKE < x.AKKE && x.ind(K - x.KKE, 17) == 2.0
                && x.ABTK < 26 && x.BTPK > 0)
                x.ASB12 = (x.AKKEO < 108 && x.AXKE < 81 && x.AXKEO > 59 && x.AKKE > 99 && RatioBelow(x.AX, x.AK, 1.3)
                           && x.SHKE > 58 && x.BAK > 79)
                              ? 29995
                              : 17380;
        }
    }
    // Interim values set above or held on entry, whether or not stage 1 acted.
    if (x.ASB12 == kMarker110)
        x.ASB12 = 16760;
    else if (x.ASB12 == kMarker120)
        x.ASB12 = 29890;

    // Stage 2: a black bar with a long upper shadow at a new window high.
    if (x.AX == x.AS2 && x.AS1 > x.AS4 && x.AS2 - x.AS1 > 4LL * (x.AS1 - x.AS4)
        && x.AS2 - x.AS1 > 2LL * (x.AS4 - x.AS3) && x.AS2 > x.AL2 && 76 < x.BAK && x.BAK < x.AKKE && x.AX > 1.5 * x.AK
        && x.AS6 > x.AS7 && x.AS7 > x.AS75) {
        x.ASB12 = 29920;
        if (x.AL4 > x.AL1 && x.AL2 > x.high(K - 2) && x.AS4 > x.AL4 && 0.99 * x.open(K - 3) > x.close(K - 3)) {
            if (x.close(K - 2) != x.open(K - 2) && x.AL1 > x.open(K - 2) && x.AL3 < x.high(K - 2)
                && x.high(K - 3) < x.AL2) {
                const bool rare = (x.BAK > 84 && x.KKE2 > 94 && x.AKKE > 116 && x.KKE2 == x.AKKEO && x.LCN2 == 4)
                                  || (x.BAK > 108 && x.KKE2 < 30 && x.AKKE > 128 && x.KKE2 < x.AKKEO
                                      && RatioAbove(x.AX, x.AK, 2.0));
                x.ASB12 = rare ? 29995 : 16780;
            } else if (6 < x.KKE2 && x.KKE2 < 128) {
                x.ASB12 = 22990;
            }
        }
    }

    // Stage 3: open = close = low at a new window high.
    if (x.AS2 > x.AS1 && x.AS1 == x.AS4 && x.AS3 == x.AS1 && x.AS2 == x.AX && x.LCN2 == 3 && x.AS3 > x.AL2
        && x.AL4 > x.AL1) {
        if (x.AKKE > 109 && x.BAK > 109)
            x.ASB12 = 17560;
        else if ((x.KKE2 > 90 || x.KKE2 < 4) && x.BAK > 5 && x.AKKE < 122)
            x.ASB12 = 17030;
        else
            x.ASB12 = 22850;
    }

    // Stage 4: open = close after alternating bars.
    if (x.AS4 == x.AS1 && x.LCN2 == 3 && x.AS8 == x.AXO && x.AXKE > 16 && x.AKKE > 98 && x.BAK > 51 && x.AKKE > x.BAK
        && x.AXKE < x.BAK && x.AL4 < x.AL1 && Rising(x, K - 2) && Rising(x, K - 3) && Falling(x, K - 4)
        && Rising(x, K - 5) && Falling(x, K - 6))
        x.ASB12 = ((x.AS4 < x.AS8 && x.BAK < 97) || x.AS4 < x.AL4) ? 17680 : 22740;
    return x.ASB12;
}

int32_t VoskRule13810(RuleScope &, CalcContext &x, const int K)
{
    // A black bar more than two standard deviations below the 20-bar mean.
    if (!(x.LCN == 1 && x.AXKE < 26 && x.BAK > 36 && x.AS8 < x.AL8 && x.ind(K, 3) > 0.0 && x.ind(K, 4) < -2.0
          && 0.98 * x.AS1 > x.AS4 && 0.98 * x.AL1 > x.AL4 && x.AX > 1.8 * x.AK && x.ind(K - 1, 17) < 6.0))
        return x.ASB12;
    if (x.line(K - 36) == x.AL8 || x.AX > 2.5 * x.AK || x.AXKE < 8) {
        if (!(x.AS4 > 0.95 * x.AS1 && x.AL4 > 0.9 * x.AL1))
            return x.ASB12;
        x.ASB12 = (x.STK2 < 25 && x.AXKE < 22 && x.AKKE > 124 && x.SHKE == 0) ? 29995 : 16170;
        return x.ASB12;
    }
    if (!(1.2 * x.AS8 > x.AXO && x.AX > 1.85 * x.AK && x.line(K - 30) != x.AL8 && x.AS4 > 0.9 * x.AS1 && x.AKKE < 125))
        return x.ASB12;
    x.ASB12 = (x.AXKE < 13 && x.AXKEO > x.KKE && x.AKKE > 108 && x.AKKE == x.AKKEO) ? 29995 : 13810;
    return x.ASB12;
}

int32_t VoskRule13770(RuleScope &, CalcContext &x, const int K)
{
    // Long after the window high, with a falling sideways line.
    if (!(x.LCN > 2 && 70 < x.AXKE && x.AXKE < x.AKKE && x.AS8 < x.AL8))
        return x.ASB12;
    x.ASB12 = 19760;
    if (x.LCN > 4 && 1.1 * x.AS1 > x.AS4) {
        x.ASB12 = (x.AKKE > 128 && x.BAK > 120 && x.AL8 == x.line(K - 40)) ? 29995 : 13770;
        return x.ASB12;
    }
    if (!(x.LCN > 3 && x.AXKE > 80 && x.AS4 >= x.AS1 && x.line(K - 21) > x.AL8))
        return x.ASB12;
    // Row K - AXKEO + 53 lies after bar K while AXKEO < 53.
    if (x.line(K - x.AXKEO + 2) > LoadedLine(x, K - x.AXKEO + 53))
        x.ASB12 = 14900;
    return x.ASB12;
}

}  // namespace tilm
