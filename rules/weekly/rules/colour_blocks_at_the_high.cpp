// A weekly rule for three- to five-bar colour patterns at and after the window
// high, mostly at a new window high on a rise run of the sideways line: eleven
// blocks tried in order (the first whose opening conditions hold decides, and may
// leave the code as it is), then a final stage for a white bar after two large
// black bars two bars below the window high, which may overwrite the block's code.
//
// Prices, lines, ages and scores compare as integers (multiples in 64 bits); a
// decimal factor, a ratio or an indicator column makes the comparison one of
// doubles; comparisons are strict unless written <= or >=.
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

namespace {

void ColourBlocks(CalcContext &x, const int K)
{
    // Blocks 1 and 3 to 10 need the window high on bar K, block 2 a fall score
    // of 1 with the high more than 5 bars back, block 11 the high on bar K-1
    // with a fall score of 1 one bar back: tested before any bar is read.
    if (!(x.AXKE == 0 || (x.LCN == 1 && x.AXKE > 5) || (x.AXKE == 1 && x.KKE == 1 && x.LCN == 1)))
        return;

    const int64_t ak = x.AK;
    const int riseStart = K - x.KKE2;  // the bar where the current rise run's last step was

    // 1
    if (Rising(x, K) && Rising(x, K - 1) && Falling(x, K - 2) && Rising(x, K - 3) && Rising(x, K - 4)
        && x.LCN2 == 1 && x.KKE2 > 3 && x.AKKE > 104 && x.AXKE == 0 && x.AX > 2 * ak && x.ind(K - 1, 19) > 2) {
        if (x.AXKEO < 54 && x.ind(K - 1, 19) < 21 && 7 < x.KKE2 && x.KKE2 < 21)
            x.ASB12 = 22790;
        else if ((x.AXKEO > 16 && x.ind(K - 1, 23) > x.AXKEO)
                 || (x.ind(K - 1, 26) > 41 && x.line(riseStart) == x.line(K - 26)))
            x.ASB12 = 22750;
        else
            x.ASB12 = 15940;
        return;
    }
    // 2
    if (x.AS4 > 1.03 * x.AS1 && Falling(x, K - 1) && Falling(x, K - 2) && Falling(x, K - 3)
        && x.close(K - 4) > 1.03 * x.open(K - 4) && x.LCN == 1 && x.KKE > 3 && x.AKKE > 104 && x.AXKE > 5
        && x.AX > 2.5 * x.AK) {
        if (x.BTPK == 0 && x.AXKE < 26 && x.AKKEO > 71 && x.ABTK > 1)
            x.ASB12 = 16720;
        return;
    }
    // 3
    if (x.AS4 > 1.05 * x.AS1 && Falling(x, K - 3) && x.AS3 > x.AL2 && x.AX > 2.5 * x.AK && x.AKKE > 104
        && x.AXKE == 0) {
        if (Falling(x, K - 1) && Falling(x, K - 2)) {
            x.ASB12
                = ((x.LCN2 == 3 && x.KKE2 > 17 && x.BAK > 39) || (x.BAK == 0 && x.AS4 > 1.15 * x.AS1)) ? 29995 : 15530;
        } else if (Rising(x, K - 1) && Rising(x, K - 2) && Rising(x, K - 4) && x.AS8 > x.AL8 && 1 < x.KKE2
                   && x.KKE2 < 12 && x.BAK < 52) {
            x.ASB12 = (((x.LCN2 > 4 || x.BAK < 9) && 1.1 * x.AL1 > x.AL4) || x.AL3 > x.high(K - 2)) ? 21830 : 13980;
        }
        return;
    }
    // 4 and 5: four white bars at a new high that bar K-1 also held.
    const bool fourWhiteAtHigh = Rising(x, K) && Rising(x, K - 1) && Rising(x, K - 2) && Rising(x, K - 3);
    auto atHighOpens = [&](int lcn2) {
        return x.LCN2 == lcn2 && x.KKE2 < 26 && x.AXKE == 0 && x.AKKE > 104 && x.AX > 3 * ak && x.AKKEO > 104
               && x.AS4 > 1.02 * x.AS1 && x.ind(K - 1, 23) == 0 && x.ind(riseStart, 15) < 2;
    };
    if (fourWhiteAtHigh && Falling(x, K - 4) && atHighOpens(3)) {
        x.ASB12 = (x.KKE2 < 8 && x.AL4 > 1.02 * x.AL1 && (x.BAK == 0 || x.BAK > 109)) ? 29995 : 13210;
        return;
    }
    if (fourWhiteAtHigh && Rising(x, K - 4) && atHighOpens(4)) {
        if (x.AS8 > x.AL8)
            x.ASB12 = (x.KKE2 < 4 || x.AS3 > x.AL2 || (x.BAK < 2 && x.KKE2 < 10)) ? 21100 : 14230;
        else
            x.ASB12 = (x.AX > 4.2 * x.AK && x.BAK < 17 && x.AKKEO < 108) ? 29995 : 14070;
        return;
    }
    // 6
    if (Falling(x, K) && Rising(x, K - 1) && Rising(x, K - 2) && Rising(x, K - 3) && x.LCN2 == 5 && x.KKE2 < 26
        && x.AXKE == 0 && x.AKKE > 104 && x.AX > 3.5 * x.AK && x.AX < 5 * ak) {
        const bool sell = (x.AS3 > x.AL2 && x.AKKE > 126 && x.AKKEO > 121 && x.BAK == 0)
                          || (x.AKKE > 126 && x.AKKEO > 115 && x.AS2 > x.AL2 && x.AS3 < x.AL3 && x.BAK > 78)
                          || (x.AS2 > 1.1 * x.AS3 && x.AS2 > x.AL2 && x.AS3 < x.AL3 && x.BAK < 4);
        x.ASB12 = sell ? 29995 : 15430;
        return;
    }
    // 7
    if (x.LCN2 == 3 && Falling(x, K) && Rising(x, K - 1) && Rising(x, K - 2) && Falling(x, K - 3) && x.AXKE == 0
        && x.AKKE > 104 && x.AKKEO > 104 && 2.5 * x.AK < x.AX && x.AX < 4.5 * x.AK && x.AS1 > x.AL4 && x.AS4 > x.AL1) {
        const bool sell
            = (x.AKKE > 125 && x.AKKEO > 107 && x.BAK < 31 && x.AL4 > 1.1 * x.AL1)
              || (x.AKKE > 126 && x.AKKEO > 125 && x.BAK > 49 && x.ind(K - 1, 23) > 0)
              || (x.AKKE > 123 && x.AKKEO > 115 && x.BAK > 90 && x.high(K - 2) < x.open(K - 3))
              || (x.AKKE > 127 && x.AKKEO > 116 && x.BAK > 41 && int64_t{x.AS2} - x.AS1 > 4 * (int64_t{x.AS1} - x.AS4))
              || (x.AKKE > 125 && x.AKKEO > 121 && x.BAK < 15 && x.low(K - 2) > x.high(K - 3))
              || (x.AKKE > 128 && x.AKKEO > 116 && x.BAK > 95 && x.ind(K - x.AKKEO, 35) > 23)
              || (x.AKKE > 107 && x.BAK < 3 && RatioAbove(x.AX, x.AK, 2.66) && x.STK2 < 3);
        x.ASB12 = sell ? 29995 : 16540;
        return;
    }
    // 8 and 9 share their price conditions.
    const bool smallWhiteAfterFlat = x.AS4 > 1.02 * x.AS1 && x.AL1 < x.AL4 && x.AL4 < 1.02 * x.AL1 && x.AS3 > x.AL2;
    if (smallWhiteAfterFlat && x.AS8 > x.AL8 && x.LCN2 == 4 && x.KKE2 < 26 && x.AKKE > 104 && x.AXKE == 0
        && x.AX > 2 * ak && 3.5 * x.AK > x.AX) {
        const double fallAge = x.ind(riseStart, 16);
        // Where the fall run of bar K-KKE2 began.
        const int m = AgedRow(riseStart, fallAge);
        x.ASB12 = (x.ind(riseStart, 15) == 2 && x.KKE2 < 16 && fallAge > 25 && x.ind(m, 17) > 3) ? 19995 : 21340;
        return;
    }
    if (smallWhiteAfterFlat && x.AS8 == x.AL8 && x.LCN2 == 3 && x.KKE2 < 26 && x.AKKE > 104 && x.AXKE == 0
        && 2 * ak < x.AX && x.AX < 4 * ak) {
        const bool sell = (x.AKKE > 128 && x.AKKEO > 123 && x.BAK < 15) || (x.AKKE > 127 && x.AKKEO < 118 && x.BAK < 22)
                          || (x.AKKE < 128 && x.AKKEO < 120 && x.BAK > 66 && x.AKKEO > 104);
        x.ASB12 = sell ? 21820 : 13080;
        return;
    }
    // 10
    if (1.05 * x.AS1 > x.AS4 && x.AL4 > 1.02 * x.AL1 && x.AS3 < x.AL3 && x.AS2 > x.AL2 && x.AS4 < x.AL1 && x.AS1 > x.AL4
        && x.KKE2 < 26 && x.AXKE == 0 && x.AX > 2 * ak) {
        if ((x.LCN2 == 4 && 3.5 * x.AK > x.AX && 1.1 * x.AS1 > x.AS2 && x.AS8 > x.AL8)
            || (x.LCN2 == 6 && 4.5 * x.AK > x.AX && x.AS8 == x.AL8)
            || (x.AL3 > x.high(K - 2) && x.ind(K - 1, 23) == 0 && x.AS2 > x.AS1 && x.ind(K - 1, 18) > 2 && x.AKKEO > 20
                && x.KKE2 > 5 && x.LCN2 > 2))
            x.ASB12 = 21010;
        return;
    }
    // 11
    if (0.95 * x.AS1 > x.AS4 && 0.95 * x.AL1 > x.AL4 && Rising(x, K - 2) && x.KKE == 1 && x.LCN == 1 && x.AXKE == 1
        && x.AX > 2 * ak) {
        if (x.AL3 > x.AS2) {  // bar K gaps down
            const bool sell = (x.AKKE < 61 && x.AKKEO < 60 && x.BAK < 22)
                              || (x.AKKE > 125 && x.AKKEO > 122 && x.BAK < 4)
                              || (x.ind(K - 1, 18) > 74 && x.ind(K - 1, 17) > 5);
            x.ASB12 = sell ? 29995 : 12500;
        } else if (x.AL1 > x.close(K - 2) && x.AL4 < x.open(K - 2)) {
            const bool sell = (x.AKKE < 96 && x.AKKEO > 92 && x.BAK < 82 && x.ind(K - 3, 23) > 0) || x.AXKEO > 1;
            x.ASB12 = sell ? 29995 : 12480;
        }
    }
}

}  // namespace

int32_t VoskRule11750(RuleScope &, CalcContext &x, const int K)
{
    ColourBlocks(x, K);

    if (x.KKE == 2 && x.AXKE == 2 && Rising(x, K) && 0.95 * x.AL1 > x.AL4 && 0.95 * x.open(K - 2) > x.close(K - 2)
        && x.AX > 2 * int64_t{x.AK}) {
        if (x.LCN == 1 && x.AS8 == x.AL8 && x.AKKE > 104 && x.high(K - 3) > x.low(K - 3) && x.AS4 < x.AL1
            && x.high(K - 4) < 1.15 * x.low(K - 4) && x.ind(K - 3, 23) < 5)
            x.ASB12 = 17070;
        else if (x.LCN == 2 && x.AS8 < x.AL8 && x.AKKE > 104 && x.high(K - 4) < 1.3 * x.low(K - 4)
                 && x.AS4 < 1.15 * x.AS1)
            x.ASB12 = 11750;
    }
    return x.ASB12;
}

}  // namespace tilm
