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

// The window values and run scores of bar K that a row reads, written by name:
// {.LCN = 2, .AXKE = 119, ...} in this order; the others stay 0.
struct Window {
    int32_t LCN = 0;
    int32_t KKE = 0;
    int32_t LCN2 = 0;
    int32_t KKE2 = 0;
    int32_t AXKE = 0;
    int32_t AKKE = 0;
    int32_t AXKEO = 0;
    int32_t AKKEO = 0;
    int32_t AX = 0;
    int32_t AK = 0;
    int32_t SHKE = 0;
    int32_t BAK = 0;
    int32_t RSI = 0;
    int32_t AKO = 0;
};

// Puts the window values and run scores into the rule variables of bar K.
inline void SetWindow(CalcContext &x, const Window &w)
{
    x.LCN = w.LCN;
    x.KKE = w.KKE;
    x.LCN2 = w.LCN2;
    x.KKE2 = w.KKE2;
    x.AXKE = w.AXKE;
    x.AKKE = w.AKKE;
    x.AXKEO = w.AXKEO;
    x.AKKEO = w.AKKEO;
    x.AX = w.AX;
    x.AK = w.AK;
    x.SHKE = w.SHKE;
    x.BAK = w.BAK;
    x.RSI = w.RSI;
    x.AKO = w.AKO;
}

// A context whose bar K has these candles (K to K-3) and these window values.
inline CalcContext GridBar(Candle k, Candle k1, Candle k2, Candle k3, const Window &w)
{
    CalcContext x = BarContext();
    SetCandles(x, k, k1, k2, k3);
    SetWindow(x, w);
    return x;
}

}  // namespace tilm::divi::testing
