#pragma once
// A rule bench for the rules about falling bars: candles set on the bar table
// also set the rule variables of bars K to K-3 (open, high, low, close, body),
// so a case states each bar once. Cases run as a table against one base state.
#include "rules/weekly/tests/weekly_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace tilm::test {

struct FallBench : RuleBench {
    // Bar j as (open, high, low, close); bars K to K-3 also set their rule variables.
    void candle(int j, int32_t open, int32_t high, int32_t low, int32_t close)
    {
        setCandle(j, open, high, low, close);
        int32_t *vars[4][6] = {
            {&x.AS1, &x.AS2, &x.AS3, &x.AS4, &x.ASH, &x.ASL},
            {&x.AL1, &x.AL2, &x.AL3, &x.AL4, &x.ALH, &x.ALL},
            {&x.AM1, &x.AM2, &x.AM3, &x.AM4, &x.AMH, &x.AML},
            {&x.AN1, &x.AN2, &x.AN3, &x.AN4, &x.ANH, &x.ANL},
        };
        const int back = K - j;
        if (back < 0 || back > 3)
            return;
        int32_t **v = vars[back];
        *v[0] = open, *v[1] = high, *v[2] = low, *v[3] = close;
        *v[4] = open > close ? open : close;
        *v[5] = open > close ? close : open;
    }
    // A candle that opens at `open` and closes at `close`, its shadows one yen long.
    void body(int j, int32_t open, int32_t close)
    {
        candle(j, open, std::max(open, close) + 1, std::min(open, close) - 1, close);
    }
    // The sideways line of bar j (bars K and K-1 also set AS8 and AL8).
    void line(int j, int32_t value)
    {
        x.IntRef(j, 8) = value;
        if (j == K)
            x.AS8 = value;
        else if (j == K - 1)
            x.AL8 = value;
    }
};

using FallSetup = std::function<void(FallBench &)>;

struct FallCase {
    const char *what;
    FallSetup change;
    int32_t expected;
};

// The trend class the chain hands over in these tables.
inline constexpr int32_t kTrendIn = 9;

// Each case: a fresh bench, the base, the case's change, then the rule on kTrendIn.
inline void CheckFallRule(VoskRuleFn rule, const FallSetup &base, std::initializer_list<FallCase> cases)
{
    for (const FallCase &c : cases) {
        FallBench b;
        base(b);
        c.change(b);
        EXPECT_EQ(b.call(rule, kTrendIn), c.expected) << c.what;
        EXPECT_EQ(b.x.ASB12, c.expected) << c.what;
    }
}

}  // namespace tilm::test
