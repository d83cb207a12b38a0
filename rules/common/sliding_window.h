#pragma once
// The window of bar K that the weekly, monthly and daily per-bar steps share:
// the extremes of the last 130 bars (the valid ones, low above 0) with their
// ages, the extremes of the look-back bars before bar K (volume, MACD and, in
// D1, the RSI), how many look-back bars hold bar K's sideways line, the four
// window averages, the lowest low after the window high and the highest high
// after that, and the newest limit-down and limit-up bars.
//
// Within a pass the window is carried from bar K-1 to bar K in the context's
// step scratch: each bar enters and leaves it once instead of every bar being
// visited 130 times. It is rebuilt from the tables whenever bar K-1 was not the
// last bar it described with the same shape on the same tables. With
// x.stepScratch.rescanEachBar every bar rescans its window from the tables
// instead: the reference the tests compare the carried window with.
#include "rules/common/rule_scope.h"

#include <cstdint>

namespace tilm {

// Bars of the window once K reaches it.
inline constexpr int kWindowLength = 130;

// How the averages of bar K are made from the valid bars among its newest j
// (j = 9, 26, 52, 75); while their close sum is not positive, each repeats the
// previous bar's value.
enum class WindowAverages : uint8_t {
    Means,        // the rounded mean of their closes
    Means52Of52,  // the same, but the 52-bar mean always divided by 52
    Midlines,     // the rounded midline of their highest high and lowest low
};

struct WindowShape {
    // The look-back bars are K-1 back to K-lookBack (at most back to row 0).
    int lookBack = kWindowLength - 1;
    bool lineCounts = true;  // SHKE: the look-back bars on bar K's line
    bool rsiRange = false;   // RSIX and RSIL over bars K-1 back to K-n
    // Midlines also start the window extremes from neutral values instead of bar K's.
    WindowAverages averages = WindowAverages::Means;

    bool operator==(const WindowShape &) const = default;
};

// The start values of bar K's statistics from bar K's row as it stands: AX, AK,
// AXO, AKO (neutral for midlines), BBX, BBL, MACX, MACL, SHKE 0 (with line
// counts), RSIX 0 and RSIL (with the RSI range), every age 0. Bar K must be a
// row of the tables.
void SetWindowStartValues(CalcContext &x, int K, const WindowShape &shape);

// Bar K's statistics from the start values in the context (SetWindowStartValues,
// or values of the caller's): AX .. AKKEO, BBX .. BLK, MACX .. MACLK, SHKE and
// RSIX, RSIL as the shape has them; the averages go into MA9 (column 6), MA26
// (7), MA52 (5) and MA75 (ind 24) once the window reaches their length, and
// means set AvgLengthFlag to 9. Bar K must be a row of the tables.
void SlideBarWindow(RuleScope &s, const WindowShape &shape);

// After SlideBarWindow of bar K: ABT, ABTK, BTP and BTPK as ScanAfterWindowHigh
// gives them from bar `first` (one after the window high's bar, or that bar).
void WindowAfterHigh(RuleScope &s, int first);

// After SlideBarWindow of bar K: BarsSinceLimitDown and BarsSinceLimitUp.
int32_t WindowBarsSinceLimitDown(const RuleScope &s);
int32_t WindowBarsSinceLimitUp(const RuleScope &s);

// After SlideBarWindow of bar K within a pass: for every bar j up to K the first
// bar of the run of equal sideways lines that j is in, which lets a run score
// pass a run in one step; nullptr when the window was rescanned.
const int32_t *WindowLineRunStarts(const RuleScope &s);

}  // namespace tilm
