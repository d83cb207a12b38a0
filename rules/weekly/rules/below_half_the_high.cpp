// A weekly rule for a bar that closes below half the window high with its low
// the lowest since that high. It sorts such bars by how long ago the window high
// and the window's highest volume were made: both more than 100 bars back (base
// code 19460), only the high (19530), or only the volume high (19600), and then
// tries that branch's finer patterns.
//
// Prices, lines, ages and scores compare as integers; a decimal factor, a ratio,
// a volume or an indicator column makes the comparison one of doubles;
// comparisons are strict unless written <= or >=.
#include "rules/weekly/vosk_rules.h"

namespace tilm {

namespace {

// Both the window high and the top volume more than 100 bars back.
void OldHighAndVolume11180(CalcContext &x, int K)
{
    x.ASB12 = 19460;
    if (x.AS8 < x.AL8 && x.LCN > 2 && x.AS8 > 0.8 * x.AL8) {
        if (x.AS4 < x.AS1)
            x.ASB12 = 18100;
        else if (x.LCN > 3 && x.AL3 - x.AS2 < int64_t{4} * (x.AS4 - x.AS1) && 1.1 * x.AS1 > x.AS4)
            x.ASB12 = 16610;
        else if ((x.AS4 == x.AS2 && x.AS4 == x.AS1 && x.AL3 == x.AL4 && x.AS2 > x.AS3 && x.AL2 > x.AL3)
                 || (108 < x.STK && x.STK < 113))
            x.ASB12 = 11180;
        else if (RatioBelow(x.AK, x.AX, 0.36) && x.AXKE > 114 && x.KKE < 23 && x.BAK > 123)
            x.ASB12 = 19995;
        else
            x.ASB12 = 22550;
    } else if (x.LCN == 2 && x.AS4 < x.AS8 && 0.4 * x.AX > x.AS4 && x.AKKE == 0 && x.ABTK == 0 && x.BAK > 114
               && x.AS4 > 0.91 * x.AS1 && 0.64 * x.BBX > x.ASV) {
        x.ASB12 = (x.AXKE < 122 && x.AXKEO > 114 && x.KKE < 35 && x.SHKE > 28) ? 29995 : 16350;
    } else if (x.AS4 < x.AS1 && x.AL4 < x.AL1 && x.AS2 < x.AL3 && x.KKE < 100 && x.LCN > 3) {
        x.ASB12 = 14520;
    } else if (x.LCN > 2 && x.AS4 == x.AS1 && x.AS2 - x.AS4 < x.AS1 - x.AS3) {
        x.ASB12 = (x.AXKE > 122 && x.AXKEO < 119 && x.AKKE > 11 && x.BAK > 123 && x.AS8 == x.line(K - 14)) ? 29995
                                                                                                        : 12710;
    } else if (x.LCN == 3 && x.AS4 < x.AS1 && x.AXKE > 104 && x.AKKE == 0 && x.AK > 0.4 * x.AX && x.BAK > 105
               && x.AS8 == x.AL8 && x.AKKEO == 0) {
        x.ASB12 = 14450;
    } else if (x.AL4 > x.AL1 && x.LCN == 2 && x.AKKE == 0 && x.AS8 < x.AL8 && x.AL3 > 1.05 * x.AS2
               && x.ind(K - 1, 26) < 105 && x.ind(K - x.AXKE, 17) < 7) {
        x.ASB12 = 13890;
    } else if (x.AS4 > x.AS1 && x.AL4 > x.AL1 && x.close(K - 2) < x.open(K - 2) && 0.45 * x.AX > x.AK && x.LCN > 3
               && x.KKE < 26) {
        x.ASB12 = 16520;
    }
}

// The window high more than 100 bars back, the top volume less than 100.
void OldHigh11180(CalcContext &x, int K)
{
    x.ASB12 = 19530;
    if (x.AS8 < x.AL8 && x.AS4 < x.AS1) {
        if (x.LCN > 2 && x.AS8 > 0.8 * x.AL8 && x.BAK > 37 && x.AS1 - x.AS4 > 0.1 * (x.AS4 - x.AS3)
            && 4.5 * (x.AS1 - x.AS4) > x.AL3 - x.AS2) {
            x.ASB12 = 18180;
            return;
        }
        if (x.LCN == 2 && 0.98 * x.AS1 > x.AS4 && x.AKKE == 0 && 0.421 * x.AX > x.AS3) {
            if (x.AX > 1.1 * x.open(K - 129) && 0.9977 * x.ind(K - 1, 25) > x.AK)
                x.ASB12 = 14540;
            return;
        }
        if (!(0.25 * x.AX > x.AK))
            return;
        x.ASB12 = (x.LCN == 1 && x.AKKE == 0 && x.AXKE > 128 && x.AXKEO > 127) ? 29995 : 16690;
        return;
    }
    if (x.AS8 < x.AL8) {
        if (x.LCN > 3 && 1.08 * x.AS3 > x.AS2 && x.BAK > 30)
            x.ASB12 = 18140;
        return;
    }
    // The sideways line did not step down into bar K.
    if (x.LCN >= 3 && x.AKKE == 0 && x.BAK > 70 && 0.38 * x.AX > x.AK) {
        const double stochastic = x.ind(K, 21);
        const double rsi = x.ind(K, 1);
        if (x.STK > 33 && x.KKE > 17 && x.AXKEO > 100 && x.AK > 0.22 * x.AX && 2 < stochastic && stochastic < 25
            && 19 < rsi && rsi < 47 && x.AX < int64_t{4} * x.AK) {
            x.ASB12 = 16240;
            return;
        }
        if (x.LCN == 6 && x.KKE == 66)
            return;
        x.ASB12 = (x.LCN == 3 && 123 < x.AXKE && x.AXKE < 127 && x.KKE == 21) ? 29995 : 14130;
        return;
    }
    if (x.LCN >= 6 && x.AKKE == 0 && x.AS4 > x.AS1 && x.AL4 < x.AL1
        && ((x.close(K - 2) < x.open(K - 2) && 49 < x.KKE && x.KKE < 100)
            || (x.close(K - 2) >= x.open(K - 2) && x.KKE < 118 && x.STK > 30))) {
        x.ASB12 = 16980;
        return;
    }
    if (x.LCN == 1 && x.AKKE == 0 && x.AS4 < x.AS1 && x.AL4 < x.AL1 && x.close(K - 2) < x.open(K - 2)
        && x.close(K - 3) > x.open(K - 3) && x.KKE < 26 && 0.55 * x.AX > x.AK && x.AXKE < 115
        && x.ind(K - x.AXKEO, 35) < 42)
        x.ASB12 = 13470;
}

// The interim mark of the recent-high branch, replaced before the rule returns.
constexpr int32_t kMark110 = 110;

// The window high less than 100 bars back, the top volume more than 100.
void OldVolume11180(CalcContext &x, int K)
{
    x.ASB12 = 19600;
    if (x.AS8 < x.AL8 && x.AS4 < x.AS1) {
        if (!(x.AXKE > 60 && x.AL3 - x.AS2 < int64_t{8} * (x.AS1 - x.AS4)))
            return;
        x.ASB12 = (x.AKKE == 0 && x.STK < 17 && RatioAbove(x.AX, x.AK, 2.63) && x.AXKE < 89 && x.AXKEO > 81) ? 29995
                                                                                                           : 18120;
        return;
    }
    if (x.AS8 < x.AL8) {
        if (!(x.AS1 - x.AS3 < int64_t{19} * (x.AS4 - x.AS1)))
            return;
        if (x.AL3 - x.AS2 < x.AS1 - x.AS4)
            x.ASB12 = 13090;
        else if (x.LCN > 2 && 0.61 * (x.AS4 - x.AS1) > x.AL3 - x.AS2 && x.STK > 7 && x.AL4 > 0.92 * x.AL1)
            x.ASB12 = 22080;
        return;
    }
    // The sideways line did not step down into bar K.
    if (!(x.LCN == 1 && x.close(K - x.KKE + 1) < x.open(K - x.KKE + 1)))
        return;
    if (0.482 * x.AX > x.AS4 && x.AS4 < x.AS1 && x.ind(K - x.KKE, 17) == 1)
        x.ASB12 = kMark110;
    else if (0.98 * x.AS1 > x.AS4)
        x.ASB12 = kMark110;
    else if (x.close(K - 2) < x.open(K - 2) && x.AL4 < x.AL1 && x.AS4 < x.AS1 && x.AL3 > x.AS2
             && x.ind(K - x.KKE, 17) == 1)
        x.ASB12 = kMark110;
    else if (x.AS4 > x.AS1 && x.AL4 < x.AL1 && x.ABT > 0.35 * x.AK)
        x.ASB12 = (x.AXKE > 88 && x.AXKEO < 77 && x.STK > 43) ? 29995 : kMark110;
    if (x.ASB12 == kMark110)
        x.ASB12 = (x.AXKE < 91 && 82 < x.AXKEO && x.AXKEO < 89 && 0.365 * x.AX > x.AK && x.AKKE == 0) ? 29995 : 14700;
}

}  // namespace

int32_t VoskRule11180(RuleScope &, CalcContext &x, const int K)
{
    // Below half the window high, at the lowest low since it; every branch
    // needs the high or the top volume more than 100 bars back.
    if (!((x.AXKE > 100 || x.BAK > 100) && x.AS3 == x.ABT && 0.5 * x.AX > x.AS4))
        return x.ASB12;
    if (x.AXKE > 100 && x.BAK > 100)
        OldHighAndVolume11180(x, K);
    else if (x.AXKE > 100 && x.BAK < 100)
        OldHigh11180(x, K);
    else if (x.AXKE < 100 && x.BAK > 100)
        OldVolume11180(x, K);
    return x.ASB12;
}

}  // namespace tilm
