#include "rules/daily/daily_frame.h"

#include "rules/common/bar_steps.h"
#include "rules/common/run_scores.h"

namespace tilm {

namespace {

using IndRow = std::array<double, 42>;
using VolRow = std::array<double, 6>;

// The window of each set: D1 with the RSI range, D2 with its 52-bar average over
// 52 bars, D3 with midlines, a look-back as long as the window and no line count.
const WindowShape &ShapeOf(DailySet set)
{
    static constexpr WindowShape kDivi{kDailyWindow - 1, true, true, WindowAverages::Means};
    static constexpr WindowShape kDays{kDailyWindow - 1, true, false, WindowAverages::Means52Of52};
    static constexpr WindowShape kQemt{kDailyWindow, false, false, WindowAverages::Midlines};
    return set == DailySet::Divi ? kDivi : set == DailySet::Days ? kDays : kQemt;
}

// Bar K's window columns (D1 also the doubled close, the RSI range and the
// limit-day counters) and the lowest low after the window high and the highest
// high after it, as ScanAfterWindowHigh leaves them (D2 counts the bar of the
// high too, and stores only ABTK). Row K is written at once, checked once.
void StoreDailyColumns(CalcContext &x, int K, DailySet set)
{
    StoreWindowColumns(x, K, set != DailySet::Qemt);
    IndRow &ind = x.bars.BarInds.at(K);
    ind[19] = x.ABTK;
    if (set != DailySet::Days) {
        ind[20] = x.ABT;
        ind[29] = x.BTP;
        ind[30] = x.BTPK;
    }
    if (set != DailySet::Divi)
        return;
    ind[6] = x.STK;
    ind[7] = x.STK2;
    ind[36] = static_cast<double>(2 * int64_t{x.bars.BarInts[K][4]} - x.bars.BarInts[K - 1][4]);
    ind[37] = x.RSIX;
    ind[38] = x.RSIL;
}

}  // namespace

void DailyFrame(RuleScope &s, DailySet set)
{
    CalcContext &x = s.x;
    const int K = s.K;
    const WindowShape &shape = ShapeOf(set);
    x.CurBar = K;
    // The start values come from bar K before the repair of a bar without trades.
    x.AS8 = x.bars.BarInts.at(K)[8];
    SetWindowStartValues(x, K, shape);
    RepairBarWithoutTrades(x, K);
    SlideBarWindow(s, shape);
    WindowAfterHigh(s, K - x.AXKE + (set == DailySet::Days ? 0 : 1));
    x.STK = WindowBarsSinceLimitDown(s);
    if (set != DailySet::Qemt)
        x.STK2 = WindowBarsSinceLimitUp(s);
    StoreDailyColumns(x, K, set);
    // Rows K-3 .. K exist: K is at least 4.
    const VolRow *vols = x.bars.BarVols.data();
    x.bars.BarVols[K][2] = (vols[K][1] + vols[K - 1][1] + vols[K - 2][1] + vols[K - 3][1]) / 4;
    SetBarRuleVariables(x, K);
    if (set != DailySet::Days) {
        x.AS75 = x.bars.BarInds[K][24];
        x.AL75 = x.bars.BarInds[K - 1][24];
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
