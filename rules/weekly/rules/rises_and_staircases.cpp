// Eight weekly rules near the end of the main chain: falls after two limit-up
// closes, rises far above the window low, short rises right at the window high,
// rise runs of the sideways line, three-bar staircases, and a gap-down fall
// below the averages.
//
// Prices, lines, ages and counts compare as integers; a decimal factor, a ratio
// or an indicator column makes the comparison one of doubles; comparisons are
// strict unless the rule says "at least" or "at most".
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

int32_t VoskRule16230(RuleScope &s, CalcContext &x, const int K)
{
    // Two falling bars after two limit-up closes.
    if (!(x.AS4 < x.AS1 && x.AL4 < x.AL1 && s.limitAbove(x.close(K - 2), x.close(K - 3))
          && s.limitAbove(x.close(K - 3), x.close(K - 4))))
        return x.ASB12;
    if (x.BTPK == 1) {
        x.ASB12 = 21060;
        if (x.AKKEO == 4 && x.open(K - 3) * 1.195 > x.close(K - 3))
            x.ASB12 = 16230;
        return x.ASB12;
    }
    if (Rising(x, K - 2) && (x.high(K - 2) > x.AS4 || x.ind(K - 1, 17) < 6 || x.ind(K - 1, 18) > 4)) {
        x.ASB12 = 28170;
        return x.ASB12;
    }
    if (x.AXKE == 1 && !s.limitAbove(x.close(K - 4), x.close(K - 5)) && x.close(K - 2) > x.AS4
        && x.open(K - 3) * 1.239 > x.close(K - 3))
        x.ASB12 = 28170;
    return x.ASB12;
}

int32_t VoskRule13450(RuleScope &, CalcContext &x, const int K)
{
    // A: a rise far above the window low, soon after the window high.
    if (x.LCN2 == 1 && x.AXKE < 26 && x.AKKE > 65 && x.KKE2 > 1 && x.AX > x.AK * 2.5 && x.AX * 0.65 > x.ABT
        && x.AS4 > x.AS1 * 1.02) {
        x.ASB12 = 29140;
        if (x.AK * 3.5 > x.AX && x.AKKE > 78 && x.ABT > x.AX * 0.5 && 4 < x.KKE2 && x.KKE2 < 16
            && x.AS4 > x.AS1 * 1.05 && x.AS1 * 1.1 > x.AS4 && x.line(K - 63) > x.line(K - 129))
            x.ASB12 = 13450;
        else if (x.AL4 < x.AL1 && x.AS1 > x.AL1 && x.AX > int64_t{6} * x.AK && x.ABT > x.AX * 0.45)
            x.ASB12 = 17050;
        return x.ASB12;
    }

    // B: a fall on a short rise run.
    if (x.LCN2 == 2 && x.BTPK == 0 && x.AXKE < 52 && x.AKKE > 78 && x.KKE2 > 10 && x.AS8 > x.AL8
        && x.AX > x.AK * 2.5 && x.AX * 0.65 > x.ABT && x.AS1 * 0.98 > x.AS4) {
        x.ASB12 = 13950;
        return x.ASB12;
    }

    // C: two falling bars on the first step of a fall run.
    if (!(x.LCN == 1 && x.KKE == 1 && x.BTPK == 1 && x.AXKE < 52 && x.AKKE > 78 && x.AX > x.AK * 2.5
          && x.AX * 0.65 > x.ABT && x.AS1 * 0.98 > x.AS4 && x.AL1 * 0.98 > x.AL4))
        return x.ASB12;
    const bool buy = ((x.BTP > x.ABT * 1.67 || x.ind(K - 1, 17) > 5) && x.AL1 * 0.97 > x.AL4) || x.ind(K - 1, 18) < 2
                     || (x.AXKE < 29 && x.AXKEO == x.AXKE && x.AKKE == 129 && x.AKKEO == x.AKKE
                         && RatioAbove(x.AX, x.AK, 2.86))
                     || (x.AXKE < 26 && x.AXKEO < 2 && x.AKKE == 129 && RatioAbove(x.AX, x.AK, 3.17) && x.STK2 < 6);
    x.ASB12 = buy ? 19630 : 28540;
    return x.ASB12;
}

int32_t VoskRule28850(RuleScope &, CalcContext &x, int)
{
    // A rising bar right at the window high.
    if (!(x.AS4 > x.AS1 && x.AXKE <= 1 && x.AX * 0.97 > x.AS3))
        return x.ASB12;
    if (x.AX > int64_t{5} * x.AK)
        x.ASB12 = 28850;
    else if (x.LCN2 > 5 && x.KKE2 < 11)
        x.ASB12 = 28850;
    return x.ASB12;
}

int32_t VoskRule17430(RuleScope &, CalcContext &x, const int K)
{
    // Bar K opened a gap above bar K-1's high.
    if (x.AX > 2 * x.AK && x.AXKE < 5 && x.BAK < 10 && x.AL2 < x.AS3 && x.AS4 > x.AS1 * 1.02) {
        x.ASB12 = 29620;
        return x.ASB12;
    }
    if (x.AX > 2 * x.AK && x.AXKE == 0 && x.BAK == 0 && x.AS4 > x.AS1 * 1.02 && x.AS8 > x.AL8 && x.LCN2 > 4
        && x.ind(K - 1, 23) < 24 && x.AL8 == x.line(K - 25) && x.AKKE > 104 && x.AKKEO > 104)
        x.ASB12 = 17430;
    return x.ASB12;
}

int32_t VoskRule15440(RuleScope &s, CalcContext &x, const int K)
{
    if (!(x.LCN2 > 2 && x.AS8 > x.AL8 && x.AS4 > x.AS1))
        return x.ASB12;
    const double score7 = x.ind(K - 7, 17);  // the rise-run score seven bars back
    if (!(x.LCN2 > score7 + 2 && x.AX > 2 * x.AK))
        return x.ASB12;
    x.ASB12 = 29190;
    if (x.LCN2 > 5 && (x.AS2 - x.AS4) > (x.AS4 - x.AS1) && x.AKKE > 120 && x.AXKE == 0 && x.BAK == 0
        && x.AL4 > x.AL1 && Rising(x, K - 2) && score7 + 5 > x.LCN2) {
        x.ASB12 = (x.AKKEO < 115 && Falling(x, K - 3) && Rising(x, K - 4) && x.AKKE > 121) ? 29995 : 15440;
        return x.ASB12;
    }
    if (x.AKKEO == x.KKE2 && s.limitAbove(x.AS2, x.AL4) && s.limitAbove(x.AL4, x.close(K - 2)))
        x.ASB12 = 20570;
    return x.ASB12;
}

int32_t VoskRule22360(RuleScope &, CalcContext &x, const int K)
{
    // A falling bar below falling averages, long after the window high.
    const double ma75 = x.ind(K, 24);
    if (!(x.LCN == 1 && x.AXKE > 104 && 0 < x.BAK && x.BAK < 26 && x.AKKE > 52 && x.AXKE > x.AKKE && x.AKKE > x.BAK
          && x.KKE < 74 && x.AS1 * 0.971 > x.AS4 && ma75 > x.AS6 && x.AS7 > ma75 && x.MA9(K - 12) > x.AS6
          && x.MA26(K - 12) > x.AS7 && x.ind(K - 12, 24) > ma75 && x.AK > x.AX * 0.76))
        return x.ASB12;
    x.ASB12 = (x.AKKE < 61 && x.AXKE > 108 && x.KKE < 2 && x.BAK < 3) ? 19995 : 22360;
    return x.ASB12;
}

int32_t VoskRule14660(RuleScope &, CalcContext &x, const int K)
{
    // A three-bar staircase: bar K-3 did not rise, bars K-2, K-1 and K rose, each
    // of bars K-1 and K higher in close, open, high and low than the bar before.
    if (!(x.AL4 > x.AL1 && x.AS4 > x.AS1 && x.AS4 > x.AL4 && x.close(K - 3) <= x.open(K - 3) && Rising(x, K - 2)
          && x.AL4 > x.close(K - 2) && x.AS1 > x.AL1 && x.AL1 > x.open(K - 2) && x.AS2 > x.AL2
          && x.AL2 > x.high(K - 2) && x.AS3 > x.AL3 && x.AL3 > x.low(K - 2) && x.AX > 2 * x.AK))
        return x.ASB12;
    if (x.AXKE == 0 && x.AS2 == x.AS4 && x.LCN2 == 3 && x.BAK < 26 && x.AKKE > 80 && x.AS4 > x.AS1 * 1.02
        && x.KKE2 > 7) {
        x.ASB12 = 16490;
        return x.ASB12;
    }
    if (Falling(x, K - 4) && x.LCN2 == 4 && x.AS8 > x.AL8 && x.AXKE == 0 && 3 < x.KKE2 && x.KKE2 < 15
        && x.ind(K - 1, 23) == 0 && x.AKKE > 50 && x.BAK < 129 && x.AS3 * 1.1 > x.AS2) {
        x.ASB12 = 15160;
        return x.ASB12;
    }
    if (x.AXKE == 0 && x.LCN2 == 3 && x.AS4 > x.AS1 * 1.02 && x.AKKE > 107 && 9 < x.KKE2 && x.KKE2 < 27
        && x.AKKEO > 104 && x.AS8 > x.AL8 && 0 < x.BAK && x.BAK < 52)
        x.ASB12 = 14660;
    return x.ASB12;
}

int32_t VoskRule22580(RuleScope &, CalcContext &x, const int K)
{
    // A gap-down fall below the averages.
    if (!(x.AS4 < x.AS1 && x.AL4 < x.AL1 && x.AS2 < x.AL3 && x.LCN == 1 && x.AL1 * 0.965 > x.AL4
          && x.line(K - 26) == x.AL8 && x.AS6 < x.AS7 && x.AS7 > x.ind(K, 24) && x.AX > x.AK * 1.5 && x.AXKE < 26))
        return x.ASB12;
    if (107 <= x.BAK && x.BAK <= 109 && x.MA26(K - 2) > x.MA9(K - 2))
        return x.ASB12;
    const bool buy = (x.ind(K - x.KKE, 17) == 1 && x.KKE < 3)
                     || (x.AXKE < 17 && 105 < x.AKKE && x.AKKE < 129 && x.BAK < 46 && x.KKE < 2)
                     || (x.AXKE < 12 && x.AKKE > 125 && x.BAK > 109 && RatioBelow(x.AX, x.AK, 1.6) && x.AKKEO > 110);
    x.ASB12 = buy ? 19995 : 22580;
    return x.ASB12;
}

}  // namespace tilm
