#include "rules/daily/daily_frame.h"

#include "rules/common/bar_steps.h"
#include "rules/common/run_scores.h"

namespace tilm {

namespace {

// The window of each set: D1 with the RSI range, D2 with its 52-bar average over
// 52 bars, D3 with midlines, a look-back as long as the window and no line count.
const WindowShape &ShapeOf(DailySet set)
{
    static constexpr WindowShape kDivi{kDailyWindow - 1, true, true, WindowAverages::Means};
    static constexpr WindowShape kDays{kDailyWindow - 1, true, false, WindowAverages::Means52Of52};
    static constexpr WindowShape kQemt{kDailyWindow, false, false, WindowAverages::Midlines};
    return set == DailySet::Divi ? kDivi : set == DailySet::Days ? kDays : kQemt;
}

void StoreDailyWindowColumns(CalcContext &x, int K, DailySet set)
{
    StoreWindowColumns(x, K, set != DailySet::Qemt);
    if (set != DailySet::Divi)
        return;
    x.IndRef(K, 36) = static_cast<double>(2 * int64_t{x.close(K)} - x.close(K - 1));
    x.IndRef(K, 37) = x.RSIX;
    x.IndRef(K, 38) = x.RSIL;
}

// The lowest low after the window high and the highest high after it, as
// ScanAfterWindowHigh leaves them (D2 counts the bar of the high too, and
// stores only ABTK).
void StoreAfterHighColumns(CalcContext &x, int K, DailySet set)
{
    x.IndRef(K, 19) = x.ABTK;
    if (set == DailySet::Days)
        return;
    x.IndRef(K, 20) = x.ABT;
    x.IndRef(K, 29) = x.BTP;
    x.IndRef(K, 30) = x.BTPK;
}

}  // namespace

void DailyFrame(RuleScope &s, DailySet set)
{
    CalcContext &x = s.x;
    const int K = s.K;
    const WindowShape &shape = ShapeOf(set);
    x.CurBar = K;
    // The start values come from bar K before the repair of a bar without trades.
    x.AS8 = x.line(K);
    SetWindowStartValues(x, K, shape);
    RepairBarWithoutTrades(x, K);
    SlideBarWindow(s, shape);
    StoreDailyWindowColumns(x, K, set);
    WindowAfterHigh(s, K - x.AXKE + (set == DailySet::Days ? 0 : 1));
    StoreAfterHighColumns(x, K, set);
    x.STK = WindowBarsSinceLimitDown(s);
    if (set != DailySet::Qemt)
        x.STK2 = WindowBarsSinceLimitUp(s);
    if (set == DailySet::Divi) {
        x.IndRef(K, 6) = x.STK;
        x.IndRef(K, 7) = x.STK2;
    }
    x.VolRef(K, 2) = (x.volume(K) + x.volume(K - 1) + x.volume(K - 2) + x.volume(K - 3)) / 4;
    SetBarRuleVariables(x, K);
    if (set != DailySet::Days) {
        x.AS75 = x.MA75(K);
        x.AL75 = x.MA75(K - 1);
    }
    SetPercentDistances(x, K);
}

void DailyRunScores(RuleScope &s)
{
    CalcContext &x = s.x;
    const int32_t *runStarts = WindowLineRunStarts(s);
    FallRunScore(s, x.AS8, kDailyWindow - 1, runStarts);
    RiseRunScore(s, x.AS8, kDailyWindow - 1, runStarts);
}

bool DailyStepToTrendClass(RuleScope &s, DailySet set, void (*runScores)(RuleScope &))
{
    CalcContext &x = s.x;
    const int K = s.K;
    DailyFrame(s, set);
    if (K <= 26)
        return false;
    runScores(s);
    if (x.MA9(K - 26) <= 1)
        return false;
    const int32_t code = x.IntRef(K, 12) = DailyTrendClass(x, set);
    return code != 1 && code != 2 && code != 6;
}

int32_t DailyTrendClass(const CalcContext &x, DailySet set)
{
    if (x.AS6 < x.AS7)  // below: a cross down when bar K-1 was above
        return x.AL6 > x.AL7 ? 6 : 0;
    if (x.AL6 < x.AL7) {  // a cross up
        switch (set) {
        case DailySet::Divi:
            return (x.AL12 == 1 || x.AL12 == 2) ? 0 : 1;
        case DailySet::Days:
            return 1;
        case DailySet::Qemt:
            return x.AL12 == 1 ? 0 : (x.AL4 > x.AL6 ? 1 : 2);
        }
    }
    if (x.AS6 > x.AS7)
        return 9;
    // Equal lines on bar K, bar K-1 at or above.
    if (set == DailySet::Divi) {
        if (x.AL6 > x.AL7)
            return 6;
        return x.AL6 <= x.AS7 ? 9 : 0;
    }
    return x.AL6 > x.AS7 ? 6 : 9;
}

bool OnePriceStop(const CalcContext &x, int K, bool olderBarsToo)
{
    const bool onePrice = x.high(K - 1) == x.low(K - 1) || x.high(K - 2) == x.low(K - 2);
    return onePrice && x.open(K) > x.close(K) && (!olderBarsToo || x.open(K - 3) > x.close(K - 2));
}

double TradedOnBar(const ProgramState &view, const CalcContext &x, int K)
{
    const auto &traded = view.dates.TradedCount;
    const int pos = x.RecordOffset + K;
    return (pos >= 0 && pos < static_cast<int>(traded.size())) ? traded[pos] : 0;
}

}  // namespace tilm
