// The studies of how far the price went after a sign, on a hand-made market, and
// the one-walk target count against the plain bar-by-target loop on a generated
// edition.
#include "calc/bar_loaders.h"
#include "calc/calc_driver.h"
#include "core/calc_context.h"
#include "core/tests/qstring_printer.h"
#include "input/tests/sample_drive.h"
#include "statistics/sign_outcomes.h"
#include "statistics/tests/study_market.h"
#include "statistics/tests/weekly_edition.h"

#include <gtest/gtest.h>
#include <map>

using namespace tilm;
using namespace tilm::testing;

namespace {

constexpr int kJan15 = 163;  // the row of 20240115

// Fixture on the hand-made daily market of three entries over 300 rows; the tests put signs on
// entry 1 under the code 7203, then set single bars or flat stretches before each run.
struct TargetStudies : StudyMarket {
    void SetUp() override
    {
        StudyMarket::SetUp();
        // A test that needs another size calls build again, as the close-trade test does with
        // eight entries ending ten rows after kJan15.
        build(3, 300);
    }
    // Entry `entry` flat at `price` over rows first..last.
    void flat(int entry, int first, int last, int32_t price)
    {
        // Both ends are inclusive, so flat(1, 150, 300, 1500) sets 151 rows.
        for (int r = first; r <= last; ++r)
            setBar(entry, r, price, price);
    }
};

}  // namespace

TEST_F(TargetStudies, HighLowAveragesThePeriodAfterTheNextOpen)
{
    // Against a next open of 1000, the high of 1100 on row 203 reads as 10 % and the low of 950 on
    // row 204 as -5 %; both fall within the five bars that the field's .005 asks for.
    signs[{"7203", 200}] = 105;
    bar(1, 203).High = 1100;
    bar(1, 204).Low = 950;
    run(QStringLiteral("半年高安値"), QStringLiteral("105.005"));
    EXPECT_EQ(memo.lines, (QStringList{"105の5日間の高値を調べました。", "出現回数は 1回で 平均高値は 10％",
                                       "出現回数は 1回で 平均安値は -5％", "検索終了"}));

    // No row carries sign 106, so the memo holds only the searching line and the end.
    run(QStringLiteral("半年高安値"), QStringLiteral("106.005"));
    EXPECT_EQ(memo.lines, (QStringList{"106の5日間の高値安値を調べています。暫く時間がかかります。", "検索終了"}));

    // The default period of 123 bars reaches a high 100 bars on; 5 bars do not.
    signs.clear();
    signs[{"7203", 170}] = 105;
    bar(1, 270).High = 1200;
    // A bare code, a fraction of .001 and one of .0 all give the default 123-bar period, so the
    // 1200 high on row 270 counts as 20 % over 1000.
    for (const QString field : {"105", "105.001", "105.0"}) {
        run(QStringLiteral("半年高安値"), field);
        EXPECT_EQ(memo.lines.value(0), "105の123日間の高値を調べました。") << qPrintable(field);
        EXPECT_EQ(memo.lines.value(1), "出現回数は 1回で 平均高値は 20％") << qPrintable(field);
    }
    run(QStringLiteral("半年高安値"), QStringLiteral("105.005"));
    // The five bars after row 170 are flat, so the average high is 0 %.
    EXPECT_EQ(memo.lines.value(1), "出現回数は 1回で 平均高値は 0％");

    // A signal whose period passes the last bar is not counted.
    signs.clear();
    // From row 296, the five bars after the next open run past row 300, so nothing is counted and
    // two memo lines remain.
    signs[{"7203", 296}] = 105;
    run(QStringLiteral("半年高安値"), QStringLiteral("105.005"));
    EXPECT_EQ(memo.lines.size(), 2);
    // A field of 0 yields only the prompt for a sign and its period.
    run(QStringLiteral("半年高安値"), QStringLiteral("0"));
    EXPECT_EQ(memo.lines.last(), "売買サインを入力してください。例105.123:105の123日間の高値安値");
}

TEST_F(TargetStudies, TradeAtCloseListsAFailureAndEndsAtTheMeanOfNoSuccess)
{
    // Eight entries make entry 7 exist, and the market ends ten rows after the sign; entry 7 is
    // flat at 1500 there, so the 5 % target is missed at first.
    build(8, kJan15 + 10);
    state.registered.StockNames[7] = QStringLiteral("日揮");
    flat(7, kJan15, kJan15 + 10, 1500);
    signs[{code(7), kJan15}] = 101;
    // The study trades at the sign day's close of 1500 and lists the failure with code, name,
    // sign, date and close.
    const StudyOutcome out = run(QStringLiteral("終値売買"), QStringLiteral("101.05"));
    EXPECT_EQ(memo.lines, (QStringList{"101の指示が出た日の終値で売買して半年で5%儲ける可能性を調べます。",
                                       "0007, 日揮," + QString(13, ' ') + "101,  20240115, 1500,    ",
                                       "101の出現数は 1回で", "成功回数は 0回", "成功率は 0%"}));
    // With no success the mean divides by zero: the outcome carries kDivisionByZero and the memo
    // ends at the success rate, without the end line.
    EXPECT_EQ(out.error, kDivisionByZero);

    // A high of 1575 reaches 5 % over 1500 nine bars on.
    bar(7, kJan15 + 9).High = 1575;
    run(QStringLiteral("終値売買"), QStringLiteral("101.05"));
    // 1575 / 1500 gives the mean width of 1.05, and the hit lies nine bars after the sign day.
    EXPECT_EQ(memo.lines.mid(1), (QStringList{"101の出現数は 1回で", "成功回数は 1回", "成功率は 100%", "平均値幅は 1.05倍",
                                              "平均日数は 9日", "検索終了"}));

    // A five-digit code counts as a sell: its target is 1424, under the close.
    signs[{code(7), kJan15}] = 10010;
    // 1425 is one above the sell target, so the sign still fails.
    bar(7, kJan15 + 4).Low = 1425;
    run(QStringLiteral("終値売買"), QStringLiteral("10010.05"));
    EXPECT_EQ(memo.lines.value(3), "成功回数は 0回");
    bar(7, kJan15 + 4).Low = 1424;
    run(QStringLiteral("終値売買"), QStringLiteral("10010.05"));
    // 1424 / 1500 is 0.9493, which the memo shows as 0.94.
    EXPECT_EQ(memo.lines.mid(2, 3), (QStringList{"成功回数は 1回", "成功率は 100%", "平均値幅は 0.94倍"}));

    // A field with no fraction yields only the usage line.
    run(QStringLiteral("終値売買"), QStringLiteral("101"));
    EXPECT_EQ(memo.lines, QStringList{"売買指示が出た日の終値で売買したら半年でどうなるかを調べます。101.05のように入力してください。"});
}

TEST_F(TargetStudies, FailuresListWhereTheStockOpenedHalfAYearLater)
{
    // Buy sign 107 with .0025 asks for 25 % over the next open of 1000; row kJan15 + 123 holds the
    // open that the failure line reports half a year later.
    signs[{"7203", kJan15}] = 107;
    setBar(1, kJan15 + 123, 900, 900);
    bar(1, kJan15 + 50).High = 1249;
    run(QStringLiteral("失敗半年後"), QStringLiteral("107.0025"));
    // The loss is (1000 - 900) / 1000, the 10 % in the summary.
    EXPECT_EQ(memo.lines, (QStringList{"25％益の107の失敗回数と半年後の株価を調べます。暫く時間がかかります。",
                                       "失敗トヨタ7203　20240115  1000  900", "107の失敗時の半年後の株価を調べました。",
                                       "出現数1成功率0％失敗数1平均損失率10％", "検索終了"}));

    // The target is 1250.
    bar(1, kJan15 + 50).High = 1250;
    run(QStringLiteral("失敗半年後"), QStringLiteral("107.0025"));
    // Once the target is reached, no failure line is written and the memo keeps two lines.
    EXPECT_EQ(memo.lines.size(), 2);

    run(QStringLiteral("失敗半年後"), QStringLiteral("107"));
    EXPECT_EQ(memo.lines.last(), "買いサイン107の25％益の失敗後の安値の平均を調べる場合は107.0025と入力してください");
}

TEST_F(TargetStudies, SignOutcomesCountEachTargetAtTheFirstBarReachingIt)
{
    // Sign 10010 on row 150 with every bar at 1500 from there on; the 1650 high on row 153 reaches
    // the 5 % and 10 % buy targets, counted as three days because days count from the sign row.
    signs[{"7203", 150}] = 10010;
    flat(1, 150, 300, 1500);
    bar(1, 153).High = 1650;
    run(QStringLiteral("サイン成績"), QStringLiteral("10010"));
    // Only reached targets get a line, so the sell heading stands alone.
    EXPECT_EQ(memo.lines, (QStringList{"日足でのサインの成績を調べています。暫く時間がかかります。", "翌日成り買いの場合",
                                       "５％益　1回　成功率100％　平均日数3日", "10％益　1回　成功率100％　平均日数3日",
                                       "翌日成り売りの場合"}));

    // A low of 0 reaches every sell target.
    bar(1, 160).Low = 0;
    run(QStringLiteral("サイン成績"), QStringLiteral("10010"));
    // The five lines as before, plus one for each sell target; the last is 100 %, reached ten rows
    // after the sign.
    EXPECT_EQ(memo.lines.size(), 5 + 11);
    EXPECT_EQ(memo.lines.last(), "100％益　1回　成功率100％　平均日数10日");

    // "0" asks first; No leaves the memo as it was.
    memo.lines = {QStringLiteral("old")};
    // The host's first answer is No, so the study stops after asking.
    host.answers = {false};
    run(QStringLiteral("サイン成績"), QStringLiteral("0"));
    EXPECT_EQ(memo.lines, QStringList{"old"});
    EXPECT_EQ(host.questions.last(), "売買サインが０ですが、実行しますか？");
}

namespace {

// Every bar against every target, as the counts are defined.
void PlainOutcomes(const CalcContext &c, int lastBar, int32_t sign, SignOutcomes &out)
{
    // The bound keeps the last bar looked at, i + kOutcomeBars, at or before lastBar - 1.
    for (int i = 1; i <= lastBar - (kOutcomeBars + 1); ++i) {
        if (!IsOutcomeSignal(c, i, sign))
            continue;
        ++out.signalCount;
        // The entry is the next bar's open, held as 64 bits for the target checks.
        const int64_t entry = c.open(i + 1);
        // One flag per target and side, so each target counts once per signal, at the first bar
        // that reaches it.
        std::array<bool, kOutcomeTargets> buy{}, sell{};
        for (int j = i + 1; j <= i + kOutcomeBars; ++j) {
            for (int r = 0; r < kOutcomeTargets; ++r) {
                if (!buy[size_t(r)] && ReachesBuyTarget(c.high(j), entry, r)) {
                    buy[size_t(r)] = true;
                    ++out.buyHits[size_t(r)];
                    // Days count from the signal bar, so a hit on the entry bar adds 1.
                    out.buyBars[size_t(r)] += j - i;
                }
                if (!sell[size_t(r)] && ReachesSellTarget(c.low(j), entry, r)) {
                    sell[size_t(r)] = true;
                    ++out.sellHits[size_t(r)];
                    out.sellBars[size_t(r)] += j - i;
                }
            }
        }
    }
}

}  // namespace

// Over every entry but the last four, and for both sign 0 and the commonest nonzero code, each
// method adds into its own totals; the two sets of totals must then match field by field.
TEST_F(WeeklyEdition, TheOneWalkCountsAsEveryBarAgainstEveryTarget)
{
    const int32_t common = commonCode([](int32_t s) { return s != 0; });
    SignOutcomes walk, plain;
    CalcContext ctx;
    for (int i = 1; i <= state.registered.StockCount - 4; ++i) {
        const int n = LoadStockBars(state, ctx, i, state.dates.DateCount, state.dates.DateCount);
        ASSERT_GT(n, 0);
        for (const int32_t sign : {0, common}) {
            AddSignOutcomes(ctx, n, sign, walk);
            PlainOutcomes(ctx, n, sign, plain);
        }
    }
    // These checks keep the comparison from being empty: more than 100 signals, and some hit on
    // target index 2.
    EXPECT_GT(walk.signalCount, 100);
    EXPECT_GT(walk.buyHits[2] + walk.sellHits[2], 0);
    EXPECT_EQ(walk.signalCount, plain.signalCount);
    EXPECT_EQ(walk.buyHits, plain.buyHits);
    EXPECT_EQ(walk.buyBars, plain.buyBars);
    EXPECT_EQ(walk.sellHits, plain.sellHits);
    EXPECT_EQ(walk.sellBars, plain.sellBars);
}

// Each study runs on one thread and on four, and the memos must match byte for byte; .0005 asks
// 失敗半年後 for 5 %, as .0025 asked for 25 %.
TEST_F(WeeklyEdition, TargetStudiesGiveTheSameMemoOnOneAndFourThreads)
{
    const QString code = QString::number(commonCode([](int32_t s) { return s != 0; }));
    ASSERT_NE(code, "0");
    const std::vector<std::pair<QString, QString>> runs{
        {"サイン成績", "0"}, {"半年高安値", code + ".005"}, {"終値売買", code + ".05"}, {"失敗半年後", code + ".0005"}};
    for (const auto &[caption, field] : runs) {
        const QStringList serial = memoOf(caption, field, 1);
        const QStringList parallel = memoOf(caption, field, 4);
        // More than two lines, so the comparison covers some result lines.
        EXPECT_GT(serial.size(), 2) << qPrintable(caption);
        EXPECT_EQ(serial.join('\n').toUtf8(), parallel.join('\n').toUtf8()) << qPrintable(caption);
    }
}

// Counts the signs of the common code with a close of at least 50 and a volume of at least 300
// that have 26 weekly bars after them; the study's summary must report that same count.
TEST_F(WeeklyEdition, FailuresLookTwentySixWeeksAhead)
{
    const int32_t common = commonCode([](int32_t s) { return s != 0; });
    int64_t counted = 0;
    CalcContext ctx;
    for (int i = 1; i <= state.registered.StockCount - 4; ++i) {
        const int n = LoadStockBars(state, ctx, i, state.dates.DateCount, state.dates.DateCount);
        for (int k = 1; k <= n - 26; ++k)
            counted += ctx.sign(k) == common && ctx.close(k) >= 50 && ctx.volume(k) >= 300;
    }
    ASSERT_GT(counted, 0);
    // A target of about twice the next open fails nearly always.
    const QStringList lines = memoOf(QStringLiteral("失敗半年後"), QString::number(common) + QStringLiteral(".9999"), 1);
    ASSERT_GE(lines.size(), 3);
    // The summary is the line before the last.
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("出現数%1成功率").arg(counted))) << qPrintable(lines[lines.size() - 2]);
}
