#pragma once
// The per-bar frame the three daily sets share: for bar K the start values, the
// repair of a bar without trades, the window of up to 130 bars with its extremes
// and look-back statistics, the averages (midlines in D3), the stored window
// columns, the low after the window high and the high after it, the limit-day
// counters, the mean volume, the rule variables of bars K to K-3 and the percent
// distances. Then the trend class and the one-price stop, which each set calls
// where its own order puts them.
#include "rules/common/sliding_window.h"

#include <cstdint>

namespace tilm {

enum class DailySet : uint8_t {
    Divi,  // D1: moving averages, RSI range, every window column
    Days,  // D2: the 52-bar average over 52 bars, fewer stored columns, no RSI range
    Qemt,  // D3: midlines, neutral start values, a longer look-back, no SHKE or STK2
};

// Bars of the window once K reaches it.
inline constexpr int kDailyWindow = kWindowLength;

// Runs the frame for bar K = s.K in the way of `set`. Column 12 of bar K is 0
// afterwards. Bar K must be a row of the tables and at least 4. The window is
// the common sliding window (rules/common/sliding_window.h), carried from bar
// K-1 to bar K within a pass.
void DailyFrame(RuleScope &s, DailySet set);

// FallRunScore(AS8, 129), then RiseRunScore(AS8, 129) for bar K (D1 and D3),
// right after DailyFrame of bar K.
void DailyRunScores(RuleScope &s);

// The steps from the frame to the trend class for bar K: the frame, the run
// scores (bar 27 on; DailyRunScores for D1 and D3, D2 passes its own), the test
// of MA9 of bar K-26, the trend class into column 12. False when the bar stops
// on the way: before bar 27, MA9 of bar K-26 at most 1, or a cross code (1 or
// 6, and 2 in D3), which the bar keeps.
bool DailyStepToTrendClass(RuleScope &s, DailySet set, void (*runScores)(RuleScope &) = DailyRunScores);

// The trend class of MA9 against MA26 (midlines in D3) on bars K and K-1 from
// AS6, AS7, AL6, AL7 (and AL12, AL4): 0, 1, 6 or 9, and 2 in D3.
int32_t DailyTrendClass(const CalcContext &x, DailySet set);

// Bar K-1 or K-2 a one-price bar and bar K black; with `olderBarsToo` also the
// open of bar K-3 above the close of bar K-2.
bool OnePriceStop(const CalcContext &x, int K, bool olderBarsToo);

// The number of registered stocks traded on the day of bar K (0 for a day the
// date list does not have).
double TradedOnBar(const ProgramState &view, const CalcContext &x, int K);

}  // namespace tilm
