#pragma once
// The window values of bar K: the extremes of the last 130 bars with their
// ages, the line count, the 9-, 26-, 52- and 75-bar averages, the lowest low
// after the window high and the highest high after that, and the bars since
// the newest limit-down and limit-up bars.
#include "rules/weekly/vosk_scope.h"

namespace tilm {

// Sets AX .. SHKE, BBX .. MACLK, ABT, ABTK, STK, STK2, BTP, BTPK and the
// averages of bar K, and stores them in the bar tables, as the per-bar step's
// scan of the window from the tables does. Over consecutive bars of a pass it
// carries the window from bar to bar (x.windows); any other bar rebuilds it
// from the tables first. (x.windows.rescanEachBar makes the step scan instead.)
void TrackBarWindow(RuleScope &s);

}  // namespace tilm
