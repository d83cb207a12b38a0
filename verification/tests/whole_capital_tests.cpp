// The whole-capital buy simulation on the hand-made market.
#include "core/tests/qstring_printer.h"
#include "verification/tests/simulation_fixture.h"
#include "verification/whole_capital.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <random>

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
    WholeCapitalOutcome runWhole(const SimulationOptions &options = {})
    {
        for (int n = 0; n < 3; ++n)
            sign(TradeSide::Buy, 1, QStringLiteral("20240301"), 10001);
        writeInputs();
        return RunWholeCapital(state, options);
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

// After the sorted list is on the disk the progress line says that the walk
// trades and how far through the period's lines it has come, until the memo has
// its first block of trade lines, which shows the walk from then on.
TEST_F(WholeCapital, TheWalkTellsItsProgressUntilTheMemoHasLines)
{
    // A sign on every day, each sold at the next open: a trade a day, 200 of them
    // before the walk's end.
    const DateList &d = state.dates;
    for (int r = 1; r < d.DateCount; ++r)
        sign(TradeSide::Buy, 5, d.DateTexts[r], 10010);
    QStringList told;
    SimulationOptions options;
    options.progress = [&](const QString &text) { told.append(text); };
    options.memo = [&](const QStringList &lines) { told.append(QStringLiteral("memo %1").arg(lines.size())); };
    const WholeCapitalOutcome o = runWhole(options);
    ASSERT_GT(o.trades, 200);
    const qsizetype synced = told.lastIndexOf(QStringLiteral("並べ替えたリストをディスクに保存しています… 100％"));
    ASSERT_GE(synced, 0);
    const qsizetype firstLines = told.indexOf(QStringLiteral("memo 200"));
    ASSERT_GT(firstLines, synced + 10);
    int percent = -1;
    for (qsizetype k = synced + 1; k < firstLines; ++k) {
        ASSERT_TRUE(told[k].startsWith(kWholeCapitalWalking + QStringLiteral("… "))) << told[k].toStdString();
        const int now = told[k].section(QStringLiteral("… "), 1).chopped(1).toInt();
        EXPECT_GT(now, percent) << told[k].toStdString();
        percent = now;
    }
    EXPECT_EQ(told[synced + 1], kWholeCapitalWalking + QStringLiteral("… 0％"));
    EXPECT_GT(percent, 50);
    for (qsizetype k = firstLines; k < told.size(); ++k)
        EXPECT_TRUE(told[k].startsWith(QStringLiteral("memo "))) << told[k].toStdString();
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

// ---- the walk's choice against the table walk it replaces ----

namespace {

// The choice as it was made before each line's sign was looked up once: walking
// the table from its top, at each position the lines first to first + size - 1
// from the last, the nth line of that position's sign with a volume counted.
int ChooseByTableWalk(const SignPriorityTable &p, const CandidateList &list, int first, int size, int nth)
{
    int counted = 0;
    for (int pos = p.SignPriorityCount; pos >= 1; --pos) {
        const int32_t code = p.SignPriority[size_t(pos)];
        for (int n = first + size - 1; n >= first; --n) {
            const CandidateLine &line = list.lines[size_t(n)];
            if (line.sign == code && line.volume > 0 && ++counted == nth)
                return n;
        }
    }
    return -1;
}

// What a chosen line's trade leaves: the new last date, none when it did not enter.
using TradeOf = std::function<std::optional<int32_t>(int line)>;

// The walk of before: a group counted from each line it stands at, chosen by the
// table walk.
std::vector<int> ChosenByTableWalk(const SignPriorityTable &table, const CandidateList &list, const ListPeriod &period,
                                   int nth, const TradeOf &trade)
{
    std::vector<int> chosenLines;
    int32_t lastDate = 0;
    nth = std::max(1, nth);
    for (int n = std::max(0, period.start); period.start >= 0 && n <= period.end;) {
        if (!list.dated(n) || list.dateNumber(n) < lastDate) {
            ++n;
            continue;
        }
        int size = 0;
        for (int m = n; m <= period.end && list.sameDate(m, n); ++m)
            size += list.lines[size_t(m)].volume > 0 ? 1 : 0;
        const int chosen = size == 0 ? -1 : ChooseByTableWalk(table, list, n, size, nth);
        if (chosen < 0) {
            ++n;
            continue;
        }
        n = chosen + 1;
        chosenLines.push_back(chosen);
        if (const std::optional<int32_t> last = trade(chosen))
            lastDate = *last;
    }
    return chosenLines;
}

// The same through WholeCapitalChoices, asked again after `most()` lines.
std::vector<int> ChosenByChoices(const SignPriorityTable &table, const CandidateList &list, const ListPeriod &period,
                                 int nth, const TradeOf &trade, const std::function<int()> &most)
{
    std::vector<int> chosenLines;
    WholeCapitalChoices choices(table, list, period, nth);
    int32_t lastDate = 0;
    for (int asked = 0; asked < 1000000; ++asked) {
        const int before = choices.line();
        const int chosen = choices.next(lastDate, most());
        EXPECT_GE(choices.line(), before);
        if (chosen == WholeCapitalChoices::kEnd)
            return chosenLines;
        if (chosen == WholeCapitalChoices::kGoesOn)
            continue;
        EXPECT_EQ(choices.line(), chosen + 1);
        chosenLines.push_back(chosen);
        if (const std::optional<int32_t> last = trade(chosen))
            lastDate = *last;
    }
    ADD_FAILURE() << "the walk did not end";
    return chosenLines;
}

// A line of a made-up list: its date (0: none), sign and volume.
struct MadeLine {
    int32_t date = 0;
    int32_t sign = 0;
    int64_t volume = 1;
};

CandidateList MadeList(const std::vector<MadeLine> &lines)
{
    CandidateList list;
    list.lines.emplace_back();  // line 0, "sort"
    for (const MadeLine &m : lines) {
        CandidateLine line;
        line.date = m.date == 0 ? kNoCandidateDate : m.date;
        line.sign = m.sign;
        line.volume = m.volume;
        list.lines.push_back(line);
    }
    return list;
}

// Positions 1 to codes.size() of a table; the block split below them all.
SignPriorityTable MadeTable(const std::vector<int32_t> &codes, int split = 0)
{
    SignPriorityTable table;
    table.SignPriorityCount = int32_t(codes.size());
    table.SignPrioritySplit = split;
    for (size_t p = 0; p < codes.size(); ++p)
        table.SignPriority[p + 1] = codes[p];
    return table;
}

constexpr int32_t kA = 10001, kB = 10002, kC = 20001, kX = 15000;

}  // namespace

// A made-up trade's last date: its line's date plus this, or none (kOut).
constexpr int kOut = INT_MIN;

// The choice on small lists: each case's lines chosen, the same through the table
// walk and through the choices, asked again after each line too.
TEST(WholeCapitalChoice, HandMadeGroups)
{
    struct Case {
        const char *what;
        std::vector<int32_t> table;  // positions 1, 2, ...: the last is the top
        std::vector<MadeLine> lines;
        int nth;
        int after;  // a chosen line's trade: the last date it leaves, its date + after (kOut: it did not enter)
        std::vector<int> chosen;
        int split = 0;
        ListPeriod period{0, -1};  // end -1: to the last line
    };
    const Case cases[] = {
        {"the top sign's later line", {kA, kB}, {{1, kB}, {1, kA}, {1, kB}, {2, kA}}, 1, 1, {3, 4}},
        {"after a line that did not enter, the rest of its date", {kA, kB}, {{1, kB}, {1, kA}, {1, kB}, {1, kA}}, 1, kOut, {3, 4}},
        {"after a trade that leaves its own date, the rest of it", {kB, kA}, {{1, kA}, {1, kB}, {1, kA}, {1, kB}}, 1, 0, {3, 4}},
        {"a line without volume is never counted", {kA, kB}, {{1, kB, 0}, {1, kA}}, 1, kOut, {2}},
        // Two lines with volume from line 1: the group is lines 1 and 2, and the
        // top sign's line 3 comes in only once line 1 has been passed.
        {"a volume of 0 leaves the date's last line out of the group", {kA, kB}, {{1, kX, 0}, {1, kA}, {1, kB}}, 1, kOut, {2, 3}},
        {"... and the walk goes on after the choice", {kA, kB}, {{1, kX, 0}, {1, kA}, {1, kB}}, 1, 1, {2}},
        {"a group without a sign of the table is passed line by line", {kA}, {{1, kX}, {1, kX}, {1, kX}, {2, kA}}, 1, 1, {4}},
        {"a date whose lines have no volume", {kA}, {{1, kA, 0}, {1, kA, 0}, {2, kX}, {2, kA}}, 1, 1, {4}},
        {"lines without a date are passed", {kA}, {{0, kA}, {1, kA}, {0, kA}, {2, kA}}, 1, 1, {2, 4}},
        {"a date before the last date is passed", {kA}, {{1, kA}, {2, kA}, {3, kA}, {4, kA}}, 1, 2, {1, 3}},
        {"a last date back before the line's own", {kA}, {{5, kA}, {5, kA}, {6, kA}}, 1, -4, {2, 3}},
        // kA stands at the top and at 1: the 1st and 3rd counts are line 1's.
        {"a sign at two positions, 1st", {kA, kB, kA}, {{1, kA}, {1, kB}}, 1, 1, {1}},
        {"a sign at two positions, 2nd", {kA, kB, kA}, {{1, kA}, {1, kB}}, 2, 1, {2}},
        {"a sign at two positions, 3rd", {kA, kB, kA}, {{1, kA}, {1, kB}}, 3, 1, {1}},
        {"a sign at two positions, 4th: none", {kA, kB, kA}, {{1, kA}, {1, kB}, {2, kB}}, 4, 1, {}},
        // The blocks count alike: a sell code at the top of the buy block and at
        // the foot of the sell block.
        {"a sign in both blocks, 1st", {kC, kB, kA, kC}, {{1, kA}, {1, kC}, {1, kB}}, 1, 1, {2}, 2},
        {"a sign in both blocks, 4th", {kC, kB, kA, kC}, {{1, kA}, {1, kC}, {1, kB}}, 4, 1, {2}, 2},
        {"nth counts from the last line of the top position", {kA, kB}, {{1, kB}, {1, kB}, {1, kB}, {1, kA}}, 2, 1, {2}},
        // Passing a line of volume 0 takes one more line into the group.
        {"nth met once a line of volume 0 is passed", {kA}, {{1, kX, 0}, {1, kA}, {1, kA}}, 2, kOut, {2}},
        {"nth above the count: the group only shrinks", {kA, kB}, {{1, kA}, {1, kB}, {2, kA}}, 3, kOut, {}},
        {"a table of code 0 and a line of sign 0", {0, kA, 0}, {{1, 0}, {1, kA}}, 1, kOut, {1, 2}},
        {"an empty table", {}, {{1, kA}, {2, kA}}, 1, 1, {}},
        {"the period's end cuts the group", {kA, kB}, {{1, kA}, {1, kB}}, 1, kOut, {1}, 0, {0, 1}},
        {"the period's start within a date", {kA, kB}, {{1, kB}, {1, kA}, {1, kA}}, 1, kOut, {3}, 0, {2, 3}},
        {"a period without a start", {kA}, {{1, kA}}, 1, 1, {}, 0, {-1, 1}},
    };
    for (const Case &c : cases) {
        const CandidateList list = MadeList(c.lines);
        const SignPriorityTable table = MadeTable(c.table, c.split);
        const ListPeriod period{c.period.start, c.period.end < 0 ? list.count() - 1 : c.period.end};
        const TradeOf trade = [&](int line) -> std::optional<int32_t> {
            if (c.after == kOut)
                return std::nullopt;
            return list.dateNumber(line) + c.after;
        };
        EXPECT_EQ(ChosenByTableWalk(table, list, period, c.nth, trade), c.chosen) << c.what;
        for (const int most : {1, 1 << 12})
            EXPECT_EQ(ChosenByChoices(table, list, period, c.nth, trade, [most] { return most; }), c.chosen)
                << c.what << ", asked after " << most;
    }
}

// Many small lists drawn at random: tables with repeated codes, 0 and codes
// beyond the rule sets', lines of few dates (some out of order or without one),
// of volume 0 and of signs the table lacks, every nth from below 1 to above a
// group's count, periods cut anywhere, trades that leave no date, their own, a
// later or an earlier one; the choices asked again after a few lines or many.
TEST(WholeCapitalChoice, DrawnListsChooseAsTheTableWalk)
{
    std::mt19937 random(20261216);
    const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int32_t codes[] = {0, 10001, 10002, 10003, 10004, 20001, 20002, 70000, -3};
    int chosenLines = 0, withNth = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<int32_t> table(size_t(draw(0, 12)));
        for (int32_t &code : table)
            code = codes[draw(0, 8)];
        std::vector<MadeLine> lines(size_t(draw(0, 36)));
        int32_t date = 1;
        for (MadeLine &line : lines) {
            date += draw(0, 5) == 0 ? 1 : 0;
            line.date = draw(0, 15) == 0 ? 0 : draw(0, 30) == 0 ? draw(1, 9) : date;
            line.sign = draw(0, 6) == 0 ? 10009 : codes[draw(0, 8)];
            line.volume = draw(0, 4) == 0 ? 0 : draw(1, 3);
        }
        const CandidateList list = MadeList(lines);
        const int count = list.count();
        ListPeriod period{0, count - 1};
        if (draw(0, 3) == 0) {
            period.start = draw(-1, count - 1);
            period.end = draw(std::max(0, period.start), count - 1);
        }
        const int nth = draw(0, 3) == 0 ? draw(-1, 5) : 1;
        // Each line's own trade, the same whichever walk asks.
        std::vector<int> after(static_cast<size_t>(count));
        for (int &a : after)
            a = draw(0, 4) == 0 ? kOut : draw(-1, 3);
        const TradeOf trade = [&](int line) -> std::optional<int32_t> {
            if (after[size_t(line)] == kOut)
                return std::nullopt;
            return list.dateNumber(line) + after[size_t(line)];
        };
        const int most = draw(0, 2) == 0 ? 1 << 12 : draw(1, 4);
        const std::vector<int> expected = ChosenByTableWalk(MadeTable(table), list, period, nth, trade);
        ASSERT_EQ(ChosenByChoices(MadeTable(table), list, period, nth, trade, [&] { return draw(1, most); }), expected)
            << "round " << round;
        chosenLines += int(expected.size());
        withNth += nth > 1 && !expected.empty() ? 1 : 0;
    }
    // The draws do choose, also beyond the first count.
    EXPECT_GT(chosenLines, 20000);
    EXPECT_GT(withNth, 500);
}

// Lists the size of a few stocks' every-sign verification: dates of fifty lines
// and more, a table of the start-up size as a first start leaves it (sell codes at
// the foot, the rest 0) and one with buy codes over the whole of it, each sign's
// lines traded as their date's last, on a later date, or not at all.
TEST(WholeCapitalChoice, GeneratedListsChooseAsTheTableWalk)
{
    std::mt19937 random(7);
    const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<int32_t> firstStart(2000, 0), spread(2000, 0);
    for (int p = 2; p <= 1001; ++p)
        firstStart[size_t(p - 1)] = 21001 - p;
    for (int p = 1; p <= 2000; ++p)
        spread[size_t(p - 1)] = p % 7 == 0 ? 10001 + (p * 37) % 300 : p % 11 == 0 ? 20001 + p % 300 : 0;
    for (int list = 0; list < 6; ++list) {
        std::vector<MadeLine> lines;
        for (int32_t date = 20100104; lines.size() < 20000; ++date) {
            for (int k = draw(0, 120); k > 0; --k)
                lines.push_back(MadeLine{date, draw(0, 1) == 0 ? draw(10001, 10300) : draw(20001, 20300),
                                         draw(0, 20) == 0 ? 0 : draw(1, 100000)});
        }
        const CandidateList made = MadeList(lines);
        const TradeOf trade = [&](int line) -> std::optional<int32_t> {
            const int kind = line % 5;
            if (kind == 0)
                return std::nullopt;
            return made.dateNumber(line) + (kind == 1 ? 0 : kind);
        };
        for (const int nth : {1, 3}) {
            const SignPriorityTable table = MadeTable(list % 2 == 0 ? firstStart : spread, 1000);
            const ListPeriod period{0, made.count() - 1};
            const std::vector<int> expected = ChosenByTableWalk(table, made, period, nth, trade);
            EXPECT_GT(expected.size(), 100u) << list << " nth " << nth;
            EXPECT_EQ(ChosenByChoices(table, made, period, nth, trade, [] { return 1 << 12; }), expected)
                << list << " nth " << nth;
        }
    }
}
