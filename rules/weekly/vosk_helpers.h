#pragma once
// Small routines of the weekly rule set that the per-bar driver and a few rules
// call: the shaven-candle scan, the run of bars on one sideways line and the buy
// restriction of the final buy filter. All work on bar K = s.K. The run scores
// and limit-day counters, shared with the daily sets, come with run_scores.h.
#include "rules/common/run_scores.h"
#include "rules/weekly/vosk_scope.h"

namespace tilm {

// Bars, bar K included, in the run of equal sideways lines that ends at bar K;
// never looks below bar 1 (K when every bar from K to 1 has the same line).
int32_t BarsOnSidewaysLine(const RuleScope &s);

// True when one of bars K .. K-n is a shaven candle or a doji.
bool ShavenCandleScan(const RuleScope &s, int n);

// Turns the buy code in ASB12 (10001 .. 19899) into kRestrictedBuy after a
// short fall from the line high, a steep rise or a recent limit-down bar;
// returns ASB12.
int32_t RestrictBuySign(RuleScope &s);

}  // namespace tilm
