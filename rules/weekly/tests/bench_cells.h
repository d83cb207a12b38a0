#pragma once
// Cells of a RuleBench set by hand beyond the case table's own: an indicator
// column of a row, and a candle of row j that for bars K to K-3 also sets the
// rule variables with the body top and bottom (ASH/ASL, ALH/ALL, ...).
#include "rules/weekly/tests/rule_case_table.h"

#include <algorithm>

namespace tilm::test {

inline void IndAt(RuleBench &b, int j, int c, double v) { b.x.IndRef(j, c) = v; }

inline void CandleAt(RuleBench &b, int j, int32_t open, int32_t high, int32_t low, int32_t close)
{
    const int back = RuleBench::K - j;
    Candle(b, back, open, high, low, close);
    CalcContext &x = b.x;
    int32_t *bodies[4][2] = {{&x.ASH, &x.ASL}, {&x.ALH, &x.ALL}, {&x.AMH, &x.AML}, {&x.ANH, &x.ANL}};
    if (back < 0 || back > 3)
        return;
    *bodies[back][0] = std::max(open, close);
    *bodies[back][1] = std::min(open, close);
}

inline void WhiteAt(RuleBench &b, int j) { CandleAt(b, j, 100, 112, 98, 110); }
inline void BlackAt(RuleBench &b, int j) { CandleAt(b, j, 110, 112, 98, 100); }

}  // namespace tilm::test
