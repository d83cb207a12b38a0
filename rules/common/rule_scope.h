#pragma once
// What a rule of any set sees while it evaluates bar K: the context it writes
// (bar tables and rule variables) and the read-only rest of the program.
#include "core/calc_context.h"
#include "core/price_limits.h"
#include "core/program_state.h"

#include <cstdint>
#include <limits>

namespace tilm {

// The limit-day counters' "no such bar" (the largest real age is 129).
inline constexpr int32_t kNoLimitDay = 131;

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

}  // namespace tilm
