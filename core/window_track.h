#pragma once
// What the weekly and monthly per-bar step carries from one bar to the next of
// a pass, so that it need not rescan the last 130 bars on every bar: queues of
// the rows that can still become a window extreme, prefix sums of the valid
// closes, the sideways-line values of the scan bars, and the newest limit-down
// and limit-up bars. The step keeps it (rules/weekly); a fresh or reset context
// starts without it, and the step rebuilds it from the tables whenever a bar is
// not the one after the last it evaluated.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tilm {

// A double-ended queue of table rows in a fixed ring, oldest at the front.
class RowQueue {
public:
    bool empty() const { return head_ == tail_; }
    int size() const { return tail_ - head_; }
    int front() const { return rows_[head_ & kMask]; }
    int back() const { return rows_[(tail_ - 1) & kMask]; }
    int at(int k) const { return rows_[(head_ + k) & kMask]; }  // k-th from the front
    void push_back(int row) { rows_[tail_++ & kMask] = row; }
    void pop_back() { --tail_; }
    void pop_front() { ++head_; }
    void clear() { head_ = tail_ = 0; }

private:
    static constexpr int kMask = 255;  // holds up to 256 rows: more than a window of 131
    std::array<int, 256> rows_{};
    int head_ = 0, tail_ = 0;
};

struct WindowTrack {
    int lastBar = 0;  // the bar the state describes; 0 when there is none
    // Every bar rescans its window from the tables (the state is not used):
    // for comparing the two ways.
    bool rescanEachBar = false;

    // Window extremes among the valid bars (low above 0).
    RowQueue highs, lows, lineHighs, lineLows;
    // Extremes of bar K and the scan bars, every row.
    RowQueue volumeHighs, volumeLows, macdHighs, macdLows;
    // Suffix extremes of every row: the lowest low and the highest high from a
    // row to bar K, among equal values the oldest.
    RowQueue suffixLows, suffixHighs;
    // Sums of the closes and counts of the valid bars of rows 1..j.
    std::vector<int64_t> closeSums;
    std::vector<int32_t> validCounts;
    // The sideways-line values of the scan bars and how many rows hold each.
    std::vector<std::pair<int32_t, int32_t>> lineCounts;
    // The newest limit-down and limit-up bars up to bar K (0 for none).
    int newestLimitDown = 0, newestLimitUp = 0;
};

}  // namespace tilm
