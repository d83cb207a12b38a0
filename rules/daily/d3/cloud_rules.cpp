// The D3 rules on the close against the cloud and the candle of 26 bars back:
// falls below them after a large rise (20010), rises above them (19060, 19080,
// 20060), crossings of the body alone (19050, 28070), and the gap far above the
// window low (20030).
#include "core/helpers.h"
#include "rules/daily/d3/qemt_rules.h"

#include <algorithm>

namespace tilm {

namespace qemt {

double MidAB(const CalcContext &x, int j) { return (static_cast<double>(M9(x, j)) + M26(x, j)) / 2; }

Cloud CloudOf(const CalcContext &x, int j)
{
    Cloud c{};
    c.midAB = MidAB(x, j);
    c.a = static_cast<int32_t>(RoundHalfAway(c.midAB));
    c.b = M52(x, j);
    c.top = std::max(c.a, c.b);
    c.bottom = std::min(c.a, c.b);
    c.bodyTop = std::max(x.open(j), x.close(j));
    c.bodyBottom = std::min(x.open(j), x.close(j));
    return c;
}

}  // namespace qemt

using namespace qemt;

namespace {

// Bar K against the cloud and the candle of 26 bars back, bar K-1 against those
// of 27 bars back.
struct AgainstCloud {
    int32_t close, close1;    // of bars K and K-1
    int32_t m9, m26, m9b, m26b;  // midlines of bars K and K-1
    Cloud c26, c27;
};

AgainstCloud Against(const CalcContext &x, int K)
{
    return AgainstCloud{x.close(K), x.close(K - 1), M9(x, K), M26(x, K), M9(x, K - 1), M26(x, K - 1),
                        CloudOf(x, K - 26), CloudOf(x, K - 27)};
}

}  // namespace

// The close falls under the cloud and the body of 26 bars back (through the
// cloud's lower bound, through the body, or with the 9-bar midline crossing
// below the 26-bar one today), while the low is more than three times the
// window low.
int32_t QemtRule20010(RuleScope &, CalcContext &x, const int K)
{
    const AgainstCloud v = Against(x, K);
    const bool throughCloud = v.close <= v.c26.bottom && v.close1 > v.c27.bottom && v.m9 < v.m26
                              && v.close < v.c26.bodyBottom;
    const bool crossDown = v.m9 <= v.m26 && v.m9b > v.m26b && v.close < v.c26.bottom && v.close < v.c26.bodyBottom;
    const bool throughBody = v.close < v.c26.bodyBottom && v.close1 >= v.c27.bodyBottom && v.m9 <= v.m26
                             && v.close < v.c26.bottom;
    if ((throughCloud || crossDown || throughBody) && QuotientAbove(x.AS3, x.AK, 3.0))
        x.ASB12 = 20010;
    return x.ASB12;
}

// The mirror image on the buy side, without a test of the rise.
int32_t QemtRule19060(RuleScope &, CalcContext &x, const int K)
{
    const AgainstCloud v = Against(x, K);
    const bool throughCloud = v.close > v.c26.top && v.close1 <= v.c27.top && v.m9 >= v.m26 && v.close > v.c26.bodyTop;
    const bool crossUp = v.m9 >= v.m26 && v.m9b < v.m26b && v.close > v.c26.top && v.close > v.c26.bodyTop;
    const bool throughBody = v.close > v.c26.bodyTop && v.close1 <= v.c27.bodyTop && v.m9 >= v.m26
                             && v.close > v.c26.top;
    if (throughCloud || crossUp || throughBody)
        x.ASB12 = 19060;
    return x.ASB12;
}

// The close crosses above the body of 26 bars back.
int32_t QemtRule19050(RuleScope &, CalcContext &x, const int K)
{
    const AgainstCloud v = Against(x, K);
    if (v.c27.bodyTop > x.AL4 && v.c26.bodyTop < x.AS4 && v.c26.bodyTop > 0)
        x.ASB12 = 19050;
    return x.ASB12;
}

// The close crosses above the cloud; 20060 instead after a long fall from an
// old window high to a recent low of less than 55 % of it, with the window's
// largest volume long ago.
int32_t QemtRule19080(RuleScope &, CalcContext &x, const int K)
{
    const AgainstCloud v = Against(x, K);
    if (!(v.close > v.c26.top && v.close1 < v.c27.top))
        return x.ASB12;
    x.ASB12 = 19080;
    if (x.AXKE > 104 && x.AKKE < 26 && x.BAK > 104 && x.AX * 0.55 > x.AK)
        x.ASB12 = 20060;
    return x.ASB12;
}

// The close crosses below the body of 26 bars back.
int32_t QemtRule28070(RuleScope &, CalcContext &x, const int K)
{
    const AgainstCloud v = Against(x, K);
    if (v.close < v.c26.bodyBottom && v.close1 > v.c27.bodyBottom && v.close1 > 0)
        x.ASB12 = 28070;
    return x.ASB12;
}

// A gap up, not closing black, with the low more than four times the window low.
int32_t QemtRule20030(RuleScope &, CalcContext &x, const int K)
{
    if (x.low(K) > x.high(K - 1) && QuotientAbove(x.AS3, x.AK, 4.0) && x.AS4 >= x.AS1)
        x.ASB12 = 20030;
    return x.ASB12;
}

// The MACD crosses its 9-bar average far from zero: up below -150, down above 150.
int32_t QemtRule19170(RuleScope &, CalcContext &x, const int K)
{
    const double macd = x.ind(K, 10), sig = x.ind(K, 11);
    const double macd1 = x.ind(K - 1, 10), sig1 = x.ind(K - 1, 11);
    if (macd > sig && sig1 >= macd1 && sig < -150)
        x.ASB12 = 19170;
    else if (sig > macd && macd1 >= sig1 && sig > 150)
        x.ASB12 = 27010;
    return x.ASB12;
}

}  // namespace tilm
