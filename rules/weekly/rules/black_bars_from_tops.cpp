// Five weekly rules: black bars some bars after the window high
// (VoskRule10350), five black bars from a top of the sideways line
// (VoskRule13710), a long black bar on a falling sideways line below the
// 75-bar average (VoskRule13900), a black bar with a long upper shadow on the
// window's highest volume after a white bar of more than 10 % (VoskRule20070),
// and bars after a fall of more than 30 % in twelve bars (VoskRule12420).
//
// Prices, lines, ages and scores compare as integers (whole multiples in 64
// bits); a decimal factor, a quotient, a volume, AS75, AL75 or an indicator
// column makes the comparison one of doubles. Comparisons are strict unless
// written <= or >=.
#include "rules/weekly/vosk_shapes.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

int32_t VoskRule10350(RuleScope &, CalcContext &x, const int K)
{
    // Every stage needs a fall score of 1, 2 or 4 or a rise score of 5; no
    // stage reads the code before it sets one, so without them none acts.
    if (!(x.LCN == 1 || x.LCN == 2 || x.LCN == 4 || x.LCN2 == 5))
        return x.ASB12;

    const int h = K - x.AXKE;  // the bar of the window high

    // Stage 1: the window high a black bar, the line stepped down from its level.
    if (x.LCN == 1 && x.AS8 < x.AL8 && x.AS4 < x.AS1 && x.AL4 < x.AL1 && Falling(x, h) && x.line(h) == x.AL8) {
        if (x.AXKE == 5 && Falling(x, K - 4) && x.BAK < 7) {
            if (Rising(x, K - 2) && Falling(x, K - 3) && 1.05 * x.open(K - 2) > x.close(K - 2)) {
                x.ASB12 = 17630;
                if (x.open(K - 5) - x.close(K - 5) < x.open(K - 4) - x.close(K - 4) && x.close(K - 2) > x.AL1
                    && x.AL1 - x.AL4 < x.AS1 - x.AS4)
                    x.ASB12 = 15450;
            } else if (Rising(x, K - 3) && 0.99 * x.AS1 > x.AS4) {
                if (Rising(x, K - 2))
                    x.ASB12 = 13500;
                else if (x.low(K - 3) < x.high(K - 2) && (x.AKKE < 124 || RatioBelow(x.AX, x.AK, 1.92)))
                    x.ASB12 = 15370;
            }
        } else if (x.AXKE == 8 && x.BAK > 52 && x.AKKE > x.BAK) {
            if (Falling(x, K - 7) && 0.99 * x.AS1 > x.AS4 && 0.99 * x.AL1 > x.AL4 && x.AS1 - x.AS4 > x.AS4 - x.AS3)
                x.ASB12 = 3.2 * x.AK > x.AX ? 16040 : 29995;
            else if (Falling(x, K - 9))
                x.ASB12 = 14060;
        }
    } else if (x.LCN == 1 && x.AS8 == x.AL8 && 0.98 * x.AS1 > x.AS4 && x.line(h) == x.AXO && x.AL4 > x.AL1
               && Falling(x, K - 2) && x.close(h) > 1.02 * x.open(h) && 0.98 * x.open(h + 1) > x.close(h + 1)
               && 5 < x.AXKE && x.AXKE < 15 && x.ABTK == 0 && x.ind(h, 17) == 3.0 && x.BAK < 118
               && (x.line(K - 129) != x.line(K - 42) || x.BAK > 12)) {
        // Stage 2, only for a bar that did not enter stage 1.
        const bool sell = (x.AKKE > 123 && x.AKKEO > 122 && x.AXKE < 8 && x.AXKEO > 4 && RatioAbove(x.AX, x.AK, 1.71))
                          || (72 < x.AKKE && x.AKKE < 77 && x.AXKE < 8 && x.AXKEO > 1 && RatioAbove(x.AX, x.AK, 1.84))
                          || (92 < x.AKKE && x.AKKE < 115 && x.AXKE < 13 && x.AXKEO == x.AXKE
                              && RatioBelow(x.AX, x.AK, 1.77))
                          || (x.AKKE == 129 && x.AXKE < 11 && x.AXKEO > 1 && RatioBelow(x.AX, x.AK, 1.55));
        x.ASB12 = sell ? 22780 : 16930;
    }

    // Stage 3: the window high on a white bar five bars back.
    if (x.LCN == 2 && 0 < x.BAK && x.BAK < 7 && x.AS8 == x.AL8 && x.AS4 < x.AS1 && x.AL4 < x.AL1
        && x.high(K - 5) == x.AX && Rising(x, K - 5) && 1.1 * x.open(K - 5) > x.close(K - 5)) {
        x.ASB12 = 16060;
        if (x.AS4 < x.AL4)
            x.ASB12 = 14830;
        else if (x.BAK == x.AXKE && x.ABTK > 0 && x.AS2 - x.AS1 > 3LL * (x.AS4 - x.AS3) && x.AKKE > 100)
            x.ASB12 = 29995;
    }

    // Stage 4: the same on a black bar five bars back.
    if (x.LCN == 4 && 0 < x.BAK && x.BAK < 7 && x.AS4 <= x.AS1 && x.AL4 < x.AL1 && x.high(K - 5) == x.AX
        && Falling(x, K - 5) && x.AS8 == x.AL8)
        x.ASB12 = 10350;

    // Stage 5. Row K-130 is row 0 (no bar) for K = 130: the test then fails.
    if (x.LCN == 1 && 0.96 * x.AS1 > x.AS4 && x.AKKE <= x.AXKE && x.AXKE < 26 && x.ind(K - x.KKE, 16) == 0.0
        && x.ind(K - x.KKE, 18) == 0.0 && x.AS3 > 0.97 * x.AS4 && x.close(K - 130) > 0)
        x.ASB12 = 15420;

    // Stage 6.
    if (x.LCN == 1 && x.AS8 < x.AL8 && 0.95 * x.AS1 > x.AS4 && x.AXKE < 26 && x.ind(K - 1, 17) > 4.0
        && ((x.close(h) > 1.05 * x.open(h) && 0.95 * x.open(h + 1) > x.close(h + 1) && 1.1 * x.low(h) > x.high(h)
             && x.low(h + 1) > 0.92 * x.high(h + 1))
            || (x.BAK > 100 && x.ind(K, 24) > x.AS4)))
        x.ASB12 = 17550;

    // Stage 7.
    if (x.LCN == 2 && x.AS4 < x.AS1 && x.AS8 < x.AL8 && x.high(K - 5) == x.AX && x.open(K - 5) >= x.open(K - 6)
        && x.line(K - x.KKE) == x.AXO && x.ind(K - 1, 19) == 0.0 && x.ind(K - 3, 19) == 0.0 && x.ind(K - 2, 19) == 0.0
        && Falling(x, K - 5))
        x.ASB12 = 14930;

    // Stage 8: a rise-run score of 5 with the line at its high.
    if (x.LCN2 == 5 && 0.9 * x.AX > x.AS4 && 0.97 * x.AS1 > x.AS4 && 0.98 * x.open(h) > x.close(h) && x.AXO == x.AS8
        && x.AXKE > 9 && x.AS4 < x.AS7 && x.AX < 2LL * x.AK) {
        if (x.AKKE > 64 && x.AS6 > x.AS7 && x.line(K - 19) < x.AS8)
            x.ASB12 = kMarker120;
        else if (x.AXKE < 23 && x.high(h) > x.high(h - 1))
            x.ASB12 = kMarker110;
        else if (x.line(K - 19) == x.AS8 && x.BAK - x.AXKE == 9)
            x.ASB12 = kMarker110;
        else
            x.ASB12 = kMarker120;

        if (x.ASB12 == kMarker110) {
            x.ASB12 = 14080;
        } else {
            const bool rare = (x.AKKE > 116 && x.AXKE < 11 && x.KKE2 > 105 && x.BAK < 28)
                              || (x.AXKE < 26 && x.AKKE > 95 && x.BAK < 27 && RatioAbove(x.AX, x.AK, 1.95)
                                  && x.AKKEO > 85);
            x.ASB12 = rare ? 19995 : 22530;
        }
    }

    // Stage 9.
    if (x.LCN == 1 && x.line(h) == x.line(K - x.KKE) && 0.95 * x.AS1 > x.AS4 && x.ABTK > 26 && x.AKKE < x.AXKE
        && x.BAK > x.AXKE && x.AS4 < x.AS8 && (x.AS1 - x.AS4) / 2.0 > x.AS2 - x.AS1
        && (x.AS1 - x.AS4) / 2.0 > x.AS4 - x.AS3)
        x.ASB12 = 15150;
    return x.ASB12;
}

int32_t VoskRule13710(RuleScope &, CalcContext &x, const int K)
{
    // Five black bars from a top of the sideways line.
    if (!(x.AS4 < x.AS1 && x.AL4 < x.AL1 && Falling(x, K - 2) && Falling(x, K - 3) && Falling(x, K - 4)
          && Falling(x, K - 5) && x.line(K - 5) == x.AXO && 0.975 * x.AS1 > x.AS4 && x.AS8 > x.AKO && x.LCN > 0
          && x.AXO > 1.4 * x.AKO))
        return x.ASB12;
    if (x.AL4 > 0.995 * x.AL1 && (x.AS1 - x.AS4) / 2.0 > x.AS4 - x.AS3 && x.close(K - 2) > x.AL4) {
        x.ASB12 = (x.AXKE < 7 && x.AKKE > 97 && x.AXKEO < 4 && x.AKKEO > 90 && x.BAK > 84) ? 29995 : 16710;
        if (x.AXO < x.open(K - 5) && x.AX > 1.75 * x.AK && x.AS2 > x.AL3 && 0.9 * x.open(K - 5) > x.AS4)
            x.ASB12 = 13710;
    } else if (x.BAK > x.AXKE && x.AS4 < x.AL4 && x.AX == x.high(K - 5) && 0.98 * x.open(K - 5) > x.close(K - 5)) {
        const bool rare = 54 < x.STK2 && x.STK2 < 90 && RatioAbove(x.AX, x.AK, 1.92) && x.AKKE > 94 && x.AXKE < 6;
        x.ASB12 = rare ? 29995 : 18560;
    }
    return x.ASB12;
}

int32_t VoskRule13900(RuleScope &, CalcContext &x, const int K)
{
    // A long black bar on a falling sideways line, the 26-bar average under the 75-bar one.
    if (!(0.95 * x.AS1 > x.AS4 && x.LCN > 3 && x.AS8 < x.AL8))
        return x.ASB12;
    x.ASB12 = 19650;
    if (!(x.AL8 == x.line(K - 20) && x.AS6 < x.AS7 && x.AS75 > x.AS7))
        return x.ASB12;
    if (x.AKKE > 1)
        x.ASB12 = 13900;
    else if (x.KKE < 49)
        x.ASB12 = 17400;
    return x.ASB12;
}

int32_t VoskRule20070(RuleScope &, CalcContext &x, const int K)
{
    // A black bar with a long upper shadow after a white bar of more than 10 %.
    if (!(2 < x.LCN2 && x.LCN2 < 6 && x.AL4 == x.AS4 && x.close(K - 60) > 0 && x.AL4 < x.AS1 && x.AS8 >= x.AL8
          && x.AS2 - x.AS1 > 2LL * (x.AS1 - x.AS4) && x.AS2 - x.AS1 > x.AS4 - x.AS3 && x.AL4 > 1.1 * x.AL1))
        return x.ASB12;
    x.ASB12 = 22270;
    if (x.BBX == x.volume(K)) {  // bar K holds the window's highest volume
        x.ASB12 = 20070;
        if (x.AS6 > x.AS7)
            x.ASB12 = 21840;
    }
    return x.ASB12;
}

int32_t VoskRule12420(RuleScope &, CalcContext &x, const int K)
{
    // A fall of more than 30 % in twelve bars.
    if (!(x.ind(K, 14) < -30.0))
        return x.ASB12;
    x.ASB12 = 19500;

    // Row K-130 is row 0 (no bar) for K = 130: the test then fails.
    if (x.AL75 > x.AL4 && x.AL1 > x.AL75 && x.AS8 >= x.AL8 && x.AS4 > x.AS1 && x.close(K - 130) > 0) {
        x.ASB12 = 13700;
        return x.ASB12;
    }

    if (x.KKE < 70 && x.AS4 < x.AL2) {
        if (x.LCN > 6 && x.AXKE < x.AKKE && x.AL4 < x.AL1) {
            x.ASB12 = (x.AKKE > 114 && x.AXKE < 23 && x.AXKE == x.KKE) ? 29995 : 12420;
            return x.ASB12;
        }
        if (x.AS4 > x.AS1 && x.AL4 <= x.AL1 && x.AL4 < x.close(K - 2) && x.AS1 < x.AL4 && x.AS4 > x.AL1) {
            x.ASB12 = 14150;
            return x.ASB12;
        }
        if (x.AL4 < x.AL1 && Falling(x, K - 2) && 0.65 * x.AX > x.AS4 && x.AXKE < 52 && x.LCN2 == 0
            && x.line(K - 3) == x.AS8) {
            if (Falling(x, K - 3)) {
                if (x.AS4 <= x.AS1 || x.line(K - 4) == x.AS8)
                    x.ASB12 = 13190;
                else if ((x.AXKE < 26 && x.AXKEO > 21 && x.LCN == 4 && x.KKE < 12)
                         || (x.AXKE < 31 && x.AXKEO > 29 && x.LCN == 4 && x.KKE < 8))
                    x.ASB12 = 29995;
                else
                    x.ASB12 = 17880;
            } else if (x.AS4 < x.AS1 && x.AXKE < 46) {
                x.ASB12 = ((x.STK < kNoLimitDay && x.BAK < x.STK) || x.BAK > 87) ? 29995 : 16530;
            }
            return x.ASB12;
        }
        if (x.AXKE < 36 && x.AS6 < x.AS2 && x.LCN > 2 && 0.6 * x.AX > x.AS4 && x.STK > 10)
            x.ASB12 = 15640;
        return x.ASB12;
    }

    if (!(x.LCN2 == 1 && x.KKE2 == 1))
        return x.ASB12;
    if (!(x.AXKE < 49 && x.BAK > 107)
        && !(x.ind(K - 1, 15) > 5.0 && 0.5 * x.AX > x.AS4 && x.BAK > 0 && x.STK > 10 && x.AS3 < x.AL2))
        return x.ASB12;
    x.ASB12 = (x.STK < 11 && RatioBelow(x.AK, x.AX, 0.336)) ? 29995 : 15340;
    return x.ASB12;
}

}  // namespace tilm
