/*
 * Three checks on bar K read the context: a count back along the sideways line, a scan for candles
 * missing a shadow, and the buy restriction. RestrictBuySign alone writes, and only ASB12, from
 * the window, line and limit-day values set earlier in the bar step.
 */
#include "rules/weekly/vosk_helpers.h"

namespace tilm {

int32_t BarsOnSidewaysLine(const RuleScope &s)
{
    const CalcContext &x = s.x;
    const int K = s.K;
    // Counts i back from 1 until the line changes: equal lines at K, K-1, K-2 and a different one
    // at K-3 give 3.
    for (int i = 1; K - i >= 1; ++i) {
        if (x.line(K - i) != x.line(K))
            return i;
    }
    return K;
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

int32_t RestrictBuySign(RuleScope &s)
{
    CalcContext &x = s.x;
    const int K = s.K;
    // Codes of 10000 or less and codes already at or above kRestrictedBuy come back unchanged.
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
