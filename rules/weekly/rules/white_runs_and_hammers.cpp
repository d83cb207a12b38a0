// Ten weekly rules: black bars on a falling sideways line, runs of three white
// bars before or after a black bar, deep falls with exhausted oscillators,
// hammers and gaps at the foot of the window, alternating black and white bars,
// and a black bar engulfing a one-price bar after two limit-width rises (a rule
// of the limit-day group).
//
// Prices, lines, ages and scores compare as integers (multiples in 64 bits); a
// decimal factor, a ratio, a volume or an indicator column makes the comparison
// one of doubles; comparisons are strict unless written <= or >=. Where a rule
// runs in stages, each stage runs after the one before and may overwrite its code.
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

int32_t VoskRule16300(RuleScope &, CalcContext &x, const int K)
{
    if (!(x.ABTK == 0 && 0.98 * x.AS1 > x.AS4 && x.AS8 < x.AL8))
        return x.ASB12;

    if (0.98 * x.AL1 > x.AL4 && x.LCN == 4 && x.KKE > 52) {
        if (x.AXKEO < 124 && x.AXKE < 111) {
            const bool decide
                = (x.KKE < 106 && x.BAK < int64_t{x.AXKE} + 15 && x.AXKE < 107 && x.AKKE < 3 && x.AXKE > 67)
                  || x.AXKE == x.BAK || x.AS1 > x.AL1;
            if (decide) {
                x.ASB12 = (x.KKE < 69 && x.AXKE > 83 && x.BAK < 78 && x.BAK > x.KKE && x.BAK < x.AXKE) ? 29995 : 16300;
            } else {
                x.ASB12 = kMarker120;
            }
        } else if (1.06 * x.open(K - 2) > x.close(K - 2) && x.AXKE < 108 && x.close(K - 3) != x.open(K - 3) && x.BAK > 0
                   && x.line(K - x.KKE + 1) > x.line(K - x.KKE + 50)) {
            x.ASB12 = kMarker120;
        }
        if (x.ASB12 == kMarker120)
            x.ASB12 = 21350;
        return x.ASB12;
    }

    if (x.AXKE > 78 && 0.5 * x.AX > x.AS4 && x.BAK > 26) {
        if (x.STK == kNoLimitDay)
            x.ASB12 = 19390;
        else if (x.STK == 0 && x.volume(K - 1) > 0)
            x.ASB12 = 22300;
    }
    return x.ASB12;
}

int32_t VoskRule10040(RuleScope &, CalcContext &x, int)
{
    const bool lowAfterHighMidway = 0.45 * x.AX < x.ABT && x.ABT < 0.65 * x.AX;

    // Three white bars and a black one, then a white bar K.
    if (x.AS4 > 1.02 * x.AS1 && x.AL4 > 1.02 * x.AL1 && x.AM4 > 1.02 * x.AM1 && x.AN4 < x.AN1 && lowAfterHighMidway
        && x.ABTK < 10 && x.ASH > 3 * int64_t{x.AK} && x.AS4 > x.AL4 && x.AS1 < x.AL4 && x.AS1 > x.AL1 && x.AL1 > x.AM4
        && x.AM1 < x.AN4 && x.AM4 > x.AN1)
        x.ASB12 = 10040;

    // Three white bars, then a black bar K.
    if (x.AS4 < x.AS1 && x.AL4 > 1.02 * x.AL1 && x.AM4 > 1.02 * x.AM1 && x.AN4 > 1.02 * x.AN1 && lowAfterHighMidway
        && x.ABTK < 10 && x.ASH > 3 * int64_t{x.AK} && x.AS4 > x.AL4 && x.AL1 < x.AM4 && x.AL1 > x.AM1 && x.AL4 > x.AM4)
        x.ASB12 = 10530;
    return x.ASB12;
}

int32_t VoskRule15080(RuleScope &, CalcContext &x, int)
{
    if (!(x.LCN == 4 && x.AS4 < x.AS1))
        return x.ASB12;
    x.ASB12 = 19300;
    if (x.AL4 > x.AL1 && 0.98 * x.AM1 > x.AM4 && x.AN4 < x.AN1 && x.AS4 < x.AL4 && x.AS4 > x.AL1 && x.AS1 > x.AL4
        && x.AL4 < x.AM4 && x.AM1 < x.AN4 && RatioAbove(x.AX, x.AK, 2))
        x.ASB12 = 15080;
    return x.ASB12;
}

int32_t VoskRule10430(RuleScope &s, CalcContext &x, int)
{
    // The limit widths are those of the body tops of bars K-2 and K-3; they are
    // looked up last, for a bar that passes every other term.
    if (0.98 * x.AS1 > x.AS4 && x.AS1 > x.ALH && x.AS4 < x.ALL && x.AL2 == x.AL3 && x.AM4 > 1.02 * x.AM1
        && x.AM1 > x.ANH && x.AN4 > x.AN1 && x.AXKE < 41 && x.ASH >= 3 * int64_t{x.AK} && s.limitAbove(x.AL4, x.AMH)
        && s.limitAbove(x.AM4, x.ANH))
        x.ASB12 = 10430;
    return x.ASB12;
}

int32_t VoskRule11640(RuleScope &, CalcContext &x, const int K)
{
    if (!(x.ind(K, 1) < 30 && x.ind(K, 4) < -2 && x.AS4 < 0.95 * x.AS7
          && (x.ind(K, 21) + x.ind(K - 1, 21) + x.ind(K - 2, 21)) / 3 < 20 && x.LCN > 3))
        return x.ASB12;

    // Unless bars K, K-2 and K-4 all gap down.
    if (!(x.AS2 < x.AL3 && x.high(K - 2) < x.low(K - 3) && x.high(K - 4) < x.low(K - 5))) {
        x.ASB12 = 19550;
        if (x.AK > 0.55 * x.AX && x.KKE > 104 && x.AS8 < x.AL8 && x.AS4 < x.AS1 && x.AL4 < x.AL1
            && x.AL8 == x.line(K - 52))
            x.ASB12 = (x.LCN < 5 && x.AXKE < 129 && x.line(K - 78) == x.line(K - 104)) ? 13800 : 29840;
    }

    if (!(x.low(K - 2) < x.close(K - 2)))
        return x.ASB12;

    if (x.LCN > 7) {
        x.ASB12 = kMarker110;  // handed on to the later rules of the chain
        return x.ASB12;
    }

    if ((x.AL2 > x.open(K - 2) || x.AL3 < x.close(K - 2)) && (x.AS2 < x.AL1 || x.AS3 > x.AL1) && x.AL4 < x.AL1
        && x.AS2 > x.AS1 && x.close(K - 2) < x.open(K - 2) && x.AL2 > x.AL1 && x.AL2 > x.low(K - 2) && x.AS4 < x.AS1
        && x.close(K - 3) < x.open(K - 3)) {
        if (x.LCN == 7) {
            x.ASB12 = kMarker110;
        } else if (x.KKE >= 109) {
            // nothing set
        } else if (x.LCN == 6) {
            x.ASB12 = kMarker110;
        } else {
            const double fallK = double(x.AS1) - x.AS4;  // LCN is 4 or 5 here
            if (x.AS2 > x.AL3 && fallK > (double(x.AL1) - x.AL4) / 5 && x.close(K - 4) < x.open(K - 4)
                && 0.989 * x.AL1 > x.AL4 && fallK > (double(x.AS4) - x.AS3) / 4) {
                const int fallStart = K - x.KKE;
                if (x.LCN == 5) {
                    x.ASB12 = (x.ind(fallStart, 17) == 1 && x.KKE > 104) ? kMarker120 : kMarker110;
                } else if (x.low(K - 3) < x.high(K - 2) && x.open(K - 2) < x.high(K - 2) && x.AS2 > 1.0014 * x.AS1
                           && x.AL1 != x.open(K - 2)) {
                    if (x.AXKEO == x.KKE)
                        x.ASB12 = (x.AS8 < x.AL8 || (x.ind(fallStart, 17) == 3 && x.KKE < 8)) ? kMarker120 : kMarker110;
                    else
                        x.ASB12 = (x.AXKEO > x.KKE && x.AKKE > 128 && x.KKE < 36) ? kMarker120 : kMarker110;
                }
            }
        }
        if (x.ASB12 == kMarker110)
            x.ASB12 = 18170;
        else if (x.ASB12 == kMarker120)
            x.ASB12 = 22920;
        return x.ASB12;
    }

    if (x.LCN == 4 && x.AS4 < x.AS1 && 0.98 * x.AL3 > x.AS2 && x.AXKE < 27 && x.BAK < 52 && x.AKKE > x.AXKE)
        x.ASB12 = 11640;
    return x.ASB12;
}

int32_t VoskRule16860(RuleScope &, CalcContext &x, int)
{
    if (!(0.98 * x.AL1 > x.AL4 && x.AS4 > 1.02 * x.AS1 && x.AS4 < x.AL1 && x.AS1 < x.AL4 && x.BTPK < 5 && x.LCN2 > 3
          && x.AXKE > x.KKE2 && x.AKKE > x.AXKE))
        return x.ASB12;
    x.ASB12 = (x.AXKE < 77 && x.BAK <= x.AXKE && x.BTPK > 0 && (0.6 * x.AX > x.ABT || x.BAK < x.KKE2)) ? 16860 : 21370;
    return x.ASB12;
}

int32_t VoskRule14420(RuleScope &, CalcContext &x, const int K)
{
    // The last test reads the fall-run score of the bar ind(K-1, 19) bars before K.
    if (int64_t{x.AS4} - x.AS3 > 1.5 * (int64_t{x.AS1} - x.AS4) && x.AS4 < x.AS1 && x.LCN == 2 && x.ABTK == 0
        && x.KKE < 5 && x.AXKE < 26 && x.AX > 1.5 * x.AK && x.ind(K - 1, 19) > 8
        && x.ind(AgedRow(K, x.ind(K - 1, 19)), 15) > 1 && x.AXKEO < 26)
        x.ASB12 = 14420;
    return x.ASB12;
}

int32_t VoskRule14800(RuleScope &, CalcContext &x, const int K)
{
    if (x.AX > 1.5 * x.AK && x.AXKE > 26 && x.LCN == 1 && x.AS8 < x.AL8 && 0.92 * x.AS1 > x.AS4
        && x.AL8 == x.line(K - x.AXKE))
        x.ASB12 = 14800;
    return x.ASB12;
}

int32_t VoskRule10440(RuleScope &, CalcContext &x, const int K)
{
    auto fellBy5 = [&](int j) { return 0.95 * x.open(j) > x.close(j); };

    if (x.AS4 > x.AS1 && 0.95 * x.AL1 > x.AL4 && fellBy5(K - 3) && x.close(K - 4) > x.open(K - 4) && fellBy5(K - 5)
        && fellBy5(K - 6) && x.KKE >= 6 && x.AXKE < 17)
        x.ASB12 = 13930;

    if (0.95 * x.AS1 > x.AS4 && x.AL4 > x.AL1 && fellBy5(K - 2) && fellBy5(K - 4) && fellBy5(K - 6) && fellBy5(K - 7)
        && x.LCN2 == 0)
        x.ASB12 = 10440;

    if (0.95 * x.AS1 > x.AS4 && x.AL4 > x.AL1 && fellBy5(K - 2) && fellBy5(K - 4) && fellBy5(K - 6) && fellBy5(K - 8)
        && fellBy5(K - 9)) {
        if ((x.KKE < 6 && x.STK < 10 && x.AKKE < 64 && x.AKKEO > 61) || x.AL2 > 1.22 * x.AL3)
            x.ASB12 = 29995;
    }

    if (x.AS4 > 1.02 * x.AS1 && x.AL4 > x.AL1 && x.close(K - 2) > 1.02 * x.open(K - 2)
        && 0.98 * x.open(K - 3) > x.close(K - 3) && x.open(K - 2) < x.close(K - 3) && x.close(K - 2) < x.open(K - 3)
        && x.LCN2 == 1 && x.ind(K - 1, 15) > 1 && x.AS8 > x.AL8 && x.AXKE < 26 && x.AKKE > 104
        && x.AX > 2 * int64_t{x.AK}) {
        const bool sell = (x.ind(K - 1, 15) < 3 && x.AX > 7.6 * x.AK && x.AXKE < 8)
                          || (RatioAbove(x.AX, x.AK, 2.49) && x.AXKE < 10)
                          || (x.AXKE > x.ind(K - 1, 16) + 1 && x.ind(K - 1, 15) == 4 && x.ind(K - 1, 16) < 8);
        x.ASB12 = sell ? 29995 : 12910;
    }
    return x.ASB12;
}

int32_t VoskRule17450(RuleScope &, CalcContext &x, const int K)
{
    if (!(x.AL3 > x.AS2 && 1.15 * x.AS2 > x.AL3 && x.BAK == 0 && x.AS8 < x.AL8 && x.LCN == 1 && x.KKE < 13
          && x.AKKE > 104 && x.AXKE < 13 && 1.5 * x.AK > x.AX && x.AX > 1.2 * x.AK && x.ind(K - 1, 17) < 3
          && 1.07 * x.AS3 > x.AS2))
        return x.ASB12;

    const double riseAgeBefore = x.ind(K - 1, 18);
    if (x.AS4 <= x.AS1) {
        const bool sell
            = riseAgeBefore > 107 || (x.AKKE > 128 && x.AKKEO > 125)
              || (x.line(K - 129) == x.line(AgedRow(K - 1, riseAgeBefore)) && riseAgeBefore < 81 && x.AKKEO > 48)
              || (x.line(K - 129) > x.AKO && x.AX > 1.485 * x.AK) || (x.AXKE < 2 && x.KKE == 1);
        x.ASB12 = sell ? 29995 : 17450;
    } else {
        x.ASB12 = ((x.AXKE < 7 && x.AKKE > 118 && x.KKE < 2) || (x.AXKE < 4 && x.KKE == 1)) ? 29995 : 17450;
    }
    return x.ASB12;
}

}  // namespace tilm
