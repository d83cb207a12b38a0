/*
 * Tests the date lists: Days.dat, Week.dat and Month.dat, picked by DailyFlag and CalcMode and
 * written by MonthlyFlag, each a count line followed by lines of date, kind and traded count.
 * Loading fills state.dates, and a list that is missing or damaged is refused with a message while
 * the list in memory stays. Saving writes either the date list or the period tables back in the
 * same form.
 */
#include "core/date_list.h"
#include "core/tests/test_edition.h"
#include "platform/errors.h"
#include "platform/textfile.h"

using namespace tilm;
using namespace tilm::testing;

namespace {

struct DateLists : EditionFixture {
    void writeList(const QString &relative, const QStringList &lines) { WriteCp932Lines(path(relative), lines); }
};

}  // namespace

TEST_F(DateLists, DailyListReadsKindsAsOneAndTheTrialBarIsNotARealDay)
{
    // Quotes are dropped, and the daily list reads kind 5 as 1; LastRealDay is 2 because entry 3
    // is the trial bar.
    writeList("DaysData/Days.dat", {"3", "\"20240304\",\"1\",1200", "20240305,5,1210", "nissoku,1,1190"});
    ASSERT_TRUE(LoadDateList(state));
    const DateList &d = state.dates;
    EXPECT_EQ(d.DateCount, 3);
    EXPECT_EQ(d.LastRealDay, 2);
    EXPECT_EQ(d.DateTexts.mid(1, 3), (QStringList{"20240304", "20240305", "nissoku"}));
    EXPECT_EQ(d.DateKinds.mid(1, 3), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(d.TradedCount[2], 1210);
    // Room to append days: about one entry per calendar day since 1983-01-04.
    EXPECT_GT(d.DateTexts.size(), 15000);

    SaveDateList(state);
    // Saving writes no quotes and every kind as 1.
    EXPECT_EQ(ReadCp932Lines(path("DaysData/Days.dat")),
              (QStringList{"3", "20240304,1,1200", "20240305,1,1210", "nissoku,1,1190"}));
}

TEST_F(DateLists, PeriodListsKeepTheirKindsAndAMissingTradedFieldKeepsThePreviousValue)
{
    writeList("DaysData/Days.dat", {"2", "20240304,1,1200", "20240305,1,1210"});
    ASSERT_TRUE(LoadDateList(state));
    state.barKind.DailyFlag = 0;
    state.barKind.CalcMode = 0;
    // "20240308,5" has no traded field, so entry 1 keeps 1200 from the daily list loaded before,
    // while its kind 5 is kept.
    writeList("WeekData/Week.dat", {"2", "20240308,5", "20240315,4,900"});
    ASSERT_TRUE(LoadDateList(state));
    EXPECT_EQ(state.dates.DateKinds[1], "5");
    EXPECT_EQ(state.dates.TradedCount[1], 1200);
    EXPECT_EQ(state.dates.TradedCount[2], 900);
    EXPECT_EQ(state.dates.LastRealDay, 2);

    state.barKind.CalcMode = -1;
    writeList("MonthData/Month.dat", {"1", "20240329,20,1300"});
    ASSERT_TRUE(LoadDateList(state));
    EXPECT_EQ(state.dates.DateTexts[1], "20240329");
}

TEST_F(DateLists, AMissingListIsReportedAndTheListLoadedBeforeStays)
{
    writeList("DaysData/Days.dat", {"2", "20240304,1,1200", "20240305,1,1210"});
    ASSERT_TRUE(LoadDateList(state));
    state.barKind.DailyFlag = 0;
    state.barKind.CalcMode = 0;
    EXPECT_FALSE(LoadDateList(state));
    // Only the message naming the weekly path is given; the daily list stays in memory.
    EXPECT_EQ(host.messages, QStringList{path("WeekData/Week.dat") + "が見つかりません"});
    EXPECT_EQ(state.dates.DateCount, 2);
    EXPECT_EQ(state.dates.DateTexts[2], "20240305");
}

// A damaged list is refused whole, by its path and line, and the list in memory
// stays as it was: a later input must not write days at made-up positions.
TEST_F(DateLists, ADamagedListIsRefusedByLineAndChangesNothing)
{
    struct Case {
        QStringList lines;
        int badLine;
    } cases[] = {
        {{"x", "20240304,1,1"}, 1},
        {{"1", "20240304,1,1", "20240305,1,1"}, 1},  // the count says fewer dates than the file holds
        {{"5", "20240304,1,1", "20240305,1,1"}, 1},  // ... or more
        {{"-5"}, 1},
        {{"2147483647", "20240304,1,1"}, 1},
        {{"2", "20240304,1,1", "2024030,1,1"}, 3},
        {{"2", "20240304,1,1", "\x01\x02,1,1"}, 3},
        {{"2", "20240304,1,1", "20240305,1,abc"}, 3},
        {{"2", "20240304,1,-3", "20240305,1,1"}, 2},
    };
    for (const Case &c : cases) {
        writeList("DaysData/Days.dat", {"3", "20240304,1,1200", "20240305,1,1210", "nissoku,1,1190"});
        ASSERT_TRUE(LoadDateList(state));
        EXPECT_TRUE(state.dates.ListRead);
        writeList("DaysData/Days.dat", c.lines);
        host.messages.clear();
        EXPECT_FALSE(LoadDateList(state)) << c.lines.join('|').toStdString();
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_TRUE(host.messages[0].startsWith(path("DaysData/Days.dat") + QStringLiteral(" の %1 行目").arg(c.badLine)))
            << host.messages[0].toStdString();
        // ListRead falls while the entries keep the last good list.
        EXPECT_FALSE(state.dates.ListRead);
        EXPECT_EQ(state.dates.DateCount, 3);
        EXPECT_EQ(state.dates.DateTexts.mid(1, 3), (QStringList{"20240304", "20240305", "nissoku"}));
        EXPECT_EQ(state.dates.TradedCount[2], 1210);
    }
    // Empty lines after the last date are no damage.
    writeList("DaysData/Days.dat", {"1", "20240304,1,5", "", ""});
    EXPECT_TRUE(LoadDateList(state));
    EXPECT_EQ(state.dates.DateCount, 1);
}

TEST_F(DateLists, PeriodListIsWrittenFromThePeriodTables)
{
    state.period.reset(2);
    state.period.PeriodDates[1] = "20240308";
    state.period.PeriodDayCounts[1] = "5";
    state.period.PeriodTraded[1] = 3000;
    state.period.PeriodDates[2] = "20240315";
    state.period.PeriodDayCounts[2] = "4";
    state.period.PeriodTraded[2] = 2990;
    SavePeriodDateList(state);
    EXPECT_EQ(ReadCp932Lines(path("WeekData/Week.dat")), (QStringList{"2", "20240308,5,3000", "20240315,4,2990"}));
    // MonthlyFlag 1 moves the save to Month.dat; with no periods only the count "0" is written.
    state.barKind.MonthlyFlag = 1;
    state.period.reset(0);
    SavePeriodDateList(state);
    EXPECT_EQ(ReadCp932Lines(path("MonthData/Month.dat")), QStringList{"0"});
}
