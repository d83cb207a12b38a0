// The D3 rules on the moves of the midlines: the midpoint of the 9- and 26-bar
// midlines crossing the 52-bar one (19020, 29010), a rising 9-bar midline under
// the cloud (19010, 18500), the 26-bar midline turning up (19030) or falling
// (28020, 26010, 28050), candles against a cloud of 26 bars back whose upper
// bound is the 52-bar midline (19040) or the midpoint (28060, 28010), and the
// 9-bar midline turning down (28040, 20040, 20020).
//
// Most of them sign a move of a midline once: walking back over the bars of the
// current move, they find a code of their own and then leave the code as it is.
#include "rules/daily/d3/qemt_rules.h"

namespace tilm {

using namespace qemt;

namespace {

// End tests of the walk back: the midline of column `col` fell, or rose, into bar i.
struct FellInto {
    const CalcContext &x;
    int col;
    bool operator()(int i) const { return x.Int(i, col) < x.Int(i - 1, col); }
};
struct RoseInto {
    const CalcContext &x;
    int col;
    bool operator()(int i) const { return x.Int(i, col) > x.Int(i - 1, col); }
};

constexpr int kM9 = 6, kM26 = 7;

}  // namespace

// The same test as the fifth call, made first.
int32_t QemtRuleFirst(RuleScope &s, CalcContext &x, const int K)
{
    x.ASB12 = QemtRule19020(s, x, K);
    return x.ASB12;
}

// The midpoint of the 9- and 26-bar midlines crosses the 52-bar midline of the
// same bar: up (19020) or down (29010).
int32_t QemtRule19020(RuleScope &, CalcContext &x, const int K)
{
    const double half = (static_cast<double>(x.AS6) + x.AS7) / 2;
    const double half1 = (static_cast<double>(x.AL6) + x.AL7) / 2;
    const int32_t m52 = M52(x, K), m52b = M52(x, K - 1);
    if (m52b > half1 && half >= m52)
        x.ASB12 = 19020;
    else if (half1 > m52b && m52 >= half)
        x.ASB12 = 29010;
    return x.ASB12;
}

// A rising 9-bar midline still below the 26-bar one and both bounds of the
// cloud of 26 bars back, once per rise: 19010, or 18500 after an old window
// high and a recent low of 20 % to 40 % of it.
int32_t QemtRule18500(RuleScope &, CalcContext &x, const int K)
{
    const Cloud c26 = CloudOf(x, K - 26);
    const int32_t m9 = M9(x, K);
    if (!(m9 < c26.a && m9 < c26.b && m9 > M9(x, K - 1) && m9 < M26(x, K)))
        return x.ASB12;
    if (SignedThisMove(x, K, FellInto{x, kM9}, {19010, 18500}))
        return x.ASB12;
    x.ASB12 = 19010;
    if (x.AXKE > 104 && x.AKKE < 26 && x.AK > x.AX * 0.2 && x.AX * 0.4 > x.AK)
        x.ASB12 = 18500;
    return x.ASB12;
}

// The 26-bar midline turns up: the first rise after a fall, flat bars between
// allowed (a rise before it on the way back means it was rising already).
int32_t QemtRule19030(RuleScope &, CalcContext &x, const int K)
{
    if (!(M26(x, K) > M26(x, K - 1)))
        return x.ASB12;
    if (!SignedThisMove(x, K, FellInto{x, kM26}, {19030}, RoseInto{x, kM26}))
        x.ASB12 = 19030;
    return x.ASB12;
}

// With the 52-bar midline the upper bound of the cloud of 26 bars back, a white
// candle closing above the midpoint bound and below that bar's open, once per
// stretch without a fall of the 26-bar midline.
int32_t QemtRule19040(RuleScope &, CalcContext &x, const int K)
{
    const Cloud c26 = CloudOf(x, K - 26);
    if (c26.b > c26.midAB && x.close(K) > c26.a && x.close(K) < x.open(K - 26) && x.open(K) < x.close(K)
        && !SignedThisMove(x, K, FellInto{x, kM26}, {19040}))
        x.ASB12 = 19040;
    return x.ASB12;
}

// The 26-bar midline falls while the close is under the unrounded midpoint of
// 26 bars back, once per fall: 28020, or 26010 when the window high is recent,
// newer than the low, and more than three times it.
int32_t QemtRule26010(RuleScope &, CalcContext &x, const int K)
{
    if (!(M26(x, K) < M26(x, K - 1) && MidAB(x, K - 26) > x.close(K)))
        return x.ASB12;
    if (SignedThisMove(x, K, RoseInto{x, kM26}, {28020, 26010}))
        return x.ASB12;
    x.ASB12 = 28020;
    // In 64 bits: three times a window low never set (no valid bar) exceeds 32.
    if (x.AXKE < 26 && int64_t{x.AX} > 3 * int64_t{x.AK} && x.AXKE < x.AKKE)
        x.ASB12 = 26010;
    return x.ASB12;
}

// The 26-bar midline falls while the close is above the unrounded midpoint of
// 26 bars back, once per fall.
int32_t QemtRule28050(RuleScope &, CalcContext &x, const int K)
{
    if (M26(x, K) < M26(x, K - 1) && x.close(K) > MidAB(x, K - 26)
        && !SignedThisMove(x, K, RoseInto{x, kM26}, {28050}))
        x.ASB12 = 28050;
    return x.ASB12;
}

namespace {

// With the midpoint the upper bound of the cloud of 26 bars back, a candle
// closing below that bound and above that bar's open, once per stretch without
// a fall of the 26-bar midline: 28060 for a white or unchanged candle, 28010
// for a black one.
int32_t UnderMidpointBound(CalcContext &x, const int K, bool black, int32_t ownCode)
{
    const Cloud c26 = CloudOf(x, K - 26);
    const bool candle = black ? x.close(K) < x.open(K) : x.close(K) >= x.open(K);
    if (c26.midAB > c26.b && x.close(K) < c26.a && x.close(K) > x.open(K - 26) && candle
        && !SignedThisMove(x, K, FellInto{x, kM26}, {ownCode}))
        x.ASB12 = ownCode;
    return x.ASB12;
}

}  // namespace

int32_t QemtRule28060(RuleScope &, CalcContext &x, const int K) { return UnderMidpointBound(x, K, false, 28060); }
int32_t QemtRule28010(RuleScope &, CalcContext &x, const int K) { return UnderMidpointBound(x, K, true, 28010); }

// The 9-bar midline turns down above the 26-bar one, once per fall: 28040
// while it is below twice its value of 26 bars back, else 20040 on a white
// candle and 20020 on any other.
int32_t QemtRule20020(RuleScope &, CalcContext &x, const int K)
{
    const int32_t m9 = M9(x, K);
    if (!(m9 < M9(x, K - 1) && M26(x, K) < m9))
        return x.ASB12;
    if (SignedThisMove(x, K, RoseInto{x, kM9}, {28040, 20020, 20040}))
        return x.ASB12;
    if (m9 < 2 * int64_t{M9(x, K - 26)})
        x.ASB12 = 28040;
    else
        x.ASB12 = x.AS4 > x.AS1 ? 20040 : 20020;
    return x.ASB12;
}

}  // namespace tilm
