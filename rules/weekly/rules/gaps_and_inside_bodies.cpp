// Three weekly rules: black bars after a gap down while the slow stochastic is
// low, and black bars long after the window high on a flat or falling sideways
// line (VoskRule11820); a black bar whose body lies inside the white body of
// the bar before (VoskRule14120); a white bar whose body lies inside the white
// body of the bar before (VoskRule15060).
//
// Prices, lines, ages and scores compare as integers; a decimal factor, a
// quotient, MACD or an indicator column makes the comparison one of doubles.
// Comparisons are strict unless written <= or >=.
#include "rules/weekly/vosk_shapes.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

namespace {

// VoskRule11820, branch G with the fall run starting less than 88 bars back.
int32_t GapDownRecentRun(CalcContext &x, const int K)
{
    if (x.LCN > 6) {
        x.ASB12 = (x.KKE < 40 && x.AXKE < 126 && x.AXKEO > 117 && x.AXKEO > x.KKE && x.AKKE == 0) ? 29995 : 16890;
    } else if (x.AL3 < x.AL4 && x.low(K - 2) < x.close(K - 2) && x.close(K - 3) < x.high(K - 3) && x.AS4 < x.AL4
               && x.AS2 > x.AS1 && x.AXKE < 102 && x.high(K - x.BAK - 1) > x.low(K - x.BAK - 1)) {
        if (x.LCN > 5 && x.BAK < 113 && x.KKE < 75) {
            x.ASB12 = kMarker110;
        } else if (0.992 * x.AS1 > x.AS4 && x.AL3 - x.AS2 < x.low(K - 2) - x.AL2 && x.open(K - 2) < x.high(K - 2)) {
            if (x.LCN > 4 && x.BAK < 91 && x.KKE < 66 && x.ABTK < 10) {
                x.ASB12 = (x.KKE < 24 && x.AXKE < 67 && x.AXKEO > 62 && 0.35 * x.AX > x.AK) ? 29995 : kMarker110;
            } else if (0.995 * x.AL1 > x.AL4 && x.AL2 > x.AL1 && x.KKE < 77 && 0.995 * x.low(K - 2) > x.AL2) {
                if (x.LCN > 3 && x.AXKE < 101 && x.BAK > 0 && x.AXKE > x.AXKEO) {
                    if (x.BAK < 98 && x.ABTK < 14 && x.line(K - 129) != x.line(K - 74)) {
                        const bool rare =
                            (x.AXKE < 75 && x.AXKEO == x.KKE && x.KKE > 64 && x.ind(K - x.KKE, 17) == 1.0)
                            || (x.AXKE < 35 && x.AXKEO == x.KKE && x.KKE > 24 && x.ind(K - x.KKE, 17) == 3.0)
                            || (x.ind(K - x.AXKEO, 35) > 29.0 && x.AXKEO > 77 && x.KKE < 28 && x.AKKE == 0)
                            || (x.AXKE < 37 && x.AKKE < 2 && RatioAbove(x.AX, x.AK, 1.76) && x.SHKE < 2);
                        x.ASB12 = rare ? 29995 : kMarker110;
                    }
                } else if (0.989 * x.AS1 > x.AS4 && 0.994 * x.AL1 > x.AL4 && 0.998 * x.high(K - 3) > x.close(K - 2)
                           && x.AXKE < 70 && x.AL3 > x.AS3 && 0.9919 * x.low(K - 2) > x.AL2 && x.LCN > 2
                           && x.ABTK < 17 && x.AS4 > 0.93 * x.AS8) {
                    x.ASB12 = kMarker110;
                }
            }
        }
    } else if (x.LCN == 3 && 0.5 * x.AX > x.AS4 && x.AKKE > 30 && x.ABTK < 54) {
        if (x.ABTK > 1 && x.AKKE < 129)
            x.ASB12 = 29995;
        else if (x.AS3 > x.AL3 && x.AS2 < x.AL2)
            x.ASB12 = 29995;
        else
            x.ASB12 = kMarker110;
    }

    if (x.ASB12 == kMarker110)
        x.ASB12 = 15500;
    else if (0.98 * x.AS1 > x.AS4 && x.AS2 < x.AL3 && x.LCN == 3 && x.KKE > 52 && x.AS8 == x.AL8)
        x.ASB12 = 29830;
    return x.ASB12;
}

// VoskRule11820, branch G with the fall run starting 88 or more bars back.
int32_t GapDownLongRun(CalcContext &x, const int K)
{
    if (x.LCN == 4) {
        if (0.98 * x.AS1 > x.AS4 && 0.98 * x.AL1 > x.AL4 && x.AXKE > 88 && x.AKKE == 0 && x.AXKEO == x.KKE
            && x.SHKE == 0 && x.KKE < 129)
            x.ASB12 = x.BAK < 2 ? 29995 : 13850;
        return x.ASB12;
    }
    if (x.KKE > 104 && x.AKKE < 26 && Rising(x, K - 2) && x.LCN < 6) {
        if (x.BAK < 59 && x.AL8 == x.line(K - 2) && x.ABTK > 0 && x.AL8 < x.line(K - 31))
            x.ASB12 = 17270;
        return x.ASB12;
    }
    if (!(x.AXKE > 104 && x.LCN > 2))
        return x.ASB12;
    if (6 < x.AKKE && x.AKKE < 26 && x.AS2 > x.AL3 && x.line(K - 26) == x.AS8) {
        x.ASB12 = (x.AXKE > 126 && 92 < x.AXKEO && x.AXKEO < 123 && x.AXKEO == x.KKE && x.SHKE > 39) ? 29995 : 17720;
        return x.ASB12;
    }
    if (!(x.AKKE == 0 && x.LCN == 3 && x.line(K - 52) == x.line(K - 2) && x.AL8 < x.line(K - 2)
          && (x.line(K - x.KKE) == x.AXO || x.ind(K - 2, 26) > 0.0)))
        return x.ASB12;
    x.ASB12 = (x.AS2 < x.AL3 || x.AXO > x.line(K - x.KKE)) ? 16920 : 16430;
    return x.ASB12;
}

}  // namespace

int32_t VoskRule11820(RuleScope &, CalcContext &x, const int K)
{
    // Branch G: a black bar after a gap down between bars K-2 and K-1, the slow stochastic low.
    if (x.LCN > 2 && x.AS4 < x.AS1 && x.AL4 < x.AL1 && x.AS6 < x.AS7 && x.AL2 < x.low(K - 2)
        && (x.ind(K, 21) + x.ind(K - 1, 21) + x.ind(K - 2, 21)) / 3.0 < 20.0) {
        x.ASB12 = 19810;
        return x.KKE < 88 ? GapDownRecentRun(x, K) : GapDownLongRun(x, K);
    }

    // Branch H: a black bar long after the window high.
    if (x.AKKE == 0 && x.AXKE > 104 && x.KKE > 104 && x.LCN > 2 && x.AXKEO == x.KKE && 0.98 * x.AS1 > x.AS4) {
        if (0.98 * x.AL1 > x.AL4 && x.AS2 < x.AL3 && x.AS8 < x.AL8 && x.AXKE > x.AXKEO && x.LCN < 6
            && (x.LCN == 3 || (x.AX > x.AXO && x.BAK < 104))) {
            x.ASB12 = 12160;
            return x.ASB12;
        }
        if (!(x.line(K - 52) == x.AL8))
            return x.ASB12;
        if (x.LCN != 3 && !(0.98 * x.AL1 > x.AL4 && x.AX > x.AXO && x.BAK < 112))
            return x.ASB12;
        if (!(x.AS8 < x.AL8))
            return x.ASB12;
        x.ASB12 = (x.AXKE > 128 && x.BAK > 92 && RatioBelow(x.AX, x.AK, 1.34)) ? 29995 : 16910;
        return x.ASB12;
    }
    if (x.AKKE == 1 && x.LCN == 3 && x.AXKE > 104 && x.KKE > 104 && x.AS4 < x.AS1 && x.AL4 < x.AL1
        && 0.98 * x.open(K - 2) > x.close(K - 2) && x.line(K - 52) == x.line(K - 3) && x.line(K - 2) < x.line(K - 3)
        && x.AS8 == x.AL8)
        x.ASB12 = 11820;
    return x.ASB12;
}

int32_t VoskRule14120(RuleScope &, CalcContext &x, const int K)
{
    // A black bar whose body lies inside the white body of bar K-1.
    if (!(x.AS1 > x.AS4 && x.AL4 > x.AL1 && x.AS4 > x.AL1 && x.AS1 < x.AL4))
        return x.ASB12;

    if (x.AS7 < x.AS6 && x.LCN == 1) {
        if (!(x.AXKE > 104 && x.AKKE < 52 && x.BTPK > 2 && x.ind(K - x.KKE, 17) > 3.0 && x.KKE < x.AKKE
              && x.AL4 > 1.03 * x.AL1 && 0.98 * x.AS1 > x.AS4))
            return x.ASB12;
        x.ASB12 = ((35 < x.STK && x.STK < kNoLimitDay) || x.AS4 > x.AS8) ? 14120 : 21360;
        return x.ASB12;
    }

    if (x.AS7 > x.AS6 && x.LCN > 1) {
        if (!(x.AL2 > x.AL4 && x.AL4 > 1.02 * x.AL1 && 0.994 * x.AL1 > x.AL3 && 0.991 * x.AS1 > x.AS4 && x.AL2 > x.AS2
              && 0.992 * x.AS3 > x.AL3 && 1.12 * x.AL3 > x.AL2))
            return x.ASB12;
        if (x.LCN > 4) {
            x.ASB12 = 16260;
            return x.ASB12;
        }
        if (!(x.open(K - 2) > x.close(K - 2) && x.AL4 < x.AL7 && x.AS2 > 1.002 * x.AS1))
            return x.ASB12;
        if (x.LCN > 3 && x.AXKE < 129)
            x.ASB12 = 18280;
        else if (x.LCN > 2 && x.AL2 > x.low(K - 2) && x.AL1 < x.open(K - 2) && x.AS2 > 1.0092 * x.AS1 && x.AS3 < x.AS4
                 && x.AXKE < 129)
            x.ASB12 = 16100;
        return x.ASB12;
    }

    if (!(x.AS7 < x.AS6 && x.LCN2 == 3 && x.AS2 < x.AL2 && x.AS3 > x.AL3 && x.AXKE > 90 && x.AKKE < 26
          && x.ind(K - 1, 24) > x.AL6 && x.AL8 > x.line(K - 2)))
        return x.ASB12;
    if ((x.KKE2 > 9 && 1.2 * x.AL3 > x.AL2 && x.BAK > 4 && 0.991 * x.AS1 > x.AS4) || (x.BAK < 4 && x.KKE2 > 2))
        x.ASB12 = (x.AXKE > 96 && x.AKKE < 23 && x.BAK > 97 && x.AXKEO > 96) ? 29995 : 17010;
    else
        x.ASB12 = (x.AXKE > 123 && x.AKKE < 13 && x.BAK < 5 && x.AXKEO > 121) ? 19995 : 22450;
    return x.ASB12;
}

int32_t VoskRule15060(RuleScope &, CalcContext &x, const int K)
{
    const bool whiteHarami = x.AS1 < x.AS4 && x.AL4 > x.AL1 && x.AS1 > x.AL1 && x.AS4 < x.AL4;

    // Branch A: a white bar inside the white body of bar K-1, MA26 above MA9.
    if (x.AS7 > x.AS6 && x.LCN > 1 && whiteHarami) {
        if (!(x.AL2 > x.AL4 && x.AL4 > 1.02 * x.AL1 && 0.994 * x.AL1 > x.AL3 && 0.997 * x.AS1 > x.AS3 && x.AL2 > x.AS2
              && x.AL4 - x.AL1 > x.AL1 - x.AL3 && x.AL4 > 1.004 * x.AS4 && x.KKE < 129))
            return x.ASB12;
        if (x.LCN > 4) {
            x.ASB12 = (x.AXKE > 123 && x.STK < 28 && x.LCN > 6) ? 29995 : 15840;
            return x.ASB12;
        }
        if (!(x.AS4 > 1.005 * x.AS1 && x.close(K - 2) > 0.88 * x.open(K - 2)))
            return x.ASB12;
        if (x.LCN > 3) {
            x.ASB12 = (x.SHKE > 36 && x.KKE < 97) ? 29995 : 15060;
            return x.ASB12;
        }
        if (!(x.LCN > 2 && x.open(K - 2) > x.close(K - 2) && x.low(K - 2) > 0.85 * x.open(K - 2)
              && x.open(K - 2) > x.AL4 && x.AKKE < 127 && x.BAK < 122))
            return x.ASB12;
        x.ASB12 = (x.ABTK > 80 || (x.AXKE > 127 && x.AKKE < 2 && x.KKE > 102)) ? 29995 : 17120;
        return x.ASB12;
    }

    // Branch B: the same with MA9 above MA26, one bar after the window high, on a rise run above 7.
    if (!(x.AS7 < x.AS6 && x.AS1 < x.AS4 && x.AL4 > x.AL1 && x.AS1 > x.AL1 && x.AS4 < x.AL4 && x.LCN2 > 7
          && x.AXKE == 1 && x.AKKE > x.BAK && x.BAK >= x.AXKE))
        return x.ASB12;
    if (AllRising(x, K - 2, K - 4)) {
        x.ASB12 = (x.LCN2 == 8 && RatioAbove(x.AX, x.AK, 2.33) && x.AKKE > 92 && x.BAK > 91) ? 29995 : kMarker110;
    } else if (x.high(K - 3) == x.ind(K - 3, 22) && x.high(K - 4) == x.ind(K - 4, 22) && 1.1 * x.AL3 > x.AL2) {
        x.ASB12 = kMarker210;
    } else {
        const bool buy = (x.BAK > 10 && x.AS3 > x.AL3 && x.LCN2 > 8) || (10 < x.MACLK && x.MACLK < 97 && x.BAK < 3)
                         || (0 < x.MACXK && x.MACXK < 40 && x.MACD < 72.0);
        x.ASB12 = buy ? kMarker110 : kMarker210;
    }
    if (x.ASB12 == kMarker110)
        x.ASB12 = 16900;
    else if (x.ASB12 == kMarker210)
        x.ASB12 = 29940;
    return x.ASB12;
}

}  // namespace tilm
