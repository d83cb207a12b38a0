#include "rules/weekly/vosk_helpers.h"

#include <algorithm>

namespace tilm {

int32_t BarsOnSidewaysLine(const RuleScope &s)
{
    const CalcContext &x = s.x;
    const int K = s.K;
    for (int i = 1; K - i >= 1; ++i) {
        if (x.line(K - i) != x.line(K))
            return i;
    }
    return K;
}

void FallRunScore(RuleScope &s, int32_t a, int maxBars)
{
    CalcContext &x = s.x;
    const int K = s.K;
    x.LCN = 0;
    x.KKE = 0;
    const int lo = std::max(K - maxBars, 1);
    int32_t v = a;
    for (int j = K - 1; j >= lo; --j) {
        if (v <= 1)
            break;
        const int32_t e = x.line(j);
        if (e > v) {
            x.LCN += TruncToInt32(10.5 - static_cast<double>(10 * int64_t{v}) / e);
            x.KKE = K - j;
            v = e;
            if (x.LCN > 20)
                break;
        } else if (e < v) {
            break;
        }
    }
    x.IndRef(K, 15) = x.LCN;
    x.IndRef(K, 16) = x.KKE;
}

void RiseRunScore(RuleScope &s, int32_t a, int maxBars)
{
    CalcContext &x = s.x;
    const int K = s.K;
    x.LCN2 = 0;
    x.KKE2 = 0;
    const int lo = std::max(K - maxBars, 1);
    int32_t v = a;
    for (int j = K - 1; j >= lo; --j) {
        if (v <= 1)
            break;
        const int32_t e = x.line(j);
        if (0 < e && e < v) {
            x.LCN2 += TruncToInt32(static_cast<double>(10 * int64_t{v}) / e - 10);
            x.KKE2 = K - j;
            v = e;
            if (x.LCN2 > 20)
                break;
        } else if (e <= 0 || e > v) {
            break;
        }
    }
    x.IndRef(K, 17) = x.LCN2;
    x.IndRef(K, 18) = x.KKE2;
}

bool ShavenCandleScan(const RuleScope &s, int n)
{
    const CalcContext &x = s.x;
    for (int j = s.K; j >= s.K - n; --j) {
        const int32_t o = x.open(j), h = x.high(j), l = x.low(j), c = x.close(j);
        if (c > o) {
            if (h == c || o == l)
                return true;
        } else if (h == o || c == l || c == o) {
            return true;
        }
    }
    return false;
}

int32_t BarsSinceLimitDown(const RuleScope &s)
{
    const CalcContext &x = s.x;
    for (int i = 0; i <= x.AXKE; ++i) {
        const int j = s.K - i;
        const int32_t p = x.close(j - 1);
        const bool onePrice = x.low(j) == x.high(j);
        if (s.limitBelow(x.low(j), p) || (onePrice && p > x.high(j) * 1.1))
            return x.low(j) > 0 ? i : kNoLimitDay;
    }
    return kNoLimitDay;
}

int32_t BarsSinceLimitUp(const RuleScope &s)
{
    const CalcContext &x = s.x;
    for (int i = 0; i <= x.AKKE; ++i) {
        const int j = s.K - i;
        const int32_t p = x.close(j - 1);
        const bool onePrice = x.high(j) == x.low(j);
        if (s.limitAbove(x.high(j), p) || (onePrice && x.close(j) > p * 1.1))
            return x.low(j) > 0 ? i : kNoLimitDay;
    }
    return kNoLimitDay;
}

int32_t RestrictBuySign(RuleScope &s)
{
    CalcContext &x = s.x;
    const int K = s.K;
    if (x.ASB12 <= 10000 || x.ASB12 >= kRestrictedBuy)
        return x.ASB12;

    // A fall run that starts at (or near) the line high.
    const int32_t L = x.line(K - x.KKE);
    if (L == x.AXO || L > 0.9 * x.AXO) {
        if (x.LCN < 4 || (x.LCN < 5 && x.KKE < 12))
            x.ASB12 = kRestrictedBuy;
    }

    // A steep rise from the window low.
    if (x.AX > 1000 && int64_t{x.AX} > 5 * int64_t{x.AK} && x.AXKE < 19 && x.AKKE > 19)
        x.ASB12 = kRestrictedBuy;

    // A recent limit-down bar.
    if (x.STK < kNoLimitDay && x.LCN > 0) {
        const int s0 = x.STK;
        if (x.close(K - s0) == x.open(K - s0) && x.sign(K - s0) == 6 && s0 < 32)
            x.ASB12 = kRestrictedBuy;
        else if (x.ind(K - s0, 15) + 2 >= x.ind(K, 15) && s0 < x.KKE)
            x.ASB12 = kRestrictedBuy;
        else if (s0 < 11)
            x.ASB12 = kRestrictedBuy;
    }
    return x.ASB12;
}

}  // namespace tilm
