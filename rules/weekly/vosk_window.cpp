#include "rules/weekly/vosk_window.h"

#include "core/helpers.h"
#include "rules/common/bar_steps.h"
#include "rules/weekly/vosk_helpers.h"

#include <algorithm>

namespace tilm {

namespace {

// RoundHalfAway(sum / divisor) while the sum is positive, else the previous bar's value.
double WindowAverage(int64_t sum, int divisor, double previous)
{
    return sum > 0 ? static_cast<double>(RoundHalfAway(static_cast<double>(sum) / divisor)) : previous;
}

// The average of the last i bars once the window reaches i bars: MA9, MA26,
// MA52 (always over 52 bars, however many are valid) and MA75.
void StoreAverage(CalcContext &x, int K, int i, int64_t sum, int valid)
{
    switch (i) {
    case 9:
        x.IntRef(K, 6) = static_cast<int32_t>(WindowAverage(sum, std::min(i, valid), x.MA9(K - 1)));
        x.AvgLengthFlag = 9;
        break;
    case 26:
        x.IntRef(K, 7) = static_cast<int32_t>(WindowAverage(sum, std::min(i, valid), x.MA26(K - 1)));
        break;
    case 52:
        x.IntRef(K, 5) = static_cast<int32_t>(WindowAverage(sum, 52, x.MA52(K - 1)));
        break;
    case 75:
        x.IndRef(K, 24) = WindowAverage(sum, std::min(i, valid), x.MA75(K - 1));
        break;
    default:
        break;
    }
}

void StoreAfterHigh(CalcContext &x, int K)
{
    x.IndRef(K, 19) = x.ABTK;
    x.IndRef(K, 20) = x.ABT;
}

void StoreTopAfterLow(CalcContext &x, int K)
{
    x.IndRef(K, 29) = x.BTP;
    x.IndRef(K, 30) = x.BTPK;
}

// Adds row r to a queue whose front is its extreme: rows that r makes unable to
// become the extreme while r stays in the window leave from the back first.
template <class Displaces>
void PushRow(RowQueue &q, int r, Displaces displaces)
{
    while (!q.empty() && displaces(q.back()))
        q.pop_back();
    q.push_back(r);
}

// Drops the rows older than `first` from the front.
void DropBefore(RowQueue &q, int first)
{
    while (!q.empty() && q.front() < first)
        q.pop_front();
}

// The first row of q (rows increasing from the front) at or after `first`; q
// holds one (its last row is bar K).
int FirstFrom(const RowQueue &q, int first)
{
    int lo = 0, hi = q.size() - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (q.at(mid) < first)
            lo = mid + 1;
        else
            hi = mid;
    }
    return q.at(lo);
}

void AddLine(WindowTrack &w, int32_t value)
{
    for (auto &[v, count] : w.lineCounts) {
        if (v == value) {
            ++count;
            return;
        }
    }
    w.lineCounts.emplace_back(value, 1);
}

void RemoveLine(WindowTrack &w, int32_t value)
{
    for (auto it = w.lineCounts.begin(); it != w.lineCounts.end(); ++it) {
        if (it->first == value) {
            if (--it->second == 0) {
                *it = w.lineCounts.back();
                w.lineCounts.pop_back();
            }
            return;
        }
    }
}

int32_t LineCount(const WindowTrack &w, int32_t value)
{
    for (const auto &[v, count] : w.lineCounts) {
        if (v == value)
            return count;
    }
    return 0;
}

// Row r joins every queue, its close the sums, and the limit-day bars. Rows 0
// to K exist (the step writes row K), so the rows are read directly.
void TrackRow(const RuleScope &s, WindowTrack &w, int r)
{
    const CalcContext &x = s.x;
    const auto &ints = x.bars.BarInts;
    const auto &vols = x.bars.BarVols;
    const auto &inds = x.bars.BarInds;
    const auto high = [&](int q) { return ints[q][2]; };
    const auto low = [&](int q) { return ints[q][3]; };
    const auto line = [&](int q) { return ints[q][8]; };
    const auto volume = [&](int q) { return vols[q][1]; };
    const auto macd = [&](int q) { return inds[q][10]; };

    const int64_t previousSum = r > 0 ? w.closeSums[r - 1] : 0;
    const int32_t previousCount = r > 0 ? w.validCounts[r - 1] : 0;
    const bool valid = r >= 1 && low(r) > 0;
    w.closeSums[r] = previousSum + (valid ? ints[r][4] : 0);
    w.validCounts[r] = previousCount + (valid ? 1 : 0);
    if (valid) {
        // Highs and line highs: among equal values the newest; lows: the oldest;
        // line lows: the newest.
        PushRow(w.highs, r, [&](int q) { return high(q) <= high(r); });
        PushRow(w.lows, r, [&](int q) { return low(q) > low(r); });
        PushRow(w.lineHighs, r, [&](int q) { return line(q) <= line(r); });
        PushRow(w.lineLows, r, [&](int q) { return line(q) >= line(r); });
    }
    PushRow(w.volumeHighs, r, [&](int q) { return volume(q) <= volume(r); });
    PushRow(w.volumeLows, r, [&](int q) { return volume(q) >= volume(r); });
    PushRow(w.macdHighs, r, [&](int q) { return macd(q) <= macd(r); });
    PushRow(w.macdLows, r, [&](int q) { return macd(q) >= macd(r); });
    // From any row to bar K: the lowest low and highest high, among equal values the oldest.
    PushRow(w.suffixLows, r, [&](int q) { return low(q) > low(r); });
    PushRow(w.suffixHighs, r, [&](int q) { return high(q) < high(r); });
    if (r >= 1 && IsLimitDownBar(s, r))
        w.newestLimitDown = r;
    if (r >= 1 && IsLimitUpBar(s, r))
        w.newestLimitUp = r;
}

// The state of the bars before K, built from the tables.
void RebuildBefore(const RuleScope &s, WindowTrack &w)
{
    const CalcContext &x = s.x;
    const int K = s.K;
    for (RowQueue *q : {&w.highs, &w.lows, &w.lineHighs, &w.lineLows, &w.volumeHighs, &w.volumeLows, &w.macdHighs,
                        &w.macdLows, &w.suffixLows, &w.suffixHighs})
        q->clear();
    w.newestLimitDown = w.newestLimitUp = 0;
    w.lineCounts.clear();
    const int first = std::max(0, K - kWindowBars);
    // Sums from row 0 on; the queues only need the rows a window of K can reach.
    for (int r = 0; r < first; ++r) {
        const bool valid = r >= 1 && x.low(r) > 0;
        w.closeSums[r] = (r > 0 ? w.closeSums[r - 1] : 0) + (valid ? x.close(r) : 0);
        w.validCounts[r] = (r > 0 ? w.validCounts[r - 1] : 0) + (valid ? 1 : 0);
    }
    for (int r = first; r < K; ++r)
        TrackRow(s, w, r);
    for (int r = std::max(0, K - kScanBars); r < K; ++r)
        AddLine(w, x.line(r));
}

}  // namespace

void TrackBarWindow(RuleScope &s)
{
    CalcContext &x = s.x;
    WindowTrack &w = x.windows;
    const int K = s.K;
    if (static_cast<int>(w.closeSums.size()) <= K) {
        w.closeSums.resize(K + 1);
        w.validCounts.resize(K + 1);
    }
    if (w.lastBar == K - 1 && K >= 2) {
        // The scan bars move on by one: bar K-1 joins, bar K-130 leaves.
        AddLine(w, x.line(K - 1));
        if (K - kWindowBars >= 0)
            RemoveLine(w, x.line(K - kWindowBars));
    } else {
        RebuildBefore(s, w);
    }
    TrackRow(s, w, K);
    w.lastBar = K;

    // Window bars K-n+1 .. K (n = min(K, 130)); scan bars back to row 0 while K is below 130.
    const int firstWindowBar = std::max(1, K - kWindowBars + 1);
    const int firstScanBar = std::max(0, K - kScanBars);
    for (RowQueue *q : {&w.highs, &w.lows, &w.lineHighs, &w.lineLows})
        DropBefore(*q, firstWindowBar);
    for (RowQueue *q : {&w.volumeHighs, &w.volumeLows, &w.macdHighs, &w.macdLows, &w.suffixLows, &w.suffixHighs})
        DropBefore(*q, firstScanBar);

    // Bar K counts even when it is not valid: it starts every extreme with age 0.
    x.AX = x.high(K), x.AXKE = 0;
    if (!w.highs.empty() && x.high(w.highs.front()) > x.AX)
        x.AX = x.high(w.highs.front()), x.AXKE = K - w.highs.front();
    x.AK = x.low(K), x.AKKE = 0;
    if (x.low(K) > 0)
        x.AK = x.low(w.lows.front()), x.AKKE = K - w.lows.front();
    x.AXO = x.line(K), x.AXKEO = 0;
    if (!w.lineHighs.empty() && x.line(w.lineHighs.front()) > x.AXO)
        x.AXO = x.line(w.lineHighs.front()), x.AXKEO = K - w.lineHighs.front();
    x.AKO = x.line(K), x.AKKEO = 0;
    if (!w.lineLows.empty() && x.line(w.lineLows.front()) < x.AKO)
        x.AKO = x.line(w.lineLows.front()), x.AKKEO = K - w.lineLows.front();
    x.BBX = x.volume(w.volumeHighs.front()), x.BAK = K - w.volumeHighs.front();
    x.BBL = x.volume(w.volumeLows.front()), x.BLK = K - w.volumeLows.front();
    x.MACX = x.ind(w.macdHighs.front(), 10), x.MACXK = K - w.macdHighs.front();
    x.MACL = x.ind(w.macdLows.front(), 10), x.MACLK = K - w.macdLows.front();
    x.SHKE = LineCount(w, x.line(K));

    const int n = std::min(K, kWindowBars);
    for (int i : {9, 26, 52, 75}) {
        if (i <= n)
            StoreAverage(x, K, i, w.closeSums[K] - w.closeSums[K - i], w.validCounts[K] - w.validCounts[K - i]);
    }
    StoreWindowColumns(x, K, true);

    x.ABT = x.AX, x.ABTK = 0;
    if (x.AXKE > 0) {
        const int r = FirstFrom(w.suffixLows, K - x.AXKE + 1);
        if (x.low(r) < x.ABT)
            x.ABT = x.low(r), x.ABTK = K - r;
    }
    StoreAfterHigh(x, K);

    const int downFrom = K - x.AXKE, upFrom = K - x.AKKE;
    const int down = w.newestLimitDown, up = w.newestLimitUp;
    x.STK = (down >= 1 && down >= downFrom && x.low(down) > 0) ? K - down : kNoLimitDay;
    x.STK2 = (up >= 1 && up >= upFrom && x.low(up) > 0) ? K - up : kNoLimitDay;

    x.BTP = x.high(K), x.BTPK = 0;
    if (x.ABTK > 0) {
        const int r = FirstFrom(w.suffixHighs, K - x.ABTK);
        x.BTP = x.high(r), x.BTPK = K - r;
    }
    StoreTopAfterLow(x, K);
}

}  // namespace tilm
