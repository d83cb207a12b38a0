// The weekly and monthly per-bar step: the repair of a bar without trades, the
// window scan and averages, the stored window values, the rule variables, the
// deviations and run scores, then the trend class and the sign chain.
#include "rules/weekly/weekly_rules.h"

#include "core/sign_priority.h"
#include "rules/common/bar_steps.h"
#include "rules/common/sliding_window.h"
#include "rules/weekly/vosk_chain.h"
#include "rules/weekly/vosk_helpers.h"


namespace tilm {

namespace {

// The window of the weekly and the monthly step: the look-back of 129 bars, the
// line count, the 52-bar average always over 52 bars.
constexpr WindowShape kWindowShape{kScanBars, true, false, WindowAverages::Means52Of52};

// The window values of bar K (the extremes and ages, the line count, the
// averages, the low after the window high and the high after that, the limit-day
// counters) from bar K's repaired row, and their stored columns.
void BarWindow(RuleScope &s)
{
    CalcContext &x = s.x;
    const int K = s.K;
    SetWindowStartValues(x, K, kWindowShape);
    SlideBarWindow(s, kWindowShape);
    StoreWindowColumns(x, K, true);
    WindowAfterHigh(s, K - x.AXKE + 1);
    x.IndRef(K, 19) = x.ABTK;
    x.IndRef(K, 20) = x.ABT;
    x.IndRef(K, 29) = x.BTP;
    x.IndRef(K, 30) = x.BTPK;
    x.STK = WindowBarsSinceLimitDown(s);
    x.STK2 = WindowBarsSinceLimitUp(s);
}

void RunBar(const ProgramState &view, CalcContext &x, int K, std::span<const ChainEntry> mainChain)
{
    x.CurBar = K;
    RuleScope s{view, x, K};

    RepairBarWithoutTrades(x, K);
    BarWindow(s);
    x.VolRef(K, 2) = (x.volume(K) + x.volume(K - 1) + x.volume(K - 2) + x.volume(K - 3)) / 4;
    const int32_t sign = x.sign(K);
    SetBarRuleVariables(x, K);
    x.ASB12 = sign;
    x.AS75 = x.MA75(K);
    x.AL75 = x.MA75(K - 1);
    SetPercentDistances(x, K);
    // The window knows where each run of equal lines starts: the walks pass a run in one step.
    const int32_t *lineRunStarts = WindowLineRunStarts(s);
    FallRunScore(s, x.line(K), kScanBars, lineRunStarts);
    RiseRunScore(s, x.line(K), kScanBars, lineRunStarts);

    if (x.MA9(K - 26) <= 1)
        return;
    const int32_t trend = TrendClass(x);
    x.IntRef(K, 12) = trend;
    if (trend == 1 || trend == 6)
        return;
    if (K < kWindowBars || x.close(K - kScanBars) <= 0)
        return;
    // A bar whose low is 0 even after the repair (a damaged record, or no close
    // before it) has no window low to divide by: it keeps its trend class.
    if (x.low(K) <= 0)
        return;
    RunSignChain(s, mainChain);
}

}  // namespace

void VoskSubCalInit(ProgramState &state)
{
    StartRuleSet(state);
}

void MonthSubCalInit(ProgramState &state)
{
    VoskSubCalInit(state);
}

void VoskSubCalBar(const ProgramState &view, CalcContext &ctx, int K)
{
    RunBar(view, ctx, K, WeeklyMainChain());
}

void MonthSubCalBar(const ProgramState &view, CalcContext &ctx, int K)
{
    RunBar(view, ctx, K, MonthlyMainChain());
}

}  // namespace tilm
