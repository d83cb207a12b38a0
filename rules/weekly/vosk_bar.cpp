// The weekly and monthly per-bar step: the repair of a bar without trades, the
// window scan and averages, the stored window values, the rule variables, the
// deviations and run scores, then the trend class and the sign chain.
#include "rules/weekly/weekly_rules.h"

#include "core/helpers.h"
#include "core/sign_priority.h"
#include "rules/common/bar_steps.h"
#include "rules/weekly/vosk_chain.h"
#include "rules/weekly/vosk_helpers.h"
#include "rules/weekly/vosk_window.h"

#include <algorithm>

namespace tilm {

namespace {

// RoundHalfAway(sum / divisor) while the sum is positive, else the previous bar's value.
double WindowAverage(int64_t sum, int divisor, double previous)
{
    return sum > 0 ? static_cast<double>(RoundHalfAway(static_cast<double>(sum) / divisor)) : previous;
}

// The extremes, their ages, the line count and the averages over the window
// (bars K back to K-n+1, valid when their low is above 0) and the scan bars
// (K-1 back to K-129, no validity test).
void ScanWindow(CalcContext &x, int K)
{
    x.AX = x.high(K);
    x.AK = x.low(K);
    x.AXO = x.AKO = x.line(K);
    x.BBX = x.BBL = x.volume(K);
    x.MACX = x.MACL = x.ind(K, 10);
    x.AXKE = x.AKKE = x.AXKEO = x.AKKEO = x.BAK = x.BLK = x.MACXK = x.MACLK = 0;
    x.SHKE = 0;

    const int32_t lineK = x.line(K);
    const int n = std::min(K, kWindowBars);
    int64_t sum = 0;  // closes of the valid bars
    int valid = 0;
    for (int i = 1; i <= n; ++i) {
        if (i < kWindowBars) {
            const int b = K - i;  // scan bar, one older than m
            if (x.volume(b) > x.BBX) {
                x.BBX = x.volume(b);
                x.BAK = i;
            }
            if (x.volume(b) < x.BBL) {
                x.BBL = x.volume(b);
                x.BLK = i;
            }
            if (x.ind(b, 10) > x.MACX) {
                x.MACX = x.ind(b, 10);
                x.MACXK = i;
            }
            if (x.ind(b, 10) < x.MACL) {
                x.MACL = x.ind(b, 10);
                x.MACLK = i;
            }
            if (x.line(b) == lineK)
                ++x.SHKE;
        }

        const int m = K - i + 1;
        if (x.low(m) > 0) {
            ++valid;
            if (x.high(m) > x.AX) {
                x.AX = x.high(m);
                x.AXKE = K - m;
            }
            if (x.low(m) <= x.AK) {  // among equal lows the oldest
                x.AK = x.low(m);
                x.AKKE = K - m;
            }
            if (x.line(m) > x.AXO) {
                x.AXO = x.line(m);
                x.AXKEO = K - m;
            }
            if (x.line(m) < x.AKO) {
                x.AKO = x.line(m);
                x.AKKEO = K - m;
            }
            sum += x.close(m);
        }

        switch (i) {
        case 9:
            x.IntRef(K, 6) = static_cast<int32_t>(WindowAverage(sum, std::min(i, valid), x.MA9(K - 1)));
            x.AvgLengthFlag = 9;
            break;
        case 26:
            x.IntRef(K, 7) = static_cast<int32_t>(WindowAverage(sum, std::min(i, valid), x.MA26(K - 1)));
            break;
        case 52:  // always over 52 bars, however many are valid
            x.IntRef(K, 5) = static_cast<int32_t>(WindowAverage(sum, 52, x.MA52(K - 1)));
            break;
        case 75:
            x.IndRef(K, 24) = WindowAverage(sum, std::min(i, valid), x.MA75(K - 1));
            break;
        default:
            break;
        }
    }
    StoreWindowColumns(x, K, true);
}

void RunBar(const ProgramState &view, CalcContext &x, int K, std::span<const ChainEntry> mainChain)
{
    x.CurBar = K;
    RuleScope s{view, x, K};

    RepairBarWithoutTrades(x, K);
    if (x.windows.rescanEachBar) {
        ScanWindow(x, K);
        ScanAfterWindowHigh(x, K, K - x.AXKE + 1);
        x.IndRef(K, 19) = x.ABTK;
        x.IndRef(K, 20) = x.ABT;
        x.IndRef(K, 29) = x.BTP;
        x.IndRef(K, 30) = x.BTPK;
        x.STK = BarsSinceLimitDown(s);
        x.STK2 = BarsSinceLimitUp(s);
    } else {
        TrackBarWindow(s);  // the same values, carried from the bar before
    }
    x.VolRef(K, 2) = (x.volume(K) + x.volume(K - 1) + x.volume(K - 2) + x.volume(K - 3)) / 4;
    const int32_t sign = x.sign(K);
    SetBarRuleVariables(x, K);
    x.ASB12 = sign;
    x.AS75 = x.MA75(K);
    x.AL75 = x.MA75(K - 1);
    SetPercentDistances(x, K);
    FallRunScore(s, x.line(K), kScanBars);
    RiseRunScore(s, x.line(K), kScanBars);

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
