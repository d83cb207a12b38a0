// Nine weekly rules: runs of rising bars at a new window high, tops after long
// rises, two-bar reversals with long shadows, and closes a full price-limit
// width above the bar before.
//
// Prices, lines, ages and counts compare as integers; a decimal factor, a
// ratio, a volume, AS75 or an indicator column makes the comparison one of
// doubles; comparisons are strict unless written "at least" or "at most".
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

int32_t VoskRule14000(RuleScope &s, CalcContext &x, const int K)
{
    // Stage 1: a close near 70 % of the window high.
    if (x.AX * 0.7 < x.close(K) && x.close(K) < x.AX * 0.71 && x.AX > x.AK * 4.5 && x.AX != int64_t{5} * x.AK
        && x.AS1 * 0.92 < x.AS4 && x.AS4 < x.AS1 * 0.93 && 8 < x.AXKE && x.AXKE < 12
        && Falling(x, K - x.AXKE) && (x.LCN != 1 || x.KKE <= 5))
        x.ASB12 = 20120;

    // Stage 2: a rise on a fall run, the low after the high at 55 to 65 % of it.
    if (x.LCN == 3 && x.AS4 > x.AS1 && x.AX > int64_t{4} * x.AK && x.AX * 0.55 < x.ABT && x.ABT < x.AX * 0.65) {
        if (x.AL4 < x.AL1 && x.AL4 < x.AS4) {
            if (!(x.AXKE < 16 && x.AXKE == x.BAK && x.ABTK > 1))
                x.ASB12 = kMarker120;
        } else if (x.AL4 < x.AL1 && x.AL4 > x.AS4) {
            x.ASB12 = kMarker120;
        }
        // A candidate, also one the code held when the rule started, becomes the sell.
        if (x.ASB12 == kMarker120)
            x.ASB12 = 22610;
    }

    // Stage 3: two closes a full limit width above the close before them, then
    // three black bars (the bars first, the limit widths last).
    if (x.LCN == 1 && x.AS4 < x.AS1 && x.AL1 * 0.98 > x.AL4 && x.open(K - 2) * 0.98 > x.close(K - 2)
        && x.open(K - 3) * 0.98 > x.close(K - 3) && s.limitAbove(x.close(K - 4), x.close(K - 5))
        && s.limitAbove(x.close(K - 5), x.close(K - 6)) && !s.limitAbove(x.close(K - 6), x.close(K - 7)))
        x.ASB12 = (Rising(x, K - 4) && Rising(x, K - 5) && x.AS4 > x.AL4) ? 14000 : 20590;
    return x.ASB12;
}

int32_t VoskRule22540(RuleScope &s, CalcContext &x, const int K)
{
    // Bar K-1 opened, closed and bottomed at one price and made the window high.
    if (x.AL4 == x.AL1 && x.AL2 > x.AL1 && x.AL3 == x.AL4 && x.AL2 == x.ind(K - 1, 22) && x.ind(K - 1, 17) == 3
        && x.AL1 > x.high(K - 2) && Rising(x, K - 2)
        && ((5 <= x.KKE2 && x.KKE2 <= 91) || x.BAK <= 6 || x.AKKE >= 123) && x.ALV > s.view.bounds.FilterMinVolume)
        x.ASB12 = 22540;
    return x.ASB12;
}

namespace {

// The marker step of VoskRule19060 on five rising bars at the window high,
// split by the rise-run score.
void FiveRisingMarkers(CalcContext &x, int K)
{
    if (x.LCN2 == 2) {
        if (!(x.AS2 > x.AL2 && x.AXKEO < 99 && x.KKE2 > 3))
            x.ASB12 = kMarker210;
        else
            x.ASB12 = (x.AXKE == 0 && x.AKKE == 129 && x.BAK >= 120 && x.SHKE > 22) ? 29995 : kMarker110;
    } else if (x.LCN2 == 3) {
        // The bar that was the window high as seen from the start of the rise run.
        const int m = K - x.KKE2 - TruncToInt32(x.ind(K - x.KKE2, 23));
        x.ASB12 = (x.AS8 == x.AL8 && x.high(K - 2) < x.AL2 && x.AS2 < x.AS1 * 1.07 && x.AXKEO < 108
                   && x.ind(m, 17) < 7 && x.sign(K - 2) != 19060)
                      ? kMarker110
                      : kMarker210;
    } else if (x.LCN2 == 4) {
        if (x.AS8 == x.AL8 && x.AXKEO <= 80)
            x.ASB12 = kMarker210;
        else if (x.ind(K - x.KKE2, 23) + x.KKE2 < 129 || x.KKE < 129)
            x.ASB12 = kMarker110;
    } else if (x.AKKE > 121 && x.AXKEO > 4) {
        x.ASB12 = kMarker210;
    } else if (x.AS4 - x.AS1 < x.close(K - 3) - x.open(K - 3) && x.AKKE < 127) {
        x.ASB12 = kMarker110;
    } else {
        x.ASB12 = kMarker210;
    }
}

}  // namespace

int32_t VoskRule19060(RuleScope &, CalcContext &x, const int K)
{
    if (AllRising(x, K, K - 4) && x.open(K) > x.close(K - 1) && x.open(K - 1) > x.close(K - 2)
        && x.open(K - 2) > x.close(K - 3) && x.close(K) > x.close(K - 1) && x.close(K - 1) > x.close(K - 2)
        && x.close(K - 2) > x.close(K - 3) && x.close(K - 3) > x.close(K - 4) && x.high(K) > x.open(K) * 1.01
        && x.high(K - 1) > x.open(K - 1) * 1.01 && x.high(K - 2) > x.open(K - 2) * 1.01 && x.AKKE > 120
        && x.BAK > 97 && x.AS2 == x.AX && x.AS8 > x.AKO * 1.25)
        FiveRisingMarkers(x, K);

    // The markers, also ones held when the rule started, become final codes.
    if (x.ASB12 == kMarker110)
        x.ASB12 = 19060;
    else if (x.ASB12 == kMarker210)
        x.ASB12 = 29570;

    // A rising bar after a bar that got 29570.
    if (x.sign(K - 1) == 29570 && x.AS4 > x.AS1)
        x.ASB12 = (x.AXKE <= 0 && x.AKKE > 122 && x.BAK > 120 && x.AKKEO > 121) ? 19995 : 25250;
    return x.ASB12;
}

int32_t VoskRule14090(RuleScope &, CalcContext &x, const int K)
{
    // A new window high on a short rise run with an extreme RSI.
    const double fallAge = x.ind(K - x.KKE2, 16);
    if (x.LCN2 == 2 && x.AS2 == x.AX && x.BAK < 26 && x.AS4 > x.AS1 * 1.02 && x.AL4 > x.AL1 && x.AS8 == x.AL8
        && x.BAK > 0 && x.KKE2 > 4 && 0 < fallAge && fallAge < 40 && x.ind(K, 1) >= 95 && x.close(K - 2) > x.AL1)
        x.ASB12 = x.AKO * 1.3 > x.AXO ? 14090 : 21190;
    return x.ASB12;
}

int32_t VoskRule13790(RuleScope &, CalcContext &x, const int K)
{
    // Three strong rising bars at a new window high.
    const double fallAge = x.ind(K - x.KKE2, 16);
    if (x.LCN2 == 2 && x.AS2 == x.AX && x.BAK < 26 && x.AS4 > x.AS1 * 1.03 && x.AL4 > x.AL1 * 1.03
        && x.close(K - 2) > x.open(K - 2) * 1.03 && x.ind(K, 1) > 85 && x.AS8 > x.AL8 && x.BAK > 0 && x.KKE2 > 2
        && 0 < fallAge && fallAge < 40)
        x.ASB12 = 13790;
    return x.ASB12;
}

int32_t VoskRule16950(RuleScope &, CalcContext &x, const int K)
{
    // Two falling bars under the 75-bar average on a fall run.
    if (!(x.AS8 < x.AL8 && x.LCN == 2 && x.KKE > 26 && x.AS75 > x.AS4 && x.AS4 < x.AS1 && x.AL4 < x.AL1
          && x.AS6 > x.AS75 && x.AS6 < x.AS7 && x.AXKE > x.AKKE))
        return x.ASB12;
    const bool buy = (x.KKE < 73 && x.AKKE > 0 && x.AXKE < 124) || x.AX * 0.5 > x.AK
                     || (x.ind(K - x.KKE, 17) < 4 && x.AL8 < x.line(K - 29) && x.ABTK > 0)
                     || (x.ind(K - x.KKE, 17) < 4 && x.ind(K - x.AKKE, 15) > 4 && x.BAK > 31)
                     || (x.BAK > 98 && x.AKKE == 0 && x.AXKE > 106 && RatioBelow(x.AX, x.AK, 1.29));
    x.ASB12 = buy ? 16950 : 22800;
    return x.ASB12;
}

int32_t VoskRule28840(RuleScope &, CalcContext &x, const int K)
{
    // The first turn down of a 9-bar average that has more than doubled.
    if (!(x.MA9(K) < x.MA9(K - 1) && x.MA26(K) < x.MA9(K) && x.MA9(K) > 2 * x.MA9(K - 26)))
        return x.ASB12;
    // Back over the fall of the average: a bar of it that carries this rule's
    // sign means the turn has been marked already.
    for (int j = K - 1; j >= 2; --j) {
        if (x.MA9(j) > x.MA9(j - 1))
            break;
        if (x.sign(j) == 28840 || x.sign(j) == 29150)
            return x.ASB12;
    }
    x.ASB12 = (x.AS4 > x.AS1 && x.AL4 < x.AL1) ? 28840 : 29150;
    return x.ASB12;
}

int32_t VoskRule28570(RuleScope &, CalcContext &x, const int K)
{
    // Two bars with long lower shadows.
    if (!(x.low(K) < x.open(K) * 0.95 && x.low(K - 1) < x.open(K - 1) * 0.95 && x.close(K) > x.open(K) * 0.96
          && x.close(K - 1) > x.open(K - 1) * 0.96 && x.close(K - 2) * 0.99 > x.open(K - 2) && x.LCN2 > 3))
        return x.ASB12;
    if (x.close(K) < x.close(K - 1) && x.close(K - 1) < x.close(K - 2)) {
        x.ASB12 = 29510;
        return x.ASB12;
    }
    if (x.AL4 >= x.AL1) {
        x.ASB12 = 28570;
        return x.ASB12;
    }
    const bool buy = (x.AXKE < 2 && x.AKKE > 78 && x.BAK < 3 && x.AKKEO > 66 && RatioAbove(x.AX, x.AK, 1.93))
                     || (x.AXKE > 88 && x.AKKE == 129 && x.AXKEO == x.AXKE && x.AKKEO > 127
                         && RatioAbove(x.AX, x.AK, 3.33));
    x.ASB12 = buy ? 19995 : 28590;
    return x.ASB12;
}

int32_t VoskRule28730(RuleScope &s, CalcContext &x, const int K)
{
    // A limit-up close followed by a rising bar at the window high (the limit
    // width last).
    if (!(x.AS2 == x.AX && x.AS4 > x.AS1 && x.AL4 > x.AL1 * 1.1 && x.AS4 > x.AL4
          && s.limitAbove(x.AL4, x.close(K - 2))))
        return x.ASB12;
    if (x.BBX == x.ASV && x.AS2 - x.AS4 < x.AS1 - x.AS3)
        x.ASB12 = (x.AS2 > x.AS4 && x.AS2 > x.AS7 * 1.3) ? 29520 : 28730;
    else
        x.ASB12 = 29080;
    return x.ASB12;
}

}  // namespace tilm
