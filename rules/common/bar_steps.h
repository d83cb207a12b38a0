#pragma once
// Steps of the per-bar frame that the weekly, monthly and daily sets take
// alike for bar K.
#include "core/calc_context.h"

#include <cstdint>

namespace tilm {

// When close(K) is exactly 0, open, high, low and close of bar K become close(K-1).
void RepairBarWithoutTrades(CalcContext &x, int K);

// The window values of bar K into its BarInds columns: 22 AX, 23 AXKE, 25 AK,
// 26 AKKE, 27 BBX, 28 BAK and, withLines, 31 AKO, 32 AKKEO, 33 AXO, 34 AXKEO,
// 35 SHKE.
void StoreWindowColumns(CalcContext &x, int K, bool withLines);

// The lowest low of bars first .. K below AX (ABT, ABTK; AX and age 0 when none
// is below; among equal lows the oldest), then the highest high from bar K back
// ABTK bars (BTP, BTPK; among equal highs the oldest, or bar K when ABTK is 0).
// Bars first .. K must be rows of the tables.
void ScanAfterWindowHigh(CalcContext &x, int K, int first);

// The rule variables of bars K, K-1, K-2, K-3 (prices, MA9, MA26, line, candle
// bodies, the signs of the three earlier bars), the volumes ASV and ALV; column
// 12 of bar K becomes 0. Bar K must be a row of the tables.
void SetBarRuleVariables(CalcContext &x, int K);

// Percent distance of close(K) from MA9 into column 11 and from MA26 into
// column 10; a bar without volume repeats the previous bar's, and an average of
// 0 is read as 1 (AS6 and AS7 become 1).
void SetPercentDistances(CalcContext &x, int K);

}  // namespace tilm
