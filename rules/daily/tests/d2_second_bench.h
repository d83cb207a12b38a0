#pragma once
// A bar K of a D2 context set by hand for calling one rule: candles, lines,
// averages and codes written into the bar tables (and, for bars K to K-3, into
// the rule variables as the driver sets them), and tables of cases that each
// change one thing of a base state and name the code the rule must return.
#include "core/calc_context.h"
#include "core/program_state.h"
#include "rules/common/rule_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace tilm::days_testing {

inline constexpr int K = 200;

// The code bar K holds when the rule is called, unless a case says otherwise:
// the trend class 9, as the chain hands it over when no earlier rule acted.
inline constexpr int32_t kTrend = 9;

using Rule = RuleFn;

struct DaysBench {
    ProgramState view;
    CalcContext x;

    DaysBench()
    {
        x.bars.resize(300 + kBarTableSlack);
        x.BarCount = 300;
        x.CurBar = K;
        x.CurStockIdx = 1;
        view.registered.StockCount = 4;
        view.registered.StockBT.assign(5, 1);
        // The bands up to 3,000 yen: below 100 a width of 30, then 50, 80, 100, 150, 300, 400, 500.
        static constexpr int32_t kBands[][2] = {{100, 30},  {200, 50},   {500, 80},   {700, 100},
                                                {1000, 150}, {1500, 300}, {2000, 400}, {3000, 500}};
        auto &t = view.limits.PriceLimitTable;
        t[1] = {0, 0, 30};
        int r = 2;
        for (const auto &band : kBands)
            t[r++] = {0, band[0], band[1]};
    }

    // Bar K - back as (open, high, low, close); for back 0 to 3 also AS1..AS4,
    // AL1..AL4, AM1..AM4 or AN1..AN4.
    void candle(int back, int32_t open, int32_t high, int32_t low, int32_t close)
    {
        const int j = K - back;
        x.IntRef(j, 1) = open;
        x.IntRef(j, 2) = high;
        x.IntRef(j, 3) = low;
        x.IntRef(j, 4) = close;
        int32_t *vars[4][4] = {{&x.AS1, &x.AS2, &x.AS3, &x.AS4},
                               {&x.AL1, &x.AL2, &x.AL3, &x.AL4},
                               {&x.AM1, &x.AM2, &x.AM3, &x.AM4},
                               {&x.AN1, &x.AN2, &x.AN3, &x.AN4}};
        if (back < 0 || back > 3)
            return;
        *vars[back][0] = open;
        *vars[back][1] = high;
        *vars[back][2] = low;
        *vars[back][3] = close;
    }
    // A candle without shadows.
    void body(int back, int32_t open, int32_t close)
    {
        candle(back, open, std::max(open, close), std::min(open, close), close);
    }
    // A one-price bar.
    void flat(int back, int32_t price) { candle(back, price, price, price, price); }

    // The sideways line of bar K - back (and AS8, AL8 for bars K and K-1).
    void line(int back, int32_t v)
    {
        x.IntRef(K - back, 8) = v;
        if (back == 0)
            x.AS8 = v;
        if (back == 1)
            x.AL8 = v;
    }
    // The 9- and 26-bar averages of bar K - back (and AS7 for bar K).
    void averages(int back, int32_t ma9, int32_t ma26)
    {
        x.IntRef(K - back, 6) = ma9;
        x.IntRef(K - back, 7) = ma26;
        if (back == 0)
            x.AS7 = ma26;
    }
    void code(int back, int32_t c) { x.IntRef(K - back, 12) = c; }
    void roc12(double v) { x.IndRef(K, 14) = v; }

    // Calls `rule` with code[K] := incoming and ASB12 := asb12; by default the
    // same, as the chain calls it (CallRule).
    int32_t call(Rule rule, int32_t incoming = kTrend) { return call(rule, incoming, incoming); }
    int32_t call(Rule rule, int32_t incoming, int32_t asb12)
    {
        x.IntRef(K, 12) = incoming;
        x.ASB12 = asb12;
        RuleScope s{view, x, K};
        return rule(s, x, K);
    }
};

using Setup = std::function<void(DaysBench &)>;

// A case whose incoming code is the table's.
inline constexpr int32_t kTableIncoming = -1;

struct Case {
    const char *what;
    Setup change;
    int32_t expected;
    int32_t incoming = kTableIncoming;
};

inline void Same(DaysBench &) {}

// What a rule leaves in ASB12: its result, or (a rule that decides on a copy)
// what ASB12 held before the call.
enum class Asb12 : uint8_t { Result, Kept };

// Every case on a fresh bench (base, then the case's change): the code returned
// and what is left in ASB12.
inline void CheckCases(Rule rule, const Setup &base, std::initializer_list<Case> cases, int32_t incoming = kTrend,
                       Asb12 asb12 = Asb12::Result)
{
    for (const Case &c : cases) {
        DaysBench b;
        base(b);
        c.change(b);
        const int32_t in = c.incoming == kTableIncoming ? incoming : c.incoming;
        EXPECT_EQ(b.call(rule, in), c.expected) << c.what;
        EXPECT_EQ(b.x.ASB12, asb12 == Asb12::Result ? c.expected : in) << c.what;
    }
}

}  // namespace tilm::days_testing
