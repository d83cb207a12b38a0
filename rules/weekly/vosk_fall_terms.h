#pragma once
// Terms that the rules about falling bars share (besides those of vosk_shapes.h):
// limit prices, differences that cannot overflow, runs of black bars and the fall
// through a rising 26-bar average.
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

// from - width(from) and from + width(from): the limit-down and limit-up prices
// after a close of `from`.
inline int64_t LimitDownPrice(const RuleScope &s, int32_t from) { return int64_t{from} - s.width(from); }
inline int64_t LimitUpPrice(const RuleScope &s, int32_t from) { return int64_t{from} + s.width(from); }

// a - b, compared as the rules compare integers, without overflowing.
inline int64_t Diff(int32_t a, int32_t b) { return int64_t{a} - b; }

// factor x open(j) > close(j) for every j from `newest` back to `oldest`; with
// factor 1 the bars are simply black.
inline bool AllFellBelow(const CalcContext &x, int newest, int oldest, double factor)
{
    for (int j = newest; j >= oldest; --j) {
        if (!(factor * x.open(j) > x.close(j)))
            return false;
    }
    return true;
}
inline bool AllBlack(const CalcContext &x, int newest, int oldest)
{
    for (int j = newest; j >= oldest; --j) {
        if (!Falling(x, j))
            return false;
    }
    return true;
}

// Bar K opened and closed below its 26-bar average, above which bar K-1 opened,
// while the 9-bar average is still above the 26-bar one and bar K kept more
// than 80 % of the close before it.
inline bool FellThroughRisingAverage(const CalcContext &x)
{
    return x.AS4 < x.AS7 && x.AS1 < x.AS7 && x.AL1 > x.AL7 && x.AS6 > x.AS7 && x.AS4 > 0.8 * x.AL4;
}

// Over the last six bars the 9-bar average fell, the 26-bar average rose, and
// close(K) is below 65 % of high(K-6).
inline bool AveragesPartedOverSixBars(const CalcContext &x, int K)
{
    return x.AS6 < x.MA9(K - 6) && x.AS7 > x.MA26(K - 6) && 0.65 * x.high(K - 6) > x.AS4;
}

}  // namespace tilm
