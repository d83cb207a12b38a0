// Eight weekly rules: a MACD crossing soon after the window's MACD extreme, a bar
// that opens above and closes below the 26-bar average, long upper shadows, runs
// of rising bars against the sideways line, limit-up bars, three limit-up closes
// in a row, and a fall of the sideways line after two limit-up closes.
//
// Prices, lines, ages and counts compare as integers; a decimal factor or a
// ratio makes the comparison one of doubles; comparisons are strict unless the
// rule says "at least" or "at most".
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

int32_t VoskRule30001(RuleScope &, CalcContext &x, const int K)
{
    // Either crossing sets the code only within 9 bars of the MACD extreme.
    if (!((0 < x.MACLK && x.MACLK < 10) || (0 < x.MACXK && x.MACXK < 10)))
        return x.ASB12;
    if (x.ind(K, 10) > x.ind(K, 11) && x.ind(K - 1, 10) <= x.ind(K - 1, 11)) {
        // MACD crossed above its signal line.
        if (0 < x.MACLK && x.MACLK < 10)
            x.ASB12 = 30001;
    } else if (x.ind(K, 11) > x.ind(K, 10) && x.ind(K - 1, 10) >= x.ind(K - 1, 11)) {
        // Crossed below.
        if (0 < x.MACXK && x.MACXK < 10)
            x.ASB12 = 30001;
    }
    return x.ASB12;
}

int32_t VoskRule28995(RuleScope &, CalcContext &x, int)
{
    if (!(x.AL4 > x.AL7 && x.AL4 < x.AL1 && x.AS1 > x.AS7 && x.AS7 > x.AS4 && x.AKKE > x.AXKE))
        return x.ASB12;
    // r = AS3 / AK
    if (RatioAtLeast(x.AS3, x.AK, 4))
        x.ASB12 = 28999;
    else if (RatioAtLeast(x.AS3, x.AK, 3))
        x.ASB12 = 28998;
    else if (RatioAtLeast(x.AS3, x.AK, 2))
        x.ASB12 = 28997;
    else if (RatioAtLeast(x.AS3, x.AK, 1.5))
        x.ASB12 = 28996;
    else if (RatioAtLeast(x.AS3, x.AK, 1))
        x.ASB12 = 28995;
    return x.ASB12;
}

int32_t VoskRule11200(RuleScope &, CalcContext &x, int)
{
    // Both codes need the window high or low a few bars back.
    if (!(x.AXKE <= 2 || x.AKKE <= 4))
        return x.ASB12;
    if (!(x.AS2 > x.ASH * 1.1 && x.AM2 > x.AMH * 1.1))
        return x.ASB12;
    if (x.AXKE <= 2)
        x.ASB12 = RatioAbove(x.AX, x.AK, 3) ? 20680 : 29180;
    else if (x.AKKE <= 4)
        x.ASB12 = 11200;
    return x.ASB12;
}

int32_t VoskRule20820(RuleScope &, CalcContext &x, const int K)
{
    if (x.BAK == 0 && x.ind(K - 1, 28) == 0 && x.AS4 > x.AS1 && x.AL1 * 0.98 > x.AL4 && x.AM1 * 0.98 > x.AM4
        && x.AN4 > x.AN1 * 1.02 && x.AXKE < x.AKKE && x.AX > x.AK * 1.46)
        x.ASB12 = 20820;
    return x.ASB12;
}

int32_t VoskRule11110(RuleScope &, CalcContext &x, const int K)
{
    // Four rising bars.
    if (x.LCN2 > 3 && x.KKE2 > 2 && x.BAK < 5 && x.AXKE < x.AKKE && x.AXKE > 26 && x.AXKE > x.KKE2 && x.BTPK == 0
        && x.ABTK > 10 && AllRising(x, K, K - 3)) {
        if (x.close(K - 4) > x.open(K - 4))
            x.ASB12 = (x.KKE2 < 14 && x.AS1 * 1.13 > x.AS4) ? 11110 : 20770;
        else
            x.ASB12 = (x.KKE2 < 19 && x.AXKE > 39) ? 11950 : 22380;
        return x.ASB12;
    }

    // A falling bar after five rising ones.
    if (x.BTPK == 1 && x.LCN2 > 3 && x.KKE2 < x.AXKE && x.AXKE < x.AKKE && x.close(K) < x.open(K)
        && AllRising(x, K - 1, K - 5) && x.close(K - 6) < x.open(K - 6))
        x.ASB12 = x.KKE2 < 10 ? 12140 : 21920;
    return x.ASB12;
}

int32_t VoskRule10400(RuleScope &, CalcContext &x, int)
{
    if (x.STK2 == 0 && x.BAK == 0 && x.AS4 > x.AS1 * 1.02 && x.AS2 > x.AS4 * 1.05 && x.AX > x.AK * 1.5
        && x.AKKEO < 26 && x.AXKE < x.AKKE && x.LCN2 == 1 && x.AS8 > x.AL8 && x.AXKE > 1)
        x.ASB12 = 10400;
    return x.ASB12;
}

int32_t VoskRule20800(RuleScope &s, CalcContext &x, const int K)
{
    if (s.limitAbove(x.AS4, x.AL4) && s.limitAbove(x.AL4, x.close(K - 2)) && s.limitAbove(x.close(K - 2), x.close(K - 3)))
        x.ASB12 = 20800;
    return x.ASB12;
}

int32_t VoskRule12920(RuleScope &s, CalcContext &x, const int K)
{
    const int j = K - x.KKE;  // where the fall run starts

    // The ages and lines first: each limit test walks the limit table.
    if (!(x.KKE < 127 && x.AXKE == x.KKE && x.AXKE < x.AKKE && x.AS8 < x.AL8 && x.ABTK == 0
          && s.limitAbove(x.close(j - 1), x.close(j - 2)) && s.limitAbove(x.close(j - 2), x.close(j - 3))
          && x.AX > x.AK * 1.5))
        return x.ASB12;

    if (x.LCN == 2 && x.AKKEO < 52 && x.KKE < 10 && x.AS1 * 0.98 > x.AS4) {
        x.ASB12 = 22140;
        return x.ASB12;
    }

    if (!(x.LCN == 3 && x.KKE > 3))
        return x.ASB12;

    if (x.AS1 * 0.98 > x.AS4) {
        // Bar K fell by more than 2 %.
        if (x.AL4 > x.AL1 && x.close(K - 2) > x.open(K - 2) && x.close(j + 1) > x.close(j) && x.low(j + 1) > x.low(j)
            && x.KKE > 11)
            x.ASB12 = 120;
        else if (x.close(j - 1) == x.open(j - 1) && x.KKE < 5 && x.low(j - 1) < x.open(j - 1))
            x.ASB12 = 120;
        else if (x.close(j + 1) > x.open(j + 1) && x.KKE < 5)
            x.ASB12 = 120;
        else
            x.ASB12 = 110;
    } else {
        x.ASB12 = (x.close(j - 1) < x.low(j) && x.KKE > 11 && x.AKKEO < 16) ? 110 : 120;
    }

    if (x.ASB12 == 110)
        x.ASB12 = 12920;
    else if (x.ASB12 == 120)
        x.ASB12 = 22290;
    return x.ASB12;
}

}  // namespace tilm
