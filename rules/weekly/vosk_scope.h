#pragma once
// What a weekly or monthly rule sees while it evaluates bar K: the context it
// writes (bar tables and rule variables) and the read-only rest of the program.
#include "rules/common/rule_scope.h"

#include <cstdint>
#include <limits>

namespace tilm {

// A code of this value or more is final for the chain: no later rule runs.
inline constexpr int32_t kChainGate = 1000;
// The restricted buy code the final buy filter may give a buy code.
inline constexpr int32_t kRestrictedBuy = 19900;
// Bars of the window once K reaches it, and the bars the scan looks back.
inline constexpr int kWindowBars = 130;
inline constexpr int kScanBars = 129;

// Ratio tests: a zero divisor makes the comparison not hold.
inline bool RatioAbove(double num, double den, double bound) { return den != 0 && num / den > bound; }
inline bool RatioAtLeast(double num, double den, double bound) { return den != 0 && num / den >= bound; }
inline bool RatioBelow(double num, double den, double bound) { return den != 0 && num / den < bound; }

}  // namespace tilm
