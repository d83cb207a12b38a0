#pragma once
// Terms the D2 rules of the first group share. Prices, lines and codes compare
// as integers; a decimal factor makes the comparison one of doubles.
#include "core/helpers.h"
#include "rules/common/rule_scope.h"

#include <cstdint>

namespace tilm::days {

inline bool White(const CalcContext &x, int j) { return x.open(j) < x.close(j); }
inline bool Black(const CalcContext &x, int j) { return x.close(j) < x.open(j); }

// A close of bar j a full limit width above the close of bar j-1 (or more).
inline bool LimitUpClose(const RuleScope &s, int j) { return s.limitAbove(s.x.close(j), s.x.close(j - 1)); }

// The midpoint of MA26 and MA9 of bar K-26, rounded half away from zero.
inline int64_t MidpointOfAverages26Back(const CalcContext &x, int K)
{
    return RoundHalfAway((static_cast<double>(x.MA26(K - 26)) + x.MA9(K - 26)) / 2);
}

// The lower bound of a walk back over `bars` bars from bar K: bar K - bars, or
// bar 1 when that is negative.
inline int WalkBound(int K, int bars) { return K - bars < 0 ? 1 : K - bars; }

}  // namespace tilm::days
