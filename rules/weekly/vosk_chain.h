#pragma once
// The second half of the weekly and monthly per-bar step: the trend class, the
// index-entry checks, the sign chain (pre-rules, limit-day group or main chain)
// and the final buy filter. The chains are tables, one entry per call, in the
// order the rules run.
#include "rules/common/sign_chain.h"
#include "rules/weekly/vosk_scope.h"

#include <span>

namespace tilm {

using ChainEntry = SignChainEntry;

std::span<const ChainEntry> PreRules();
std::span<const ChainEntry> LimitDayGroup();
// The weekly main chain (126 calls); the monthly one is the same without its first call.
std::span<const ChainEntry> WeeklyMainChain();
std::span<const ChainEntry> MonthlyMainChain();

// The trend class 0, 1, 6 or 9 from MA9 against MA26 on bars K and K-1
// (AS6, AS7, AL6, AL7) and the previous bar's sign AL12.
int32_t TrendClass(const CalcContext &x);

// For an index entry, the breadth and RSI codes written over sign(K).
void IndexEntryChecks(RuleScope &s);

// Bar K-1 or K-2 a one-price bar, and bar K-1 or K-2 closed a full limit width
// away from the close before it.
bool LimitDayTest(const RuleScope &s);

// Calls the entries in order while sign(K) is below kChainGate, storing each
// result into sign(K) at once.
void RunChain(RuleScope &s, std::span<const ChainEntry> chain);

// ASB12 := sign(K), restricted by RestrictBuySign while RestrictOn is on.
int32_t FinalBuyFilter(RuleScope &s, CalcContext &x, int K);

// Steps after the trend class of a bar that reaches the chain: index-entry
// checks, pre-rules, then the limit-day group, or the main chain and the final
// buy filter (not in the edition "VoskZ").
void RunSignChain(RuleScope &s, std::span<const ChainEntry> mainChain);

}  // namespace tilm
