// Four weekly rules: a step up of the sideways line after a fall run, and the
// low after the window high at 68 to 80 % of it (VoskRule11930); black bars
// touching the window low again, white bars far above the 75-bar average and
// bars around run scores 1 and 2 (VoskRule12770); runs of white bars at a new
// window high (VoskRule17490, VoskRule12200).
//
// Prices, lines, ages and scores compare as integers (whole multiples in 64
// bits); a decimal factor, a ratio or an indicator column makes the comparison
// one of doubles. Comparisons are strict unless written <= or >=.
#include "rules/weekly/vosk_shapes.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

int32_t VoskRule11930(RuleScope &, CalcContext &x, const int K)
{
    // Stage 1: the sideways line has just stepped up after a fall run.
    if (x.ABT > 0.68 * x.AX && x.line(K - x.KKE + 1) == x.AS8 && x.KKE > 6 && x.AXKE < x.KKE + 9
        && x.AXKEO < x.KKE + 9 && x.AXO > x.line(K - x.KKE) && x.AX > 4LL * x.AK) {
        x.ASB12 = 29590;
        if ((x.AS4 < x.AS1 && x.AL4 > x.AL1 && Falling(x, K - 2) && Rising(x, K - 3) && Rising(x, K - 4)
             && x.close(K - 5) != x.open(K - 5) && x.AS4 > x.AL1 && x.AS1 < x.AL4)
            || (x.KKE == 8 && x.AS4 > x.AS1 && x.AS4 < x.AS7) || (x.AXKE == x.BAK && x.AKKE > 86) || x.AS2 < x.AS7
            || (x.KKE > 10 && x.AS4 < x.AS1 && (x.AXKE != x.AXKEO || x.AXKE != 20 || x.AS1 > x.AS7)))
            x.ASB12 = 16180;
    }

    // Stage 2.
    if (x.LCN2 == 1 && x.AKKE > 90 && 10 < x.AXKE && x.AXKE < 26 && x.BAK < 26 && x.AL8 == x.line(K - 9)
        && 0.7 * x.AXO < x.AL8 && x.AL8 < 0.9 * x.AXO && x.AS8 > x.AL8 && x.AX > 4LL * x.AK)
        x.ASB12 = 16420;

    // Stage 3: the low after the window high lies at 68 to 80 % of the high.
    if (!(0.68 * x.AX < x.ABT && x.ABT < 0.8 * x.AX && x.AXKE > 1 && x.AXO == x.line(K - x.AXKE)))
        return x.ASB12;
    if (x.AX > 4LL * x.AK) {
        if (x.AS4 < x.AS1 && x.AL4 > x.AL1) {
            if (x.LCN2 == 2 && x.AS4 > x.AL4) {
                const bool highBarBlack = Falling(x, K - x.AXKE);
                if ((highBarBlack && 0.98 * x.AS1 > x.AS4 && x.KKE2 < 10) || (!highBarBlack && x.AS4 > 0.984 * x.AS1))
                    x.ASB12 = 11930;
                else
                    x.ASB12 = kMarker120;
            } else if (x.LCN == 1) {
                if (x.AS2 < x.AL3 && x.KKE == 1)
                    x.ASB12 = kMarker110;
                else if (Falling(x, K - 5) && x.line(K - 5) > x.AS8 && x.ABTK > 10)
                    x.ASB12 = (x.AXKE > 27 && x.AS4 < x.AL4) ? kMarker110 : kMarker120;
            } else if (x.AXKE < 49 && x.ABTK > 13) {
                x.ASB12 = kMarker120;
            }
        } else if (x.AS4 > x.AS1 && x.LCN == 1) {
            if (x.AS2 - x.AS4 > 2LL * (x.AS4 - x.AS1)) {
                if (x.AXKE > 16 && x.line(K - 10) > x.AS8 && x.AS1 - x.AS3 < x.AS2 - x.AS4 && x.AS2 > 1.03 * x.AS3
                    && x.ABTK > 0)
                    x.ASB12 = kMarker120;
                else if (x.AXKE > 3 && 1.062 * x.AL3 > x.AS3 && x.ABTK > 0 && x.AS2 - x.AS4 > x.AS1 - x.AS3
                         && x.AS1 - x.AS3 < 3LL * (x.AS4 - x.AS1))
                    x.ASB12 = kMarker120;
            } else if (x.AXKE < 54 && x.ABTK > 13) {
                x.ASB12 = kMarker120;
            }
        } else if (x.AS4 < x.AS1 && x.LCN == 1 && x.AL8 > x.AS8 && 2 < x.BTPK && x.BTPK < 20
                   && x.ind(K - x.BTPK, 17) == 2.0 && x.AXKE > 11) {
            x.ASB12 = kMarker120;
        } else if (x.AS4 < x.AS1
                   && ((x.LCN == 2 && x.BTPK > 5)
                       || (x.LCN == 1 && 4 < x.BTPK && x.BTPK < 20 && x.ind(K - x.BTPK, 17) > 1.0))) {
            x.ASB12 = kMarker120;
        }
    } else if (x.AX > 2LL * x.AK && x.AS6 > x.MA9(K - 6) && x.AS7 > x.MA26(K - 10) && x.ind(K, 24) > x.ind(K - 10, 24)
               && x.AS6 > x.AS7 && x.AS7 > x.ind(K, 24) && x.BTPK == 0 && x.AS4 < x.AS1 && x.AL4 > x.AL1
               && x.AS1 > x.AL4 && x.AS4 < x.AL1 && x.AS4 > x.AS6) {
        const bool any = (x.AXKE < 26 && x.BAK < 26 && x.AKKE > 78 && Falling(x, K - x.AXKE) && x.AXKE - x.ABTK > 2
                          && x.ABTK > 4 && x.LCN2 == 0)
                         || x.KKE > 15 || (x.AXKE < 3 && x.AKKE < 13 && x.ABTK < 3)
                         || (x.BAK > 91 && x.AXKE - x.ABTK < 5 && x.ABTK < 5);
        x.ASB12 = any ? 12970 : kMarker120;
    }

    // Stage 4.
    if (x.AX > 4LL * x.AK && x.ind(K - 1, 20) > 0.68 * x.AX && x.ABTK == 0 && x.AS4 < x.AS1) {
        if (x.ind(K - 1, 19) > 27.0)
            x.ASB12 = kMarker110;
        else if (17 < x.AXKE && x.AXKE < 45 && x.ind(K - 1, 19) > 9.0 && 0.787 * x.AX > x.ind(K - 1, 20))
            x.ASB12 = kMarker120;
    }

    // Final conversion of the interim values, set above or held on entry.
    if (x.ASB12 == kMarker110) {
        const int32_t u = TruncToInt32(x.ind(K - x.BTPK, 18));
        if (x.AS4 < x.line(RowBack(int64_t{K} - x.BTPK - u)))
            x.ASB12 = 15580;
    } else if (x.ASB12 == kMarker120) {
        x.ASB12 = 21870;
        if (x.KKE2 > 27 && x.ind(K - x.KKE2, 15) == 3.0)
            x.ASB12 = 19995;
    }
    return x.ASB12;
}

int32_t VoskRule12770(RuleScope &, CalcContext &x, const int K)
{
    // The age of the window low as it stood for bar K-2: bar K-2-t is that low.
    const int32_t t = TruncToInt32(x.ind(K - 2, 26));
    const int lowBar = RowBack(int64_t{K} - 2 - t);

    // Stage 1: bar K-1 touches the window low of bar K-2 again.
    if (0.98 * x.AL1 > x.AL4 && 0.98 * x.open(K - 2) > x.close(K - 2) && x.AS3 > x.AL3 && x.AXKE > x.ind(K - 2, 26)
        && 0.9985 * x.ind(K - 2, 25) < x.AL3 && x.AL3 < 1.0015 * x.ind(K - 2, 25)
        && ((x.ind(K - 2, 26) > x.BAK && t > 13 && Falling(x, lowBar))
            || (x.BAK > x.ind(K - 2, 26) && t > 31 && x.LCN < 2)))
        x.ASB12 = 16160;

    // Stage 2: bar K-2 touches the window low of bar K-3 again.
    if (0.98 * x.AS1 > x.AS4 && 0.98 * x.open(K - 2) > x.close(K - 2) && 0.98 * x.open(K - 3) > x.close(K - 3)
        && x.AL4 > x.AL1 && x.AXKE > x.ind(K - 3, 26) && 0.9985 * x.ind(K - 3, 25) < x.low(K - 2)
        && x.low(K - 2) < 1.0015 * x.ind(K - 3, 25) && x.AL3 > x.low(K - 2) && x.ind(K - 3, 25) > x.AS3)
        x.ASB12 = 12770;

    // Stage 3: a white bar above the 9-bar average, the 9-bar average above the 75-bar one.
    if (x.LCN == 1 && x.AXKE > 104 && x.AKKE < 26 && x.AS4 > x.AS1 && Rising(x, K - 3) && x.line(K - 78) == x.AS8
        && x.AS6 > x.ind(K, 24) && x.ind(K, 24) > x.AS7 && x.AS3 > x.AS6 && x.AL3 > x.AL6 && x.low(K - 2) > x.MA9(K - 2)
        && x.open(K - 3) < x.MA9(K - 3) && x.MA9(K - 3) < x.close(K - 3) && x.BAK > 2
        && (x.AS3 != x.AL2 || x.close(K - 2) >= x.open(K - 2)))
        x.ASB12 = (x.line(K - 84) == x.AS8 && x.AXKE > 116 && x.BAK < 4) ? 29995 : 17140;

    // Stage 4.
    if (x.LCN == 1 && 1.03 * x.ABT > x.AS3 && 1.4 * x.AK > x.AX && x.AKKE > x.BTPK && x.BTPK > x.KKE) {
        if (x.AS1 == x.AS4 && x.AS2 - x.AS4 > 3LL * (x.AS1 - x.AS3) && x.ABTK > 72 && 32 < x.BAK && x.BAK < 105
            && x.ABTK > x.BAK) {
            x.ASB12 = (x.AXKE > 121 && x.AKKEO < 117 && x.BAK < 59) ? 29995 : 17970;
        } else if (x.AS4 < x.AS1 && x.AS4 > 0.98 * x.AS1 && x.AS1 - x.AS3 > 3LL * (x.AS1 - x.AS4) && x.ABTK > x.BAK
                   && x.ABTK > 72 && 32 < x.BAK && x.BAK < 105 && x.AX > 1.23 * x.AK && 1 < x.KKE && x.KKE < 17
                   && x.AS2 - x.AS1 < 5LL * (x.AS1 - x.AS4)) {
            x.ASB12 = ((0.96 * x.open(K - 2) > x.close(K - 2) && 0.96 * x.AL1 > x.AL4)
                       || x.line(K - x.KKE) == x.line(K - x.KKE - 52))
                          ? 14940
                          : 22830;
        }
    }

    // Stage 5.
    if (x.AS4 > x.AS1 && x.BTPK == 0 && x.AXKE > 110 && x.AKKE < x.AXKE && 1.4 * x.AK > x.AX && x.LCN2 == 2
        && x.AKKE > 75 && 30 < x.KKE2 && x.KKE2 < 75 && x.AS4 > x.AS6 && x.AS6 > x.AS7 && x.AS7 > x.ind(K, 24)
        && x.BAK < x.AKKE && x.AS8 > x.AL8 && 4 < x.BAK && x.BAK < 26 && 1.05 * x.AS1 > x.AS4
        && x.ind(K - x.AKKE, 15) - x.ind(K - x.AXKE, 15) < 3.0)
        x.ASB12 = (x.AXKE > 127 && x.AKKEO < 33 && x.AKKE > 82) ? 29995 : 17530;

    // Stage 6.
    if (x.LCN == 1 && x.AKKE == 0 && 1.03 * x.ind(K - 1, 20) > x.AL3 && 1.4 * x.AK > x.AX && x.ind(K - 1, 19) > 77.0
        && 20 < x.AXKE && x.AXKE < 52)
        x.ASB12 = 17150;

    // Stage 7.
    if (x.LCN == 1 && x.AS8 < x.AL8 && x.AXKE < 26 && 1.2 * x.AK < x.AX && x.AX < 1.5 * x.AK
        && x.ind(K - 1, 17) < 3.0) {
        if (0.98 * x.AS1 > x.AS4 && x.ind(K, 26) > 26.0) {
            if (x.AKKE < 52 && x.AXKE > 10 && 0.98 * x.AL1 > x.AL4 && (x.AS2 > x.AS1 || x.AS4 > x.AS3))
                x.ASB12 = 15230;
            else if (x.AKKE > 78 && x.AXKE > 7 && 26 < x.BAK && x.BAK < 52 && x.ind(K - 1, 18) > 26.0 && x.AS6 > x.AS7
                     && x.AS4 > 0.954 * x.AS1)
                x.ASB12 = (x.AKKE > 107 && x.AKKEO < 48 && x.line(K - 129) == x.AKO) ? 29995 : 16990;
        } else if (0.98 * x.AS2 > x.AS3 && x.ind(K - 1, 26) > 78.0 && x.AKKE == 0 && x.AL8 > x.line(K - 78)
                   && x.AS4 < x.AS1 && x.BAK < 104) {
            x.ASB12 = (x.AXKE > 24 && x.BAK < 28 && x.AXKEO > 99) ? 29995 : 16010;
        }
    }

    // Stage 8.
    if (x.LCN == 2 && 0.98 * x.AS1 > x.AS4 && 0.98 * x.AL1 > x.AL4 && 0.985 * x.open(K - 2) > x.close(K - 2)
        && x.AS8 < x.AL8 && x.AX < 2LL * x.AK
        && ((x.AXKE < x.BAK && x.BAK < 129 && x.AXKE < 104 && 1.5 * x.AK > x.AX && x.AKKE == 0 && 9 < x.KKE
             && x.KKE < 40)
            || (x.AS2 < x.AL3 && x.AL2 < x.low(K - 2) && x.AXKE > 6)))
        x.ASB12 = (x.AKKE > 118 && x.AXKE < 56 && x.SHKE == 0 && x.BAK < 27) ? 29995 : 14380;

    // Stage 9.
    if (x.LCN == 2 && x.AS4 < x.AS1 && 0.98 * x.AL1 > x.AL4 && 0.98 * x.open(K - 2) > x.close(K - 2)
        && 0.985 * x.open(K - 3) > x.close(K - 3) && x.AL8 == x.AS8 && x.AX < 2LL * x.AK) {
        if (x.AS1 < x.AL4 && x.AL2 < x.low(K - 2) && x.high(K - 2) < x.low(K - 3)) {
            x.ASB12 = x.line(K - 13) > x.AS8 ? kMarker110 : 29995;
        } else if (0.99 * x.AS1 > x.AS4 && x.BAK > x.AXKE && 1.5 * x.AK > x.AX && 10 < x.AXKE && x.AXKE < 111
                   && x.AS4 < x.AL4 && 0.95 * x.open(K - 3) > x.AS4) {
            x.ASB12 = (x.KKE < 7 && x.BAK > 123 && x.AXKE < 84 && x.AXKEO > 63 && x.ind(K - x.AXKEO, 35) > 41.0)
                          ? 29995
                          : kMarker110;
        }
        if (x.ASB12 == kMarker110)
            x.ASB12 = 17480;
    }
    return x.ASB12;
}

int32_t VoskRule17490(RuleScope &, CalcContext &x, const int K)
{
    // A new window high after four white bars, on a rise run above 5.
    if (!(x.AS4 > x.AS1 && x.AL4 > x.AL1 && Rising(x, K - 2) && Rising(x, K - 3) && Rising(x, K - 4)
          && x.AXKE == 0 && x.LCN2 > 5 && 21 < x.KKE2 && x.KKE2 < 78 && 2LL * x.AK < x.AX && x.AX < 3.48 * x.AK
          && 1 < x.BAK && x.BAK < 26 && 96 < x.AKKE && x.AKKE < 127 && x.ind(K - 10, 17) > 1.0
          && x.line(K - 129) != x.line(K - x.KKE2) && x.AS2 > 1.14 * x.low(K - 4)))
        return x.ASB12;
    const bool rare = (x.LCN2 == 7 && x.KKE2 < 26 && x.SHKE > 9 && x.AKKEO > 125)
                      || (x.LCN2 == 8 && x.KKE2 < 41 && x.SHKE == 0 && RatioAbove(x.AX, x.AK, 2.48));
    x.ASB12 = rare ? 29995 : 17490;
    return x.ASB12;
}

int32_t VoskRule12200(RuleScope &, CalcContext &x, const int K)
{
    // A new window high after six white bars that followed a black bar.
    if (x.AS4 > x.AS1 && x.AL4 > x.AL1 && AllRising(x, K - 2, K - 6) && Falling(x, K - 7) && x.AXKE == 0
        && x.LCN2 > 4) {
        if (!(x.AX > 2.5 * x.AK))
            return x.ASB12;
        if (x.AX > 3.5 * x.AK && x.AS3 > x.AL2 && x.ind(K, 1) >= 80.0 && x.LCN2 < 10 && !(x.AKKE == 91 && x.BAK == 4)) {
            x.ASB12 = 12200;
            return x.ASB12;
        }
        if (!(x.LCN2 < 9 && x.BAK > 0))
            return x.ASB12;
        x.ASB12 = (x.AKKE > 126 && x.STK2 < 4 && x.BAK > 62) ? 19995 : 22150;
        return x.ASB12;
    }
    if (x.AS4 > x.AS1 && x.AS4 - x.AS1 < 0.025 * x.AS1 && x.AL4 > x.AL1 && x.AL4 - x.AL1 < 0.025 * x.AL1 && x.AXKE == 0
        && x.LCN2 > 4 && x.AX > 2.5 * x.AK && x.AS3 > x.AL2 && x.AL3 > x.high(K - 2) && x.BAK > 0 && x.KKE2 < 52)
        x.ASB12 = 16090;
    return x.ASB12;
}

}  // namespace tilm
