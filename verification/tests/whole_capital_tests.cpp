// The whole-capital buy simulation on the hand-made market.
#include "core/tests/qstring_printer.h"
#include "verification/tests/simulation_fixture.h"
#include "verification/whole_capital.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

struct WholeCapital : Simulation {
    void SetUp() override
    {
        Simulation::SetUp();
        wholeCapitalSettings();
    }

    // Three lines after the period, which no run trades.
    WholeCapitalOutcome runWhole()
    {
        for (int n = 0; n < 3; ++n)
            sign(TradeSide::Buy, 1, QStringLiteral("20240301"), 10001);
        writeInputs();
        return RunWholeCapital(state);
    }

    static QStringList Trades(const WholeCapitalOutcome &o) { return o.memo.mid(0, o.trades); }
    // Fields 2 (buy date), 3 (code), 8 (sell date) and 9 (sell price) of a trade line.
    static QString Brief(const QString &line)
    {
        const QStringList f = line.split(QLatin1Char(','));
        return f[1] + QLatin1Char(' ') + f[2].trimmed() + QLatin1Char(' ') + f[7].trimmed() + QLatin1Char(' ') +
               f[8].trimmed();
    }
};

}  // namespace

TEST_F(WholeCapital, ATradeLineAndTheSummary)
{
    state.calcSettings.ProfitPercent = 10;
    sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 10010, 1000, 1000, 1234);
    bar(5, QStringLiteral("20240108")).High = 1100;
    const WholeCapitalOutcome o = runWhole();
    ASSERT_EQ(o.trades, 1);
    ASSERT_EQ(o.memo.size(), 10);
    EXPECT_EQ(o.memo[0], QStringLiteral("1,20240108,7203 ,ABC           ,10010 ,1234    ,1000  ,20240108 ,1100  ,99    ,10  ,110        "));
    EXPECT_TRUE(o.memo[1].isEmpty());
    EXPECT_EQ(o.memo[2], QStringLiteral("TilmII  kaiG=1  UsedSign=ALL"));
    EXPECT_EQ(o.memo[3], QStringLiteral("日数,利益,損切:=1,10,100"));
    EXPECT_EQ(o.memo[6], QStringLiteral("元金100万円  　現金110万円　  資産倍率1倍　  1回の利益率4.95%"));
    EXPECT_EQ(o.memo[7], QStringLiteral("成功回数 1  成功率計 9  平均利益率 9.90  勝率50.0　平均日数1.0"));
    EXPECT_EQ(o.memo[9], QStringLiteral("未定 0  未定は日数が来ていない場合です。今後損失になる可能性が大です。"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("MogiKekka.csv"))));
    EXPECT_EQ(ReadCp932Lines(file(QStringLiteral("MogibaibaiSort.CSV"))).size(), 5);
}

TEST_F(WholeCapital, TheChoiceOfADateAndABuyPriceOfZero)
{
    // Equal positions: the larger volume, even with the smaller turnover.
    sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 10010, 1000, 3000, 1500);
    sign(TradeSide::Buy, 6, QStringLiteral("20240105"), 10010, 1000, 1000, 2000);
    // The best sign of 0110 did not buy: no trade, the next date goes on.
    sign(TradeSide::Buy, 7, QStringLiteral("20240110"), 10020, 1000);
    sign(TradeSide::Buy, 8, QStringLiteral("20240110"), 10011, 0);
    sign(TradeSide::Buy, 9, QStringLiteral("20240112"), 10030, 1000);
    const WholeCapitalOutcome o = runWhole();
    EXPECT_EQ(Trades(o).size(), 2);
    ASSERT_EQ(o.trades, 2);
    EXPECT_EQ(Brief(o.memo[0]), QStringLiteral("20240108 1006 20240109 1000"));
    EXPECT_EQ(Brief(o.memo[1]), QStringLiteral("20240115 1009 20240116 1000"));
}

// Signs on the list's last lines are walked as the fixed-amount run walks them,
// whether the period runs to the list's end or a line lies after it.
TEST_F(WholeCapital, TheLastLinesOfTheListAreWalked)
{
    struct Case {
        const char *today;
        bool lineAfter;
    };
    for (const Case c : {Case{"20240229", false}, Case{"20240215", true}}) {
        state.settings.TodayText = QString::fromLatin1(c.today);
        buyList = QStringList{kNonSort};
        sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 10010);
        sign(TradeSide::Buy, 6, QStringLiteral("20240110"), 10010);
        sign(TradeSide::Buy, 7, QStringLiteral("20240115"), 10010);
        if (c.lineAfter)
            sign(TradeSide::Buy, 8, QStringLiteral("20240220"), 10010);
        writeInputs();
        const WholeCapitalOutcome o = RunWholeCapital(state);
        ASSERT_EQ(o.trades, 3) << c.today;
        EXPECT_EQ(Brief(o.memo[0]), QStringLiteral("20240108 7203 20240109 1000")) << c.today;
        EXPECT_EQ(Brief(o.memo[2]), QStringLiteral("20240116 1007 20240117 1000")) << c.today;
        EXPECT_EQ(run(TradeSide::Buy).trades, 3) << c.today;
    }
}

TEST_F(WholeCapital, AStopAfterATradeLeavesTheSortedListAsItWas)
{
    for (const char *date : {"20240105", "20240110", "20240115"})
        sign(TradeSide::Buy, 5, QString::fromLatin1(date), 10010);
    host.stopAfterEvents = 2;
    const auto old = oldResults({QStringLiteral("MogibaibaiSort.CSV")});
    const WholeCapitalOutcome o = runWhole();
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(o.trades, 2);
    EXPECT_EQ(o.memo.last(), kSimulationStopped);
    EXPECT_EQ(results(old), old);
}

TEST_F(WholeCapital, ASaleSetsTheFirstDateOfTheNextSign)
{
    state.calcSettings.ProfitPercent = 10;
    state.calcSettings.HoldDays = 3;
    state.calcSettings.DisposalMode = QStringLiteral("1");
    // Sold on its buy day: a sign of that day may buy next.
    sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 10010);
    bar(5, QStringLiteral("20240108")).High = 1100;
    sign(TradeSide::Buy, 6, QStringLiteral("20240108"), 10010);
    // Held to the close of its third bar (0111): a sign of 0110 buys, one of 0109 does not.
    sign(TradeSide::Buy, 7, QStringLiteral("20240109"), 10010);
    sign(TradeSide::Buy, 8, QStringLiteral("20240110"), 10010);
    const WholeCapitalOutcome o = runWhole();
    ASSERT_EQ(o.trades, 3);
    EXPECT_EQ(Brief(o.memo[0]), QStringLiteral("20240108 7203 20240108 1100"));
    EXPECT_EQ(Brief(o.memo[1]), QStringLiteral("20240109 1006 20240111 1000"));
    EXPECT_EQ(Brief(o.memo[2]), QStringLiteral("20240111 1008 20240115 1000"));
}

TEST_F(WholeCapital, ExitsAtTheHoldingLimitAndOnAStop)
{
    struct Case {
        const char *stopMode, *disposal;
        int hold, stop;
        QString expected;
    };
    const Case cases[] = {
        // Disposal at the close of the buy day.
        {"3", "1", 1, 100, QStringLiteral("20240108 7203 20240108 1020")},
        // At the next open, over a bar locked at its low.
        {"3", "2", 1, 100, QStringLiteral("20240108 7203 20240110 950")},
        // A 5 % stop at the stop price, and at the close of the stopping bar.
        {"1", "2", 5, 5, QStringLiteral("20240108 7203 20240109 950")},
        {"2", "2", 5, 5, QStringLiteral("20240108 7203 20240109 900")},
        // A 5 % stop at the next open.
        {"3", "2", 5, 5, QStringLiteral("20240108 7203 20240110 950")},
    };
    SetPrices(bar(5, QStringLiteral("20240108")), 1000, 1030, 990, 1020);
    SetPrices(bar(5, QStringLiteral("20240109")), 900, 900, 900, 900);
    SetPrices(bar(5, QStringLiteral("20240110")), 950, 960, 940, 955);
    sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 10010);
    for (const Case &c : cases) {
        CalcSettings &s = state.calcSettings;
        s.StopMode = QString::fromLatin1(c.stopMode);
        s.DisposalMode = QString::fromLatin1(c.disposal);
        s.HoldDays = c.hold;
        s.StopPercent = c.stop;
        buyList = QStringList{kNonSort};
        sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 10010);
        const WholeCapitalOutcome o = runWhole();
        ASSERT_EQ(o.trades, 1) << c.stopMode << c.disposal;
        EXPECT_EQ(Brief(o.memo[0]), c.expected) << c.stopMode << c.disposal << c.hold;
    }
}

TEST_F(WholeCapital, TheCommandRestoresTheProfitTargetAndACancelRunsNothing)
{
    CalcSettings &s = state.calcSettings;
    s.ProfitPercent = 7;
    s.SimRunMode = 2;
    sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 10010);
    for (int n = 0; n < 3; ++n)
        sign(TradeSide::Buy, 1, QStringLiteral("20240301"), 10001);
    writeInputs();
    const WholeCapitalOutcome cancelled = RunWholeCapitalCommand(state, [&] {
        EXPECT_EQ(s.SimRunMode, 0);
        s.ProfitPercent = 100;
    });
    EXPECT_FALSE(cancelled.ran);
    EXPECT_EQ(s.ProfitPercent, 100);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("MogibaibaiSort.CSV"))));
    s.ProfitPercent = 7;
    const WholeCapitalOutcome o = RunWholeCapitalCommand(state, [&] {
        s.ProfitPercent = 100;
        s.HoldDays = 2;
        s.SimDialogResult = QStringLiteral("0");
    });
    EXPECT_TRUE(o.ran);
    EXPECT_EQ(o.memo[o.memo.size() - 7], QStringLiteral("日数,利益,損切:=2,100,100"));
    EXPECT_EQ(s.ProfitPercent, 7);
    EXPECT_EQ(s.HoldDays, 2);
}
