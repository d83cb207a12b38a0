#pragma once
// The run scores of the sideways line and the limit-day counters that the
// weekly, monthly and daily per-bar steps call for bar K = s.K.
#include "rules/common/rule_scope.h"

namespace tilm {

// How far the sideways line has stepped down into bar K, looking back at most
// maxBars bars from line value a: sets LCN, KKE and stores them in ind(K, 15), ind(K, 16).
void FallRunScore(RuleScope &s, int32_t a, int maxBars);
// The rise-run mirror: sets LCN2, KKE2 and stores them in ind(K, 17), ind(K, 18).
void RiseRunScore(RuleScope &s, int32_t a, int maxBars);
// The same walks passing a run of equal lines in one step: lineRunStart[j] is
// the first bar of the run of equal sideways lines that bar j belongs to, for
// every bar the walk may reach (nullptr: bar by bar). The walk stops once the
// score passes scoreLimit (20 for the weekly and D1/D3 scores, 10 for D2's).
void FallRunScore(RuleScope &s, int32_t a, int maxBars, const int32_t *lineRunStart, int32_t scoreLimit = 20);
void RiseRunScore(RuleScope &s, int32_t a, int maxBars, const int32_t *lineRunStart, int32_t scoreLimit = 20);

// Bar j against the close of bar j-1: a limit-down bar when its low is a full
// limit width below that close, or it is a one-price bar more than 10 % below it;
// a limit-up bar when its high is a full width above, or it is a one-price bar
// that closed more than 10 % above.
bool IsLimitDownBar(const RuleScope &s, int j);
bool IsLimitUpBar(const RuleScope &s, int j);
// Both at once, looking the limit width of bar j-1's close up once.
struct LimitBarFlags {
    bool down = false, up = false;
};
LimitBarFlags LimitFlagsOfBar(const RuleScope &s, int j);

// Age of the newest limit-down bar from bar K back to the window high (AXKE);
// kNoLimitDay for none, or when that bar's low is 0.
int32_t BarsSinceLimitDown(const RuleScope &s);
// Age of the newest limit-up bar from bar K back to the window low (AKKE);
// kNoLimitDay for none, or when that bar's low is 0.
int32_t BarsSinceLimitUp(const RuleScope &s);

}  // namespace tilm
