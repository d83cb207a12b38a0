#pragma once
// The parts of D2's per-bar step that its tests reach on their own: the set's
// run scores, its sign chain and its final buy filter.
#include "rules/common/rule_scope.h"
#include "rules/common/sign_chain.h"

#include <cstdint>
#include <span>

namespace tilm {

// D2 stops a run score once it passes 10 (the weekly walks stop past 20).
inline constexpr int32_t kDaysRunScoreLimit = 10;
// Bars the per-bar step hands its fall and rise run scores.
inline constexpr int kDaysFallBars = 20;
inline constexpr int kDaysRiseBars = 60;
// Chain calls run while column 12 of bar K is below this (but the ungated one).
inline constexpr int32_t kDaysGate = 100;
// The code the final buy filter gives a buy code it restricts.
inline constexpr int32_t kDaysRestrictedBuy = 19900;

// How far the sideways line has stepped down into bar K from `line`, walking
// back at most `bars` bars and stopping once the score passes 10: LCN, KKE,
// stored in indicator columns 15 and 16 of bar K.
void DaysFallRunScore(RuleScope &s, int32_t line, int bars);
// The rising mirror: LCN2, KKE2 into indicator columns 17 and 18.
void DaysRiseRunScore(RuleScope &s, int32_t line, int bars);

using DaysChainEntry = SignChainEntry;

// The forty calls of the chain in order.
std::span<const DaysChainEntry> DaysChain();

// Calls the chain on bar K, storing each result into column 12 at once.
void RunDaysChain(RuleScope &s);

// The last step: while the set's restriction is in force (RestrictOn off in
// CalcMode 2 and 3, on in 1 and below), a buy code 10001 .. 19899 becomes
// 19900 when the window or a recent limit-down bar says the rise is not yet
// to be trusted. Returns the code for column 12 of bar K.
int32_t DaysFinalBuyFilter(RuleScope &s, CalcContext &x, int K);

}  // namespace tilm
