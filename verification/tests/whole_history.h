#pragma once
// A generated weekly edition (period files made) with the calculation window set
// to verify every sign of every stock over the whole history, without bounds on
// close or volume: real verification lists from generated bars.
#include "calc/calc_driver.h"
#include "core/price_limits.h"
#include "input/tests/sample_drive.h"
#include "verification/calc_window.h"

#include <gtest/gtest.h>

namespace tilm::testing {

inline SampleEditionOptions WeeklyHistoryOptions(int stocks, int days)
{
    SampleEditionOptions options = SampleDrive::Options(stocks, days);
    options.periodFiles = true;
    return options;
}

// Weekly bars in force, the window opened and its settings widened.
inline void SetWholeHistoryVerification(ProgramState &state)
{
    state.barKind.CalcMode = 0;
    ASSERT_TRUE(SelectBarKind(state));
    ASSERT_TRUE(LoadPriceLimitTable(state));
    CalcOnCreate(state);
    CalcSettings &s = state.calcSettings;
    s.SignRangeText = QStringLiteral("10001,29999");
    s.SignLow = 10001;
    s.SignHigh = 29999;
    s.SearchStart = 19830101;
    s.SearchEnd = 99999999;
    state.bounds.FilterMinVolume = 0;
    state.bounds.FilterMinClose = 0;
}

}  // namespace tilm::testing
