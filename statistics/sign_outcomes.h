#pragma once
// How far the bars after each signal of one sign code went, for the targets of
// 5 % and 10 % to 100 % up (buy side) and down (sell side) of the next open:
// how many signalCount reached each target and after how many bars in all.
#include <array>
#include <cstdint>

namespace tilm {

struct CalcContext;

// Target rows: 0 for 5 %, r for r x 10 % (1..10).
constexpr int kOutcomeTargets = 11;
// The bars looked at after a signal.
constexpr int kOutcomeBars = 123;

struct SignOutcomes {
    int64_t signalCount = 0;
    std::array<int64_t, kOutcomeTargets> buyHits{}, buyBars{}, sellHits{}, sellBars{};
};

// Whether bar i of the loaded rows is a signal of `sign` worth following: a low of
// at least 300, a volume of at least 1000 and a next open strictly within 15 % of
// the close (compared in whole numbers).
bool IsOutcomeSignal(const CalcContext &ctx, int i, int32_t sign);

// Whether a high reaches buy target r of the entry price, or a low sell target r
// (integer comparisons: a high of 1650 reaches 10 % over 1500).
bool ReachesBuyTarget(int64_t high, int64_t entry, int r);
bool ReachesSellTarget(int64_t low, int64_t entry, int r);

// Adds the outcomes of every signal of `sign` in rows 1..lastBar - 124. Each
// side is one walk over the 123 bars: the targets rise (or fall) with their row,
// so the first bar to reach a target is the first whose running highest high
// (lowest low) reaches it.
void AddSignOutcomes(const CalcContext &ctx, int lastBar, int32_t sign, SignOutcomes &out);

}  // namespace tilm
