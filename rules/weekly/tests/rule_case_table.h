#pragma once
// Tables of cases for one weekly rule on values set by hand: each table starts
// from a base state, each case changes one thing and names the code the rule
// must return (and leave in ASB12).
#include "rules/weekly/tests/weekly_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace tilm::test {

// The trend class the chain hands over when no earlier rule acted: what a rule
// returns when it sets nothing.
inline constexpr int32_t kIncomingTrend = 9;
inline constexpr int32_t kIncoming = kIncomingTrend;

using BenchSetup = std::function<void(RuleBench &)>;
using Setup = BenchSetup;

// A case may hand the rule its own incoming code (an interim value left by an
// earlier rule, say) instead of the table's.
inline constexpr int32_t kTableIncoming = -1;

struct RuleCase {
    const char *what;
    BenchSetup change;
    int32_t expected;
    int32_t incoming = kTableIncoming;
};

// Runs every case on a fresh bench (base, then the case's change) with the
// incoming code, checking the code returned and the one left in ASB12.
inline void CheckRuleCases(RuleFn rule, const BenchSetup &base, std::initializer_list<RuleCase> cases,
                           int32_t incoming = kIncomingTrend)
{
    for (const RuleCase &c : cases) {
        RuleBench b;
        base(b);
        c.change(b);
        EXPECT_EQ(b.call(rule, c.incoming == kTableIncoming ? incoming : c.incoming), c.expected) << c.what;
        EXPECT_EQ(b.x.ASB12, c.expected) << c.what;
    }
}

inline void CheckRule(RuleFn rule, const BenchSetup &base, std::initializer_list<RuleCase> cases)
{
    CheckRuleCases(rule, base, cases);
}

// A rising and a falling bar j of the same range.
inline void RisingBar(RuleBench &b, int j) { b.setCandle(j, 100, 112, 98, 110); }
inline void FallingBar(RuleBench &b, int j) { b.setCandle(j, 110, 112, 98, 100); }

// The sideways line of bar j.
inline void SetLine(RuleBench &b, int j, int32_t line) { b.x.IntRef(j, 8) = line; }

// Bar K - back as (open, high, low, close); for back 0 to 3 also the rule
// variables of that bar (AS1..AS4, AL1..AL4, AM1..AM4, AN1..AN4).
inline void Candle(RuleBench &b, int back, int32_t open, int32_t high, int32_t low, int32_t close)
{
    b.setCandle(RuleBench::K - back, open, high, low, close);
    CalcContext &x = b.x;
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

// A rising or falling bar K - back of no particular shape.
inline void White(RuleBench &b, int back) { Candle(b, back, 100, 112, 98, 110); }
inline void Black(RuleBench &b, int back) { Candle(b, back, 110, 112, 98, 100); }

// Bar j as (open, high, low, close), and for bars K to K-3 also the rule
// variables of that bar with its body top and bottom (ASH/ASL .. ANH/ANL).
inline void SetCandleAndVars(RuleBench &b, int j, int32_t open, int32_t high, int32_t low, int32_t close)
{
    const int back = RuleBench::K - j;
    Candle(b, back, open, high, low, close);
    CalcContext &x = b.x;
    int32_t *bodies[4][2] = {{&x.ASH, &x.ASL}, {&x.ALH, &x.ALL}, {&x.AMH, &x.AML}, {&x.ANH, &x.ANL}};
    if (back < 0 || back > 3)
        return;
    *bodies[back][0] = open > close ? open : close;
    *bodies[back][1] = open > close ? close : open;
}

// A one-price bar j.
inline void OnePrice(RuleBench &b, int j, int32_t price) { SetCandleAndVars(b, j, price, price, price, price); }

}  // namespace tilm::test
