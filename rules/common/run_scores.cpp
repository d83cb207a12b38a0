#include "rules/common/run_scores.h"

#include <algorithm>

namespace tilm {

namespace {

// Walks the sideways line back from bar K-1 (at most maxBars bars, never below
// bar 1) starting from the value a: equal values are passed, `step(v, e)` gives
// the points of a step from v to the older value e, or a negative number to
// stop. The walk also stops once the score passes limit (that step still counts)
// and when v is 1 or less. Sets score and age and stores them in ind(K, col),
// ind(K, col + 1).
template <class Step>
void WalkLineRun(RuleScope &s, int32_t a, int maxBars, const int32_t *lineRunStart, int32_t limit, int32_t &score,
                 int32_t &age, int col, Step step)
{
    CalcContext &x = s.x;
    const int K = s.K;
    score = 0;
    age = 0;
    const int lo = std::max(K - maxBars, 1);
    // Rows lo .. K-1 are read directly; a row past the tables would read 0 and
    // end the walk at once.
    const auto *lines = x.bars.BarInts.data();
    const bool inside = K - 1 < x.bars.rows();
    int32_t v = a;
    for (int j = K - 1; inside && j >= lo; --j) {
        if (v <= 1)
            break;
        const int32_t e = lines[j][8];
        if (e == v) {
            if (lineRunStart)  // the rest of the run holds the same line
                j = std::max(lineRunStart[j], lo);
            continue;
        }
        const int32_t points = step(v, e);
        if (points < 0)
            break;
        score += points;
        age = K - j;
        v = e;
        if (score > limit)
            break;
    }
    x.IndRef(K, col) = score;
    x.IndRef(K, col + 1) = age;
}

}  // namespace

void FallRunScore(RuleScope &s, int32_t a, int maxBars) { FallRunScore(s, a, maxBars, nullptr); }

void RiseRunScore(RuleScope &s, int32_t a, int maxBars) { RiseRunScore(s, a, maxBars, nullptr); }

void FallRunScore(RuleScope &s, int32_t a, int maxBars, const int32_t *lineRunStart, int32_t scoreLimit)
{
    WalkLineRun(s, a, maxBars, lineRunStart, scoreLimit, s.x.LCN, s.x.KKE, 15, [](int32_t v, int32_t e) {
        // e > v: Trunc(10.5 - 10 v / e), at least 0; a lower line stops.
        return e > v ? TruncToInt32(10.5 - static_cast<double>(10 * int64_t{v}) / e) : -1;
    });
}

void RiseRunScore(RuleScope &s, int32_t a, int maxBars, const int32_t *lineRunStart, int32_t scoreLimit)
{
    WalkLineRun(s, a, maxBars, lineRunStart, scoreLimit, s.x.LCN2, s.x.KKE2, 17, [](int32_t v, int32_t e) {
        // 0 < e < v: Trunc(10 v / e - 10), at least 0; a higher line or none stops.
        return (0 < e && e < v) ? TruncToInt32(static_cast<double>(10 * int64_t{v}) / e - 10) : -1;
    });
}

namespace {

// Age of the newest bar j from bar K back to age lastAge for which
// isLimitBar(s, j) holds: kNoLimitDay for none, or when that bar's low is 0.
int32_t AgeOfNewestLimitBar(const RuleScope &s, int32_t lastAge, bool (*isLimitBar)(const RuleScope &, int))
{
    for (int i = 0; i <= lastAge; ++i) {
        const int j = s.K - i;
        if (isLimitBar(s, j))
            return s.x.low(j) > 0 ? i : kNoLimitDay;
    }
    return kNoLimitDay;
}

}  // namespace

namespace {

// Bar j's prices that the limit-day tests read, each read (and bounds-checked) once.
struct LimitBar {
    int32_t high, low, close;
};

LimitBar LimitBarOf(const CalcContext &x, int j) { return {x.high(j), x.low(j), x.close(j)}; }

// The limit-day tests of bar b against p, the close of the bar before it, whose limit width is `width`.
bool LimitDown(const LimitBar &b, int32_t p, int32_t width)
{
    const bool onePrice = b.low == b.high;
    return int64_t{b.low} <= int64_t{p} - width || (onePrice && p > b.high * 1.1);
}

bool LimitUp(const LimitBar &b, int32_t p, int32_t width)
{
    const bool onePrice = b.high == b.low;
    return int64_t{b.high} >= int64_t{p} + width || (onePrice && b.close > p * 1.1);
}

}  // namespace

bool IsLimitDownBar(const RuleScope &s, int j)
{
    const int32_t p = s.x.close(j - 1);
    return LimitDown(LimitBarOf(s.x, j), p, s.width(p));
}

bool IsLimitUpBar(const RuleScope &s, int j)
{
    const int32_t p = s.x.close(j - 1);
    return LimitUp(LimitBarOf(s.x, j), p, s.width(p));
}

LimitBarFlags LimitFlagsOfBar(const RuleScope &s, int j)
{
    const int32_t p = s.x.close(j - 1);
    const int32_t width = s.width(p);
    const LimitBar b = LimitBarOf(s.x, j);
    return LimitBarFlags{LimitDown(b, p, width), LimitUp(b, p, width)};
}

int32_t BarsSinceLimitDown(const RuleScope &s) { return AgeOfNewestLimitBar(s, s.x.AXKE, IsLimitDownBar); }

int32_t BarsSinceLimitUp(const RuleScope &s) { return AgeOfNewestLimitBar(s, s.x.AKKE, IsLimitUpBar); }

}  // namespace tilm
