#pragma once
// A bench for D2's rules and steps on values set by hand: 300 bars of 1,000
// (open, high, low, close, sideways line and the three averages), bar K = 200
// current, the exchange's price limits, and a registered list of 10 entries
// with stock 1 loaded. Tables of cases start from a base and change one thing
// per case.
#include "core/calc_context.h"
#include "core/program_state.h"
#include "rules/common/rule_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace tilm::days::testing {

inline constexpr int K = 200;
// The trend class a rule of the chain is handed when no rule before it acted.
inline constexpr int32_t kIncoming = 9;

struct DaysBench {
    ProgramState view;
    CalcContext x;

    DaysBench()
    {
        static constexpr int32_t kBands[][2] = {
            {100, 30},    {200, 50},    {500, 80},     {700, 100},    {1000, 150},  {1500, 300},
            {2000, 400},  {3000, 500},  {5000, 700},   {7000, 1000},  {10000, 1500}, {15000, 3000},
            {20000, 4000}, {30000, 5000}, {50000, 7000}, {70000, 10000},
        };
        auto &t = view.limits.PriceLimitTable;
        t[1] = {0, 0, 30};
        int r = 2;
        for (const auto &band : kBands)
            t[r++] = {0, band[0], band[1]};
        view.registered.StockCount = 10;
        view.registered.StockBT.assign(11, 1);
        view.barKind.CalcMode = 2;
        x.CurStockIdx = 1;
        x.bars.resize(300 + kBarTableSlack);
        x.BarCount = 300;
        x.CurBar = K;
        for (int j = 1; j <= 300; ++j) {
            bar(j, 1000, 1000, 1000, 1000);
            averages(j, 1000, 1000, 1000);
            x.IntRef(j, 8) = 1000;
        }
        for (int back = 0; back <= 3; ++back)
            candle(back, 1000, 1000, 1000, 1000);
    }

    RuleScope scope() { return RuleScope{view, x, K}; }
    int32_t width(int32_t price) { return scope().width(price); }

    // Bar j as (open, high, low, close).
    void bar(int j, int32_t open, int32_t high, int32_t low, int32_t close)
    {
        x.IntRef(j, 1) = open;
        x.IntRef(j, 2) = high;
        x.IntRef(j, 3) = low;
        x.IntRef(j, 4) = close;
    }
    // Bar K - back as (open, high, low, close); for back 0 to 3 also its rule
    // variables and body top and bottom, as the driver sets them.
    void candle(int back, int32_t open, int32_t high, int32_t low, int32_t close)
    {
        bar(K - back, open, high, low, close);
        if (back < 0 || back > 3)
            return;
        int32_t *vars[4][6] = {{&x.AS1, &x.AS2, &x.AS3, &x.AS4, &x.ASH, &x.ASL},
                               {&x.AL1, &x.AL2, &x.AL3, &x.AL4, &x.ALH, &x.ALL},
                               {&x.AM1, &x.AM2, &x.AM3, &x.AM4, &x.AMH, &x.AML},
                               {&x.AN1, &x.AN2, &x.AN3, &x.AN4, &x.ANH, &x.ANL}};
        const int32_t values[6] = {open, high, low, close, std::max(open, close), std::min(open, close)};
        for (int i = 0; i < 6; ++i)
            *vars[back][i] = values[i];
    }
    // MA9, MA26 and MA52 of bar j.
    void averages(int j, int32_t ma9, int32_t ma26, int32_t ma52)
    {
        x.IntRef(j, 6) = ma9;
        x.IntRef(j, 7) = ma26;
        x.IntRef(j, 5) = ma52;
    }
    void line(int j, int32_t value) { x.IntRef(j, 8) = value; }
    void code(int j, int32_t value) { x.IntRef(j, 12) = value; }

    // Runs `rule` with column 12 of bar K := incoming and returns its result.
    int32_t call(int32_t (*rule)(RuleScope &), int32_t incoming = kIncoming)
    {
        x.IntRef(K, 12) = incoming;
        RuleScope s = scope();
        return rule(s);
    }
};

using BenchSetup = std::function<void(DaysBench &)>;

struct DaysCase {
    const char *what;
    BenchSetup change;
    int32_t expected;
};

// Runs every case on a fresh bench (base, then the case's change), checking
// the code the rule returns and the one it leaves in ASB12.
inline void CheckDaysRule(int32_t (*rule)(RuleScope &), const BenchSetup &base, std::initializer_list<DaysCase> cases,
                          int32_t incoming = kIncoming)
{
    for (const DaysCase &c : cases) {
        DaysBench b;
        base(b);
        c.change(b);
        EXPECT_EQ(b.call(rule, incoming), c.expected) << c.what;
        EXPECT_EQ(b.x.ASB12, c.expected) << c.what;
    }
}

inline void Unchanged(DaysBench &) {}

}  // namespace tilm::days::testing
