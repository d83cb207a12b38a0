#pragma once
// Bars for the cases of the rules about falling bars: a candle set on the bar
// table also sets the rule variables of bars K to K-3 (open, high, low, close,
// body), so a case states each bar once.
#include "rules/weekly/tests/rule_case_table.h"

#include <algorithm>

namespace tilm::test {

// Bar j as (open, high, low, close); bars K to K-3 also set their rule variables.
inline void CandleAt(RuleBench &b, int j, int32_t open, int32_t high, int32_t low, int32_t close)
{
    constexpr int K = RuleBench::K;
    CalcContext &x = b.x;
    b.setCandle(j, open, high, low, close);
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
    *v[4] = std::max(open, close);
    *v[5] = std::min(open, close);
}

// A candle that opens at `open` and closes at `close`, its shadows one yen long.
inline void BodyAt(RuleBench &b, int j, int32_t open, int32_t close)
{
    CandleAt(b, j, open, std::max(open, close) + 1, std::min(open, close) - 1, close);
}

// The sideways line of bar j (bars K and K-1 also set AS8 and AL8).
inline void LineAt(RuleBench &b, int j, int32_t value)
{
    SetLine(b, j, value);
    if (j == RuleBench::K)
        b.x.AS8 = value;
    else if (j == RuleBench::K - 1)
        b.x.AL8 = value;
}

// The sideways line stepped down from 1000 to 900 on bar K.
inline void LineSteppedDown(RuleBench &b)
{
    LineAt(b, RuleBench::K - 1, 1000);
    LineAt(b, RuleBench::K, 900);
}

}  // namespace tilm::test
