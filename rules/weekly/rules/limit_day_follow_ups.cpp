// Eight weekly rules. Three belong to the limit-day group and judge the bars
// after a one-price bar that closed a full limit width away; five belong to the
// main chain: runs of rising bars after a falling one, strong two-bar rises, a
// rising sideways line that has more than doubled, a first limit-width close
// after a quiet stretch, and a deep falling bar.
//
// Prices, lines, ages and counts compare as integers; a decimal factor, a
// ratio, AS75 or an indicator column makes the comparison one of doubles;
// comparisons are strict unless written "at least" or "at most". Where a rule
// runs in stages, each stage runs and overwrites what an earlier one set.
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

#include <algorithm>

namespace tilm {

int32_t VoskRule20160(RuleScope &, CalcContext &x, const int K)
{
    // Stage 1: two large falling bars.
    if (x.close(K) < x.open(K) * 0.9 && x.close(K - 1) < x.open(K - 1) * 0.94) {
        x.ASB12 = 20630;
        if (x.AS1 > x.AL4)
            x.ASB12 = 29810;
    }

    // Stage 2: two falling bars of more than 7 %, each closing lower.
    if (x.close(K) < x.open(K) * 0.93 && x.close(K - 1) < x.open(K - 1) * 0.93 && x.close(K) < x.close(K - 1)
        && x.close(K - 1) < x.close(K - 2)) {
        if (x.close(K) < x.open(K - 2) * 0.85) {
            if (x.MA9(K) > x.MA26(K))
                x.ASB12 = 20580;
        } else if (x.close(K) < x.open(K - 2) * 0.9) {
            x.ASB12 = 21210;
        } else {
            x.ASB12 = 20160;
        }
    }
    return x.ASB12;
}

int32_t VoskRule10160(RuleScope &s, CalcContext &x, const int K)
{
    // A falling bar after an exact limit-up close of bar K-2.
    // The scores before the limit table is walked.
    if (!(x.AS4 < x.AS1 && x.KKE < 2 && x.LCN > 2 && x.close(K - 2) == x.close(K - 3) + s.width(x.close(K - 3))
          && x.AL4 > x.AL2 * 0.8))
        return x.ASB12;
    if (x.AL4 > x.AL1 * 0.95) {
        x.ASB12 = 10200;
        return x.ASB12;
    }
    if (x.AL4 <= x.AL1 * 0.94 && x.AL2 <= x.close(K - 2) + s.width(x.close(K - 2)))
        x.ASB12 = 10160;
    return x.ASB12;
}

int32_t VoskRule10290(RuleScope &s, CalcContext &x, const int K)
{
    // Stage 1: a rising bar after a one-price limit-up bar. The limit widths
    // are looked up only for a bar that passes the other tests.
    if (x.AS4 > x.AS1 && x.AL2 == x.AL3 && std::min(x.AXKE, x.BAK) == 0 && x.AS1 * 1.06 > x.AS4) {
        const int32_t w = s.width(x.AL4);
        if ((x.AS2 == x.AL4 + w || x.AS2 == x.AL4 + 2 * w) && x.AL4 == x.close(K - 2) + s.width(x.close(K - 2))) {
            x.ASB12 = 29750;
            if (x.AS3 * 1.04 > x.AS2 && x.LCN2 > 6)
                x.ASB12 = 10290;
        }
    }

    // Stage 2: a rising bar at the window high on the top volume, close to the window low.
    if (x.AS4 > x.AS1 && x.AXKE == 0 && x.AK * 1.5 > x.AX && x.BAK == 0 && x.AS8 > x.AL8 && x.AL2 == x.AL3
        && x.line(K - 46) != x.line(K - 90))
        x.ASB12 = 22510;
    return x.ASB12;
}

int32_t VoskRule10070(RuleScope &s, CalcContext &x, const int K)
{
    // Four rising bars after a falling one, the high more than 50 % above its
    // low; that rise rejects the most bars and is tested first.
    if (!(x.high(K) > x.low(K - 4) * 1.5 && Rising(x, K) && x.close(K - 1) >= x.open(K - 1)
          && x.close(K - 2) >= x.open(K - 2) && x.close(K - 3) >= x.open(K - 3) && x.open(K - 4) > x.close(K - 4)))
        return x.ASB12;
    x.ASB12 = 29050;
    if (x.close(K) > x.open(K) * 1.03 && x.close(K - 1) >= x.open(K - 1) * 1.03
        && x.close(K - 2) >= x.open(K - 2) * 1.03 && x.close(K - 3) >= x.open(K - 3) * 1.03
        && x.open(K) > x.close(K - 1) && x.open(K - 1) > x.close(K - 2) && x.MA9(K - 3) > x.MA26(K - 3)
        && x.open(K - 3) > x.MA9(K - 3)) {
        x.ASB12 = 10070;
        return x.ASB12;
    }
    if (!(x.AS3 > x.AL2 && x.AS4 < x.AS2 && s.limitAbove(x.AS2, x.AL4) && x.LCN2 > 4))
        return x.ASB12;
    x.ASB12 = (x.AKKE > 125 && RatioAbove(x.AX, x.AK, 3.16) && x.KKE2 < 6 && x.BAK < 1) ? 19995 : 22230;
    return x.ASB12;
}

namespace {

// Stage 3 of VoskRule17160: two rising bars of 8 % and 10 %.
void TwoLargeRisingBars(RuleScope &s, CalcContext &x, const int K)
{
    x.ASB12 = 29530;
    // Where the fall run of bar K-2 began.
    const int m = K - 2 - TruncToInt32(x.ind(K - 2, 16));
    if (x.ind(K - 2, 15) > 2 && x.low(K - 2) > x.AK && x.ind(K - x.AXKE, 17) > 2 && x.AKKE > x.AXKE
        && x.ind(K - x.AXKE, 17) == x.ind(m, 17) && x.AX > x.AK * 1.95
        && x.close(K - 2) > x.close(K - 3) - s.width(x.close(K - 3))) {
        x.ASB12 = (x.AXKE < 9 && x.AKKE == 129 && x.STK2 == 0 && x.BAK == x.AXKE && x.STK == x.AXKE) ? 19995 : 24550;
        return;
    }
    if (!(x.AX > x.AS2 && x.AXKE < x.AKKE && x.AS4 > x.AS7 && x.AX * 0.5 > x.close(K - 2)))
        return;
    if (int64_t{8} * x.AK < x.AX && x.AXKE < 52) {
        x.ASB12 = 20230;
        return;
    }
    if (!(x.AS2 < x.AL4 + s.width(x.AL4)))
        return;
    x.ASB12 = x.open(K - x.AXKE) == x.close(K - x.AXKE) ? 19995 : 20550;
}

}  // namespace

int32_t VoskRule17160(RuleScope &s, CalcContext &x, const int K)
{
    // Stage 1: strong rising bars under falling averages.
    if (x.AS6 < x.AS7 && x.AS6 < x.AS1
        && ((x.close(K - 2) > x.open(K - 2) * 1.065 && x.AL4 > x.AL1 * 1.005 && x.AS1 * 0.965 > x.AS4)
            || (x.close(K - 1) > x.open(K - 1) * 1.065 && x.AS4 > x.AS1 * 1.005)))
        x.ASB12 = 29730;

    // Stage 2: two strong rising bars soon after the window high, far above the low.
    if (x.AL4 > x.AL1 * 1.075 && x.AS4 > x.AS1 * 1.045 && x.AXKE < 26 && x.BAK < 26 && x.AKKE > 90
        && x.AX > int64_t{4} * x.AK && x.LCN2 < 3 && x.AS2 - x.AS4 < x.AS4 - x.AS1 && x.BAK > 0 && x.AS4 > x.AL4
        && x.AXKE > 4 && x.ind(K - 2, 15) < 4 && x.ABT > x.AX * 0.57)
        x.ASB12 = (x.AXKE < 10 && x.AXKEO > 18 && x.BAK == x.AXKEO && x.ind(K - x.BAK, 35) == 0) ? 29995 : 17160;

    if (x.AS4 > x.AS1 * 1.08 && x.AL4 > x.AL1 * 1.1)
        TwoLargeRisingBars(s, x, K);
    return x.ASB12;
}

int32_t VoskRule20790(RuleScope &s, CalcContext &x, const int K)
{
    if (!Rising(x, K))
        return x.ASB12;

    // Back over the rise of the sideways line (at most 50 bars), counting its steps.
    int steps = 0;
    int stepBar = 0;  // the earliest bar at which the line had risen
    int32_t c = x.line(K);
    for (int j = K - 1; j >= K - 50; --j) {
        const int32_t code = x.sign(j);
        if (code == 29420 || code == 28750 || code == 20790) {
            steps = 0;  // this rise has been marked already
            break;
        }
        if (c <= 1 || x.line(j) > c)
            break;
        if (x.line(j) < c) {
            ++steps;
            stepBar = j;
        }
        c = x.line(j);
    }
    if (!(steps > 3 && x.high(K) > x.line(stepBar) * 2.05))
        return x.ASB12;

    x.ASB12 = 29420;
    if (s.limitAbove(x.AS2, x.AL4))
        x.ASB12 = x.AS4 < x.AS2 ? 28750 : 20790;
    return x.ASB12;
}

int32_t VoskRule10800(RuleScope &s, CalcContext &x, const int K)
{
    if (!s.limitAbove(x.close(K), x.close(K - 1)))
        return x.ASB12;
    // The first limit-width close of the last 50 bars, back to a line of 1 or less.
    for (int j = K - 1; j >= K - 50; --j) {
        if (x.line(j) <= 1)
            break;
        if (s.limitAbove(x.close(j), x.close(j - 1)))
            return x.ASB12;
    }
    x.ASB12 = 29600;

    if (x.AS6 > x.AS7 && x.AS75 > x.AS6 && x.AS2 == x.AS4 && x.AS75 > x.AS1 && x.AS4 > x.AS75 && x.AL4 < x.AL1
        && x.AS3 < x.AS1 && x.LCN2 < 3 && x.AXKE > x.AKKE) {
        x.ASB12 = 15470;
        return x.ASB12;
    }
    if (x.AS2 == x.AS1 && x.AS2 == x.AS4 && x.AL2 < x.AS3 && x.AS2 == x.AX && x.AS2 * 0.91 > x.AS3) {
        x.ASB12 = 20540;
        return x.ASB12;
    }
    if (x.AS4 > x.AS1 * 1.05 && x.AL4 < x.AL1 && Rising(x, K - 2) && x.AKKE < 26 && x.AXKE > 52 && x.BAK == 0
        && x.LCN2 == 4) {
        x.ASB12 = 11550;
        return x.ASB12;
    }
    if (!(x.AS4 > x.AS1 * 1.05 && x.AL4 < x.AL1 && Falling(x, K - 2) && x.AKKE < 52 && x.AXKE > 104
          && x.BTP > x.ABT * 1.5))
        return x.ASB12;
    const bool buy = (x.AK > x.AX * 0.28 && x.LCN2 == 5 && x.AKKE < 13) || (x.KKE2 == 1 && x.BAK == 0 && x.LCN2 > 2)
                     || (x.LCN2 == 3 && x.KKE2 > 16 && x.AKKEO == x.KKE2);
    x.ASB12 = buy ? 10800 : 20500;
    return x.ASB12;
}

int32_t VoskRule13010(RuleScope &, CalcContext &x, const int K)
{
    // A falling bar of almost 10 %.
    if (!(x.close(K) < x.open(K) * 0.902))
        return x.ASB12;
    x.ASB12 = 19540;
    if (x.AS4 > x.AS7) {
        x.ASB12 = 29470;
        return x.ASB12;
    }
    if (x.AL4 > x.AL7) {
        x.ASB12 = 29680;
        return x.ASB12;
    }
    if (x.AL4 > x.AL1 && x.close(K - 2) < x.open(K - 2) * 0.95 && x.close(K - 3) < x.open(K - 3) * 0.95)
        x.ASB12 = 13010;
    return x.ASB12;
}

}  // namespace tilm
