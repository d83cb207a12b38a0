// Four weekly rules that classify colour patterns of the last three to six bars
// by where bar K stands in the 130-bar window: shortly after the window low and
// long after the window high, at the window high, or at the lowest sideways line
// of the window. Each is a sequence of blocks tried in order; the first block
// whose opening conditions all hold decides (it may leave the code as it is).
//
// Prices, lines, ages and scores compare as integers (multiples in 64 bits); a
// decimal factor, a ratio or an indicator column makes the comparison one of
// doubles; comparisons are strict unless written <= or >=. White means close
// above open, black close below open.
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

int32_t VoskRule13240(RuleScope &, CalcContext &x, const int K)
{
    // Every block needs bar K near the window low (AKKE < 26), far from the
    // window high (AXKE > 52) and the rise run's last step at the line low:
    // tested first, before any bar is read.
    if (!(x.AKKE < 26 && x.AXKE > 52 && x.KKE2 == x.AKKEO))
        return x.ASB12;

    // The bar where the rise run's last step was, and the fall run that ended there.
    const int r = K - x.KKE2;
    const double fallScore = x.ind(r, 15);
    const double fallAge = x.ind(r, 16);
    const bool nearLowFarFromHigh = x.KKE2 == x.AKKEO && x.AKKE < 26 && x.AXKE > 104;

    // 1
    if (Falling(x, K) && Rising(x, K - 1) && Rising(x, K - 2) && Falling(x, K - 3) && Falling(x, K - 4)
        && x.LCN2 == 2 && x.AKKE < 26 && x.AXKE > 104 && x.KKE2 == x.AKKEO) {
        if (fallAge > 41 && fallScore > 4 && 7 < x.KKE2 && x.KKE2 < 21 && x.BTPK < 6 && x.AS8 == x.AL8)
            x.ASB12 = 17770;
        return x.ASB12;
    }
    const bool fourWhiteAfterBlack
        = Rising(x, K) && Rising(x, K - 1) && Rising(x, K - 2) && Rising(x, K - 3) && Falling(x, K - 4);
    // 2
    if (fourWhiteAfterBlack && x.AS3 > x.AL2 && x.LCN2 == 3 && nearLowFarFromHigh && fallScore > 3) {
        const bool first = x.AS3 > 1.095 * x.AL2 || (fallScore < 7 && x.KKE2 > 7 && fallAge > 39)
                           || (fallScore < 6 && x.BAK > 0 && fallAge > 9 && x.AXKE < 126)
                           || (x.BTPK > 16 && x.KKE2 < 21) || (fallAge < 18 && x.AXKE > 128)
                           || (x.AXKE > 127 && x.KKE2 < 4);
        x.ASB12 = first ? 15660 : 22690;
        return x.ASB12;
    }
    // 3
    if (fourWhiteAfterBlack && x.LCN2 == 1 && nearLowFarFromHigh && 0.55 * x.AX < x.AK && x.AK < 0.7 * x.AX
        && fallScore == 3 && fallAge > 78 && x.BTPK == 0 && x.BAK > 78 && x.KKE2 < 3) {
        // The bar just before the start of that fall run.
        const int m = AgedRow(r, fallAge, -1);
        const bool first = (x.AXKE < 127 && x.line(K - 129) == x.AXO && x.AKKEO > 2)
                           || (x.line(m) < x.AXO && x.line(K - 129) < x.AXO)
                           || (x.AXKE == 129 && x.AL8 == x.line(K - 40))
                           || (x.AL4 > 1.08 * x.AL1 && x.line(K - 129) < x.AXO);
        x.ASB12 = first ? 17910 : 22750;
        return x.ASB12;
    }
    // 4
    if (Rising(x, K) && Falling(x, K - 1) && Falling(x, K - 2) && Rising(x, K - 3) && x.AS1 < x.AL4
        && x.AS4 > x.AL1 && x.LCN2 == 3 && nearLowFarFromHigh) {
        if (fallScore > 3) {
            x.ASB12 = ((x.BTPK > 2 && x.AKKE < 16 && (x.BAK > 82 || x.BAK < 9)) || (x.AXKE > 127 && x.BTPK > 10))
                          ? 22330
                          : 15330;
        } else if (x.AS8 == x.AL8 && x.BTPK == 0) {
            x.ASB12 = 17860;
        }
        return x.ASB12;
    }
    // 5
    if (Rising(x, K) && Rising(x, K - 1) && Rising(x, K - 2) && Falling(x, K - 3) && x.LCN2 == 2
        && nearLowFarFromHigh && x.BAK > 104 && 0.5 * x.AX > x.AK && x.AS4 > 1.02 * x.AS1 && fallScore > 3) {
        const bool first = (fallAge < 28 && x.AXKE < 114 && x.AXKEO > 110 && x.KKE2 > 5)
                           || (fallAge > 54 && x.AXKE > 123 && x.AXKEO > 121 && x.AKKE < 6)
                           || (fallAge < 21 && x.AXKE < 121 && x.BAK > 119 && x.KKE2 < 3)
                           || (fallAge > 19 && x.AS8 == x.line(K - 2));
        x.ASB12 = first ? 13240 : 28550;
        return x.ASB12;
    }
    // 6
    if (!(x.AS4 > 1.02 * x.AS1 && Rising(x, K - 1) && Rising(x, K - 2) && x.AS2 > 1.02 * x.AS4
          && x.AL2 > 1.02 * x.AL4 && x.high(K - 2) > 1.02 * x.close(K - 2) && x.KKE2 == x.AKKEO && x.AKKE < 26
          && x.AXKE > 52 && 0.5 * x.AX > x.AK))
        return x.ASB12;
    if (Falling(x, K - 3) && x.LCN2 == 2) {
        x.ASB12 = x.BAK > 23 ? 15560 : 22560;
    } else if (Rising(x, K - 3) && x.high(K - 3) > 1.02 * x.close(K - 3) && Falling(x, K - 4)) {
        x.ASB12 = ((x.KKE2 == 1 && x.LCN2 == 1) || (x.LCN2 == 2 && x.KKE2 == 3 && x.BAK > 69)) ? 29995 : 16150;
    }
    return x.ASB12;
}

int32_t VoskRule17340(RuleScope &, CalcContext &x, const int K)
{
    // Both blocks need these rise-run and window ages.
    if (!(x.LCN2 == 2 && x.AKKE < 26 && x.AXKE > 100 && x.BAK > 26))
        return x.ASB12;
    if (x.BTPK == 0 && x.LCN2 == 2 && x.AKKE < 26 && x.AXKE > 100 && x.BAK > 26 && Falling(x, K) && Rising(x, K - 1)
        && Falling(x, K - 2) && Rising(x, K - 3) && Rising(x, K - 4) && Falling(x, K - 5)) {
        if (x.ind(K - x.KKE2, 15) > 3 && x.ind(K - x.KKE2, 16) > 22 && x.BAK < x.AXKE)
            x.ASB12 = 19070;
        return x.ASB12;
    }
    if (0.6 * x.AX > x.AK && x.LCN2 == 2 && x.AKKE < 26 && x.AXKE > 100 && x.BAK > 26 && Rising(x, K)
        && Falling(x, K - 1) && Falling(x, K - 2) && x.AS3 > x.AL3 && x.AL3 > x.low(K - 2)
        && x.low(K - 2) > x.low(K - 3) && x.KKE2 == x.AKKEO && 0 < x.BTPK && x.BTPK < 7)
        x.ASB12 = 17340;
    return x.ASB12;
}

int32_t VoskRule13130(RuleScope &, CalcContext &x, const int K)
{
    // The scores and ages each block needs, before any bar is read.
    if (!((x.LCN == 2 && x.ABTK == 0) || (x.LCN2 == 2 && (x.AXKE == 2 || x.AXKE == 4))
          || (x.LCN2 == 1 && x.AXKE > 52)))
        return x.ASB12;

    const int64_t ak = x.AK;

    // 1
    if (0.951 * x.AS1 > x.AS4 && Falling(x, K - 1) && Falling(x, K - 2) && x.ABTK == 0 && x.LCN == 2 && x.AS8 == x.AL8
        && 0.55 * x.AX > x.AS3 && x.AX > 2 * ak && x.AXKE < x.AKKE) {
        const bool sell = (x.KKE < 8 && x.AXKE < 66 && x.AXKE < x.BAK && x.BAK < x.AKKE)
                          || (x.AXKE < 39 && x.AXKEO > 37 && x.BAK == x.AXKEO && x.BAK == x.AXKE);
        x.ASB12 = sell ? 29995 : 17210;
        return x.ASB12;
    }
    // 2: bar K-4 was the window high when it was evaluated.
    if (Falling(x, K) && Rising(x, K - 1) && x.LCN2 == 2 && x.AXKE == 2 && x.AX > 2 * ak && x.ind(K - 4, 23) == 0) {
        if (!Falling(x, K - 2)) {
            x.ASB12 = 29710;
            return x.ASB12;
        }
        const bool p = (Rising(x, K - 5) && Rising(x, K - 4) && Rising(x, K - 3) && x.AKKE > 95) || x.AKKEO < 80;
        const bool q = x.AKKEO > 18 && x.KKE2 > 19;
        if (p && !q)
            x.ASB12 = (x.AKKE > 94 && x.STK2 < 10 && x.BAK < 5 && RatioAbove(x.AX, x.AK, 5.93)) ? 29995 : 16880;
        else
            x.ASB12 = (x.AKKE > 127 && x.BAK < 6 && RatioAbove(x.AX, x.AK, 2.12) && x.AKKEO > 121) ? 19995 : 28520;
        return x.ASB12;
    }
    // 3
    if (Rising(x, K) && Rising(x, K - 1) && 0.95 * x.open(K - 2) > x.close(K - 2) && x.open(K - 2) > x.AS2
        && x.open(K - 2) > x.AL2 && x.close(K - 2) < x.AS3 && x.close(K - 2) < x.AL3 && x.LCN2 == 1 && x.AXKE > 52
        && x.AX > 1.5 * x.AK && x.AXKE < x.AKKE && x.BAK < 125) {
        x.ASB12 = (x.AXKE < 71 && x.AXKEO > 64 && x.AKKE > 111 && x.AKKEO == x.AKKE && x.STK2 < 38 && x.SHKE < 4)
                      ? 29995
                      : 15960;
        return x.ASB12;
    }
    // 4: bars K to K-3 inside bar K-4.
    const int32_t h4 = x.high(K - 4), l4 = x.low(K - 4);
    if (x.AS4 > 1.05 * x.AS1 && x.AS2 < h4 && x.AL2 < h4 && x.high(K - 2) < h4 && x.high(K - 3) < h4 && x.AS3 > l4
        && x.AL3 > l4 && x.low(K - 2) > l4 && x.low(K - 3) > l4 && x.AXKE == 4 && x.LCN2 == 2 && x.AX > 2 * ak)
        x.ASB12 = 13130;
    return x.ASB12;
}

int32_t VoskRule14600(RuleScope &, CalcContext &x, const int K)
{
    // The scores and ages each block needs, before any bar is read: blocks 1
    // and 2 a fall score of 1 with the window low 0 to 2 bars back or no bar
    // after the window high, blocks 3, 5 and 7 to 10 a fall score of 2, block 4
    // a rise score of 1 with an old window high and low, block 6 the window low
    // on bar K.
    if (!(x.AKKE == 0 || (x.LCN == 1 && (x.AKKE < 3 || x.ABTK == 0))
          || (x.LCN == 2 && (x.AXKE > 104 || x.ABTK == 0 || x.AKKE == 1))
          || (x.LCN2 == 1 && x.AXKE > 78 && x.AKKE > 104)))
        return x.ASB12;

    const int64_t ak = x.AK;

    // 1
    if (0.95 * x.AS1 > x.AS4 && Rising(x, K - 1) && Falling(x, K - 2) && x.AKKE < 3 && x.AXKEO == x.KKE
        && x.AKKEO == 0 && x.LCN == 1 && x.AS3 > 1.03 * x.AL2) {
        x.ASB12 = 17020;
        return x.ASB12;
    }
    // 2
    if (x.AS1 < x.AL3 && x.AS4 > x.AL4 && x.AL4 > 0.98 * x.AL1 && 1.5 * x.AK > x.AX && x.LCN == 1
        && x.AS4 > 1.02 * x.AS1 && x.AL4 < x.AL1 && x.AS8 == x.AL8 && x.AXKE > 52 && x.AKKE > x.AXKE && x.ABTK == 0
        && x.ind(K - 1, 19) > 20) {
        // AXKEO against AS8 compares an age with a line value, as numbers.
        const bool buy = (x.close(K - 2) > x.open(K - 1) && (x.AS4 < x.AL1 || x.BAK < 104))
                         || x.close(K - 2) > x.open(K - 2) || x.AXKEO == x.AS8 || (x.AXKE > x.BAK && x.BAK > 20)
                         || (x.AKKE > 124 && x.AXKE > 83 && x.BAK > 113);
        x.ASB12 = buy ? 17920 : 29995;
        return x.ASB12;
    }
    // 3
    if (Falling(x, K - 1) && 1.5 * x.AK > x.AX && x.LCN == 2 && x.AXKE > 104 && x.AKKE > x.AXKE && x.KKE < 92) {
        if (0.98 * x.AS1 > x.AS4 && x.ABTK == 0 && x.AS8 < x.AL8 && x.ind(K - 1, 19) > 0 && x.KKE > x.ind(K - 1, 19))
            x.ASB12 = 17280;
        else if (Falling(x, K) && 0.98 * x.AL1 > x.AL4 && x.ABTK > 0 && x.AS1 < x.AL1 && x.AL4 < x.AS4 && x.KKE > 19)
            x.ASB12 = 17300;
        return x.ASB12;
    }
    // 4
    if (x.LCN2 == 1 && x.AS8 == x.AL8 && x.AXKE > 78 && x.AKKE > 104 && x.AX > 1.4 * x.AK && x.AX < 2 * ak) {
        if (Rising(x, K) && Rising(x, K - 1) && Falling(x, K - 2) && x.AS3 > x.AL2 && x.AL3 > x.high(K - 2)
            && x.BTPK == 0) {
            x.ASB12 = ((x.ABTK < 17 && x.BAK > 96) || (x.AXKEO < 68 && x.AKKE > 127 && x.AXKE < 82)) ? 29995 : 17930;
        } else if (Falling(x, K) && Rising(x, K - 1) && Rising(x, K - 2) && Falling(x, K - 3)
                   && int64_t{x.AS2} - x.AS1 > int64_t{x.AS1} - x.AS4 && 0 < x.BTPK && x.BTPK < 5 && 26 < x.ABTK
                   && x.ABTK < 52 && x.KKE2 > 4 && (x.BTP > 1.23 * x.ABT || x.AS1 > x.AL4) && x.AXKE > 80
                   && x.AKKE < 129) {
            x.ASB12 = 14600;
        }
        return x.ASB12;
    }
    // 5
    if (Falling(x, K) && Falling(x, K - 1) && x.LCN == 2 && x.KKE > 104 && x.AS8 < x.AL8 && x.AXKE > 104
        && x.AKKE == 0 && 0.8 * x.AX > x.AK && (Rising(x, K - 2) || x.AS4 == x.AS3) && x.AXKE < 129) {
        x.ASB12 = 15390;
        return x.ASB12;
    }
    // 6
    if (0.98 * x.AS1 > x.AS4 && x.AS2 < x.AL3 && x.AS8 < x.AL8 && x.AKKE == 0 && x.BBX > 2 * x.ind(K - 1, 27)) {
        if (x.LCN == 2 && 16 < x.KKE && x.KKE < 101)
            x.ASB12 = 22810;
        else if ((x.LCN == 2 && x.KKE > 100) || x.LCN > 2 || x.AL8 == x.line(K - 129))
            x.ASB12 = 17940;
        return x.ASB12;
    }
    const int32_t firstLine = x.line(K - 129);  // the oldest sideways line of the window
    // 7
    if (x.LCN == 2 && x.AS8 < x.AL8 && x.AKKE > x.AXKE && x.ABTK == 0 && x.AKKEO == 0 && x.AXKEO == x.KKE
        && firstLine == x.ind(K - 1, 31) && x.ind(K - 1, 32) < 103 && x.AS4 > x.AS1 && x.AS2 < x.AL3) {
        if (!(8 < x.KKE && x.KKE < 62 && x.AKKE < 119))
            return x.ASB12;
        x.ASB12 = (x.AKKE > 87 && x.AXKE < 35 && x.AXKEO > 27) ? 29995 : 16840;
        return x.ASB12;
    }
    // 8
    if (Falling(x, K) && Rising(x, K - 1) && Rising(x, K - 2) && x.AKKE > x.AXKE && x.ABTK == 0 && x.AXKEO == x.KKE
        && x.AKKEO == 0 && x.LCN == 2) {
        if ((Rising(x, K - 3) && x.AXKE > 12 && x.AKKE < 102) || (x.BAK == x.AXKE && (x.AXKE > 28 || x.AKKE > 42)))
            x.ASB12 = 22980;
        else if (x.ind(K - 3, 31) == firstLine && x.ind(K - 3, 32) < 107 && x.AXKE > 40)
            x.ASB12 = 17960;
        return x.ASB12;
    }
    // 9
    if (Falling(x, K) && Rising(x, K - 1) && Falling(x, K - 2) && x.AKKE == 0 && x.AXKEO == x.KKE && x.AKKEO == 0
        && x.LCN == 2 && x.ind(K - 5, 31) == firstLine && x.ind(K - 1, 26) > x.AXKE) {
        x.ASB12 = 16960;
        const double lineLowAge = x.ind(K - 5, 32);
        if ((x.AXKE > 46 && x.AXKEO < 21 && lineLowAge > 100 && x.AS8 < x.line(K - 2) && x.AS8 == x.AL8)
            || (x.AXKE > 49 && x.AXKEO < 27 && lineLowAge < 89 && x.AS8 == x.line(K - 2))
            || (x.AXKE < 34 && x.AXKEO < 23 && x.AXKE == x.BAK && lineLowAge > 71)
            || (x.AXKE < 49 && x.AXKEO > 33 && lineLowAge > 116) || (x.KKE < 3 && Rising(x, K - 3)))
            x.ASB12 = 29995;
        return x.ASB12;
    }
    // 10
    if (!(x.LCN == 2 && Rising(x, K) && Rising(x, K - 1) && Falling(x, K - 2) && x.AKKE == 1 && x.AXKEO == x.KKE
          && x.AKKEO == 0 && x.ind(K - 7, 31) == firstLine && x.ind(K - 3, 26) > x.AXKE && x.AS3 > x.AL2 && 35 < x.AXKE
          && x.AXKE < 60 && x.ind(K - 3, 26) < 129))
        return x.ASB12;
    x.ASB12 = (x.AXKE < 52 && x.AXKEO > 38 && x.BAK == 0) ? 29995 : 17650;
    return x.ASB12;
}

}  // namespace tilm
