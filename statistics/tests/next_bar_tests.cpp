// The studies of the bars after a signalled bar, on a hand-made market, and the
// identity of their memo on one and on four threads on a generated edition.
#include "calc/bar_loaders.h"
#include "calc/calc_driver.h"
#include "core/price_limits.h"
#include "core/tests/qstring_printer.h"
#include "input/tests/sample_drive.h"
#include "statistics/tests/study_market.h"
#include "statistics/tests/weekly_edition.h"

#include <gtest/gtest.h>
#include <map>

using namespace tilm;
using namespace tilm::testing;

namespace {

// Three ordinary stocks over 300 days. Each test places signal values in `signs` by code and row,
// then shapes the bars after them.
struct NextBar : StudyMarket {
    void SetUp() override
    {
        StudyMarket::SetUp();
        build(3, 300);
    }
    // トヨタ's two signals of 10010: close 1000 on 20240115 (next bar 1000 -> 1020)
    // and close 500 (next bar 490 -> 480).
    void twoSignals()
    {
        const int first = rowOf(QStringLiteral("20240115"));
        signs[{"7203", first}] = 10010;
        setBar(1, first + 1, 1000, 1020);
        signs[{"7203", 250}] = 10010;
        // The first signal's next bar opens level with its close of 1000 and rises to 1020 (+2%).
        // The second's opens at 490, under its close of 500, and falls to 480: 10 / 490 = -2.04%
        // on the bar, and -4% against the close.
        setBar(1, 250, 500, 500);
        setBar(1, 251, 490, 480);
    }
};

}  // namespace

TEST_F(NextBar, NextBarReportsBothGroupsAndTheCloses)
{
    twoSignals();
    // The run replaces this line, so an earlier memo never mixes with the report.
    memo.lines = {QStringLiteral("old")};
    run(QStringLiteral("指示の翌日"), QStringLiteral("10010"));
    // A level open falls in the higher-opening group. The close lines compare the next close with
    // the signal's close: 1020 against 1000 gives 2%, and 480 against 500 gives -4%.
    EXPECT_EQ(memo.lines, (QStringList{"日足で10010のサインの翌日の陰陽を調べています。暫く時間がかかります。",
                                       "20240115トヨタ7203", " ", "日足で10010の買いサインの翌日の陰陽を調べました。", "  ",
                                       "翌日高寄りの場合", "翌日陽線は 1回で100％ 平均値幅は 2％", "  ",
                                       "翌日安寄りの場合", "翌日陰線は 1回で100％ 平均値幅は -2.04％", "  ",
                                       "翌日高は 1回で50％ 平均上げ幅は 2％", "翌日安は 1回で50％ 平均下げ幅は -4％"}));

    // A close equal to the lower bound is no signal here.
    state.bounds.FilterMinClose = 500;
    run(QStringLiteral("指示の翌日"), QStringLiteral("10010"));
    EXPECT_EQ(memo.lines.mid(6), (QStringList{"翌日陽線は 1回で100％ 平均値幅は 2％", "  ", "翌日安寄りの場合", "  ",
                                              "翌日高は 1回で100％ 平均上げ幅は 2％"}));

    // With no signal of 10020, only the start line appears. A signal of 0 is refused with a
    // request for one.
    run(QStringLiteral("指示の翌日"), QStringLiteral("10020"));
    EXPECT_EQ(memo.lines, QStringList{"日足で10020のサインの翌日の陰陽を調べています。暫く時間がかかります。"});
    run(QStringLiteral("指示の翌日"), QStringLiteral("0"));
    EXPECT_EQ(memo.lines.last(), "売買サインを入力してください。");
}

TEST_F(NextBar, FifthBarReportsOnlyForSignalsThatOpenedHigher)
{
    signs[{"7203", 200}] = 10010;
    setBar(1, 201, 990, 1000);  // opened lower
    run(QStringLiteral("指示5日後"), QStringLiteral("10010"));
    // The one signal opened lower and only reached 1000, so no report follows the start line.
    EXPECT_EQ(memo.lines, QStringList{"日足で10010の買いサインの５日後の値上がり率を調べています。暫く時間がかかります。"});

    // A signal that opened lower rises to the fifth close; one that opened level gains 30 yen.
    signs[{code(2), 220}] = 10010;
    // Bar 225 is the fifth after row 220: 1030 against the open and close of 1000 gives 30 yen and
    // 3%. The row-200 signal runs from the open of 990 to the flat close of 1000, giving 10 yen,
    // and ends unchanged against its close.
    setBar(2, 225, 1030, 1030);
    run(QStringLiteral("指示5日後"), QStringLiteral("10010"));
    EXPECT_EQ(memo.lines.mid(1), (QStringList{" ", "日足で10010の買いサインの5日間の陰陽を調べました。", "  ",
                                              "翌日高寄りの場合", "5日間の陽線は 1回で100％ 平均値幅は 30円", "  ",
                                              "翌日安寄りの場合", "5日間の陽線は 1回で100％ 平均値幅は 10円", "  ",
                                              "5日間の高は 1回で50％ 平均上げ幅は 3％", "5日間の同は 1回で50％"}));
}

TEST_F(NextBar, BarsAfterSignWordsItsHeadingAndStopsAtAnOffsetNoSignalReached)
{
    // A two-digit suffix after the point names the day of the heading, and ".01" or no suffix
    // names the next day. With no signals, a run gives only that start line and the end line.
    for (const auto &[field, heading] : std::map<QString, QString>{{"105.03", "105の3日目"}, {"105.01", "105の翌日"}, {"105", "105の翌日"}}) {
        run(QStringLiteral("指示の翌日2"), field);
        EXPECT_EQ(memo.lines, (QStringList{heading + "の陰陽を調べています。暫く時間がかかります。", "検索終了"}));
    }

    // A signal ten rows before the end leaves later offsets without bars.
    const int k = lastRow() - 10;
    signs[{"7203", k}] = 105;
    setBar(1, k + 2, 1000, 1020);
    state.bounds.FilterMinClose = 1000;  // at least: the signal counts
    const StudyOutcome out = run(QStringLiteral("指示の翌日2"), QStringLiteral("105"));
    EXPECT_EQ(out.error, kDivisionByZero);
    EXPECT_EQ(host.messages, QStringList{kDivisionByZero});
    // Ten offset lines follow the heading: bar k + 1 unchanged, bar k + 2 up 2%. They are kept
    // alongside the division-by-zero error.
    ASSERT_EQ(memo.lines.size(), 11);
    EXPECT_EQ(memo.lines[0], "105の翌日の陰陽を調べました。");
    EXPECT_EQ(memo.lines[1], "1日 陽線0回0％平均値幅0％  陰線0回0％平均値幅0％  同値1回100％  期待値幅0％");
    EXPECT_EQ(memo.lines[2], "2日 陽線1回100％平均値幅2％  陰線0回0％平均値幅0％  同値0回0％  期待値幅2％");
    EXPECT_TRUE(memo.lines[10].startsWith("10日 陽線0回"));
}

TEST_F(NextBar, EveryCodesNextBarInAscendingOrder)
{
    signs[{"7203", 200}] = 20010;
    signs[{"7203", 210}] = 10010;
    setBar(1, 211, 1000, 1010);
    signs[{code(2), 210}] = 10010;
    setBar(2, 211, 1000, 990);
    signs[{code(3), 210}] = 19500;  // neither a buy nor a sell code here
    run(QStringLiteral("全指示翌日"), QStringLiteral("x"));
    // Lines are ordered by signal value. The two 10010 signals split 1% up and 1% down, 20010's
    // flat next bar is unchanged, and 19500 gets no line.
    EXPECT_EQ(memo.lines, (QStringList{"日足でのサインの翌日の陰陽を調べています。暫く時間がかかります。",
                                       "10010,翌日陽線1回50％値幅1％　陰線1回50％値幅1％　同値0回0％",
                                       "20010,翌日陽線0回0％値幅0％　陰線0回0％値幅0％　同値1回100％"}));
}

TEST_F(NextBar, AZeroOpenInAStockStopsTheStudyAtTheSameLineOnAnyThreads)
{
    twoSignals();
    signs[{code(2), 200}] = 10010;
    setBar(2, 201, 0, 10);  // a rise over an open of 0
    signs[{code(3), 200}] = 10010;
    setBar(3, 201, 1000, 1100);
    // Both thread counts stop with the one message right after the first stock's found-day line,
    // so the zero-open stock's signal cuts the report at the same place.
    for (const int threads : {1, 4}) {
        host.messages.clear();
        run(QStringLiteral("指示の翌日"), QStringLiteral("10010"), threads);
        EXPECT_EQ(host.messages, QStringList{kDivisionByZero});
        EXPECT_EQ(memo.lines, (QStringList{"日足で10010のサインの翌日の陰陽を調べています。暫く時間がかかります。",
                                           "20240115トヨタ7203"}))
            << threads;
    }
}

TEST_F(WeeklyEdition, NextBarStudiesGiveTheSameMemoOnOneAndFourThreads)
{
    // commonCode picks a signal value in the buy range 10001..19999 that the generated edition
    // holds; 0 means none was found.
    const int32_t code = commonCode([](int32_t s) { return s > 10000 && s < 20000; });
    ASSERT_GT(code, 0);
    for (const QString &caption : {QStringLiteral("指示の翌日"), QStringLiteral("指示の翌日2")}) {
        const QString field = QString::number(code);
        const QStringList serial = memoOf(caption, field, 1);
        const QStringList parallel = memoOf(caption, field, 4);
        EXPECT_GT(serial.size(), 5) << qPrintable(caption);
        // Joined and compared as bytes, so line order and content must match exactly.
        EXPECT_EQ(serial.join('\n').toUtf8(), parallel.join('\n').toUtf8()) << qPrintable(caption);
    }
    EXPECT_EQ(drive.host.messages.size() % 2, 0);  // whatever one run said, the other said too
}
