#pragma once
// A bar K of the daily set D3 set by hand: prices, midlines and codes of bar K
// and the bars before it, the rule variables taken from them as the per-bar
// step takes them, and tables of cases for one rule.
#include "core/calc_context.h"
#include "core/program_state.h"
#include "rules/common/bar_steps.h"
#include "rules/daily/d3/qemt_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace tilm::testing {

// Tells which rules of a chain were called on the bar.
struct CallLog final : RuleObserver {
    std::vector<std::string> calls;
    void ruleCalled(const char *rule, int32_t, int32_t) override { calls.emplace_back(rule); }
};

struct QemtBench {
    static constexpr int K = 200;
    ProgramState view;
    CalcContext x;

    // Every bar 1 .. K a one-price bar of 1,000 with midlines of 1,000; a
    // window whose high and low are bar K's.
    QemtBench()
    {
        x.bars.resize(K + kBarTableSlack);
        x.BarCount = K;
        x.CurBar = K;
        for (int j = 1; j <= K; ++j) {
            candle(j, 1000, 1000, 1000, 1000);
            midlines(j, 1000, 1000, 1000);
        }
        x.AX = x.AK = 1000;
        view.registered.StockCount = 10;  // entries 8 to 10 are the index entries
        x.CurStockIdx = 1;
    }
    void candle(int j, int32_t open, int32_t high, int32_t low, int32_t close)
    {
        x.IntRef(j, 1) = open;
        x.IntRef(j, 2) = high;
        x.IntRef(j, 3) = low;
        x.IntRef(j, 4) = close;
    }
    // A bar of one price from open to close (high and low the body's ends).
    void body(int j, int32_t open, int32_t close)
    {
        candle(j, open, std::max(open, close), std::min(open, close), close);
    }
    void midlines(int j, int32_t m9, int32_t m26, int32_t m52)
    {
        x.IntRef(j, 6) = m9;
        x.IntRef(j, 7) = m26;
        x.IntRef(j, 5) = m52;
    }
    void m9(int j, int32_t v) { x.IntRef(j, 6) = v; }
    void m26(int j, int32_t v) { x.IntRef(j, 7) = v; }
    void m52(int j, int32_t v) { x.IntRef(j, 5) = v; }
    void code(int j, int32_t c) { x.IntRef(j, 12) = c; }
    void macd(int j, double macd, double signal)
    {
        x.IndRef(j, 10) = macd;
        x.IndRef(j, 11) = signal;
    }

    // Runs `rule` on bar K holding `incoming`, with the rule variables of bars
    // K to K-3 taken from the tables.
    int32_t call(RuleFn rule, int32_t incoming)
    {
        SetBarRuleVariables(x, K);
        x.IntRef(K, 12) = incoming;
        RuleScope s{view, x, K};
        return CallRule(rule, s);
    }
};

// The code bar K holds when a rule is called: the trend class 9 (the chain
// starts with 0 or 9), which a rule that sets nothing returns.
inline constexpr int32_t kIncoming = 9;

struct QemtCase {
    const char *what;
    std::function<void(QemtBench &)> change;
    int32_t expected;
};

// Every case on a fresh bench: the table's base, then the case's change; the
// rule must return the expected code and leave it in ASB12.
inline void CheckQemtRule(RuleFn rule, const std::function<void(QemtBench &)> &base,
                          std::initializer_list<QemtCase> cases)
{
    for (const QemtCase &c : cases) {
        QemtBench b;
        base(b);
        c.change(b);
        EXPECT_EQ(b.call(rule, kIncoming), c.expected) << c.what;
        EXPECT_EQ(b.x.ASB12, c.expected) << c.what;
    }
}

inline void Unchanged(QemtBench &) {}

}  // namespace tilm::testing
