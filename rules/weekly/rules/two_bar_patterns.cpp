// Six weekly rules on two-bar candle patterns: a white bar inside the body of a
// black bar (or after one), black bars inside or engulfing the bar before, white
// bars engulfing a black one, graded by the averages, the run scores of the
// sideways line and the window extremes.
//
// Prices, lines, ages and scores compare as integers; a decimal factor, a ratio,
// AS75 or an indicator column makes the comparison one of doubles; comparisons
// are strict unless written <= or >=. Where a rule runs in stages, each stage
// runs after the one before and overwrites the code an earlier stage set.
#include "rules/weekly/vosk_helpers.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

int32_t VoskRule11890(RuleScope &s, CalcContext &x, const int K)
{
    // A white bar K-1 inside the body of a black bar K-2.
    if (x.AS6 < x.AS7 && x.close(K - 1) > x.open(K - 1) && 0.98 * x.open(K - 2) > x.close(K - 2)
        && x.open(K - 1) > x.close(K - 2) && x.close(K - 1) < x.open(K - 2) && 0.7 * x.AX > x.close(K - 2)) {
        if (x.AS4 > x.AS1 && x.AS1 > x.AL4)
            x.ASB12 = 19820;
        else if (x.AS4 < x.AS1 && x.AS1 < x.AL4)
            x.ASB12 = 19830;
        return x.ASB12;
    }

    // A white bar K inside the body of a black bar K-1.
    if (!(x.close(K) > x.open(K) && x.close(K - 1) < x.open(K - 1) && x.open(K) > x.close(K - 1)
          && x.close(K) < x.open(K - 1)))
        return x.ASB12;

    if (x.MA9(K - 1) <= x.MA26(K - 1) && x.LCN >= 2) {
        if (x.AL4 < 0.98 * x.AL1 && x.AL2 > x.AL1 && x.AL3 < x.AS3 && x.AS4 > 1.015 * x.AS1 && x.AL4 > 1.005 * x.AL3
            && x.AS1 > 1.005 * x.AS3) {
            if (!(6 < x.KKE && x.KKE < 120))
                return x.ASB12;
            if (x.LCN >= 6) {
                x.ASB12 = (x.KKE < 106 && BarsOnSidewaysLine(s) <= 10) ? 11890 : 22710;
                return x.ASB12;
            }
            if (!(x.AL2 > 1.004 * x.AL1 && 1.1 * x.AL2 > x.close(K - 2)))
                return x.ASB12;
            if (x.LCN == 5) {
                x.ASB12 = 15870;
                return x.ASB12;
            }
            if (!(x.AL2 > 1.02 * x.AL1 && x.AS2 > 1.002 * x.AS4 && x.AL4 > 0.9 * x.AL1))
                return x.ASB12;
            if (x.LCN == 4)
                x.ASB12 = 15200;
            else if (x.LCN == 3 && x.AS2 > 1.015 * x.AS4)
                x.ASB12 = 12900;
            return x.ASB12;
        }
        if (x.AX > int64_t{8} * x.AK && x.AXKE < x.AKKE && x.AS75 > x.AS4 && 0.5 * x.AX > x.AS4
            && 0.95 * x.AL1 > x.AL4 && 1.02 * x.AS1 > x.AS4)
            x.ASB12 = x.AXKE <= 41 ? 12270 : 17830;
        return x.ASB12;
    }

    // MA9(K-1) above MA26(K-1), or LCN at most 1.
    if (x.LCN == 1 && x.AS6 > x.AS7 && x.AX > int64_t{4} * x.AK && x.ABT > 0.68 * x.AX && x.AXKE < 15) {
        if (!(x.AS1 > x.AS7 && x.AS4 < x.AS6))
            return x.ASB12;
        if (x.KKE >= 12 || (x.AKKE >= 86 && x.BAK <= 15 && x.KKE >= 2 && RatioBelow(x.AX, x.AK, 11.5))
            || 0.87 * x.AL1 > x.AL4)
            x.ASB12 = 12510;
        else if (x.AS7 > 0.84 * x.AS3 && x.AS4 > 1.004 * x.AS1)
            x.ASB12 = 22220;
        return x.ASB12;
    }
    if (x.LCN == 1 && x.AX > int64_t{2} * x.AK && x.ABT > 0.8 * x.AX && x.AXKE < 5 && x.AS4 > 1.02 * x.AS1
        && x.BAK < 26) {
        if (x.BAK > 2 && x.AXKE == 3 && x.AKKE > 63 && x.close(K - 3) < x.open(K - 3))
            x.ASB12 = 21930;
        return x.ASB12;
    }
    if (x.AL2 > x.AS2 && x.AS3 > x.AL3 && x.AXKE < 7 && x.AX > int64_t{2} * x.AK && x.LCN2 == 3
        && x.AS8 == x.line(K - 5) && 3.5 * x.AK > x.AX && x.AXKE < x.AKKE && x.AKKE > 104
        && x.close(K - 2) > x.open(K - 2))
        x.ASB12 = 16500;
    return x.ASB12;
}

int32_t VoskRule11730(RuleScope &, CalcContext &x, const int K)
{
    // Stage 1: a black bar inside the previous black bar after a fall run.
    if (x.LCN > 1 && 0.995 * x.open(K) > x.close(K) && x.close(K - 1) < x.open(K - 1) && x.high(K) < x.high(K - 1)
        && x.open(K) < x.open(K - 1) && x.close(K) > x.close(K - 1) && x.low(K) > x.low(K - 1)
        && x.AS2 > 1.005 * x.AS1 && x.MA9(K - 1) <= x.MA26(K - 1) && x.AL4 > 1.005 * x.AL3
        && 0.995 * x.AS4 > x.AS3 && x.AL4 > 0.9 * x.AL1 && x.AL2 > 1.01 * x.AL1) {
        if (x.LCN >= 5) {
            x.ASB12 = 16030;
        } else if (x.AL3 > 0.9 * x.AL2) {
            if (x.LCN == 4)
                x.ASB12 = 14820;
            else if (x.LCN == 3 && 0.992 * x.AL4 > x.AL3 && x.AS2 > 1.006 * x.AS1 && x.AXKE != x.BAK)
                x.ASB12 = 17540;
        }
    }

    // Stage 2: a black bar inside the body of a black bar K-1, above the 26-bar average.
    if (x.AS7 < x.AS6 && x.AS1 > x.AS4 && x.AL4 < x.AL1 && x.AS4 > x.AL4 && x.AS1 < x.AL1) {
        if (x.LCN2 > 1 && x.AS2 < x.AL2 && x.AS3 > x.AL3 && x.AS2 < x.AX && x.ind(K - 1, 22) > x.AL2
            && x.high(K - 2) == x.ind(K - 2, 22) && x.close(K - 2) > x.open(K - 2) && x.close(K - 3) > x.open(K - 3)
            && x.close(K - 4) == x.open(K - 4)) {
            x.ASB12 = (x.AXKE < 3 && x.AKKE > 121 && x.BAK < 2 && x.AKKEO > 111 && RatioBelow(x.AX, x.AK, 1.48))
                          ? 19995
                          : 24100;
        } else if (x.LCN > 0 && x.AXKE < 13 && x.ABT > 0.69 * x.AX && x.ABTK < 2 && x.AX > 4.5 * x.AK) {
            const bool buy = (x.KKE == 2 && x.close(K - 2) > x.open(K - 2) && x.AXKE > 3)
                             || (x.KKE == 2 && x.AXKE == 4 && x.close(K - 2) < x.open(K - 2)
                                 && x.close(K - 3) < x.open(K - 3) && x.low(K - 2) == x.low(K - 3)
                                 && x.open(K - 2) == x.open(K - 3))
                             || (x.AXKE > 4 && x.BAK > 10 && x.AKKE > 83);
            x.ASB12 = buy ? 11730 : 21300;
        }
    }

    // Stage 3: bars K-1 and K inside the body of a black bar K-2.
    if (x.AS7 < x.AS6 && x.AL4 < x.AL1 && x.LCN > 0 && x.AXKE < 14 && x.ABTK < 3 && x.close(K - 2) < x.open(K - 2)
        && x.close(K - 2) < x.AL4 && x.open(K - 2) > x.AL1 && x.ABT > 0.68 * x.AX && x.AX > 4.5 * x.AK) {
        const bool buy = (x.KKE == 3 && x.AXKE == 5 && x.close(K - 3) < x.open(K - 3)
                          && x.close(K - 4) < x.open(K - 4) && x.low(K - 3) == x.low(K - 4)
                          && x.open(K - 3) == x.open(K - 4))
                         || (x.KKE == 2 && x.AXKE == 2 && x.close(K - 3) > x.open(K - 3)
                             && x.close(K - 3) < x.open(K - 2) && x.open(K - 3) < x.close(K - 2))
                         || (x.KKE == 2 && x.AXKE == 6 && x.close(K - 4) > x.open(K - 4))
                         || (x.AS1 > x.AS7 && x.AS4 > x.AS1 && x.AS4 < x.AS6 && x.AS2 > x.AS6)
                         || (x.AXKE > 5 && x.BAK > 11 && x.AKKE > 84 && x.KKE > 3);
        x.ASB12 = buy ? 12190 : 22210;
    }
    return x.ASB12;
}

int32_t VoskRule15880(RuleScope &, CalcContext &x, const int K)
{
    // A white bar opening below the previous white bar's open and closing above its close.
    if (!(x.AS4 > x.AS1 && x.AL4 > x.AL1 && x.AS1 < x.AL1 && x.AS4 > x.AL4))
        return x.ASB12;

    if (x.AS7 > x.AS6 && x.LCN >= 2) {
        if (!(x.AL4 > 1.0055 * x.AL1 && 1.18 * x.AS3 >= x.AS2 && x.open(K - 2) > x.close(K - 2) && x.KKE < 122
              && x.AS3 < x.AS1 && x.AL4 - x.AL1 > x.AL1 - x.AL3 && x.AL2 < x.AS2))
            return x.ASB12;
        if (x.LCN >= 5) {
            x.ASB12 = (x.STK < 27 && x.AXKE < 71 && RatioAbove(x.AX, x.AK, 2.12) && x.AKKE < 5) ? 29995 : 16270;
            return x.ASB12;
        }
        if (!(x.AS3 < x.AL3 && x.AS2 > 1.005 * x.AL2 && 0.999 * x.AL1 > x.AL3))
            return x.ASB12;
        if (x.LCN == 4)
            x.ASB12 = 15880;
        else if (x.LCN == 3 && x.AL2 > x.AL4 && x.AL4 > 1.01 * x.AL1 && 1.1 * x.AL3 > x.AL2 && 0.992 * x.AL1 > x.AL3)
            x.ASB12 = 16750;
        return x.ASB12;
    }

    // AS7 at most AS6, or LCN at most 1.
    if (x.LCN2 == 2 && x.AKKEO == x.KKE2 && 0.6 * x.AX > x.AK && x.KKE2 < 30) {
        const double runAge = x.ind(K - x.KKE2, 16);
        if ((x.AS2 - x.AS4 > x.AS4 - x.AS1 && x.AS1 - x.AS3 > x.AS4 - x.AS1 && x.AS4 > 1.012 * x.AS1)
            || (x.BTPK == 0 && x.AXKE > 104 && x.BAK < x.AXKE && x.BAK > x.AKKE && x.KKE2 < 19 && runAge > 60
                && (x.BAK > 34 || x.AS8 == x.AL8))
            || (x.AS2 > x.AL2 && x.AS3 < x.AL3 && runAge > 60 && x.AS4 > 1.012 * x.AS1 && x.BAK > 34))
            x.ASB12 = 16570;
    }
    return x.ASB12;
}

int32_t VoskRule13730(RuleScope &, CalcContext &x, const int K)
{
    // Stage 1: a white bar engulfing a black bar on an unchanged sideways line.
    if (x.AS7 > x.AS6 && x.LCN > 1 && x.AS1 < x.AS4 && x.AL4 < x.AL1 && x.AS1 < x.AL4 && x.AS4 > x.AL1
        && x.AL3 > x.AS3 && x.AL2 < x.AS2 && x.AS2 > x.AS4 && x.AS1 > x.AS3 && x.AS8 == x.AL8) {
        if (x.LCN >= 5 && x.KKE < 30) {
            x.ASB12 = 15320;
        } else if (0.99 * x.AL1 > x.AL4 && 1.08 * x.AS1 > x.AS4 && x.LCN > x.ind(K - 5, 15)) {
            if (x.LCN >= 4 && x.KKE < 44 && x.AL1 < x.close(K - 2) && x.line(K - 3) > x.AS8) {
                if (x.AL2 > x.low(K - 2))
                    x.ASB12 = (x.AXKE < 43 && x.AKKE > 108 && x.AKKEO == 0 && x.AXKEO > x.KKE) ? 29995 : 13730;
                else
                    x.ASB12 = (x.AXKE > x.BAK || x.KKE < 38) ? 17290 : 22820;
            } else if (x.LCN >= 4 && 8 < x.KKE && x.KKE < 43 && 0.995 * x.AL4 > x.AL3 && 1.134 * x.AS3 > x.AS2) {
                x.ASB12 = 14840;
            }
        }
    }

    // Stage 2: a white bar engulfing a black bar above the 26-bar average.
    if (x.AS7 < x.AS6 && x.LCN2 > 4 && x.AS1 < x.AS4 && x.AL4 < x.AL1 && x.AS1 < x.AL4 && x.AS4 > x.AL1
        && x.AX > int64_t{2} * x.AK && x.AXKE < 26 && x.AL4 > 0.95 * x.AL1 && x.AS4 > 1.05 * x.AS1
        && x.AKKE > 103 && x.BAK < 18) {
        if (1.11 * x.AS1 > x.AS4 && 5.4 * (x.AS2 - x.AS4) > x.AS1 - x.AS3 && x.close(K - 2) > x.open(K - 2)
            && 1.12 * x.open(K - 2) > x.close(K - 2) && x.close(K - 2) > 1.002 * x.open(K - 2)
            && 1.11 * x.close(K - 2) > x.AL1)
            x.ASB12 = 19010;
        return x.ASB12;
    }
    if (!(x.AS4 > x.AS1 && x.AL4 < x.AL1 && x.AS4 > x.AL1 && x.AS1 < x.AL4 && x.AX > 2.5 * x.AK && x.AKKE > 104))
        return x.ASB12;
    if (x.AL4 < x.AL1 - 1 && x.KKE2 < 14 && x.AXKE == 0 && x.LCN2 == 1 && x.AS8 == x.AL8) {
        x.ASB12 = (x.STK2 < 4 && RatioAbove(x.AX, x.AK, 3.03) && x.AKKE > 125) ? 29995 : 16210;
        return x.ASB12;
    }
    if (!(x.AXKE == 1 && x.LCN2 == 2 && x.AS8 == x.AL8))
        return x.ASB12;
    x.ASB12 = ((x.BAK < 26 && 5.38 * x.AK > x.AX) || (x.AL2 == x.high(K - 2) && x.BAK > 47)
               || (x.BAK > 82 && x.KKE2 > 11))
                  ? 16220
                  : 22020;
    return x.ASB12;
}

int32_t VoskRule12570(RuleScope &, CalcContext &x, const int K)
{
    // Stage 1: a black bar opening above the previous white bar's close and closing below its open.
    if (x.AS1 > x.AS4 && x.AL4 > x.AL1 && x.AS1 > x.AL4 && x.AS4 < x.AL1) {
        if (x.KKE < 44 && x.AL4 > 1.015 * x.AL1 && x.AL3 > x.AS3 && x.AL2 < x.AS2 && x.AS2 > x.AS1) {
            if (x.AS7 > x.AS6 && x.LCN > 1) {
                if (x.LCN >= 5 && x.AS4 > x.AS3) {
                    if (x.KKE > 29)
                        x.ASB12 = 16830;
                    else if (x.ABTK < 13 && x.STK > 32)
                        x.ASB12 = 13340;
                } else if (x.KKE < 25 && x.AL3 < x.AL1 && x.AL1 < x.close(K - 2)) {
                    if (x.LCN >= 4)
                        x.ASB12 = 15610;
                    else if (x.LCN == 3 && 0.99 * x.AL1 > x.AL3 && x.AL2 > 1.005 * x.AL4)
                        x.ASB12 = 12570;
                }
            }
        } else if (x.AS7 < x.AS6 && x.LCN2 > 1 && x.AS2 == x.AS1 && x.AS3 == x.AS4 && x.AX > int64_t{2} * x.AK
                   && x.AXKE < 2 && x.close(K - 3) > x.open(K - 3)) {
            const bool buy = (x.AXKE > 0 && x.open(K - 4) > x.open(K - 5) && x.BAK < 29 && x.open(K - 4) != x.close(K - 4))
                             || (x.AXKE == 0 && x.BAK > 2 && x.open(K - 2) > x.low(K - 3) && x.high(K - 4) > x.low(K - 4))
                             || (x.BAK > 30 && x.open(K - 8) != x.close(K - 8))
                             || (x.BAK > 103 && x.open(K - 5) > x.close(K - 5));
            x.ASB12 = buy ? 16400 : 22260;
        } else if (x.LCN == 2 && x.AKKE > x.AXKE && x.AXKE > 105 && x.AX > 1.3 * x.AK && x.ABTK < 26
                   && x.AS8 == x.AL8) {
            x.ASB12 = 17260;
        }
    }

    // Stage 2: the same shape with bar K-1 white or a doji, above the 26-bar average.
    if (x.AS7 < x.AS6 && x.AS1 > x.AS4 && x.AL4 >= x.AL1 && x.AS4 < x.AL1 && x.AS1 > x.AL4) {
        if (x.AS2 > x.AL2 && x.AS3 < x.AL3 && x.LCN2 > 1) {
            if (x.AS2 == x.AX && x.AL2 == x.ind(K - 1, 22) && x.high(K - 2) == x.ind(K - 2, 22) && x.AKKE < 122
                && x.high(K - 3) == x.ind(K - 3, 22) && x.close(K - 2) > x.open(K - 2)
                && x.close(K - 3) == x.open(K - 3))
                x.ASB12 = (x.ind(K - x.KKE2, 15) == 1 && x.ind(K - x.KKE2, 16) < 16 && 3.05 * x.AK > x.AX) ? 22890
                                                                                                          : 14630;
        } else if (x.ABT > 0.68 * x.AX && x.line(K - x.KKE + 1) == x.AS8 && x.AX > int64_t{4} * x.AK
                   && x.AXKE < x.KKE + 10 && x.KKE > 5) {
            x.ASB12 = (x.AKKE > 85 && x.BAK < x.KKE + 20 && x.KKE < x.AXKE) ? 17840 : 22240;
        }
    }

    // Stage 3: a white bar entirely below the previous low.
    if (!(x.AL4 < x.AL1 && x.close(K - 2) > x.open(K - 2) && x.AL1 > x.close(K - 2) && x.AL4 < x.open(K - 2)
          && x.AS4 > x.AS1 && x.AX > int64_t{2} * x.AK && x.AXKE < 3 && x.AS2 < x.AL3))
        return x.ASB12;
    x.ASB12 = ((x.ind(K - 1, 17) == 2 && x.BAK == 0) || x.LCN2 == 1
               || (x.KKE2 < 16 && x.STK2 < x.KKE2 && x.AKKE > 116 && x.LCN2 == 5))
                  ? 21200
                  : 16770;
    return x.ASB12;
}

int32_t VoskRule11410(RuleScope &, CalcContext &x, const int K)
{
    // A black bar opening above the previous black bar's open and closing below its close.
    if (!(x.AS7 > x.AS6 && x.LCN > 1 && x.AS1 > x.AS4 && x.AL4 < x.AL1 && x.AS1 > x.AL1 && x.AS4 < x.AL4
          && 0.98 * x.AL1 > x.AL4 && x.LCN > x.ind(K - 6, 15) && x.AL3 > x.AS3))
        return x.ASB12;
    if (x.LCN >= 5) {
        x.ASB12 = 15310;
        return x.ASB12;
    }
    if (!(x.AL2 < x.AS2 && x.AS2 > x.AS1 && x.AL1 < x.AL2))
        return x.ASB12;
    if (x.LCN == 4)
        x.ASB12 = 11410;
    else if (x.LCN == 3 && x.AL2 > 1.0013 * x.AL1 && x.AS1 > 1.0011 * x.AL1)
        x.ASB12 = 14580;
    return x.ASB12;
}

}  // namespace tilm
