// The D3 per-bar step: midlines, the trend class with its value 2, the index
// entries' breadth marks, the one-price stop, no history stop, and the whole
// step on loaded stocks.
#include "rules/daily/d3/qemt_rules.h"
#include "rules/daily/daily_frame.h"
#include "rules/daily/daily_rules.h"
#include "rules/daily/tests/daily_editions.h"
#include "rules/daily/tests/qemt_bench.h"

#include <set>

using namespace tilm;
using namespace tilm::testing;

namespace {

constexpr int K = QemtBench::K;

// QemtSubCalBar on bar `bar` of the bench, with the calls of the chain logged.
std::vector<std::string> RunStep(QemtBench &b, int bar = K)
{
    CallLog log;
    b.x.ruleObserver = &log;
    QemtSubCalBar(b.view, b.x, bar);
    b.x.ruleObserver = nullptr;
    return log.calls;
}

}  // namespace

TEST(QemtSubCalBar, TheNineBarMidlineRoundsHalfUpOrRepeatsTheBarBefore)
{
    QemtBench b;
    for (int j = K - 8; j <= K; ++j)
        b.candle(j, 100, 101, 100, 100);
    RunStep(b);
    EXPECT_EQ(b.x.MA9(K), 101);  // (101 + 100) / 2
    EXPECT_EQ(b.x.MA26(K), 550);  // (1,000 + 100) / 2 over the newest 26

    QemtBench none;
    for (int j = K - 8; j <= K; ++j)
        none.candle(j, 100, 101, 0, 100);  // no low: no window bar
    none.m9(K - 1, 777);
    RunStep(none);
    EXPECT_EQ(none.x.MA9(K), 777);
    EXPECT_EQ(none.x.MA26(K), 1000);  // the other 17 bars
}

TEST(QemtSubCalBar, ACrossUpAfterACode2GivesOneOrTwoByTheCloseOfBarKMinus1AndStops)
{
    // Bar K's midlines are 1,000 (995 with bar K-1 at 990); bar K-1's are set
    // 990 under 1,000: the 9-bar midline crosses up today.
    auto crossUp = [](int32_t closeK1, int32_t codeK1) {
        QemtBench b;
        b.midlines(K - 1, 990, 1000, 1000);
        b.body(K - 1, closeK1, closeK1);
        b.code(K - 1, codeK1);
        return b;
    };
    QemtBench above = crossUp(1000, 2);  // AL4 1,000 > AL6 990
    EXPECT_TRUE(RunStep(above).empty());
    EXPECT_EQ(above.x.sign(K), 1);

    QemtBench at = crossUp(990, 2);  // AL4 990 = AL6
    EXPECT_TRUE(RunStep(at).empty());
    EXPECT_EQ(at.x.sign(K), 2);

    // After a code 1 the cross is 0 and the chain runs (its first call finds
    // the midpoint of the 9- and 26-bar midlines crossing the 52-bar one).
    QemtBench afterOne = crossUp(1000, 1);
    EXPECT_EQ(RunStep(afterOne), std::vector<std::string>{"QemtRuleFirst"});
    EXPECT_EQ(afterOne.x.sign(K), 19020);

    // A cross down stops with 6: bar K's 9-bar midline 995 under its 26-bar
    // midline 1,045, bar K-1's set 1,010 over 1,000.
    QemtBench down;
    for (int j = K - 8; j <= K; ++j)
        down.candle(j, 1000, 1000, 990, 1000);
    down.candle(K - 20, 1000, 1100, 990, 1000);
    down.midlines(K - 1, 1010, 1000, 1000);
    EXPECT_TRUE(RunStep(down).empty());
    EXPECT_EQ(down.x.MA9(K), 995);
    EXPECT_EQ(down.x.MA26(K), 1045);
    EXPECT_EQ(down.x.sign(K), 6);
}

TEST(QemtSubCalBar, BreadthMarksOfTheIndexEntries)
{
    struct Case {
        double value3, value3K1, value4;
        int32_t index, expected;
        const char *edition;
    };
    // 100 stocks traded: buy ratio 22, sell ratio 20.
    const Case cases[] = {
        {22, 21, 0, 9, 101, "TilmII"},
        {22, 21, 50, 9, 101, "TilmII"},        // the sell test is skipped
        {22, 22, 21, 9, 2999, "TilmII"},       // not more than the day before: the sell test
        {22, 22, 20, 9, 9, "TilmII"},          // at the sell ratio: the trend class, then the chain
        {21.9, 0, 21, 10, 2999, "TilmII"},
        {30, 0, 50, 8, 101, "TilmII"},
        {30, 0, 50, 7, 9, "TilmII"},           // an ordinary stock
        {30, 0, 50, 9, 9, "iVosk"},
    };
    for (const Case &c : cases) {
        QemtBench b;
        b.view.ruleParams.BreadthBuyRatio = 0.22;
        b.view.ruleParams.BreadthSellRatio = 0.2;
        b.view.dates.TradedCount.assign(K + 1, 0);
        b.view.dates.TradedCount[K] = 100;
        b.view.folders.EditionName = QString::fromLatin1(c.edition);
        b.x.CurStockIdx = c.index;
        b.x.VolRef(K, 3) = c.value3;
        b.x.VolRef(K - 1, 3) = c.value3K1;
        b.x.VolRef(K, 4) = c.value4;
        const std::vector<std::string> calls = RunStep(b);
        EXPECT_EQ(b.x.sign(K), c.expected) << &c - cases;
        EXPECT_EQ(calls.empty(), c.expected != 9) << &c - cases;
    }
}

TEST(QemtSubCalBar, ABlackBarAfterAOnePriceBarStopsWhateverTheBarsBefore)
{
    // The bench's bars are all one-price bars; the open of bar K-3 equals the
    // close of bar K-2, which lets D1 go on.
    QemtBench black;
    black.candle(K, 1010, 1010, 990, 995);
    EXPECT_TRUE(RunStep(black).empty());
    EXPECT_EQ(black.x.sign(K), 9);

    QemtBench white;
    white.candle(K, 995, 1010, 990, 1000);
    EXPECT_EQ(RunStep(white).size(), 17u);

    QemtBench ranges = black;
    ranges.candle(K - 1, 1000, 1005, 995, 1000);
    ranges.candle(K - 2, 1000, 1005, 995, 1000);
    EXPECT_EQ(RunStep(ranges).size(), 17u);
}

TEST(QemtSubCalBar, BarsBefore130RunTheChainAndTheLookBackReachesBarKMinus130)
{
    QemtBench b;  // column 6 of bar 79 holds 1,000, as a previous load may leave it
    EXPECT_EQ(RunStep(b, 105).size(), 17u);
    EXPECT_EQ(b.x.sign(105), 9);

    QemtBench v;
    for (int j = 1; j <= K; ++j)
        v.x.VolRef(j, 1) = 1000;
    v.x.VolRef(K - 130, 1) = 9000;
    v.x.IndRef(K - 130, 10) = -7;  // MACD
    RunStep(v);
    EXPECT_EQ(v.x.BBX, 9000);
    EXPECT_EQ(v.x.BAK, 130);
    EXPECT_EQ(v.x.MACL, -7);
    EXPECT_EQ(v.x.MACLK, 130);
}

TEST_F(DailyEdition, AFlatSeriesInModeThreeGives9FromBar131And0Before)
{
    state.barKind.CalcMode = 3;
    writeEveryFile(FlatSeries());
    ASSERT_EQ(LoadStockBars(state, ctx, 1, 140, 140), 140);
    // Up to bar 130 the 9-bar midline of bar K-26 lies before bar 105 and holds 0.
    for (int K = 105; K <= 130; ++K)
        EXPECT_EQ(ctx.sign(K), 0) << K;
    // Then equal midlines on both bars: 9, and no cloud rule finds anything.
    for (int K = 131; K <= 140; ++K)
        EXPECT_EQ(ctx.sign(K), 9) << K;
    EXPECT_EQ(ctx.MA9(140), 1000);
    EXPECT_EQ(ctx.MA52(140), 1000);
    EXPECT_EQ(ctx.MA75(140), 1000);
    EXPECT_EQ(ctx.AvgLengthFlag, 0);  // D3 leaves the 9-bar flag
}

TEST(QemtSubCalBar, MarketSignsAreValidAndTheSameOnAnyNumberOfContexts)
{
    SampleMarket market(3);
    const int n = market.state.registered.StockCount;
    const std::vector<std::vector<int32_t>> serial = market.signs(false), parallel = market.signs(true);

    const std::set<int32_t> ruleCodes{20010, 19060, 19010, 18500, 19020, 29010, 19030, 19040, 19050, 19080, 20060,
                                      28060, 28020, 26010, 28050, 28010, 28040, 20040, 20020, 28070, 20030, 19170,
                                      27010};
    std::set<int32_t> allowed{0, 1, 2, 6, 9, kBreadthBuyMark, kBreadthSellMark};
    allowed.insert(ruleCodes.begin(), ruleCodes.end());
    std::set<int32_t> seen;
    for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(parallel[i], serial[i]) << i;
        for (int32_t code : serial[i]) {
            EXPECT_TRUE(allowed.count(code)) << code;
            if (ruleCodes.count(code))
                seen.insert(code);
        }
    }
    EXPECT_GT(seen.size(), 10u);
}
