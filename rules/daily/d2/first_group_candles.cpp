// D2 rules on runs of large candles: long shadows at the window high, black
// bars after a surge, white bars that close at their highs or gap up, limit-up
// closes in a row, a close far above the 26-bar average, a small white bar
// inside a large black one.
//
// Prices compare as integers; a decimal factor or a ratio makes the comparison
// one of doubles; comparisons are strict unless written <= or >=.
#include "rules/daily/d2/days_rules.h"
#include "rules/daily/d2/first_group_terms.h"

namespace tilm {

using namespace days;

namespace {

// Bar j closes at its high after a rise of more than 11.8 % from the close before.
bool SurgeToTheHigh(const CalcContext &x, int j)
{
    return White(x, j) && x.close(j) > 1.118 * x.close(j - 1) && x.close(j) == x.high(j);
}

// Bar j white, closing at its high, more than 6 % above its open.
bool WhiteToTheHigh(const CalcContext &x, int j)
{
    return White(x, j) && x.close(j) == x.high(j) && x.close(j) > 1.06 * x.open(j);
}

// Bar j's close more than 3.5 % above its open.
bool Up35(const CalcContext &x, int j) { return x.close(j) > 1.035 * x.open(j); }

// Bar j's open more than 3.5 % above its close.
bool Down35(const CalcContext &x, int j) { return x.open(j) > 1.035 * x.close(j); }

// Bar j opened above the high of the bar before.
bool GapAboveHigh(const CalcContext &x, int j) { return x.low(j) > x.high(j - 1); }

}  // namespace

// Long upper shadows on bars K and K-2: at a fresh window high a sell code
// (the stronger one when the high is more than three times the low), after an
// older high and a recent low a buy code, or 19995 after a very old high.
int32_t DaysRule10050(RuleScope &, CalcContext &x, int)
{
    if (!(x.AS2 > 1.1 * x.ASH && x.AM2 > 1.1 * x.AMH))
        return x.ASB12;
    if (x.AXKE < 3) {
        // A window low of 0 (bar K without trades) gives no ratio: not above 3.
        const bool tripled = x.AK != 0 && static_cast<double>(x.AX) / x.AK > 3.0;
        x.ASB12 = tripled ? 20010 : 29050;
    } else if (x.AKKE < 20) {
        x.ASB12 = (x.AXKE > 126 && x.AKKE < 6 && x.BAK < 3 && x.STK2 < 4) ? 19995 : 10050;
    }
    return x.ASB12;
}

// A black bar K at the window high, its low more than 3 % below it, after the
// high has reached 3 to 5 times the low.
int32_t DaysRule28040(RuleScope &, CalcContext &x, int)
{
    if (!(x.AS1 > x.AS4 && x.AXKE < 2 && 0.97 * x.AX > x.AS3))
        return x.ASB12;
    const int64_t AX = x.AX, AK = x.AK;
    const bool farAbove26 = x.AS4 > 1.3 * x.AS7;
    if (AX > 5 * AK || (AX > 4 * AK && x.AXKE == 0 && 0.96 * x.AS1 > x.AS4) || (farAbove26 && AX > 4 * AK)
        || (farAbove26 && AX > 3 * AK && x.AXKE == 0 && 0.94 * x.AS1 > x.AS4))
        x.ASB12 = 28040;
    return x.ASB12;
}

// Four white bars of more than 6 % closing at their highs, each opening above
// the high before.
int32_t DaysRule20130(RuleScope &, CalcContext &x, const int K)
{
    for (int j = K; j >= K - 3; --j)
        if (!WhiteToTheHigh(x, j) || (j > K - 3 && !GapAboveHigh(x, j)))
            return x.ASB12;
    x.ASB12 = 20130;
    return x.ASB12;
}

// Bars K and K-1 surged to their highs: two give 28050, three 20120, four 20160.
int32_t DaysRule20120(RuleScope &, CalcContext &x, const int K)
{
    if (!(SurgeToTheHigh(x, K) && SurgeToTheHigh(x, K - 1)))
        return x.ASB12;
    if (SurgeToTheHigh(x, K - 2))
        x.ASB12 = SurgeToTheHigh(x, K - 3) ? 20160 : 20120;
    else
        x.ASB12 = 28050;
    return x.ASB12;
}

// Four rising white bars opening above the close before, the three opening
// gaps together more than 6 % of the close (28010 above 11.5 %).
int32_t DaysRule28010(RuleScope &, CalcContext &x, const int K)
{
    int64_t gaps = 0;
    for (int j = K; j >= K - 2; --j)
        gaps += int64_t{x.open(j)} - x.close(j - 1);
    if (!(gaps > 0.06 * x.close(K)))
        return x.ASB12;
    for (int j = K; j >= K - 3; --j)
        if (!White(x, j) || !(x.close(j) > x.close(j - 1)))
            return x.ASB12;
    for (int j = K; j >= K - 2; --j)
        if (!(x.open(j) > x.close(j - 1)) || !Up35(x, j))
            return x.ASB12;
    x.ASB12 = gaps > 0.115 * x.close(K) ? 28010 : 29010;
    return x.ASB12;
}

// A long black bar at the 15-bar high, its low more than 16 % below its high
// (29040 for a fall of more than 10 % from the open); not twice in a row.
int32_t DaysRule29040(RuleScope &, CalcContext &x, const int K)
{
    const int32_t before = x.sign(K - 1);
    if (!(0.84 * x.high(K) > x.low(K) && x.open(K) > 1.03 * x.close(K) && before != 29040 && before != 29210))
        return x.ASB12;
    for (int j = K - 14; j <= K - 1; ++j)
        if (x.high(j) > x.high(K))
            return x.ASB12;
    x.ASB12 = 0.9 * x.open(K) > x.close(K) ? 29040 : 29210;
    return x.ASB12;
}

// Three limit-up closes in a row.
int32_t DaysRule28020(RuleScope &s, CalcContext &x, const int K)
{
    if (LimitUpClose(s, K) && LimitUpClose(s, K - 1) && LimitUpClose(s, K - 2))
        x.ASB12 = 28020;
    return x.ASB12;
}

// Black, white, black, black of more than 3.5 %, after a white bar K-4 that
// closed more than 30 % above its 26-bar average.
int32_t DaysRule28030(RuleScope &, CalcContext &x, const int K)
{
    if (Down35(x, K) && White(x, K - 1) && Down35(x, K - 2) && Down35(x, K - 3) && White(x, K - 4)
        && x.close(K - 4) > 1.3 * x.MA26(K - 4))
        x.ASB12 = 28030;
    return x.ASB12;
}

// A close at or above 1.3 times the 26-bar average.
int32_t DaysRule29120(RuleScope &, CalcContext &x, const int K)
{
    if (x.close(K) >= 1.3 * x.MA26(K))
        x.ASB12 = 29120;
    return x.ASB12;
}

// Three white bars of more than 3.5 %, each opening above the high before.
int32_t DaysRule29290(RuleScope &, CalcContext &x, const int K)
{
    if (Up35(x, K) && Up35(x, K - 1) && Up35(x, K - 2) && GapAboveHigh(x, K) && GapAboveHigh(x, K - 1))
        x.ASB12 = 29290;
    return x.ASB12;
}

// Two white bars, bar K opening above the high before and more than 20 % above
// its 26-bar average, with a long lower shadow and a short upper one.
int32_t DaysRule29220(RuleScope &, CalcContext &x, const int K)
{
    const int64_t open = x.open(K), high = x.high(K), low = x.low(K), close = x.close(K);
    if (White(x, K - 1) && White(x, K) && open > 1.2 * x.MA26(K) && open > x.high(K - 1)
        && high - close < open - low && open - low > 5 * (close - open))
        x.ASB12 = 29220;
    return x.ASB12;
}

// A small white bar K inside the body of a black bar K-1 of more than 3.5 %,
// which opened above the close of a white bar K-2.
int32_t DaysRule29310(RuleScope &, CalcContext &x, const int K)
{
    if (White(x, K) && x.close(K - 1) > x.open(K) && x.open(K - 1) > x.close(K) && 0.965 * x.open(K - 1) > x.close(K - 1)
        && x.open(K - 1) > x.close(K - 2) && White(x, K - 2))
        x.ASB12 = 29310;
    return x.ASB12;
}

}  // namespace tilm
