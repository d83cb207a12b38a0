#pragma once
// Small terms several weekly rules share: the interim markers, candle colours,
// a ratio that may fall below a bound, and the sideways line of a row that may
// lie past the loaded bars.
#include "rules/weekly/vosk_scope.h"

namespace tilm {

// Interim values a rule may set inside one call to mark a candidate before it
// decides the final code: 110 stands for a buy, 120 and 210 for a sell. They are
// below the chain gate, so one left over lets the following rules run.
inline constexpr int32_t kMarker110 = 110;
inline constexpr int32_t kMarker120 = 120;
inline constexpr int32_t kMarker210 = 210;

inline bool Rising(const CalcContext &x, int j) { return x.close(j) > x.open(j); }
inline bool Falling(const CalcContext &x, int j) { return x.close(j) < x.open(j); }
inline bool OnePriceBar(const CalcContext &x, int j) { return x.high(j) == x.low(j); }

// close(j) > open(j) for every j from `newest` back to `oldest`.
inline bool AllRising(const CalcContext &x, int newest, int oldest)
{
    for (int j = newest; j >= oldest; --j) {
        if (!Rising(x, j))
            return false;
    }
    return true;
}

// line(j), 0 for a row past the last loaded bar (some rules look past bar K).
inline int32_t LoadedLine(const CalcContext &x, int j) { return j > x.BarCount ? 0 : x.line(j); }

}  // namespace tilm
