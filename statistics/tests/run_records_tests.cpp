// The run-length studies on a hand-made market.
#include "statistics/tests/pattern_market.h"
#include "statistics/tests/weekly_edition.h"

using namespace tilm;
using namespace tilm::testing;

namespace {

struct RunRecords : PatternMarket {
    // Up candles on rows first..first + count - 1 of an entry.
    void upCandles(int entry, int first, int count)
    {
        for (int r = first; r < first + count; ++r)
            setBar(entry, r, 1000, 1010);
    }
    // The histogram line of `length` in the report (after its heading).
    QString line(int length) const { return memo.lines.value(length); }
};

}  // namespace

TEST_F(RunRecords, UpCandleRunsCountFiftyAndLongerApartAndNameTheLongest)
{
    upCandles(1, 100, 51);
    upCandles(2, 10, 50);
    upCandles(2, 200, 60);  // as long as 51 here: the earlier record stays
    upCandles(3, 1, 3);
    for (const QString &all : {QStringLiteral("0"), QStringLiteral("0.5")}) {
        const QStringList lines = study(QStringLiteral("連続陽線"), all);
        ASSERT_EQ(lines.size(), 1 + 50 + 1 + 1 + 1) << qPrintable(all);
        EXPECT_EQ(lines[0], "全ての銘柄の日足での連続陽線記録を調べました。");
        EXPECT_EQ(lines[1], "1回連続の陽線は 0 回ありました。");
        EXPECT_EQ(lines[3], "3回連続の陽線は 1 回ありました。");
        EXPECT_EQ(lines[50], "50回連続の陽線は 1 回ありました。");
        EXPECT_EQ(lines[51], "50回以上連続の陽線は 2 回ありました。");
        EXPECT_EQ(lines[52], "C7203 トヨタ " + date(151));  // the bar that ended the 51
        EXPECT_EQ(lines[53], "検索終了");
    }

    // A run reaching the last bar ends with it, and its date is the record's.
    upCandles(3, lastRow() - 4, 5);
    study(QStringLiteral("連続陽線"), QStringLiteral("8003.9"));
    EXPECT_EQ(line(0), "8003の銘柄の日足での連続陽線記録を調べました。");
    EXPECT_EQ(line(3), "3回連続の陽線は 1 回ありました。");
    EXPECT_EQ(line(5), "5回連続の陽線は 1 回ありました。");
    EXPECT_EQ(line(52), "C8003 S8003 " + date(lastRow()));

    memo.lines.clear();
    EXPECT_EQ(study(QStringLiteral("連続陽線"), QStringLiteral("1234")), QStringList{"0か株価コードをEditに入力してください。"});
    EXPECT_EQ(study(QStringLiteral("連続陽線"), QStringLiteral("x")), QStringList{"0か株価コードをEditに入力してください。"});
    EXPECT_FALSE(outcome.error.isEmpty());
}

TEST_F(RunRecords, RisesCountTheFirstBarWithVolumeAndGiveNoRecordWithoutARun)
{
    study(QStringLiteral("連勝記録"), QStringLiteral("7203"));
    EXPECT_EQ(line(0), "7203の銘柄の日足での連勝記録を調べました。");
    EXPECT_EQ(line(1), "1回連続の上げは 1 回ありました。");
    EXPECT_EQ(line(51), "50回以上連続の上げは 0 回ありました。");
    EXPECT_EQ(line(52), "C7203 トヨタ " + date(2));

    bar(1, 1).Volume = 0;
    const QStringList lines = study(QStringLiteral("連勝記録"), QStringLiteral("7203"));
    EXPECT_EQ(lines.size(), 1 + 50 + 1 + 1);
    EXPECT_EQ(lines.last(), "検索終了");
    EXPECT_EQ(line(1), "1回連続の上げは 0 回ありました。");
}

TEST_F(RunRecords, LimitUpRunsNeedARunOfOneAndCountThirteenAndLongerApart)
{
    // Two limit-ups over the previous open (1000 + 300, then 1100 + 300).
    setBar(1, 100, 1100, 1300);
    setBar(1, 101, 1300, 1400);
    EXPECT_EQ(study(QStringLiteral("連続S高？？"), QStringLiteral("0")),
              (QStringList{"日足で連続S高の数を調べます。3", "検索終了"}));

    // 13 closes of 80 over opens of 50 (volume not tested), then the flat 1000
    // over an open of 50: a run of one.
    setBar(2, 149, 50, 50);
    for (int r = 150; r < 163; ++r) {
        setBar(2, r, 50, 80);
        bar(2, r).Volume = 0;
    }
    setBar(2, 163, 50, 50);
    const QStringList lines = study(QStringLiteral("連続S高？？"), QStringLiteral("0"));
    ASSERT_EQ(lines.size(), 1 + 12 + 1 + 1);
    EXPECT_EQ(lines[0], "全ての銘柄の日足での連続S高の数を調べました。");
    EXPECT_EQ(lines[1], "1回連続のS高は 1 回ありました。");
    EXPECT_EQ(lines[2], "2回連続のS高は 1 回ありました。");
    EXPECT_EQ(lines[12], "12回連続のS高は 0 回ありました。");
    EXPECT_EQ(lines[13], "13回以上連続のS高は 1 回ありました。");
    EXPECT_EQ(lines[14], "検索終了");
}

TEST_F(RunRecords, FarAboveAverageRecordsTheRunsLastBar)
{
    for (int r = 100; r < 105; ++r)
        pin(1, r, kMa26Column, 700);
    pin(2, 200, kMa26Column, 1000);  // 1300 is 1.3 times it exactly: counted
    setBar(2, 200, 1300, 1300);
    study(QStringLiteral("26線3割超"), QStringLiteral("0"));
    EXPECT_EQ(line(0), "全ての銘柄の日足で26線3割超えの記録を調べました。");
    EXPECT_EQ(line(1), "1回連続は 1 回ありました。");
    EXPECT_EQ(line(5), "5回連続は 1 回ありました。");
    EXPECT_EQ(line(51), "50回以上は 0 回ありました。");
    EXPECT_EQ(line(52), "C7203 トヨタ " + date(104));
    EXPECT_EQ(line(53), "検索終了");
}

TEST_F(WeeklyEdition, RunStudiesGiveTheSameMemoOnOneAndFourThreads)
{
    for (const QString &caption : {QStringLiteral("連続陽線"), QStringLiteral("連勝記録"), QStringLiteral("連続S高？？"),
                                   QStringLiteral("26線3割超"), QStringLiteral("寄引同S翌日"), QStringLiteral("十字線の翌日")}) {
        const QStringList serial = memoOf(caption, QStringLiteral("0"), 1);
        const QStringList parallel = memoOf(caption, QStringLiteral("0"), 4);
        EXPECT_GT(serial.size(), 1) << qPrintable(caption);
        EXPECT_EQ(serial.join('\n').toUtf8(), parallel.join('\n').toUtf8()) << qPrintable(caption);
    }
}
