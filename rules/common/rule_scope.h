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

// A rule of any set: evaluates bar K of x and returns the code it ends with.
// x and K are the scope's own context and bar, handed over apart so that the
// rule reads them directly; when the rule is called, x.ASB12 already holds the
// incoming code sign(K), so its body starts with its own first test.
using RuleFn = int32_t (*)(RuleScope &s, CalcContext &x, int K);

// Calls `rule` on the scope's bar as every chain does: the incoming code first.
// A rule is called only through here (or by a test bench that sets ASB12 to
// a code of its own choosing). `incoming` must be what sign(K) holds: a chain
// that has just stored it hands it over instead of reading the cell again.
inline int32_t CallRule(RuleFn rule, RuleScope &s, int32_t incoming)
{
    CalcContext &x = s.x;
    x.ASB12 = incoming;
    return rule(s, x, s.K);
}

inline int32_t CallRule(RuleFn rule, RuleScope &s) { return CallRule(rule, s, s.x.sign(s.K)); }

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

// Row K - Trunc(age) + offset for an age read from an indicator column; an age
// no bar could have gives a row outside the tables (which reads 0), never an
// overflow.
inline int AgedRow(int K, double age, int offset = 0)
{
    return RowBack(int64_t{K} - TruncToInt32(age) + offset);
}

// Row `from` - age - more for an age held in a rule variable or a stored
// column: a row outside the tables reads as a bar of zeros, never an overflow.
inline int RowBefore(int from, int64_t age, int more = 0)
{
    return RowBack(int64_t{from} - age - more);
}

}  // namespace tilm
