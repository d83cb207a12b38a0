#pragma once
// What a weekly or monthly rule sees while it evaluates bar K: the context it
// writes (bar tables and rule variables) and the read-only rest of the program.
#include "core/calc_context.h"
#include "core/price_limits.h"
#include "core/program_state.h"

#include <cstdint>
#include <limits>

namespace tilm {

// A code of this value or more is final for the chain: no later rule runs.
inline constexpr int32_t kChainGate = 1000;
// The limit-day counters' "no such bar" (the largest real age is 129).
inline constexpr int32_t kNoLimitDay = 131;
// The restricted buy code the final buy filter may give a buy code.
inline constexpr int32_t kRestrictedBuy = 19900;
// Bars of the window once K reaches it, and the bars the scan looks back.
inline constexpr int kWindowBars = 130;
inline constexpr int kScanBars = 129;

struct RuleScope {
    const ProgramState &view;
    CalcContext &x;
    const int K;

    int32_t width(int32_t price) const { return PriceLimitWidth(view.limits, price); }
    // price >= from + width(from): a full limit width above `from` (or more).
    bool limitAbove(int32_t price, int32_t from) const
    {
        return int64_t{price} >= int64_t{from} + width(from);
    }
    // price <= from - width(from): a full limit width below `from` (or more).
    bool limitBelow(int32_t price, int32_t from) const
    {
        return int64_t{price} <= int64_t{from} - width(from);
    }
};

// A rule: starts from the code sign(K), returns the code it ends with.
using VoskRuleFn = int32_t (*)(RuleScope &);

// Ratio tests: a zero divisor makes the comparison not hold.
inline bool RatioAbove(double num, double den, double bound) { return den != 0 && num / den > bound; }
inline bool RatioAtLeast(double num, double den, double bound) { return den != 0 && num / den >= bound; }
inline bool RatioBelow(double num, double den, double bound) { return den != 0 && num / den < bound; }

// Truncation toward zero into a 32-bit integer, saturating instead of overflowing.
inline int32_t TruncToInt32(double v)
{
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    if (!(v > lo))
        return std::numeric_limits<int32_t>::min();
    if (!(v < hi))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// The row `row` (bar K minus ages, some read from stored columns), computed in
// 64 bits; a row outside int range becomes -1, which reads 0.
inline int RowBack(int64_t row)
{
    return (row < 0 || row > std::numeric_limits<int>::max()) ? -1 : static_cast<int>(row);
}

}  // namespace tilm
