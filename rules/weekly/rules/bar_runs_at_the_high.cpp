// Five weekly rules: long runs of white bars ending at a new window high
// (VoskRule11610), three window highs in a row after two black bars
// (VoskRule15770), a black bar on an unchanged sideways line right after a cross
// below the 26-bar average (VoskRule14610), small black bars closing below each
// other near the window high (VoskRule16870), and runs of black bars each
// opening below the close before them (VoskRule15900).
//
// Prices, lines, ages and scores compare as integers (whole multiples in 64
// bits); a decimal factor, a ratio or an indicator column makes the comparison
// one of doubles. Comparisons are strict unless written <= or >=.
#include "rules/weekly/vosk_shapes.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

int32_t VoskRule11610(RuleScope &, CalcContext &x, const int K)
{
    // Stage 1: eight to thirteen white bars ending at a new window high (the
    // window terms before the run of bars).
    if (x.AS4 > x.AS1 && x.AL4 > x.AL1 && x.AXKE == 0 && x.AS8 == x.AXO && AllRising(x, K - 2, K - 7)) {
        if (Falling(x, K - 8) && x.AS4 > x.AL4 && x.AL1 > x.AS1 && x.LCN2 > 3) {
            if (x.AX > 2LL * x.AK)
                x.ASB12 = 14970;
            else
                x.ASB12 = x.KKE2 > 122 ? 29995 : 15140;
        } else if (Rising(x, K - 8) && Falling(x, K - 9)) {
            if (x.AX > 2LL * x.AK) {
                if (x.BAK < 78 && x.AX > 2.5 * x.AK && x.AKKE > 98 && x.LCN2 < 10 && x.BAK > 1 && 1.1 * x.AS1 > x.AS4) {
                    x.ASB12 = (x.BAK < 10 && x.KKE2 < 9 && x.AKKE > 113) ? 29995 : 13160;
                } else if (x.KKE2 < 87 && x.LCN2 > 3 && x.AKKE > 39 && x.LCN2 > x.ind(K - 9, 17) + 1.0 && x.BAK < 98
                           && 1.084 * x.AS1 > x.AS4) {
                    x.ASB12 = kMarker120;
                } else if (x.AX > 2.5 * x.AK) {
                    if (x.LCN2 >= 4 && x.close(K - 8) >= x.MA26(K - 8)
                        && (x.AS4 <= 1.065 * x.AS1 || x.AL4 <= 1.055 * x.AL1))
                        x.ASB12 = kMarker120;
                } else if (x.KKE2 < 75 && x.BAK > 4 && (x.BAK <= 61 || x.AKKE >= 40)) {
                    x.ASB12 = kMarker120;
                }
                if (x.ASB12 == kMarker120)
                    x.ASB12 = 22190;
            }
        } else if (Rising(x, K - 8) && Rising(x, K - 9)) {
            if (Falling(x, K - 10) && x.AKKE > 100 && x.BAK < 22 && x.LCN2 > 5) {
                x.ASB12 = 16660;
            } else if (Rising(x, K - 10) && Falling(x, K - 11)) {
                if (x.BAK < 36 && x.AKKE > 90 && x.LCN2 > 4 && 1.13 * x.AS1 > x.AS4)
                    x.ASB12 = 17660;
            } else if (Rising(x, K - 10) && Rising(x, K - 11) && Falling(x, K - 12)) {
                if (0 < x.BAK && x.BAK < 36 && x.AKKE > 90 && x.LCN2 > 4 && x.AL4 > x.close(K - 2))
                    x.ASB12 = (RatioAbove(x.AX, x.AK, 3.07) && x.BAK < 3) ? 29995 : 15570;
                else if (Falling(x, K - 13) && x.BAK < 36 && x.AKKE > 90 && x.LCN2 > 4 && x.AKKEO > 36)
                    x.ASB12 = 14750;
            }
        }
    }

    // Stage 2: a black bar at a new window high after seven white bars.
    if (!(x.AS4 < x.AS1 && x.AL4 > x.AL1 && x.AXKE == 0 && AllRising(x, K - 2, K - 8)))
        return x.ASB12;
    if (Falling(x, K - 9) && x.LCN2 == 2 && x.line(K - x.KKE2) == x.AKO && x.AS8 == x.AXO) {
        if ((x.KKE2 < 22 && x.BAK > 1 && x.AKKE > 48)
            || (x.AKKE > x.BAK && x.BAK > 74 && 1.386 * x.AK > x.AX && x.KKE2 <= 79))
            x.ASB12 = 16070;
        return x.ASB12;
    }
    if (!(AllRising(x, K - 9, K - 12) && Falling(x, K - 13)))
        return x.ASB12;
    if (1.16 * x.AL1 > x.AL4 && x.AS3 < x.AL4 && x.AL3 < x.high(K - 2) && x.AX > 1.75 * x.AK && x.LCN2 > 3
        && 0.996 * x.AS1 > x.AS4)
        x.ASB12 = 11610;
    else if ((x.LCN2 == 4 && x.KKE2 > 75) || (x.LCN2 == 8 && x.KKE2 > 99) || (x.AX > 2.65 * x.AK && x.AKKE > 90)
             || (x.LCN2 == 2 && x.KKE2 < 9) || (x.LCN2 == 7 && x.KKE2 > 84))
        x.ASB12 = 22460;
    else
        x.ASB12 = (x.AKKE > 121 && x.BAK > 67 && RatioBelow(x.AX, x.AK, 1.39) && x.SHKE < 4 && x.AKKEO > 97) ? 29995
                                                                                                              : 17090;
    return x.ASB12;
}

int32_t VoskRule15770(RuleScope &, CalcContext &x, const int K)
{
    // Bars K, K-1 and K-2 each made the window high as it stood for them, after two black bars.
    if (!(x.AS4 > x.AS1 && x.AL4 < x.AL1 && Rising(x, K - 2) && Falling(x, K - 3) && Falling(x, K - 4)
          && x.AS2 == x.AX && x.AL2 == x.ind(K - 1, 22) && x.high(K - 2) == x.ind(K - 2, 22)
          && x.ind(K - 3, 22) > x.high(K - 3) && x.ind(K - 4, 22) > x.high(K - 4) && x.LCN2 == 4))
        return x.ASB12;
    if (x.AKKE > 105 && x.AKKEO > 83 && 58 < x.BAK && x.BAK < 109 && x.BAK < x.AKKE) {
        const bool sell = (x.line(K - 129) == x.line(K - x.KKE2) && x.AS8 > x.AL8)
                          || (x.ind(K - x.KKE2, 15) == 1.0 && x.ind(K - x.KKE2, 16) < 6.0);
        x.ASB12 = sell ? 22870 : 15770;
    } else if (10 < x.KKE2 && x.KKE2 < 97 && x.AKKE < 107 && 0.995 * x.AL1 > x.AL4
               && 0.997 * x.open(K - 3) > x.close(K - 3)) {
        x.ASB12 = 22410;
    } else if (1.1 * x.AS1 > x.AS2 && x.close(K - 4) > 0.997 * x.open(K - 4)) {
        x.ASB12 = 22420;
    } else {
        x.ASB12 = 29740;
    }
    return x.ASB12;
}

int32_t VoskRule14610(RuleScope &, CalcContext &x, const int K)
{
    // Bar K-1 crossed below the 26-bar average (its sign 6).
    if (!(x.AL12 == 6 && x.AS8 == x.AL8 && 0.98 * x.AL1 > x.AL4 && x.AS4 < x.AS1 && x.AS4 < x.AL4
          && x.line(K - x.KKE) == x.AXO && 4 < x.KKE && x.KKE < 26 && x.AL8 == x.line(K - 2) && x.ind(K - 1, 19) == 0.0
          && x.LCN == 2))
        return x.ASB12;
    const bool buy = (x.AKKE > 124 && x.AXKE < 16 && x.AXKEO > 5 && RatioBelow(x.AX, x.AK, 1.47))
                     || (x.AKKE > 117 && x.AXKE < 18 && x.AXKEO > 14 && RatioAbove(x.AX, x.AK, 2.85))
                     || (x.AKKE > 125 && x.AXKE < 8 && x.AXKEO > 4 && RatioAbove(x.AX, x.AK, 2.68));
    x.ASB12 = buy ? 14610 : 20660;
    return x.ASB12;
}

int32_t VoskRule16870(RuleScope &, CalcContext &x, const int K)
{
    // Small black bars closing below each other, bar K-1 a doji.
    if (0.994 * x.AS1 < x.AS4 && x.AS4 < x.AS1 && x.AL4 == x.AL1 && 0.997 * x.open(K - 2) < x.close(K - 2)
        && x.close(K - 2) < x.open(K - 2) && 0.98 * x.open(K - 3) < x.close(K - 3) && x.close(K - 3) < x.open(K - 3)
        && x.AS4 < x.AL4 && x.AL4 < x.close(K - 2) && x.close(K - 2) < x.close(K - 3) && x.AS3 > 0.9 * x.AX
        && x.ABTK == 0) {
        const bool buy = (Falling(x, K - x.AXKE) && x.high(K - x.AXKE - 1) < x.high(K - x.AXKE)) || x.ind(K, 1) < 40.0
                         || x.ind(K, 4) < -1.0 || x.ind(K, 12) < 0.5 || x.AX > 1.28 * x.AK || x.KKE2 < 74;
        x.ASB12 = buy ? 16870 : 29995;
        return x.ASB12;
    }

    // Small black bars closing below each other, bar K-3 a doji.
    if (!(0.96 * x.AS1 < x.AS4 && x.AS4 < x.AS1 && 0.98 * x.AL1 < x.AL4 && x.AL4 < x.AL1
          && 0.988 * x.open(K - 2) < x.close(K - 2) && x.close(K - 2) < x.open(K - 2) && x.close(K - 3) == x.open(K - 3)
          && x.AS1 < x.AL4 && x.AL1 < x.close(K - 2) && x.open(K - 2) < x.close(K - 3) && x.AS3 > 0.678 * x.AX
          && x.ABTK == 0 && x.AS1 - x.AS4 > x.AL1 - x.AL4))
        return x.ASB12;
    if (x.LCN == 3) {
        x.ASB12 = x.KKE >= 123 ? kMarker120 : kMarker110;
    } else if (x.LCN == 2) {
        x.ASB12 = (2 < x.BAK && x.BAK < 112) ? kMarker110 : kMarker120;
    } else if (x.LCN == 1) {
        if ((1 < x.BAK && x.BAK < 108 && x.KKE < 18 && x.AXKE < 117 && x.AK > 0.71 * x.AX) || 0.97 * x.AS1 > x.AS4)
            x.ASB12 = kMarker110;
    }
    // Interim values set here or held on entry.
    if (x.ASB12 == kMarker110)
        x.ASB12 = 18500;
    else if (x.ASB12 == kMarker120)
        x.ASB12 = 29995;
    return x.ASB12;
}

int32_t VoskRule15900(RuleScope &, CalcContext &x, const int K)
{
    // Stage 1: four black bars, each opening below the close before it.
    if (0.99 * x.open(K) > x.close(K) && Falling(x, K - 1) && Falling(x, K - 2) && Falling(x, K - 3)
        && x.open(K) < x.close(K - 1) && x.open(K - 1) < x.close(K - 2) && x.open(K - 2) < x.close(K - 3)
        && x.AS4 < x.AL4 && x.LCN > 3) {
        if ((x.AXKE <= 98 || x.AKKE != 0) && !(x.AKKE > 73 && x.BAK < x.AKKE && x.AXKE < x.BAK && x.AXKE > 25)
            && x.AXKE <= 104 && x.AL2 != x.AL3 && x.BAK != x.AXKE && x.BAK != x.AKKE)
            x.ASB12 = 15900;
    }

    // Stage 2: three such bars after a white one.
    if (x.AS4 < x.AS1 && 0.99 * x.AL1 > x.AL4 && 0.98 * x.open(K - 2) > x.close(K - 2) && Rising(x, K - 3)
        && x.open(K) < x.close(K - 1) && x.open(K - 1) < x.close(K - 2) && x.open(K - 2) < x.close(K - 3)
        && x.AS4 < x.AL4 && x.AL4 < x.close(K - 2) && 1.5 * x.AK > x.AX && x.AXKE < 15 && x.LCN == 1
        && x.AS2 < x.AL3 && x.AL2 < x.low(K - 2)) {
        const bool rare = (x.ind(K - x.KKE, 18) > 127.0 && x.ind(K - x.KKE, 17) == 2.0)
                          || (x.AKKE > 124 && x.AXKE < 4 && x.AXKEO > 0 && RatioBelow(x.AX, x.AK, 1.42));
        x.ASB12 = rare ? 19995 : 22880;
    }
    return x.ASB12;
}

}  // namespace tilm
