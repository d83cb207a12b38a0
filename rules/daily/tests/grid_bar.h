#pragma once
// A bar K of a context as the grid sees it: candles of bars K to K-3 put into
// the rule variables the way the driver sets them.
#include "core/calc_context.h"

#include <algorithm>
#include <cstdint>

namespace tilm::divi::testing {

inline constexpr int K = 200;

struct Candle {
    int32_t open, close;
};

// Open and close of bars K, K-1, K-2, K-3 into the rule variables, with the
// bodies' tops and bottoms as the driver sets them.
inline void SetCandles(CalcContext &x, Candle k, Candle k1, Candle k2 = {100, 100}, Candle k3 = {100, 100})
{
    auto set = [](Candle c, int32_t &open, int32_t &close, int32_t &top, int32_t &bottom) {
        open = c.open;
        close = c.close;
        top = std::max(c.open, c.close);
        bottom = std::min(c.open, c.close);
    };
    set(k, x.AS1, x.AS4, x.ASH, x.ASL);
    set(k1, x.AL1, x.AL4, x.ALH, x.ALL);
    set(k2, x.AM1, x.AM4, x.AMH, x.AML);
    set(k3, x.AN1, x.AN4, x.ANH, x.ANL);
}

// A context with room for bar K and the bars before it.
inline CalcContext BarContext()
{
    CalcContext x;
    x.bars.resize(K + kBarTableSlack);
    x.BarCount = K;
    x.CurBar = K;
    return x;
}

}  // namespace tilm::divi::testing
