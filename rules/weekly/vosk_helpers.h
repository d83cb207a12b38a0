#pragma once
// Small routines of the weekly rule set that the per-bar driver and a few rules
// call: run scores of the sideways line, bars since a limit-down or limit-up bar,
// the shaven-candle scan, the run of bars on one sideways line and the buy
// restriction of the final buy filter. All work on bar K = s.K.
#include "rules/weekly/vosk_scope.h"

namespace tilm {

// Bars, bar K included, in the run of equal sideways lines that ends at bar K;
// never looks below bar 1 (K when every bar from K to 1 has the same line).
int32_t BarsOnSidewaysLine(const RuleScope &s);

// How far the sideways line has stepped down into bar K, looking back at most
// maxBars bars from line value a: sets LCN, KKE and stores them in ind(K, 15), ind(K, 16).
void FallRunScore(RuleScope &s, int32_t a, int maxBars);
// The rise-run mirror: sets LCN2, KKE2 and stores them in ind(K, 17), ind(K, 18).
void RiseRunScore(RuleScope &s, int32_t a, int maxBars);

// True when one of bars K .. K-n is a shaven candle or a doji.
bool ShavenCandleScan(const RuleScope &s, int n);

// Age of the newest limit-down bar from bar K back to the window high (AXKE);
// kNoLimitDay for none, or when that bar's low is 0.
int32_t BarsSinceLimitDown(const RuleScope &s);
// Age of the newest limit-up bar from bar K back to the window low (AKKE);
// kNoLimitDay for none, or when that bar's low is 0.
int32_t BarsSinceLimitUp(const RuleScope &s);

// Turns the buy code in ASB12 (10001 .. 19899) into kRestrictedBuy after a
// short fall from the line high, a steep rise or a recent limit-down bar;
// returns ASB12.
int32_t RestrictBuySign(RuleScope &s);

}  // namespace tilm
