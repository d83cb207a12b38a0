#include "rules/common/sliding_window.h"

#include "core/helpers.h"
#include "rules/common/bar_steps.h"
#include "rules/common/run_scores.h"

#include <algorithm>
#include <array>
#include <memory>
#include <typeinfo>
#include <vector>

namespace tilm {

namespace {

using IntRow = std::array<int32_t, 14>;
using VolRow = std::array<double, 6>;
using IndRow = std::array<double, 42>;

// The start values of the window low and the lowest line with midlines: above
// any price, so only a valid bar of the window sets them.
constexpr int32_t kNeutralLow = 1000000000;

constexpr std::array<int, 4> kAverageLengths{9, 26, 52, 75};

// What an average reads of the newest j window bars: the sum of their valid
// closes, how many are valid, and (for midlines) their extremes from the
// neutral start values.
struct NewestBars {
    int64_t sum = 0;
    int valid = 0;
    int32_t high = 0, low = kNeutralLow;
};

// RoundHalfAway of a positive quotient: the conversion truncates x + 0.5 as
// RoundHalfAway does, without its checks for what no average reaches.
[[gnu::always_inline]] inline int64_t RoundPositive(double x)
{
    return (x > 0 && x < 9.2e18) ? static_cast<int64_t>(x + 0.5) : RoundHalfAway(x);
}

[[gnu::always_inline]] inline double WindowAverage(const WindowShape &shape, int j, const NewestBars &newest,
                                                   double previous)
{
    if (newest.sum <= 0)
        return previous;
    if (shape.averages == WindowAverages::Midlines)
        return static_cast<double>(RoundPositive((static_cast<double>(newest.high) + newest.low) / 2));
    const int divisor = (shape.averages == WindowAverages::Means52Of52 && j == 52) ? 52 : std::min(newest.valid, j);
    return static_cast<double>(RoundPositive(static_cast<double>(newest.sum) / divisor));
}

// The average of the newest j bars into row K (j at most K, so row K-1 exists
// too): MA9, MA26, MA52 or MA75. The length is a constant, so each bar's four
// averages are straight code.
template <int j>
[[gnu::always_inline]] inline void StoreAverage(CalcContext &x, int K, const WindowShape &shape,
                                                const NewestBars &newest)
{
    IntRow &ints = x.bars.BarInts[K];
    const IntRow &before = x.bars.BarInts[K - 1];
    if constexpr (j == 9) {
        ints[6] = static_cast<int32_t>(WindowAverage(shape, j, newest, before[6]));
        if (shape.averages != WindowAverages::Midlines)
            x.AvgLengthFlag = 9;
    } else if constexpr (j == 26) {
        ints[7] = static_cast<int32_t>(WindowAverage(shape, j, newest, before[7]));
    } else if constexpr (j == 52) {
        ints[5] = static_cast<int32_t>(WindowAverage(shape, j, newest, before[5]));
    } else {
        static_assert(j == 75);
        x.bars.BarInds[K][24] = WindowAverage(shape, j, newest, x.bars.BarInds[K - 1][24]);
    }
}

// Bars of the window, the look-back and the RSI range of bar K: window bars
// from windowFrom to K, look-back bars from lookFrom to K-1, RSI bars from
// rsiFrom to K-1 (row 0 while K is below 130).
struct WindowSpan {
    int n, windowFrom, lookFrom, rsiFrom;
};

WindowSpan SpanOf(int K, const WindowShape &shape)
{
    const int n = std::min(K, kWindowLength);
    return WindowSpan{n, K - n + 1, K - std::min(n, shape.lookBack), K - n};
}

// The reference: one pass over the window bars K .. K-n+1 and the look-back
// bars K-1 .. K-n from the start values. Every row it reads lies in 0 .. K, so
// it reads the rows directly.
void ScanWindow(CalcContext &x, int K, const WindowShape &shape)
{
    const IntRow *ints = x.bars.BarInts.data();
    const VolRow *vols = x.bars.BarVols.data();
    const IndRow *inds = x.bars.BarInds.data();

    // The running values are kept in locals: the tables' int32 and double cells
    // could alias the context's members, which would keep the compiler from
    // holding them in registers.
    int32_t AX = x.AX, AK = x.AK, AXO = x.AXO, AKO = x.AKO;
    int32_t AXKE = 0, AKKE = 0, AXKEO = 0, AKKEO = 0, SHKE = 0, BAK = 0, BLK = 0, MACXK = 0, MACLK = 0;
    double BBX = x.BBX, BBL = x.BBL, MACX = x.MACX, MACL = x.MACL, RSIX = x.RSIX, RSIL = x.RSIL;
    const int32_t line = ints[K][8];

    const WindowSpan span = SpanOf(K, shape);
    const int n = span.n;
    const int lookBack = K - span.lookFrom;
    int64_t sum = 0;  // closes of the valid window bars (64 bits: 130 large prices)
    int valid = 0;
    for (int j = 1; j <= n; ++j) {
        const int back = K - j;
        if (j <= lookBack) {
            const double volume = vols[back][1];
            if (volume > BBX) {
                BBX = volume;
                BAK = j;
            }
            if (BBL > volume) {
                BBL = volume;
                BLK = j;
            }
            const double macd = inds[back][10];
            if (macd > MACX) {
                MACX = macd;
                MACXK = j;
            }
            if (MACL > macd) {
                MACL = macd;
                MACLK = j;
            }
            SHKE += ints[back][8] == line;
        }

        const IntRow &w = ints[K + 1 - j];
        if (w[3] > 0) {
            ++valid;
            if (w[2] > AX) {
                AX = w[2];
                AXKE = j - 1;
            }
            if (w[3] <= AK) {  // among equal lows the oldest
                AK = w[3];
                AKKE = j - 1;
            }
            if (w[8] > AXO) {
                AXO = w[8];
                AXKEO = j - 1;
            }
            if (w[8] < AKO) {
                AKO = w[8];
                AKKEO = j - 1;
            }
            sum += w[4];
        }

        switch (j) {
        case 9:
            StoreAverage<9>(x, K, shape, NewestBars{sum, valid, AX, AK});
            break;
        case 26:
            StoreAverage<26>(x, K, shape, NewestBars{sum, valid, AX, AK});
            break;
        case 52:
            StoreAverage<52>(x, K, shape, NewestBars{sum, valid, AX, AK});
            break;
        case 75:
            StoreAverage<75>(x, K, shape, NewestBars{sum, valid, AX, AK});
            break;
        default:
            break;
        }

        if (shape.rsiRange) {
            const double rsi = inds[back][1];
            RSIX = rsi > RSIX ? rsi : RSIX;
            RSIL = RSIL > rsi ? rsi : RSIL;
        }
    }

    x.AX = AX, x.AK = AK, x.AXO = AXO, x.AKO = AKO;
    x.AXKE = AXKE, x.AKKE = AKKE, x.AXKEO = AXKEO, x.AKKEO = AKKEO;
    x.BBX = BBX, x.BBL = BBL, x.BAK = BAK, x.BLK = BLK;
    x.MACX = MACX, x.MACL = MACL, x.MACXK = MACXK, x.MACLK = MACLK;
    if (shape.lineCounts)
        x.SHKE = SHKE;
    if (shape.rsiRange) {
        x.RSIX = RSIX;
        x.RSIL = RSIL;
    }
}

// A queue of (bar, value), oldest bar first, whose front holds the extreme of
// its bars: a new value drops the entries behind it that `Drops(entry, value)`
// names (the tie policy), since they can no longer be the extreme while the new
// bar is in.
template <class T, class Drops>
class ExtremeQueue {
public:
    void clear() { head_ = tail_ = 0; }
    // The indices live in locals while the loops run: the entries' int32 cells
    // could alias the members, which would store them back on every step.
    void push(int32_t bar, T value)
    {
        const uint32_t head = head_;
        uint32_t tail = tail_;
        while (tail != head && Drops()(entries_[(tail - 1) & kMask].value, value))
            --tail;
        entries_[tail & kMask] = Entry{bar, value};
        tail_ = tail + 1;
    }
    void dropBefore(int32_t bar)
    {
        uint32_t head = head_;
        const uint32_t tail = tail_;
        while (head != tail && entries_[head & kMask].bar < bar)
            ++head;
        head_ = head;
    }
    bool empty() const { return head_ == tail_; }
    int32_t bar() const { return entries_[head_ & kMask].bar; }
    T value() const { return entries_[head_ & kMask].value; }

private:
    static constexpr uint32_t kMask = 255;  // room for more than the 131 bars of a span
    struct Entry {
        int32_t bar;
        T value;
    };
    std::array<Entry, kMask + 1> entries_{};  // a bar and its value side by side: one line read
    uint32_t head_ = 0, tail_ = 0;
};

// Highest value, the newest of equal ones; lowest, the newest or the oldest of equal ones.
struct NewestHighest {
    template <class T>
    bool operator()(T entry, T value) const { return entry <= value; }
};
struct NewestLowest {
    template <class T>
    bool operator()(T entry, T value) const { return entry >= value; }
};
struct OldestLowest {
    template <class T>
    bool operator()(T entry, T value) const { return entry > value; }
};

// How many look-back bars hold each sideways line: an open-addressed table of
// (line, count). A count that falls to 0 keeps its slot (it reads as 0 all the
// same), so the table is refilled from the look-back bars once too many slots
// are taken; the window holds at most 130 lines at a time.
class LineCounts {
public:
    void clear()
    {
        for (Slot &slot : slots_)
            slot = Slot{};
        taken_ = 0;
    }
    void add(int32_t line) { ++slotOf(line).count; }
    void remove(int32_t line) { --slotOf(line).count; }
    int32_t count(int32_t line) const
    {
        for (uint32_t i = hash(line);; i = (i + 1) & kMask) {
            if (slots_[i].count < 0)
                return 0;
            if (slots_[i].line == line)
                return slots_[i].count;
        }
    }
    bool crowded() const { return taken_ > kSlots / 2; }

private:
    struct Slot {
        int32_t line = 0;
        int32_t count = -1;  // -1: a free slot
    };
    static constexpr uint32_t kSlots = 512, kMask = kSlots - 1;
    static uint32_t hash(int32_t line) { return (static_cast<uint32_t>(line) * 2654435761u) >> 23; }
    Slot &slotOf(int32_t line)
    {
        for (uint32_t i = hash(line);; i = (i + 1) & kMask) {
            Slot &slot = slots_[i];
            if (slot.count < 0) {
                ++taken_;
                slot = Slot{line, 0};
                return slot;
            }
            if (slot.line == line)
                return slot;
        }
    }
    std::array<Slot, kSlots> slots_{};
    uint32_t taken_ = 0;
};

// The window carried from bar K-1 to bar K.
struct SlidingWindow final : StepScratch {
    WindowShape shape{};
    int lastK = -1;
    WindowSpan span{};
    ExtremeQueue<int32_t, NewestHighest> highs, linesHigh;
    ExtremeQueue<int32_t, OldestLowest> lows;
    ExtremeQueue<int32_t, NewestLowest> linesLow;
    ExtremeQueue<double, NewestHighest> volumesHigh, macdHigh, rsiHigh;
    ExtremeQueue<double, NewestLowest> volumesLow, macdLow, rsiLow;
    // Midlines: the extremes of the valid bars among the newest 9, 26, 52 and 75.
    std::array<ExtremeQueue<int32_t, NewestHighest>, 4> newestHighs;
    std::array<ExtremeQueue<int32_t, NewestLowest>, 4> newestLows;
    LineCounts lineCounts;                   // look-back bars by sideways line
    std::vector<int64_t> closeSums;          // valid closes of bars 0 .. b
    std::vector<int32_t> validCounts;        // valid bars among 0 .. b
    std::vector<int32_t> lineRunStarts;      // first bar of the run of equal lines b is in
    int32_t newestDown = -1, newestUp = -1;  // newest limit-down and limit-up bars
    // The scans after the window high of the last bar: the bar of the high, the
    // bar of ABT (-1: none below AX) and the bar of BTP.
    int32_t highBar = -1, lowBar = -1, topBar = -1;
    bool slid = false;  // this bar was reached by a slide from the bar before

    bool midlines() const { return shape.averages == WindowAverages::Midlines; }

    void addWindowBar(const CalcContext &x, int b)
    {
        const IntRow &w = x.bars.BarInts[b];
        const bool valid = w[3] > 0;
        closeSums[b] = (b > 0 ? closeSums[b - 1] : 0) + (valid ? w[4] : 0);
        validCounts[b] = (b > 0 ? validCounts[b - 1] : 0) + (valid ? 1 : 0);
        lineRunStarts[b] = (b > 0 && x.bars.BarInts[b - 1][8] == w[8]) ? lineRunStarts[b - 1] : b;
        if (!valid || b < span.windowFrom)
            return;
        highs.push(b, w[2]);
        lows.push(b, w[3]);
        linesHigh.push(b, w[8]);
        linesLow.push(b, w[8]);
        if (midlines()) {
            for (size_t i = 0; i < kAverageLengths.size(); ++i) {
                newestHighs[i].push(b, w[2]);
                newestLows[i].push(b, w[3]);
            }
        }
    }
    void addLookBackBar(const CalcContext &x, int b)
    {
        const double volume = x.bars.BarVols[b][1], macd = x.bars.BarInds[b][10];
        volumesHigh.push(b, volume);
        volumesLow.push(b, volume);
        macdHigh.push(b, macd);
        macdLow.push(b, macd);
        if (shape.lineCounts)
            lineCounts.add(x.bars.BarInts[b][8]);
    }
    void addRsiBar(const CalcContext &x, int b)
    {
        const double rsi = x.bars.BarInds[b][1];
        rsiHigh.push(b, rsi);
        rsiLow.push(b, rsi);
    }
    void addLimitFlags(const RuleScope &s, int b)
    {
        const LimitBarFlags flags = LimitFlagsOfBar(s, b);
        if (flags.down)
            newestDown = b;
        if (flags.up)
            newestUp = b;
    }
    void dropOldBars(int lastBar)
    {
        highs.dropBefore(span.windowFrom);
        lows.dropBefore(span.windowFrom);
        linesHigh.dropBefore(span.windowFrom);
        linesLow.dropBefore(span.windowFrom);
        volumesHigh.dropBefore(span.lookFrom);
        volumesLow.dropBefore(span.lookFrom);
        macdHigh.dropBefore(span.lookFrom);
        macdLow.dropBefore(span.lookFrom);
        rsiHigh.dropBefore(span.rsiFrom);
        rsiLow.dropBefore(span.rsiFrom);
        for (size_t i = 0; i < kAverageLengths.size() && midlines(); ++i) {
            newestHighs[i].dropBefore(lastBar - kAverageLengths[i] + 1);
            newestLows[i].dropBefore(lastBar - kAverageLengths[i] + 1);
        }
    }

    void rebuild(const RuleScope &s, const WindowShape &forShape)
    {
        const CalcContext &x = s.x;
        const int K = s.K;
        shape = forShape;
        span = SpanOf(K, shape);
        highs.clear();
        linesHigh.clear();
        lows.clear();
        linesLow.clear();
        for (auto *q : {&volumesHigh, &macdHigh, &rsiHigh})
            q->clear();
        for (auto *q : {&volumesLow, &macdLow, &rsiLow})
            q->clear();
        for (size_t i = 0; i < kAverageLengths.size(); ++i) {
            newestHighs[i].clear();
            newestLows[i].clear();
        }
        lineCounts.clear();
        closeSums.assign(x.bars.rows(), 0);
        validCounts.assign(x.bars.rows(), 0);
        lineRunStarts.assign(x.bars.rows(), 0);
        for (int b = 0; b <= K; ++b)
            addWindowBar(x, b);
        dropOldBars(K);
        for (int b = span.lookFrom; b < K; ++b)
            addLookBackBar(x, b);
        if (shape.rsiRange)
            for (int b = span.rsiFrom; b < K; ++b)
                addRsiBar(x, b);
        newestDown = newestUp = -1;
        for (int b = std::max(1, K - kWindowLength + 1); b <= K; ++b)
            addLimitFlags(s, b);
        highBar = -1;
    }

    // Bar K joins the window, bar K-1 the look-back and the RSI range; the bars
    // that fall out of them leave.
    void slide(const RuleScope &s)
    {
        const CalcContext &x = s.x;
        const int K = s.K;
        const WindowSpan previous = span;
        span = SpanOf(K, shape);
        addWindowBar(x, K);
        addLookBackBar(x, K - 1);
        if (shape.lineCounts) {
            for (int b = previous.lookFrom; b < span.lookFrom; ++b)
                lineCounts.remove(x.bars.BarInts[b][8]);
            if (lineCounts.crowded()) {  // refill with the lines of the look-back bars alone
                lineCounts.clear();
                for (int b = span.lookFrom; b < K; ++b)
                    lineCounts.add(x.bars.BarInts[b][8]);
            }
        }
        if (shape.rsiRange)
            addRsiBar(x, K - 1);
        addLimitFlags(s, K);
        dropOldBars(K);
    }

    // The statistics of bar K from the start values in the context.
    void apply(CalcContext &x, int K) const
    {
        if (!highs.empty() && highs.value() > x.AX) {
            x.AX = highs.value();
            x.AXKE = K - highs.bar();
        }
        if (!lows.empty() && lows.value() <= x.AK) {
            x.AK = lows.value();
            x.AKKE = K - lows.bar();
        }
        if (!linesHigh.empty() && linesHigh.value() > x.AXO) {
            x.AXO = linesHigh.value();
            x.AXKEO = K - linesHigh.bar();
        }
        if (!linesLow.empty() && linesLow.value() < x.AKO) {
            x.AKO = linesLow.value();
            x.AKKEO = K - linesLow.bar();
        }
        if (!volumesHigh.empty() && volumesHigh.value() > x.BBX) {
            x.BBX = volumesHigh.value();
            x.BAK = K - volumesHigh.bar();
        }
        if (!volumesLow.empty() && volumesLow.value() < x.BBL) {
            x.BBL = volumesLow.value();
            x.BLK = K - volumesLow.bar();
        }
        if (!macdHigh.empty() && macdHigh.value() > x.MACX) {
            x.MACX = macdHigh.value();
            x.MACXK = K - macdHigh.bar();
        }
        if (!macdLow.empty() && macdLow.value() < x.MACL) {
            x.MACL = macdLow.value();
            x.MACLK = K - macdLow.bar();
        }
        if (shape.lineCounts)
            x.SHKE = lineCounts.count(x.bars.BarInts[K][8]);
        if (shape.rsiRange) {
            if (!rsiHigh.empty() && rsiHigh.value() > x.RSIX)
                x.RSIX = rsiHigh.value();
            if (!rsiLow.empty() && rsiLow.value() < x.RSIL)
                x.RSIL = rsiLow.value();
        }
        if (span.n >= 9)
            StoreAverage<9>(x, K, shape, newestOf<0>(K));
        if (span.n >= 26)
            StoreAverage<26>(x, K, shape, newestOf<1>(K));
        if (span.n >= 52)
            StoreAverage<52>(x, K, shape, newestOf<2>(K));
        if (span.n >= 75)
            StoreAverage<75>(x, K, shape, newestOf<3>(K));
    }

    // What average i of bar K reads of its newest bars: the difference of two
    // prefix sums, and with midlines the extremes from the neutral start
    // values, as the scan takes them.
    template <size_t i>
    [[gnu::always_inline]] NewestBars newestOf(int K) const
    {
        constexpr int j = kAverageLengths[i];
        NewestBars newest{closeSums[K] - closeSums[K - j], validCounts[K] - validCounts[K - j]};
        if (midlines()) {
            if (!newestHighs[i].empty() && newestHighs[i].value() > newest.high)
                newest.high = newestHighs[i].value();
            if (!newestLows[i].empty() && newestLows[i].value() <= newest.low)
                newest.low = newestLows[i].value();
        }
        return newest;
    }

    // ABT, ABTK, BTP and BTPK of bar K (ScanAfterWindowHigh from bar `first`).
    // While the window high stays on the same bar, bar K only extends the bars
    // after it: a lower low moves ABT to bar K, and while ABT stays, a higher
    // high moves BTP to bar K (the oldest of equal values stays).
    void scanAfterHigh(CalcContext &x, int K, int first)
    {
        const IntRow *ints = x.bars.BarInts.data();
        const int32_t nowHighBar = K - x.AXKE;
        if (nowHighBar != highBar || !slid) {
            highBar = nowHighBar;
            ScanAfterWindowHigh(x, K, first);
            lowBar = x.ABT < x.AX ? K - x.ABTK : -1;
            topBar = K - x.BTPK;
            return;
        }
        const int32_t previousLowBar = lowBar;
        if ((lowBar >= 0 ? ints[lowBar][3] : x.AX) > ints[K][3])
            lowBar = K;
        x.ABT = lowBar >= 0 ? ints[lowBar][3] : x.AX;
        x.ABTK = lowBar >= 0 ? K - lowBar : 0;
        if (x.ABTK == 0) {
            topBar = K;
        } else if (lowBar == previousLowBar) {
            if (!(ints[topBar][2] >= ints[K][2]))
                topBar = K;
        } else {
            ScanAfterWindowHigh(x, K, first);
            topBar = K - x.BTPK;
        }
        x.BTP = ints[topBar][2];
        x.BTPK = K - topBar;
    }

    // The age of the newest limit bar no older than lastAge, as BarsSinceLimitDown
    // and BarsSinceLimitUp count it.
    static int32_t AgeOf(const CalcContext &x, int K, int32_t newest, int32_t lastAge)
    {
        if (newest < 0 || K - newest > lastAge)
            return kNoLimitDay;
        return x.low(newest) > 0 ? K - newest : kNoLimitDay;
    }
};

// The sliding window the slot holds, or nullptr. The class is final, so the
// exact type says what a dynamic_cast would, at less cost on every bar.
[[gnu::always_inline]] inline SlidingWindow *HeldWindow(const StepScratchSlot &slot)
{
    StepScratch *held = slot.held.get();
    return held && typeid(*held) == typeid(SlidingWindow) ? static_cast<SlidingWindow *>(held) : nullptr;
}

// The context's window as it stands after SlideBarWindow of bar K within a
// pass, or nullptr (rescanned, or not slid to bar K).
[[gnu::always_inline]] inline SlidingWindow *WindowOfBar(const RuleScope &s)
{
    SlidingWindow *window = HeldWindow(s.x.stepScratch);
    return window && window->fresh && window->lastK == s.K && !s.x.stepScratch.rescanEachBar ? window : nullptr;
}

}  // namespace

void SetWindowStartValues(CalcContext &x, int K, const WindowShape &shape)
{
    const IntRow &ints = x.bars.BarInts.at(K);
    const IndRow &inds = x.bars.BarInds[K];
    if (shape.averages == WindowAverages::Midlines) {
        x.AX = 0;
        x.AK = kNeutralLow;
        x.AXO = 0;
        x.AKO = kNeutralLow;
    } else {
        x.AX = ints[2];
        x.AK = ints[3];
        x.AXO = x.AKO = ints[8];
    }
    if (shape.lineCounts)
        x.SHKE = 0;
    x.AXKE = x.AKKE = x.AXKEO = x.AKKEO = 0;
    x.MACX = x.MACL = inds[10];
    x.MACXK = x.MACLK = 0;
    x.BBX = x.BBL = x.bars.BarVols[K][1];
    x.BAK = x.BLK = 0;
    if (shape.rsiRange) {
        x.RSIX = 0;
        x.RSIL = inds[1];
    }
}

void SlideBarWindow(RuleScope &s, const WindowShape &shape)
{
    CalcContext &x = s.x;
    StepScratchSlot &slot = x.stepScratch;
    if (slot.rescanEachBar) {
        ScanWindow(x, s.K, shape);
        return;
    }
    SlidingWindow *window = HeldWindow(slot);
    if (!window) {
        slot.held = std::make_unique<SlidingWindow>();
        window = static_cast<SlidingWindow *>(slot.held.get());
    }
    window->slid = window->fresh && window->shape == shape && window->lastK == s.K - 1;
    if (window->slid)
        window->slide(s);
    else
        window->rebuild(s, shape);
    window->fresh = true;
    window->lastK = s.K;
    window->apply(x, s.K);
}

void WindowAfterHigh(RuleScope &s, int first)
{
    if (SlidingWindow *window = WindowOfBar(s))
        window->scanAfterHigh(s.x, s.K, first);
    else
        ScanAfterWindowHigh(s.x, s.K, first);
}

int32_t WindowBarsSinceLimitDown(const RuleScope &s)
{
    const SlidingWindow *window = WindowOfBar(s);
    return window ? SlidingWindow::AgeOf(s.x, s.K, window->newestDown, s.x.AXKE) : BarsSinceLimitDown(s);
}

int32_t WindowBarsSinceLimitUp(const RuleScope &s)
{
    const SlidingWindow *window = WindowOfBar(s);
    return window ? SlidingWindow::AgeOf(s.x, s.K, window->newestUp, s.x.AKKE) : BarsSinceLimitUp(s);
}

const int32_t *WindowLineRunStarts(const RuleScope &s)
{
    const SlidingWindow *window = WindowOfBar(s);
    return window ? window->lineRunStarts.data() : nullptr;
}

}  // namespace tilm
