// The divination search on a hand-made daily market: the targets and the walk,
// the summary, Fshow, the conditions that no day passes, the relation groups, the
// run-length pairs, the refusals, and one against four threads.
#include "core/helpers.h"
#include "core/tests/qstring_printer.h"
#include "platform/textfile.h"
#include "statistics/divination.h"
#include "statistics/tests/divination_market.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

// Each test starts from build(2, 160) and the form OpenForm gives. It marks days with `found`,
// changes bars or form boxes, then reruns the search and reads the memo's sections or its summary
// line.
struct DivinationSearchTest : DivinationMarket {
    void SetUp() override
    {
        DivinationMarket::SetUp();
        // With 160 days, row 140 has 129 bars before it for the history checks and four bars after
        // it for a walk of d = 3 plus one.
        build(2, 160);
    }
    // Found-day lines carry this text after the stock's name and code.
    QString date(int row) const { return state.dates.DateTexts[row]; }
    // The lines between a heading and the next one.
    static QStringList section(const DivinationSearchResult &r, const QString &heading)
    {
        // indexOf gives -1 when the heading is absent. That makes `from` 0, and the `from > 0`
        // guard then returns an empty list instead of reading the memo from its top.
        const qsizetype from = r.memo.indexOf(heading) + 1;
        QStringList lines;
        // The loop stops at the next heading (starting with 売り or 買い) or at the summary line
        // (containing 日間で). So a section holds only the lines under its own heading, and an empty
        // list means no found day landed there.
        for (qsizetype i = from; from > 0 && i < r.memo.size() && !r.memo[i].startsWith(QStringLiteral("売り"))
                                 && !r.memo[i].startsWith(QStringLiteral("買い")) && !r.memo[i].contains(QStringLiteral("日間で"));
             ++i)
            lines.append(r.memo[i]);
        return lines;
    }
};

}  // namespace

TEST_F(DivinationSearchTest, TargetsRoundTheBuyUpAndTheSellDown)
{
    struct Case {
        int32_t open;  // of the next bar
        int32_t high, low;
        bool buy, sell;
    };
    // p 5: 1000 -> 1050 / 950; 999 -> 1049 (1048.95 rounded up) / 949.
    const Case cases[] = {{1000, 1050, 950, true, true},   {1000, 1049, 951, false, false},
                          {999, 1049, 949, true, true},    {999, 1048, 950, false, false}};
    const int K = 140;
    found(1, K);
    for (const Case &c : cases) {
        // Only bar K + 1 changes. The later bars keep the flat market's prices, so each case is
        // decided on the first bar of the walk, as the ",1" day count on success lines shows.
        TBarRecord &next = bar(1, K + 1);
        next.Open = next.Close = c.open;
        next.High = c.high;
        next.Low = c.low;
        const DivinationSearchResult r = search();
        // Stops the loop on an unwritten result so the sections are not read from it; the messages
        // explain the refusal.
        ASSERT_TRUE(r.written) << qPrintable(r.messages.join(" "));
        // A found-day line is the registered name, the code and the found day's date. Success
        // lines add the number of bars the walk took.
        const QString line = "トヨタ7203," + date(K);
        EXPECT_EQ(section(r, "買い成功"), c.buy ? QStringList{line + ",1"} : QStringList{}) << c.open << "/" << c.high;
        EXPECT_EQ(section(r, "買い失敗"), c.buy ? QStringList{} : QStringList{line}) << c.open << "/" << c.high;
        EXPECT_EQ(section(r, "売り成功"), c.sell ? QStringList{line + ",1"} : QStringList{}) << c.open << "/" << c.low;
        EXPECT_EQ(section(r, "売り失敗"), c.sell ? QStringList{} : QStringList{line}) << c.open << "/" << c.low;
    }
}

TEST_F(DivinationSearchTest, TheWalkEndsOnTheLastBarOfThePeriod)
{
    const int K = 140;  // d = 3: bars K+1 .. K+3
    found(1, K);
    bar(1, K + 3).High = 1050;  // buy met on K+d
    bar(1, K + 4).Low = 950;    // sell met one bar later
    const DivinationSearchResult r = search();
    // The ",3" is the bar the buy target was met on, so a target reached on the period's last bar
    // still counts.
    EXPECT_EQ(section(r, "買い成功"), QStringList{"トヨタ7203," + date(K) + ",3"});
    EXPECT_EQ(section(r, "売り失敗"), QStringList{"トヨタ7203," + date(K)});
    // The memo ends in five lines here: three summary lines, the next-bar candle line and one
    // more. mid takes the three summary lines. A sell rate of 0 also shows an average of 0 days.
    EXPECT_EQ(r.memo.mid(r.memo.size() - 5, 3),
              (QStringList{"3日間で5%益の確率　該当数＝1　", "買い成功率＝100％　平均日数＝3日　", "売り成功率＝0％　平均日数＝0日"}));
}

TEST_F(DivinationSearchTest, SummaryOfThreeFoundDays)
{
    for (int K : {135, 140, 145})
        found(1, K);
    bar(1, 136).High = 1050;  // buy after 1 day, next bar up (close = open)
    bar(1, 142).High = 1060;  // buy after 2 days, next bar up
    setBar(1, 146, 1000, 990);  // no buy, next bar down
    const DivinationSearchResult r = search();
    // Two of three days reach the buy target, giving 66.7%. The average 1.5 is (1 + 2) / 2, taken
    // over the successes only. The unchanged bar 141 is counted with the up bars beside bar 136,
    // leaving bar 146 as the one down bar.
    EXPECT_EQ(r.memo.mid(r.memo.size() - 5, 4),
              (QStringList{"3日間で5%益の確率　該当数＝3　", "買い成功率＝66.7％　平均日数＝1.5日　",
                           "売り成功率＝0％　平均日数＝0日", "翌日の陽線確率66.7%　陰線確率33.3%"}));
    EXPECT_EQ(section(r, "買い成功"), (QStringList{"トヨタ7203," + date(135) + ",1", "トヨタ7203," + date(140) + ",2"}));
    // No walk reaches the sell target, so every found day is listed under the sell failures.
    EXPECT_EQ(section(r, "売り失敗").size(), 3);
}

TEST_F(DivinationSearchTest, FshowHoldsTheMemoWhenNoDayCanBeTested)
{
    found(1, 140);
    // The period lastRow() - 130 is so long that day 140 can no longer be walked. The memo
    // therefore keeps only the headings and a summary with a count of 0, and no candle line.
    form.set("Edit42", QString::number(lastRow() - 130));  // the last day to test would be 130
    const DivinationSearchResult r = search();
    const QStringList expected{"トヨタ7203の売買の成功率を計算中です。しばらく時間がかかります。",
                               "買い成功",
                               "買い失敗",
                               "売り成功",
                               "売り失敗",
                               QString::number(lastRow() - 130) + "日間で5%益の確率　該当数＝0　",
                               "170000→170000"};
    // An empty result is still shown and written.
    EXPECT_TRUE(r.memoChanged);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.memo, expected);
    EXPECT_EQ(ReadCp932Lines(DivinPath(state, kFshow)), expected);
    // Fshow holds the memo in CP932, one line each, and every line ends in CRLF, including the
    // last.
    EXPECT_EQ(ReadBytes(DivinPath(state, kFshow)), EncodeCp932(expected.join("\r\n") + "\r\n"));
    // The period read from Edit42 is kept in the program state.
    EXPECT_EQ(state.divination.DivPeriod, lastRow() - 130);
}

TEST_F(DivinationSearchTest, DaysNoConditionsCanRescue)
{
    const int K = 140;
    found(1, K);
    ASSERT_TRUE(summary(search()).endsWith("該当数＝1　"));

    // Each change below is undone before the next one, so every count of 0 comes from that single
    // change: a volume of 999 (1000 passes), a bar at 299, or a zero bar 129 rows back.
    bar(1, K).Volume = 999;
    EXPECT_TRUE(summary(search()).endsWith("該当数＝0　"));
    bar(1, K).Volume = 1000;
    setBar(1, K, 299, 299);
    EXPECT_TRUE(summary(search()).endsWith("該当数＝0　"));
    setBar(1, K, 1000, 1000);
    setBar(1, K - 129, 0, 0);  // no close 129 bars before
    EXPECT_TRUE(summary(search()).endsWith("該当数＝0　"));
    setBar(1, K - 129, 1000, 1000);

    // LCN= and LCN2= both "0": even a day with both scores 0 is not found.
    columns[{code(1), K}] = {{15, 0}, {17, 0}};
    form.set("Edit25", "0");
    form.set("Edit26", "0");
    EXPECT_TRUE(summary(search()).endsWith("該当数＝0　"));
    form.set("Edit26", "2");  // LCN2= 2 on a day with LCN2 2 (and its pair filled)
    columns[{code(1), K}] = {{17, 2}};
    // OpenForm leaves Edit34 and Edit35 empty. Filling them is what lets the LCN2 = 2 branch find
    // the day.
    form.set("Edit34", "130");
    form.set("Edit35", "-1");
    EXPECT_TRUE(summary(search()).endsWith("該当数＝1　"));
}

TEST_F(DivinationSearchTest, TodaysGroupTakesNoIdenticalBodiesAsInside)
{
    found(1, 140);  // every body of the flat market is the same
    // Each case changes one slot; 6 is the value OpenForm puts in every slot. On equal bodies, 1
    // in the first slot or 2 in the second finds nothing. 1 in the second or third slot, or all
    // zeros, still finds the day.
    form.relation = {1, 6, 6};
    EXPECT_TRUE(summary(search()).endsWith("該当数＝0　"));
    form.relation = {6, 1, 6};
    EXPECT_TRUE(summary(search()).endsWith("該当数＝1　"));
    form.relation = {6, 6, 1};
    EXPECT_TRUE(summary(search()).endsWith("該当数＝1　"));
    form.relation = {0, 0, 0};
    EXPECT_TRUE(summary(search()).endsWith("該当数＝1　"));
    form.relation = {6, 2, 6};
    EXPECT_TRUE(summary(search()).endsWith("該当数＝0　"));
}

TEST_F(DivinationSearchTest, CandleRowsTestCloseAgainstOpenTimesTheFactor)
{
    const int K = 140;
    found(1, K);
    // Close over open is exactly 1020 / 1000 = 1.02. So ">=" and "=" pass, ">" fails, and "<"
    // passes only against 1.021.
    setBar(1, K, 1000, 1020);
    struct Case {
        const char *op, *factor;
        bool found;
    };
    // "=>" is not an operator that passes the day. An empty operator leaves the row out, so its
    // factor "not read" is never parsed.
    const Case cases[] = {{">=", "1.02", true}, {">", "1.02", false}, {"=", "1.02", true},  {"<", "1.021", true},
                          {"<", "1.02", false}, {"=>", "1", false},   {"", "not read", true}};
    for (const Case &c : cases) {
        form.set("Edit13", c.op);
        form.set("Edit43", c.factor);
        const DivinationSearchResult r = search();
        EXPECT_TRUE(summary(r).endsWith(c.found ? "該当数＝1　" : "該当数＝0　")) << c.op << c.factor;
    }
}

TEST_F(DivinationSearchTest, AnEmptyUpperRunLengthBoxMakesItsBranchFail)
{
    const int K = 140;
    found(1, K);  // LCN 3, KKE 0, LCN2 0
    // An empty upper box makes this branch fail without a message, and the lower box beside it is
    // not parsed.
    form.set("Edit32", "");
    form.set("Edit33", "not read");
    DivinationSearchResult r = search();
    EXPECT_TRUE(r.messages.isEmpty()) << qPrintable(r.messages.join(" "));
    EXPECT_TRUE(summary(r).endsWith("該当数＝0　"));

    // The other branch still finds a day in its own run direction.
    columns[{code(1), K}][17] = 4;  // LCN2 4, KKE2 0
    // The LCN2 branch needs its own pair filled before LCN2 4 can find the day.
    form.set("Edit34", "130");
    form.set("Edit35", "-1");
    EXPECT_TRUE(summary(search()).endsWith("該当数＝1　"));

    // Bounds read by one search play no part in the next.
    form.set("Edit32", "130");
    form.set("Edit33", "-1");
    columns[{code(1), K}][17] = 0;
    // With LCN2 back at 0, the LCN branch finds the day through its filled boxes. Blanking Edit32
    // again loses it, so no bound carries over from the earlier run.
    EXPECT_TRUE(summary(search()).endsWith("該当数＝1　"));
    form.set("Edit32", "");
    EXPECT_TRUE(summary(search()).endsWith("該当数＝0　"));
}

TEST_F(DivinationSearchTest, RunRelationNeedsExactlyOneBox)
{
    const int K = 140;
    found(1, K);  // AXKEO 5 > KKE 0; AKKEO 0 = KKE2 0
    struct Case {
        const char *run, *run2;
        bool found;
    };
    // Edit27 compares AXKEO 5 with KKE 0, and Edit28 compares AKKEO 0 with KKE2 0. A day is found
    // only when exactly one box is filled and its comparison holds. Two boxes, no box, or "≧" find
    // nothing.
    for (const Case c : {Case{">", "", true}, Case{"=", "", false}, Case{"", "=", true}, Case{"", ">", false},
                         Case{">", "=", false}, Case{"", "", false}, Case{"≧", "", false}}) {
        form.set("Edit27", c.run);
        form.set("Edit28", c.run2);
        EXPECT_TRUE(summary(search()).endsWith(c.found ? "該当数＝1　" : "該当数＝0　")) << c.run << "|" << c.run2;
    }
}

TEST_F(DivinationSearchTest, RefusalsLeaveTheMemoAndFshowAlone)
{
    found(1, 140);
    // A profit rate of 0 is refused before any stock is read: the memo stays unchanged and no
    // Fshow appears.
    form.set("Edit30", "0");
    DivinationSearchResult r = search();
    EXPECT_FALSE(r.memoChanged);
    EXPECT_EQ(r.messages, QStringList{"利益率と検索期間は0以下にしないでください"});
    EXPECT_EQ(state.divination.DivProfitRate, 0);  // stored before it was tested
    EXPECT_FALSE(QFile::exists(DivinPath(state, kFshow)));

    form.set("Edit30", "7.5");
    form.set("Edit19", "1x");  // a range box that is not a number
    r = search();
    EXPECT_FALSE(r.memoChanged);
    EXPECT_EQ(r.messages, QStringList{"「最安値日数の上限」の '1x' は有効な数値ではありません"});
    // Both the rate and the period (3 from Edit42) are stored even though a range box then refuses
    // the search.
    EXPECT_EQ(state.divination.DivProfitRate, 7.5);
    EXPECT_EQ(state.divination.DivPeriod, 3);

    // A factor is read only when a day needs it: the search ends there with the start line.
    form.set("Edit19", "130");
    form.set("Edit14", ">=");
    form.set("Edit44", "");
    r = search();
    EXPECT_TRUE(r.memoChanged);
    // The start line is already in the memo when the empty factor is met. The result is left
    // unwritten, and Fshow still does not exist.
    EXPECT_EQ(r.memo, QStringList{"トヨタ7203の売買の成功率を計算中です。しばらく時間がかかります。"});
    EXPECT_EQ(r.messages, QStringList{"「AL1×」に数値が入力されていません"});
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(QFile::exists(DivinPath(state, kFshow)));

    // An unregistered code leaves the title empty.
    form.set("Edit44", "1");
    form.set("Edit12", "9999");
    r = search();
    EXPECT_EQ(r.memo.first(), "の売買の成功率を計算中です。しばらく時間がかかります。");
    EXPECT_TRUE(r.written);
}

TEST_F(DivinationSearchTest, StopAfterAStockWritesNoFshow)
{
    found(1, 140);
    found(2, 141);
    writeBars();
    int stocks = 0;
    DivinationSearchHooks hooks;
    QStringList started;
    // `started` captures the memo as the search first shows it. Comparing it with the result shows
    // nothing was added after the stop.
    hooks.started = [&](const QStringList &memo) { started = memo; };
    hooks.events = [&] { ++stocks; };
    // Stopping is requested once the first stock's event has fired, so the second stock is never
    // searched and nothing is written.
    hooks.stopRequested = [&] { return stocks == 1; };
    const DivinationSearchResult r = DivinationSearch(state, form, hooks);
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.memo, started);
    EXPECT_EQ(stocks, 1);
    EXPECT_FALSE(QFile::exists(DivinPath(state, kFshow)));
}

namespace {

// Nine stocks over 420 days with pseudo-random bars, so the two thread counts have many days and
// walks to merge.
struct DivinationThreads : DivinationMarket {
    void SetUp() override
    {
        DivinationMarket::SetUp();
        build(9, 420);
        // Stocks of different prices, some walks reaching the targets, some days
        // found by LCN 3 and others by the LCN2 pair.
        uint32_t seed = 12345;
        // A linear congruential step from seed 12345 gives the same market on every run. The comma
        // expression stores the new seed, then returns bits 8 and up, reduced to 0..999.
        const auto next = [&] { return seed = seed * 1103515245u + 12345u, int((seed >> 8) % 1000); };
        for (int entry = 1; entry <= 9; ++entry) {
            for (int row = 1; row <= lastRow(); ++row) {
                // Base prices step from 550 to 950 across the entries. Opens and closes stay
                // within base - 20 .. base + 19.
                const int32_t base = 500 + 50 * entry;
                const int32_t open = base + next() % 40 - 20, close = base + next() % 40 - 20;
                setBar(entry, row, open, close);
                bar(entry, row).High = std::max(open, close) + next() % 40;
                bar(entry, row).Low = std::min(open, close) - next() % 40;
                // About one row in five above 130 gets LCN 3. Of the rest, about one in seven gets
                // LCN2 2 with a column-18 value from 0 to 29.
                if (row > 130 && next() % 5 == 0)
                    found(entry, row);
                else if (row > 130 && next() % 7 == 0)
                    columns[{code(entry), row}] = {{17, 2}, {18, double(next() % 30)}};
            }
        }
        bar(4, 200).Close = 0;  // a stock with a day without trades
        // Opens the LCN2 branch with its pair, and sets a period of 10 and a rate of 4.5, which
        // the summary check reads.
        form.set("Edit26", "2");
        form.set("Edit34", "25");
        form.set("Edit35", "-1");
        form.set("Edit42", "10");
        form.set("Edit30", "4.5");
    }
};

}  // namespace

TEST_F(DivinationThreads, OneAndFourThreadsGiveTheSameMemoAndFshow)
{
    const DivinationSearchResult one = search(1);
    ASSERT_TRUE(one.written);
    // Read before the second search, which writes the same Fshow over it.
    const QByteArray fshowOne = ReadBytes(DivinPath(state, kFshow));
    const DivinationSearchResult four = search(4);
    ASSERT_TRUE(four.written);
    EXPECT_EQ(one.memo, four.memo);
    EXPECT_EQ(fshowOne, ReadBytes(DivinPath(state, kFshow)));
    EXPECT_EQ(fshowOne, EncodeCp932(one.memo.join("\r\n") + "\r\n"));  // the memo as Fshow holds it
    // Over 100 memo lines means many found days were merged.
    EXPECT_GT(one.memo.size(), 100);
    EXPECT_TRUE(summary(one).contains("10日間で4.5%益の確率"));
}

TEST_F(DivinationSearchTest, AStockWithoutBarsIsNamedAndAMissingFolderKeepsTheMemo)
{
    found(1, 140);
    found(2, 141);
    writeBars();
    // Entry 2's bar file goes missing: it is named as "2:8002" in the messages, and entry 1's day
    // is still found and written.
    QFile::remove(path("DaysData/A8002.rnd"));
    DivinationSearchResult r = DivinationSearch(state, form);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.messages, QStringList{SkippedStocksMessage({"2:8002"})});
    EXPECT_TRUE(summary(r).endsWith("該当数＝1　"));

    // Without the Divin folder the write fails with a message naming Fshow. The memo is still
    // complete down to its last line.
    QDir(path("Divin")).removeRecursively();
    r = DivinationSearch(state, form);
    EXPECT_FALSE(r.written);
    ASSERT_EQ(r.messages.size(), 2);
    EXPECT_TRUE(r.messages[0].contains("Fshow")) << qPrintable(r.messages[0]);
    EXPECT_EQ(r.memo.last(), "170000→170000");
}

TEST_F(DivinationSearchTest, ANameFshowCannotHoldLeavesFshowAsItWas)
{
    found(2, 140);
    ASSERT_TRUE(search().written);
    const QByteArray before = ReadBytes(DivinPath(state, kFshow));
    // A character outside CP932 stops the write: the message quotes it, the memo keeps the name,
    // and the earlier Fshow bytes stay as they were.
    state.registered.StockNames[2] = QStringLiteral("株\U0001F600");
    const DivinationSearchResult r = search();
    EXPECT_FALSE(r.written);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].contains("\U0001F600")) << qPrintable(r.messages[0]);
    EXPECT_TRUE(r.memo.contains("株\U0001F6008002," + date(140)));
    EXPECT_EQ(ReadBytes(DivinPath(state, kFshow)), before);
}
