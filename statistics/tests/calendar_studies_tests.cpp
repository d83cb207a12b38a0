// The calendar studies on hand-made daily bars from 2023-06-01 on (weekdays
// unless a test gives other dates).
#include "platform/errors.h"
#include "statistics/tests/weekly_edition.h"
#include "statistics/tests/whole_market.h"
#include "statistics/various_check.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

// Adds helpers to WholeMarket for studies that load a stock by its code: a daily file written from
// records, and a master-list entry that supplies the label.
struct Calendar : WholeMarket {
    // The bars of a code that only a load by code reads, flat at `price`.
    std::vector<TBarRecord> codeBars(int32_t price)
    {
        std::vector<TBarRecord> records;
        // Builds one flat bar per row from 1 to lastRow() using the fixture's date texts, so
        // record index r - 1 always holds row r; at() relies on this mapping.
        for (int r = 1; r <= lastRow(); ++r)
            records.push_back(FlatBar(DateTagOf(state.dates.DateTexts[r], 1), price, 1000));
        return records;
    }
    // Turns a date into its record index through the same row - 1 mapping; a date with no row
    // makes rowOf give an index that vector::at rejects.
    TBarRecord &at(std::vector<TBarRecord> &records, const char *date) { return records.at(size_t(rowOf(date) - 1)); }

    void nameInMasterList(const QString &code, const QString &name)
    {
        MasterList &m = state.master;
        // Index 0 is left empty so that the code and its fields sit at index 1, the only entry;
        // field 3 holds the name.
        m.AllistCount = 1;
        m.AllistCodes = {QString(), code};
        m.AllistFields.resize(2);
        m.AllistFields[1][3] = name;
    }
};

}  // namespace

TEST_F(Calendar, MonthComparisonComparesAMonthsFirstOpenWithALaterMonthsLastClose)
{
    // Builds 260 rows of weekdays, which is enough to reach May 2024, the month after the searched
    // end month.
    build(3, 260);  // to 2024-05-23
    std::vector<TBarRecord> sb = codeBars(1000);
    // November's first open is 5000 and April's last close is 5500, so 5500 / 5000 = 1.1, which
    // gives the expected 変化率10％ and one UP.
    at(sb, "20231101").Open = 5000;
    at(sb, "20240430").Close = 5500;
    // March opens at 1000 and closes at 900, a -10 % change, so the 3.03 case expects one DW.
    at(sb, "20240301").Open = 1000;
    at(sb, "20240329").Close = 900;
    writeDailyFile(QStringLiteral("9984"), sb);
    nameInMasterList(QStringLiteral("9984"), QStringLiteral("ソフトバンク"));

    struct Case {
        const char *field;
        const char *line;
    };
    // The expected lines start with the first three characters of the master-list name, followed
    // by the code.
    const Case cases[] = {
        {"11.04,9984", "ソフト9984の11月初と4月末を比較,UP1回,DW0回,UP割合100％,変化率10％"},
        // 11.4 is months 11 and 40: the end month searched is May, so April's last close.
        {"11.4,9984", "ソフト9984の11月初と40月末を比較,UP1回,DW0回,UP割合100％,変化率10％"},
        {"3.03,9984", "ソフト9984の3月初と3月末を比較,UP0回,DW1回,UP割合0％,変化率-10％"},
    };
    // Each study is started with the memo holding "kept"; that line survives and exactly one
    // result line is appended.
    for (const Case &c : cases)
        EXPECT_EQ(study(QStringLiteral("月比較"), QString::fromUtf8(c.field), {QStringLiteral("kept")}),
                  (QStringList{"kept", QString::fromUtf8(c.line)}))
            << c.field;

    // No code: 998407, here without a master-list line and so without a label.
    setBar(5, rowOf("20231101"), 1000, 1000);
    // Entry 5 is read when no code is given: 1000 at November's open to 1100 at April's close is
    // +10 %.
    setBar(5, rowOf("20240430"), 1000, 1100);
    EXPECT_EQ(study(QStringLiteral("月比較"), QStringLiteral("11.04")),
              QStringList{"の11月初と4月末を比較,UP1回,DW0回,UP割合100％,変化率10％"});
    // The Index series is entry 6; its April close of 900 against an open of 1000 gives the
    // expected -10 %.
    setBar(6, rowOf("20240430"), 1000, 900);
    EXPECT_EQ(study(QStringLiteral("月比較"), QStringLiteral("11.04,Index")),
              QStringList{"Indexの11月初と4月末を比較,UP0回,DW1回,UP割合0％,変化率-10％"});
    // Every successful run above must leave no host message.
    EXPECT_TRUE(host.messages.isEmpty()) << qPrintable(host.messages.join('\n'));

    const QStringList hint{"日経平均や個別銘柄の月初と月末を比較します。",
                           "SBの11月初と4月末を比較する場合は、Edit1に 11.04,9984 のように入力してね。"};
    // A zero field, a field with no end month and a start month of 0 all replace the memo with the
    // two hint lines.
    for (const char *field : {"0", "11,9984", "0.04,9984"})
        EXPECT_EQ(study(QStringLiteral("月比較"), QString::fromUtf8(field)), hint) << field;

    // Daily kinds only.
    state.barKind.CalcMode = 0;
    // CalcMode 0 is not a daily kind, so the study leaves the memo as given and never runs.
    EXPECT_EQ(study(QStringLiteral("月比較"), QStringLiteral("11.04,9984"), {QStringLiteral("kept")}), QStringList{"kept"});
    EXPECT_FALSE(outcome.ran);
}

TEST_F(Calendar, DividendFallComparesTheMonthsHighWithTheNextMonthsLow)
{
    build(3, 530);  // to 2025-07
    std::vector<TBarRecord> steel = codeBars(480);
    // March 2024's high of 500 and April's low of 450 give the ratio 450 / 500 = 0.9, both for the
    // year's line and for the average.
    at(steel, "20240312").High = 500;
    at(steel, "20240411").Low = 450;
    // 2025: no April low below March's high, so no line in May.
    for (int r = rowOf("20250101"); r <= lastRow(); ++r)
        steel.at(size_t(r - 1)) = FlatBar(steel.at(size_t(r - 1)).DateTag, 600, 1000);
    // From 2025 on every bar is flat at 600, so no April low falls below March's high and no line
    // is added for 2025.
    writeDailyFile(QStringLiteral("5401"), steel);

    const QString opening = QStringLiteral("配当月の翌月の安値が配当月の高値の何倍かを調べます。");
    EXPECT_EQ(study(QStringLiteral("配当落平均"), QStringLiteral("5401,3"), {QStringLiteral("kept")}),
              (QStringList{"kept", opening, "202403,500→202404,450,0.9", "5401の3月と翌月を比較-回数1下落率平均0.9"}));

    // Only the rows up to the current day are read.
    state.dates.CurDay = rowOf("20240501") - 1;
    // With the current day just before May, April's low is never reached, so only the opening line
    // is written.
    EXPECT_EQ(study(QStringLiteral("配当落平均"), QStringLiteral("5401,3")), QStringList{opening});

    // A field with no month and a three-digit code both replace the memo with the opening line and
    // the two hint lines.
    for (const char *field : {"5401", "540,3"})
        EXPECT_EQ(study(QStringLiteral("配当落平均"), QString::fromUtf8(field)),
                  (QStringList{opening, "日本製鉄の3月の配当落ちを調べる場合は", "EDIT1に　5401,3　のように入力してください。"}))
            << field;
}

TEST_F(Calendar, FirstDayFallCountsYearsOpeningThreePercentDown)
{
    const QString heading = QStringLiteral("日経年初3%安の年足は？");
    struct Case {
        int32_t lastClose2023, open, close, lastClose2024;
        QStringList memo;
    };
    // The fields are, in order: the 2023 close before the first 2024 bar, that bar's open and
    // close, and the close of 2024's last bar. 970 against 1000 is exactly 3 % down and counts;
    // 971 does not.
    const Case cases[] = {
        {1000, 1000, 970, 1100, {"2024", "回数=1 上昇=100% 下降=0% 同値=0%"}},
        {1000, 1000, 970, 900, {"2024", "回数=1 上昇=0% 下降=100% 同値=0%"}},
        {1000, 1000, 971, 1100, {"回数=0"}},  // less than 3 % down
        {3, 3, 2, 1100, {"回数=0"}},          // a close of 2 or less
        {1000, 1, 970, 1100, {"2024", "回数=0"}},  // named, but an open of 1 is not counted
    };
    for (const Case &c : cases) {
        // Each case is rebuilt, so no bar set by an earlier case is carried over.
        build(3, 450);  // to 2025-02
        const int start = rowOf("20240101");
        setBar(5, start - 1, 1000, c.lastClose2023);
        setBar(5, start, c.open, c.close);
        setBar(5, rowOf("20241231"), 1000, c.lastClose2024);
        EXPECT_EQ(study(QStringLiteral("初会３％安"), QString(), {QStringLiteral("old")}), QStringList{heading} + c.memo)
            << c.close << " " << c.lastClose2024;
    }
    // The study leaves the current day and the bar count at the 450 rows that were built.
    EXPECT_EQ(state.dates.CurDay, 450);
    EXPECT_EQ(state.calc.BarCount, 450);

    // Every calendar day a row: 2024 ends 365 rows after it starts, too far to be found.
    build(3, 600);
    setDates(Dates(QDate(2023, 6, 1), 600, false));
    setBar(5, rowOf("20240101"), 1000, 900);
    EXPECT_EQ(study(QStringLiteral("初会３％安"), QString()), (QStringList{heading, "回数=0"}));

    // A row a week: the year's last bar is its own last week, not a later year's.
    build(3, 500);
    QStringList weeks;
    // Produces 500 weekly dates, starting from Monday 2020-01-06.
    for (QDate d(2020, 1, 6); weeks.size() < 500; d = d.addDays(7))
        weeks.append(d.toString(QStringLiteral("yyyyMMdd")));
    setDates(weeks);
    const int start = rowOf("20210104");
    setBar(5, start, 1000, 970);
    setBar(5, rowOf("20211227"), 1000, 1100);
    // 2022 opens at 1100, the same as 2021's close, so 2022 is not a 3 % fall and only 2021 is
    // named.
    setBar(5, rowOf("20220103"), 1100, 1100);  // 2022 opens where 2021 closed
    EXPECT_EQ(study(QStringLiteral("初会３％安"), QString()), (QStringList{heading, "2021", "回数=1 上昇=100% 下降=0% 同値=0%"}));
}

TEST_F(Calendar, JanuaryLooksOnlyAtJanuarysLastTradingDay)
{
    build(3, 450);
    const int start = rowOf("20240101");
    setBar(1, start, 1000, 1000);
    // January 2nd is down, but it is not January's last bar, so nothing is counted until January
    // 31st is set.
    setBar(1, rowOf("20240102"), 1000, 900);  // not January's last day
    setBar(1, rowOf("20241231"), 1000, 1050);
    EXPECT_EQ(study(QStringLiteral("1月陰線？"), QStringLiteral("7203")), (QStringList{"1月陰線の検証結果1", "回数=0"}));

    // January 31st closes down at 990, and the year closes up at 1050, so the single count is an
    // up year.
    setBar(1, rowOf("20240131"), 1000, 990);
    EXPECT_EQ(study(QStringLiteral("1月陰線？"), QStringLiteral("7203")),
              (QStringList{"1月陰線の検証結果1", "回数=1 上昇=100 下降=0 同値=0"}));
    EXPECT_EQ(study(QStringLiteral("1月陰線？"), QStringLiteral("0")),
              (QStringList{"1月陰線の検証結果3", "回数=1 上昇=100 下降=0 同値=0"}));
    // An unknown code replaces the memo with the hint alone.
    EXPECT_EQ(study(QStringLiteral("1月陰線？"), QStringLiteral("5555"), {QStringLiteral("old")}),
              QStringList{"0か株価コードをEditに入力してください。"});
}

TEST_F(Calendar, YearStartCountsTwoDownCandlesOncePerYear)
{
    build(3, 450);
    const int start = rowOf("20240101");
    for (int r = start; r < start + 3; ++r)
        setBar(1, r, 1000, 990);  // three down days: still one year
    setBar(1, rowOf("20241231"), 1000, 980);
    EXPECT_EQ(study(QStringLiteral("年初連続安"), QStringLiteral("0")),
              (QStringList{"年初2日連続陰線の検証結果3", "回数=1 上昇=0 下降=100 同値=0"}));
    // A flat second day breaks the two-day run, so 2024 is no longer counted.
    setBar(1, start + 1, 1000, 1000);
    EXPECT_EQ(study(QStringLiteral("年初連続安"), QStringLiteral("7203")), (QStringList{"年初2日連続陰線の検証結果1", "回数=0"}));

    // An unknown code leaves the memo empty and sets Edit1 to 該当なし.
    EXPECT_TRUE(study(QStringLiteral("年初連続安"), QStringLiteral("5555"), {QStringLiteral("old")}).isEmpty());
    EXPECT_EQ(edit1, "該当なし");
}

TEST_F(Calendar, RebalanceComparesMonthEndsWithAllTradedDaysOnTheFirstDailySet)
{
    build(1, 300);
    // The study runs under CalcMode 1 and leaves it set; VariousCheckClose then restores the mode
    // from SavedCalcMode.
    state.barKind.CalcMode = 3;
    state.barKind.SavedCalcMode = 3;
    // Only three days trade: June 5th is up, June 6th is down, and June 30th, a month end, is up.
    // The shares are cut, not rounded: 2 of 3 gives 66.6 and 1 of 3 gives 33.3.
    tradeOnly(1, {rowOf("20230605"), rowOf("20230606"), rowOf("20230630")});
    setBar(1, rowOf("20230605"), 1000, 1010);
    setBar(1, rowOf("20230606"), 1000, 990);
    setBar(1, rowOf("20230630"), 1000, 1010);
    // The index series (traded every day, unchanged) are not read.
    EXPECT_EQ(study(QStringLiteral("リバランス"), QString(), {QStringLiteral("old")}),
              (QStringList{"月末の陰陽の割合を計算します。", "通常日の陽線数は2陽線確率は66.6%", "通常日の同値数は0同値確率は0%",
                           "通常日の陰線数は1陰線確率は33.3%", "月末の陽線数は1陽線確率は100%", "月末の同値数は0同値確率は0%",
                           "月末の陰線数は0陰線確率は0%"}));
    EXPECT_EQ(state.barKind.CalcMode, 1);
    VariousCheckClose(state);
    EXPECT_EQ(state.barKind.CalcMode, 3);

    // The day before the trial bar ends a month.
    QStringList dates = Dates(QDate(2023, 6, 1), 300, true);
    // The last date is not a date, so row 299 is taken as a month end.
    dates.last() = QStringLiteral("nissoku");
    setDates(dates);
    tradeOnly(1, {298, 299});
    setBar(1, 299, 1000, 990);
    EXPECT_EQ(study(QStringLiteral("リバランス"), QString()).mid(4, 3),
              (QStringList{"月末の陽線数は0陽線確率は0%", "月末の同値数は0同値確率は0%", "月末の陰線数は1陰線確率は100%"}));

    // No month end traded: the division by zero ends it after the first lines.
    tradeOnly(1, {298});
    // With only row 298 traded there is no month end, so the month-end share divides by zero and
    // only 4 lines are written.
    EXPECT_EQ(study(QStringLiteral("リバランス"), QString()).size(), 4);
    EXPECT_EQ(outcome.error, kDivisionByZero);
}

TEST_F(WeeklyEdition, CalendarStudiesGiveTheSameMemoOnOneAndFourThreads)
{
    // Each study is run over all stocks ("0") once with 1 thread and once with 4, and the memos
    // must match byte for byte.
    for (const char *caption : {"1月陰線？", "年初連続安", "リバランス"}) {
        const QStringList serial = memoOf(QString::fromUtf8(caption), QStringLiteral("0"), 1);
        const QStringList parallel = memoOf(QString::fromUtf8(caption), QStringLiteral("0"), 4);
        // At least two lines are required, so that the comparison is never made between two empty
        // memos.
        EXPECT_GE(serial.size(), 2) << caption;
        EXPECT_EQ(serial.join('\n').toUtf8(), parallel.join('\n').toUtf8()) << caption;
    }
    EXPECT_TRUE(drive.host.messages.isEmpty()) << qPrintable(drive.host.messages.join('\n'));
}
