#pragma once
// Test fixtures of the weekly rule set: a context filled with a bar series and
// evaluated bar by bar as the calculation driver does, a price-limit table, and
// a generator of varied series (limit moves, one-price bars, bars without
// trades, spikes) for property tests.
#include "core/program_state.h"
#include "rules/weekly/vosk_scope.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tilm::test {

struct Bar {
    int32_t open = 0, high = 0, low = 0, close = 0, line = 0;
    double volume = 0;
};

// The exchange's bands: up to 100 yen 30, 200 yen 50, 500 yen 80, 700 yen 100, ...
void FillPriceLimits(PriceLimits &limits);

// A registered list of 10 entries (8 stocks, two index series, the all-stock
// average), the price limits above, and stock 1 loaded.
void SetUpView(ProgramState &view, CalcContext &x);

// Tables of n bars with the driver's slack, every cell 0; BarCount := n.
void SizeTables(CalcContext &x, int n);
void SetBar(CalcContext &x, int j, const Bar &b);
// The same bar on rows from..to.
void SetBars(CalcContext &x, int from, int to, const Bar &b);

// VoskSubCalBar (or MonthSubCalBar) for K = from .. BarCount in order.
void RunBars(const ProgramState &view, CalcContext &x, int from = 105, bool monthly = false);

// Fills rows 1..n with a varied series drawn from `seed` (MACD in indicator
// columns 10 and 11, RSI in column 1, breadth counts in value3 and value4).
void FillGeneratedSeries(CalcContext &x, const PriceLimits &limits, int n, uint32_t seed);

// A context of 300 empty bars with bar K = 200 current and the view of
// SetUpView, for calling a helper or a rule on values set by hand.
struct RuleBench {
    static constexpr int K = 200;
    ProgramState view;
    CalcContext x;

    RuleBench();
    RuleScope scope() { return RuleScope{view, x, K}; }
    // Column c of BarInts on bars K, K-1, K-2, ... in the order given.
    void setBack(int c, std::initializer_list<int32_t> values);
    // The bar j as (open, high, low, close).
    void setCandle(int j, int32_t open, int32_t high, int32_t low, int32_t close);
    // Runs `rule` with sign(K) := incoming and returns its result.
    int32_t call(RuleFn rule, int32_t incoming = 0);
};

// Every column of rows 0..BarCount, for comparing two computations.
std::vector<double> TableSnapshot(const CalcContext &x);

}  // namespace tilm::test
