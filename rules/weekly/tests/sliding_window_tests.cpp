// The sliding window (rules/common/sliding_window.h) carried from bar to bar
// gives exactly what a rescan of every bar from the tables gives: every rule
// variable after every bar, every column and every sign, on generated series,
// weekly and monthly, and when a pass is interrupted by a bar evaluated again or
// out of order.
#include "rules/weekly/tests/weekly_fixture.h"
#include "rules/weekly/weekly_rules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tilm;
using namespace tilm::test;

namespace {

// The rule variables the window scan sets, and the bar it was set for.
std::vector<double> WindowVariables(const CalcContext &x)
{
    return {double(x.CurBar), double(x.AX), double(x.AXKE), double(x.AK),  double(x.AKKE), double(x.AXO),
            double(x.AXKEO),  double(x.AKO), double(x.AKKEO), double(x.SHKE), x.BBX,          x.BBL,
            double(x.BAK),    double(x.BLK), x.MACX,          x.MACL,         double(x.MACXK), double(x.MACLK),
            double(x.ABT),    double(x.ABTK), double(x.BTP),  double(x.BTPK), double(x.STK),   double(x.STK2),
            double(x.AvgLengthFlag), double(x.LCN), double(x.KKE), double(x.LCN2), double(x.KKE2)};
}

void Step(const ProgramState &view, CalcContext &x, int K, bool monthly)
{
    if (monthly)
        MonthSubCalBar(view, x, K);
    else
        VoskSubCalBar(view, x, K);
}

}  // namespace

TEST(SlidingWindow, SameValuesAsARescanOfEveryBar)
{
    ProgramState view;
    CalcContext unused;
    SetUpView(view, unused);
    int compared = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        const bool monthly = seed % 3 == 0;
        const int n = 200 + static_cast<int>(seed % 7) * 40;
        CalcContext tracked, rescanned;
        FillGeneratedSeries(tracked, view.limits, n, seed);
        FillGeneratedSeries(rescanned, view.limits, n, seed);
        tracked.CurStockIdx = rescanned.CurStockIdx = 1;
        rescanned.stepScratch.rescanEachBar = true;
        for (int K = 105; K <= n; ++K) {
            Step(view, tracked, K, monthly);
            Step(view, rescanned, K, monthly);
            ASSERT_EQ(WindowVariables(tracked), WindowVariables(rescanned)) << "seed " << seed << " bar " << K;
            ++compared;
        }
        ASSERT_EQ(TableSnapshot(tracked), TableSnapshot(rescanned)) << "seed " << seed;
    }
    EXPECT_GT(compared, 50000);
}

TEST(SlidingWindow, ABarEvaluatedAgainOrOutOfOrderRescans)
{
    ProgramState view;
    CalcContext unused;
    SetUpView(view, unused);
    for (uint32_t seed : {5u, 6u, 7u}) {
        CalcContext tracked, rescanned;
        FillGeneratedSeries(tracked, view.limits, 320, seed);
        FillGeneratedSeries(rescanned, view.limits, 320, seed);
        rescanned.stepScratch.rescanEachBar = true;
        // A pass, bar 200 again after a change to an older bar, then on from there.
        for (CalcContext *x : {&tracked, &rescanned}) {
            RunBars(view, *x);
            x->IntRef(150, 3) = 1;  // a new window low
            x->IntRef(150, 8) = 7;
            for (int K : {200, 201, 202, 260, 261})
                VoskSubCalBar(view, *x, K);
        }
        EXPECT_EQ(WindowVariables(tracked), WindowVariables(rescanned)) << seed;
        EXPECT_EQ(TableSnapshot(tracked), TableSnapshot(rescanned)) << seed;
    }
}
