// D2 rules that read the averages, the bands and the window: a cross or a
// black bar above the averages of 26 bars back after three white bars, a fall
// of more than 9.8 % after a limit-up one-price bar, and a high above the
// 20-bar band once per cycle of the averages.
//
// Prices compare as integers; a decimal factor makes the comparison one of
// doubles; comparisons are strict unless written <= or >=.
#include "rules/daily/d2/days_rules.h"
#include "rules/daily/d2/first_group_terms.h"

namespace tilm {

using namespace days;

namespace {

// The lowest bar the band rule looks back to for its last code.
constexpr int kOldestBandLook = 91;

// Bars K-1, K-2 and K-3 white, MA9 of K-1 above its MA26, and the close of K-5
// more than 15 % above its MA26: the rise the two rules after three white bars
// read.
bool ThreeWhiteAfterARise(const CalcContext &x, int K)
{
    return White(x, K - 1) && White(x, K - 2) && White(x, K - 3) && x.MA9(K - 1) > x.MA26(K - 1)
           && x.close(K - 5) > 1.15 * x.MA26(K - 5);
}

}  // namespace

// A cross (open = close with both shadows) above the averages of 26 bars back
// after three white bars: 29060, or 19995 after a fresh high long after the
// window low.
int32_t DaysRule29060(RuleScope &, CalcContext &x, const int K)
{
    const int32_t open = x.open(K);
    // The cheap tests first: the cross is rare.
    if (!(open == x.close(K) && open < x.high(K) && x.low(K) < x.close(K) && ThreeWhiteAfterARise(x, K)
          && x.open(K - 3) > x.close(K - 4) && open > x.MA52(K - 26) && open > MidpointOfAverages26Back(x, K)))
        return x.ASB12;
    const bool freshHigh = x.AXKE < 14 && x.AKKE > 75 && x.BAK < 14 && x.STK2 < 15 && x.AXKE == x.AXKEO;
    x.ASB12 = freshHigh ? 19995 : 29060;
    return x.ASB12;
}

// A black bar that opens above the high before after three white bars, closing
// above the averages of 26 bars back.
int32_t DaysRule29300(RuleScope &, CalcContext &x, const int K)
{
    const int32_t close = x.close(K);
    if (Black(x, K) && x.low(K) > x.high(K - 1) && ThreeWhiteAfterARise(x, K) && close > x.MA52(K - 26)
        && close > MidpointOfAverages26Back(x, K))
        x.ASB12 = 29300;
    return x.ASB12;
}

// A fall of more than 9.8 % from the open: 29250; after a limit-up one-price
// bar K-1 on a short rise of the line, with the window high newer than the low
// and no higher high since the low after it, 20140 or (at the high) 16210.
int32_t DaysRule16210(RuleScope &s, CalcContext &x, const int K)
{
    if (!(0.902 * x.open(K) > x.close(K)))
        return x.ASB12;
    x.ASB12 = 29250;
    if (x.LCN2 == 3 && x.AL2 == x.AL3 && s.limitAbove(x.AL4, x.AM4) && x.AXKE < x.AKKE && x.BTPK == 0)
        x.ASB12 = x.AXKE > 1 ? 20140 : 16210;
    return x.ASB12;
}

// A high above the 20-bar mean plus twice the deviation, on a band wider than
// 1.7 % of the mean, unless a 3001 came since the last cross down (code 6).
int32_t DaysRule3001(RuleScope &, CalcContext &x, const int K)
{
    const int64_t mean = RoundHalfAway(x.ind(K, 2));
    const int64_t deviation = RoundHalfAway(x.ind(K, 3));
    if (!(deviation > 0.017 * mean && x.high(K) > mean + 2 * deviation))
        return x.ASB12;
    for (int j = K - 1; j >= kOldestBandLook; --j) {
        if (x.sign(j) == 6)
            break;
        if (x.sign(j) == 3001)
            return x.ASB12;
    }
    x.ASB12 = 3001;
    return x.ASB12;
}

}  // namespace tilm
