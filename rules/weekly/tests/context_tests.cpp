// The per-bar context: repair, window scan, averages, stored columns, rule
// variables, deviations and where a bar stops before the chain.
#include "core/work_settings.h"
#include "platform/host.h"
#include "rules/weekly/tests/weekly_fixture.h"
#include "rules/weekly/weekly_rules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

const Bar kPlain{1050, 1100, 1000, 1050, 1000, 1000};

struct ContextTest : ::testing::Test {
    ProgramState view;
    CalcContext x;

    void SetUp() override { SetUpView(view, x); }
    // n plain bars; the caller changes some, then runs them.
    void plainSeries(int n)
    {
        SizeTables(x, n);
        SetBars(x, 1, n, kPlain);
    }
};

}  // namespace

TEST_F(ContextTest, WindowTiesTakeTheOldestLowAndTheNewestHigh)
{
    plainSeries(200);
    for (int j : {190, 150})
        x.IntRef(j, 3) = 500;
    for (int j : {197, 180})
        x.IntRef(j, 2) = 1500;
    RunBars(view, x);

    EXPECT_EQ(x.CurBar, 200);
    EXPECT_EQ(x.AK, 500);
    EXPECT_EQ(x.AKKE, 50);
    EXPECT_EQ(x.AX, 1500);
    EXPECT_EQ(x.AXKE, 3);
    EXPECT_EQ(x.ind(200, 22), 1500);
    EXPECT_EQ(x.ind(200, 23), 3);
    EXPECT_EQ(x.ind(200, 25), 500);
    EXPECT_EQ(x.ind(200, 26), 50);
    // After the high (bars 198..200) the lowest low is 1,000, first reached at bar 198.
    EXPECT_EQ(x.ABT, 1000);
    EXPECT_EQ(x.ABTK, 2);
    EXPECT_EQ(x.ind(200, 19), 2);  // the stochastic's input is overwritten
    EXPECT_EQ(x.ind(200, 20), 1000);
    // Equal highs 1,100 on bars 198..200: the oldest.
    EXPECT_EQ(x.BTP, 1100);
    EXPECT_EQ(x.BTPK, 2);
}

TEST_F(ContextTest, AveragesDivideByValidBarsExceptTheFiftyTwoBarOne)
{
    plainSeries(200);
    SetBars(x, 1, 200, Bar{1000, 1000, 1000, 1000, 1000, 1000});
    for (int j = 149; j <= 170; ++j)  // 22 bars without a low among the last 52
        x.IntRef(j, 3) = 0;
    RunBars(view, x);
    EXPECT_EQ(x.MA52(200), 577);  // 30 x 1,000 / 52
    EXPECT_EQ(x.MA26(200), 1000);
    EXPECT_EQ(x.MA75(200), 1000.0);  // 53 valid bars
    EXPECT_EQ(x.AvgLengthFlag, 9);

    // Two bars without a low among the last nine.
    x.IntRef(199, 3) = 0;
    x.IntRef(198, 3) = 0;
    x.IntRef(198, 4) = 5000;
    VoskSubCalBar(view, x, 200);
    EXPECT_EQ(x.MA9(200), 1000);
}

TEST_F(ContextTest, DeviationsTruncateTheDoubleResult)
{
    struct Case {
        int32_t close;
        int32_t others[2][2];  // {count, close} of the other 25 bars
        int32_t dev26;
    };
    const Case cases[] = {
        {114, {{14, 99}, {11, 100}}, 13},  // 1.14 x 100 - 100 is just below 14
        {95, {{20, 100}, {5, 101}}, -5},
    };
    for (const Case &c : cases) {
        plainSeries(200);
        int j = 199;
        for (const auto &group : c.others) {
            for (int k = 0; k < group[0]; ++k, --j)
                SetBar(x, j, Bar{group[1], group[1], group[1], group[1], 1000, 1000});
        }
        SetBar(x, 200, Bar{c.close, c.close, c.close, c.close, 1000, 1000});
        RunBars(view, x);
        EXPECT_EQ(x.MA26(200), 100);
        EXPECT_EQ(x.dev26(200), c.dev26) << c.close;
    }
}

TEST_F(ContextTest, BarWithoutTradesTakesThePreviousCloseAndRepeatsTheDeviations)
{
    plainSeries(200);
    SetBar(x, 199, Bar{900, 950, 880, 930, 1000, 1000});
    SetBar(x, 200, Bar{0, 0, 0, 0, 1000, 0});
    RunBars(view, x);
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(x.Int(200, c), 930);
    EXPECT_EQ(x.volume(200), 0);
    EXPECT_EQ(x.dev9(200), x.dev9(199));
    EXPECT_EQ(x.dev26(200), x.dev26(199));
    EXPECT_NE(x.dev26(199), 0);
    EXPECT_EQ(x.AS4, 930);
    EXPECT_EQ(x.vol4(200), 750.0);  // (0 + 1,000 x 3) / 4
}

TEST_F(ContextTest, HighOnBarKLeavesNothingAfterIt)
{
    plainSeries(200);
    SetBar(x, 200, Bar{1050, 1600, 1000, 1500, 1000, 1000});
    RunBars(view, x);
    EXPECT_EQ(x.AXKE, 0);
    EXPECT_EQ(x.ABT, 1600);
    EXPECT_EQ(x.ABTK, 0);
    EXPECT_EQ(x.BTP, 1600);
    EXPECT_EQ(x.BTPK, 0);
}

TEST_F(ContextTest, RuleVariablesDescribeBarsKToKMinusThree)
{
    plainSeries(200);
    SetBar(x, 200, Bar{1100, 1200, 1050, 1080, 1000, 5000});
    SetBar(x, 199, Bar{1000, 1020, 990, 1010, 1010, 2000});
    SetBar(x, 198, Bar{980, 990, 960, 970, 1000, 3000});
    SetBar(x, 197, Bar{960, 965, 955, 961, 990, 4000});
    RunBars(view, x);

    EXPECT_EQ((std::array{x.AS1, x.AS2, x.AS3, x.AS4, x.AS8, x.ASH, x.ASL}),
              (std::array{1100, 1200, 1050, 1080, 1000, 1100, 1080}));
    EXPECT_EQ((std::array{x.AL1, x.AL2, x.AL3, x.AL4, x.AL8, x.ALH, x.ALL}),
              (std::array{1000, 1020, 990, 1010, 1010, 1010, 1000}));
    EXPECT_EQ((std::array{x.AM1, x.AM4, x.AMH, x.AML}), (std::array{980, 970, 980, 970}));
    EXPECT_EQ((std::array{x.AN1, x.AN4, x.AN8, x.ANH, x.ANL}), (std::array{960, 961, 990, 961, 960}));
    EXPECT_EQ(x.AS6, x.MA9(200));
    EXPECT_EQ(x.AL7, x.MA26(199));
    EXPECT_EQ(x.AL12, x.sign(199));
    EXPECT_EQ(x.ASV, 5000);
    EXPECT_EQ(x.ALV, 2000);
    EXPECT_EQ(x.AS75, x.MA75(200));
    EXPECT_EQ(x.AL75, x.MA75(199));
    EXPECT_EQ(x.BBX, 5000);
    EXPECT_EQ(x.BAK, 0);
    EXPECT_EQ(x.BBL, 1000);
    EXPECT_EQ(x.BLK, 4);  // equal volumes: the newest
    EXPECT_EQ(x.vol4(200), 3500.0);
    EXPECT_EQ(x.SHKE, 127);  // scan bars on line 1,000: all of the 129 but 199 and 197
    EXPECT_EQ(x.ind(200, 35), 127);
}

TEST_F(ContextTest, WhereABarStopsBeforeTheChain)
{
    // A steady rise: trend class 9 once the averages exist.
    SizeTables(x, 160);
    for (int j = 1; j <= 160; ++j)
        SetBar(x, j, Bar{1000 + 5 * j, 1010 + 5 * j, 995 + 5 * j, 1005 + 5 * j, 1000, 1000});
    struct Observer : RuleObserver {
        std::vector<int> bars;
        CalcContext *x = nullptr;
        void ruleCalled(const char *, int32_t, int32_t) override
        {
            if (bars.empty() || bars.back() != x->CurBar)
                bars.push_back(x->CurBar);
        }
    } observer;
    observer.x = &x;
    x.ruleObserver = &observer;
    RunBars(view, x);

    // Rows 1..104 hold no averages, so MA9(K-26) is 0 up to bar 130.
    for (int K = 105; K <= 130; ++K)
        EXPECT_EQ(x.sign(K), 0) << K;
    EXPECT_EQ(x.sign(131), 9);
    ASSERT_FALSE(observer.bars.empty());
    EXPECT_EQ(observer.bars.front(), 131);

    // MA9 of bar K-26 at 1 or below stops the bar with sign 0.
    x.IntRef(134, 6) = 1;
    VoskSubCalBar(view, x, 160);
    EXPECT_EQ(x.sign(160), 0);
    x.IntRef(134, 6) = 2;
    VoskSubCalBar(view, x, 160);
    EXPECT_EQ(x.sign(160), 9);

    // A bar whose close 129 bars back is 0 keeps its trend class.
    observer.bars.clear();
    x.IntRef(31, 4) = 0;
    VoskSubCalBar(view, x, 160);
    EXPECT_EQ(x.sign(160), 9);
    EXPECT_TRUE(observer.bars.empty());
}

TEST(RuleSetInit, SetsTheParametersAndSavesTheSettingsLine)
{
    QTemporaryDir dir;
    RecordingHost host;
    for (auto init : {&VoskSubCalInit, &MonthSubCalInit}) {
        ProgramState state;
        state.host = &host;
        state.folders.EditionName = "VoskI";
        state.folders.RootFolder = dir.filePath("VoskI");
        QDir().mkpath(state.folders.RootFolder + "/Zaimu");
        state.barKind.CalcMode = init == &VoskSubCalInit ? 0 : -1;
        state.ruleParams.ChartBaseBuyFlag = 1;
        QFile::remove(WorkSettingsPath(state));

        init(state);
        EXPECT_EQ(state.ruleParams.BreadthBuyRatio, 0.22);
        EXPECT_EQ(state.ruleParams.BreadthSellRatio, 0.2);
        EXPECT_EQ(state.priority.SignPriorityCount, 20000);
        EXPECT_EQ(state.priority.SignPrioritySplit, 10000);
        EXPECT_EQ(state.ruleParams.ChartBaseBuyFlag, 0);
        EXPECT_TRUE(QFile::exists(WorkSettingsPath(state)));
    }
}
