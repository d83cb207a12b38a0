// The weekly and monthly rebuild: the calendars, the folding of daily bars into
// period bars, the average entry, what the rebuild leaves of the bar kind, and
// files byte-identical whatever the number of threads.
#include "core/staging_roots.h"
#include "core/store_tidy.h"
#include "acquisition/period_rebuild.h"
#include "acquisition/tests/upkeep_edition.h"
#include "calc/calc_driver.h"
#include "core/bar_files.h"
#include "core/tests/qstring_printer.h"
#include "core/tests/store_faults.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>

#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

std::vector<int32_t> Dates(std::initializer_list<int32_t> list)
{
    std::vector<int32_t> dates{0};
    dates.insert(dates.end(), list);
    return dates;
}

QStringList CalendarLines(const std::vector<CalendarPeriod> &periods)
{
    QStringList lines;
    for (const CalendarPeriod &p : periods)
        lines.append(QStringLiteral("%1,%2").arg(p.date).arg(p.days));
    return lines;
}

TBarRecord Bar(int32_t date, int32_t open, int32_t high, int32_t low, int32_t close, float volume)
{
    return TBarRecord{date * 10 + 1, open, high, low, close, 0, volume, 0, 0};
}

}  // namespace

TEST(PeriodCalendar, WeeksRunMondayToSaturdayAndMonthsFromTheFirstDate)
{
    struct Case {
        const char *what;
        PeriodKind kind;
        std::vector<int32_t> dates;
        QStringList periods;
    };
    const Case cases[] = {
        {"weeks with gaps", PeriodKind::Week, Dates({20240102, 20240103, 20240104, 20240105, 20240109, 20240122}),
         {"20240105,4", "20240109,1", "20240122,1"}},
        {"a Sunday is in no week, a Saturday is", PeriodKind::Week, Dates({20240105, 20240106, 20240107, 20240108}),
         {"20240106,2", "20240108,1"}},
        {"dates up to the first Sunday are in no week", PeriodKind::Week, Dates({19830101, 19830102, 19830103}),
         {"19830103,1"}},
        {"months from a calendar beginning in March", PeriodKind::Month,
         Dates({19950315, 19950331, 19950403, 19950628}), {"19950331,2", "19950403,1", "19950628,1"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalendarLines(BuildPeriodCalendar(c.kind, c.dates)), c.periods) << c.what;
    EXPECT_THROW(BuildPeriodCalendar(PeriodKind::Week, Dates({20240230})), PlatformError);
}

TEST(PeriodCalendar, DaysGoToThePeriodEndingOnOrAfterThemAndNotBeforeTheFirstWeek)
{
    const std::vector<int32_t> dates = Dates({19830101, 19830104, 19830109, 19830110, 19830116});
    const std::vector<CalendarPeriod> weeks = BuildPeriodCalendar(PeriodKind::Week, dates);
    ASSERT_EQ(CalendarLines(weeks), (QStringList{"19830104,1", "19830110,1"}));
    // The Sunday between two weeks goes into the later one; the Sunday after the last into none.
    EXPECT_EQ(PeriodOfPositions(weeks, dates), (std::vector<int>{0, 0, 1, 2, 2, 0}));
}

TEST(PeriodBars, FoldTakesFirstOpenLargestHighSmallestPositiveLowLastPositiveClose)
{
    PeriodBar bar;
    FoldDayIntoPeriod(bar, 100, 110, 95, 105, 10);
    FoldDayIntoPeriod(bar, 0, 0, 0, 0, 0);
    FoldDayIntoPeriod(bar, 106, 112, 101, 109, 7);
    EXPECT_EQ(bar.open, 100);
    EXPECT_EQ(bar.high, 112);
    EXPECT_EQ(bar.low, 95);
    EXPECT_EQ(bar.close, 109);
    EXPECT_EQ(bar.volume, 17);
}

TEST(PeriodBars, FinishCarriesTheCloseAndMovesTheLineByTheRealTenPercent)
{
    // Before the first trade, the first trade, a period without trades, a high of
    // 110 against a line of 100 (1.1 x 100 in reals is a little above 110: no rise,
    // where the daily rule would rise), a high above it, a fall.
    std::vector<PeriodBar> bars(7);
    bars[2] = {100, 104, 98, 102, 0, 50};
    bars[4] = {101, 110, 95, 105, 0, 20};
    bars[5] = {105, 111, 104, 110, 0, 20};
    bars[6] = {100, 101, 85, 88, 0, 20};
    FinishPeriodBars(bars, 6);
    const auto row = [&](int m) {
        const PeriodBar &b = bars[size_t(m)];
        return std::vector<int32_t>{b.open, b.high, b.low, b.close, b.line, int32_t(b.volume)};
    };
    EXPECT_EQ(row(1), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row(2), (std::vector<int32_t>{100, 104, 98, 102, 100, 50}));
    EXPECT_EQ(row(3), (std::vector<int32_t>{102, 102, 102, 102, 100, 0}));
    EXPECT_EQ(row(4)[4], 100);
    EXPECT_EQ(row(5)[4], 110);
    EXPECT_EQ(row(6)[4], 88);  // the tenth step of 110 at or above the low of 85
}

TEST_F(UpkeepEdition, WeeklyRebuildWritesTheCalendarEveryEntryAndTheAverage)
{
    const QStringList dates{"20240102", "20240103", "20240104", "20240105", "20240109", "20240122"};
    writeDays(dates);
    writeMei({"1001", "1002"}, {1, 2});
    writeFlatFiles(dates, {"998405", "998407"}, 500);
    writeDailyFile("1001", {Bar(20240102, 100, 110, 95, 105, 10), Bar(20240103, 0, 0, 0, 0, 0),
                            Bar(20240104, 106, 112, 101, 109, 7), Bar(20240105, 0, 0, 0, 0, 0),
                            Bar(20240109, 0, 0, 0, 0, 0), Bar(20240122, 120, 130, 118, 125, 4)});
    writeDailyFile("1002", {Bar(20240102, 0, 0, 0, 0, 0), Bar(20240103, 0, 0, 0, 0, 0),
                            Bar(20240104, 0, 0, 0, 0, 0), Bar(20240105, 0, 0, 0, 0, 0),
                            Bar(20240109, 400, 420, 380, 410, 30), Bar(20240122, 0, 0, 0, 0, 0)});
    WriteBytes(path("WeekData/C9999.rnd"), "stale");
    selectMode(1);

    const PeriodRebuildResult result = RebuildPeriods(state, PeriodKind::Week);
    EXPECT_TRUE(result.rebuilt);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_TRUE(host.messages.isEmpty()) << qPrintable(host.messages.join('\n'));

    // 1001 trades in weeks 1 and 3 (carried in 2); 1002 only in week 2 (carried in 3).
    EXPECT_EQ(list("WeekData/Week.dat"), (QStringList{"3", "20240105,4,1", "20240109,1,2", "20240122,1,2"}));
    EXPECT_FALSE(QFile::exists(path("WeekData/C9999.rnd")));
    const std::vector<TBarRecord> first = records("WeekData/C1001.rnd");
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].DateTag, 202401051);
    EXPECT_EQ((std::vector<int32_t>{first[0].Open, first[0].High, first[0].Low, first[0].Close}),
              (std::vector<int32_t>{100, 112, 95, 109}));
    EXPECT_EQ(first[0].Volume, 17.f);
    EXPECT_EQ((std::vector<int32_t>{first[1].Open, first[1].High, first[1].Low, first[1].Close}),
              (std::vector<int32_t>{109, 109, 109, 109}));
    EXPECT_EQ(first[1].Volume, 0.f);
    const std::vector<TBarRecord> second = records("WeekData/C1002.rnd");
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ((std::vector<int32_t>{second[0].Open, second[0].Close, second[0].SidewaysLine}),
              (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(records("WeekData/C998405.rnd").size(), 3u);

    // The average: week 1 only 1001; week 2 1001 carried (109) and 1002 / BT 2 (200, 210, 190, 205).
    const std::vector<TBarRecord> average = records("WeekData/C.rnd");
    ASSERT_EQ(average.size(), 3u);
    EXPECT_EQ((std::vector<int32_t>{average[0].Open, average[0].High, average[0].Low, average[0].Close}),
              (std::vector<int32_t>{100, 112, 95, 109}));
    EXPECT_EQ((std::vector<int32_t>{average[1].Open, average[1].High, average[1].Low, average[1].Close}),
              (std::vector<int32_t>{155, 160, 150, 157}));
    EXPECT_EQ(average[1].Volume, 15.f);  // (0 + 30) / 2
    EXPECT_EQ(average[2].Volume, 2.f);   // (4 + 0) / 2
}

// A rebuild replaces the kind's bar files and its calendar, nothing else of the folder.
TEST_F(UpkeepEdition, ARebuildKeepsTheFoldersSubfoldersOtherFilesAndMode)
{
    const QStringList dates{"20240102", "20240103", "20240109"};
    writeDays(dates);
    writeMei({"1001"});
    writeFlatFiles(dates, {"1001", "998405", "998407", ""}, 500);
    for (const PeriodKind kind : {PeriodKind::Week, PeriodKind::Month}) {
        const QString name = kind == PeriodKind::Week ? "WeekData" : "MonthData";
        const QString folder = path(name);
        SCOPED_TRACE(folder.toStdString());
        WriteBytes(folder + "/C9999.rnd", "stale");
        const UserEntries entries(folder);
        selectMode(1);
        EXPECT_TRUE(RebuildPeriods(state, kind).rebuilt);
        entries.expectKept();
        EXPECT_FALSE(QFile::exists(folder + "/C9999.rnd"));
        EXPECT_EQ(records(name + "/C1001.rnd").size(), kind == PeriodKind::Week ? 2u : 1u);
    }
}

// What a user keeps in and beside the data folders stays where the user put it
// through a rebuild, a start, a second rebuild and a second start: subfolders,
// mounts inside the folder, backups named like the program's old staging folders,
// a data folder that is a link to another disk, and a subfolder of another user
// in a group-shared store (run as that store's other user, where the test can).
TEST_F(UpkeepEdition, TheUsersEntriesSurviveRebuildsAndStarts)
{
    const QStringList dates{"20240102", "20240103", "20240109"};
    writeDays(dates);
    writeMei({"1001", "1301"});
    writeFlatFiles(dates, {"1001", "1301", "998405", "998407", ""}, 500);
    const QString week = path("WeekData");
    const QString month = path("MonthData");
    // The weekly folder lives on "another disk", behind a link.
    const QString elsewhere = dir.filePath("disk2/WeekStore");
    ASSERT_TRUE(QDir(week).removeRecursively());
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, week));

    QMap<QString, QByteArray> users;
    const auto keep = [&](const QString &file, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(file).path());
        WriteBytes(file, bytes);
        users.insert(file, bytes);
    };
    for (const QString &folder : {elsewhere, month}) {
        keep(folder + "/zz/z.txt", "z");
        keep(folder + "/backup/C1001.rnd", "a copy");
    }
    for (const QString name : {"DaysData", "WeekData", "MonthData"}) {
        keep(path(name) + ".old/C1001.rnd", "a backup");
        keep(path(name) + ".new/" + name + "/C1001.rnd", "another backup");
    }
    // A bar file's name taken by a folder of the user's: the weekly rebuild refuses
    // by name, and changes nothing, until the user moves it.
    keep(elsewhere + "/C1301.rnd/kept.txt", "kept");
    // A tmpfs inside the monthly folder, and a bind mount there of a folder outside
    // the edition (root only).
    keep(dir.filePath("outside/o.txt"), "outside the edition");
    QDir().mkpath(month + "/ram");
    QDir().mkpath(month + "/bound");
    const bool mounted =
        ::geteuid() == 0
        && ::mount("tilm-test", QFile::encodeName(month + "/ram").constData(), "tmpfs", 0, nullptr) == 0
        && ::mount(QFile::encodeName(dir.filePath("outside")).constData(), QFile::encodeName(month + "/bound").constData(),
                   nullptr, MS_BIND, nullptr) == 0;
    if (mounted) {
        keep(month + "/ram/kept.txt", "on a mount");
        keep(month + "/bound/b.txt", "through the bind mount");
    }
    const auto expectKept = [&] {
        for (auto it = users.cbegin(); it != users.cend(); ++it)
            EXPECT_EQ(ReadBytes(it.key()), it.value()) << it.key().toStdString();
        EXPECT_TRUE(QFileInfo(week).isSymLink());
    };
    selectMode(1);

    try {
        RebuildPeriods(state, PeriodKind::Week);
        ADD_FAILURE() << "not refused";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), week + "/C1301.rnd はファイルではないため置き換えられません。データは変更していません。");
    }
    selectMode(1);
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/Week.dat"));
    expectKept();
    ASSERT_TRUE(QDir().rename(elsewhere + "/C1301.rnd", elsewhere + "/zz/C1301.rnd"));
    users.insert(elsewhere + "/zz/C1301.rnd/kept.txt", users.take(elsewhere + "/C1301.rnd/kept.txt"));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        for (const PeriodKind kind : {PeriodKind::Week, PeriodKind::Month}) {
            selectMode(1);
            EXPECT_TRUE(RebuildPeriods(state, kind).rebuilt);
        }
        EXPECT_EQ(records("WeekData/C1301.rnd").size(), 2u);
        EXPECT_EQ(records("MonthData/C1301.rnd").size(), 1u);
        expectKept();
        TidyStore(state);
        expectKept();
    }
    ::umount(QFile::encodeName(month + "/bound").constData());
    ::umount(QFile::encodeName(month + "/ram").constData());
    if (!mounted)
        GTEST_SKIP() << "mounting a folder needs root: the mount cases were not run";
}

// In a group-shared store (mode 2775), a member of the group who is not root
// rebuilds beside another user's subfolder, which it could never move.
TEST_F(UpkeepEdition, AGroupMemberRebuildsBesideAnotherUsersSubfolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running as a second user needs root: the shared-store case is not run";
    const QStringList dates{"20240102", "20240103", "20240109"};
    writeDays(dates);
    writeMei({"1001"});
    writeFlatFiles(dates, {"1001", "998405", "998407", ""}, 500);
    const QString week = path("WeekData");
    WriteBytes(week + "/C1001.rnd", "old bars");
    QDir().mkpath(week + "/theirs");
    WriteBytes(week + "/theirs/t.txt", "theirs");
    ASSERT_EQ(::chmod(QFile::encodeName(week + "/theirs").constData(), 0755), 0);
    // The member (nobody, of group 4242) may enter the edition and write its store.
    const gid_t group = 4242;
    for (const QString &folder : {week, path("Zaimu"), state.folders.RootFolder, dir.path()}) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), uid_t(-1), group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
    }
    selectMode(1);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        try {
            ::_exit(RebuildPeriods(state, PeriodKind::Week).rebuilt ? 0 : 1);
        } catch (const PlatformError &e) {
            std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(week + "/theirs/t.txt"), "theirs");
    EXPECT_EQ(records("WeekData/C1001.rnd").size(), 2u);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(week + "/C1001.rnd").constData(), &st), 0);
    EXPECT_EQ(st.st_gid, group);  // the shared group, from the setgid folder
    TidyStore(state);
    EXPECT_EQ(ReadBytes(week + "/theirs/t.txt"), "theirs");
    EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
}

TEST_F(UpkeepEdition, ATrialLastDayIsTodayAndTheBarKindComesBack)
{
    // Today (the fixed clock) is Tuesday 2024-03-05.
    const QStringList dates{"20240301", "20240304", "nissoku"};
    writeDays(dates);
    writeMei({"1001"});
    writeFlatFiles(dates, {"1001", "998405", "998407"}, 300);
    WriteCp932Lines(path("WeekData/Week.dat"), {"0"});
    selectMode(0);

    EXPECT_TRUE(RebuildPeriods(state, PeriodKind::Month).rebuilt);
    EXPECT_EQ(list("MonthData/Month.dat"), (QStringList{"1", "20240305,3,1"}));
    EXPECT_EQ(list("DaysData/Days.dat").last(), "nissoku,1,0");
    EXPECT_EQ(state.barKind.CalcMode, 0);
    EXPECT_EQ(state.barKind.DailyFlag, 0);
    EXPECT_EQ(state.barKind.MonthlyFlag, 1);
    EXPECT_EQ(state.dates.DateCount, 0);  // the weekly calendar in force again

    // Then the weekly one in the same run writes WeekData.
    EXPECT_TRUE(RebuildPeriods(state, PeriodKind::Week).rebuilt);
    EXPECT_EQ(list("WeekData/Week.dat"), (QStringList{"2", "20240301,1,1", "20240305,2,1"}));
    EXPECT_EQ(state.barKind.MonthlyFlag, 0);
    EXPECT_EQ(state.dates.DateCount, 2);
    EXPECT_EQ(records("WeekData/C1001.rnd").size(), 2u);
}

TEST_F(UpkeepEdition, AShortDailyFileIsReportedSkippedAndNotCounted)
{
    const QStringList dates{"20240304", "20240305"};
    writeDays(dates);
    writeMei({"1001", "1002"}, {0, 1});
    writeFlatFiles(dates, {"1001", "998405", "998407"}, 300);
    writeDailyFile("1002", {FlatBar(202403041, 900)});
    selectMode(1);

    const PeriodRebuildResult result = RebuildPeriods(state, PeriodKind::Week);
    EXPECT_EQ(result.skipped, 1);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith("1002")) << qPrintable(host.messages[0]);
    EXPECT_FALSE(QFile::exists(path("WeekData/C1002.rnd")));
    EXPECT_EQ(list("WeekData/Week.dat"), (QStringList{"1", "20240305,2,1"}));
    // 1001 alone, its BT of 0 read as 1.
    EXPECT_EQ(records("WeekData/C.rnd").at(0).Close, 300);
}

TEST_F(UpkeepEdition, WithoutTheDailyCalendarNothingIsDeleted)
{
    writeMei({"1001"});
    WriteCp932Lines(path("WeekData/Week.dat"), {"1", "20240105,4,1"});
    WriteBytes(path("WeekData/C1001.rnd"), RecordBytes({FlatBar(202401051, 100)}));
    selectMode(0);
    host.messages.clear();

    EXPECT_FALSE(RebuildPeriods(state, PeriodKind::Week).rebuilt);
    EXPECT_EQ(host.messages.size(), 1);  // Days.dat was not found
    EXPECT_TRUE(QFile::exists(path("WeekData/C1001.rnd")));
    EXPECT_EQ(state.barKind.CalcMode, 0);
    EXPECT_EQ(state.dates.DateCount, 1);
}

TEST_F(UpkeepEdition, ADamagedDailyCalendarStopsTheRebuildBeforeAnythingIsDeleted)
{
    writeMei({"1001"});
    writeDays({"20240304", "2024O305"});
    WriteBytes(path("MonthData/C1001.rnd"), RecordBytes({FlatBar(202403051, 100)}));
    WriteCp932Lines(path("WeekData/Week.dat"), {"0"});
    selectMode(0);

    // The calendar is refused by its line when it is loaded; nothing is rebuilt.
    RebuildPeriods(state, PeriodKind::Month);
    EXPECT_TRUE(host.messages.join('|').contains(path("DaysData/Days.dat") + " の 3 行目が壊れています"))
        << host.messages.join('|').toStdString();
    EXPECT_TRUE(QFile::exists(path("MonthData/C1001.rnd")));
    EXPECT_EQ(state.barKind.CalcMode, 0);
    EXPECT_EQ(state.barKind.DailyFlag, 0);
}

// A rebuild killed part-way (here: stopped by an exception at its second entry)
// leaves the old weekly store whole; the staged folder it left goes at the next
// start, and the next rebuild replaces the store at once.
TEST_F(UpkeepEdition, AKilledRebuildLeavesTheOldStore)
{
    const QStringList dates{"20240102", "20240103", "20240109"};
    writeDays(dates);
    writeMei({"1001", "1002"});
    writeFlatFiles(dates, {"1001", "1002", "998405", "998407", ""}, 500);
    WriteCp932Lines(path("WeekData/Week.dat"), {"1", "20231229,4,1"});
    for (const QString code : {"1001", "1002", "998405", "998407", ""})
        WriteBytes(path("WeekData/C" + code + ".rnd"), RecordBytes({FlatBar(202312291, 100)}));
    const QString folder = path("WeekData");
    QStringList before;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        before.append(name + "=" + QString::fromLatin1(ReadBytes(folder + "/" + name).toHex()));
    selectMode(1);

    struct Killed {};
    PeriodRebuildOptions options;
    options.progress = [](const QString &text) {
        if (text.endsWith(QStringLiteral("株価データを作成しています。2")))
            throw Killed{};
    };
    EXPECT_THROW(RebuildPeriods(state, PeriodKind::Week, options), Killed);
    QStringList after;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        after.append(name + "=" + QString::fromLatin1(ReadBytes(folder + "/" + name).toHex()));
    EXPECT_EQ(after, before);

    TidyStore(state);
    EXPECT_TRUE(StagingFoldersIn(folder).isEmpty());
    EXPECT_TRUE(RebuildPeriods(state, PeriodKind::Week).rebuilt);
    EXPECT_EQ(list("WeekData/Week.dat"), (QStringList{"2", "20240103,2,2", "20240109,1,2"}));
    EXPECT_EQ(records("WeekData/C1002.rnd").size(), 2u);
    EXPECT_TRUE(StagingFoldersIn(folder).isEmpty());
}

namespace {

// The staging folder a rebuild writes into now, found from its progress.
QString StagingRootIn(const QString &folder)
{
    const QStringList roots = QDir(folder).entryList({".tilm-new-*"}, QDir::Dirs | QDir::Hidden);
    return roots.size() == 1 ? folder + "/" + roots[0] : QString();
}

bool Shell(const QString &command)
{
    return ::system((command + " >/dev/null 2>&1").toLocal8Bit().constData()) == 0;
}

// Three days, one stock and the tail: a weekly rebuild of two weeks. Returns the
// weekly folder.
QString WriteSmallEdition(UpkeepEdition &edition)
{
    const QStringList dates{"20240102", "20240103", "20240109"};
    edition.writeDays(dates);
    edition.writeMei({"1001"});
    edition.writeFlatFiles(dates, {"1001", "998405", "998407", ""}, 500);
    return edition.path("WeekData");
}

// The rebuild's step after its last entry's file is written (the staged files
// are all there but the average, which comes after it).
bool AtLastEntry(const QString &progress)
{
    return progress.endsWith(QStringLiteral("株価データを作成しています。3"));
}

}  // namespace

// What failed first is what the rebuild names: the journal that could not be
// written, not the settings whose write failed after it. When only the settings
// fail once the new files are in place, the rebuild says the data were rewritten.
TEST_F(UpkeepEdition, TheRebuildNamesWhatFailedFirstAndWhetherTheDataWereRewritten)
{
    const QString week = WriteSmallEdition(*this);
    WriteCp932Lines(week + "/Week.dat", {"1", "20231229,4,1"});
    const QString settings = path("Zaimu/PWTilmII.txt");
    for (const bool journalFails : {true, false}) {
        SCOPED_TRACE(journalFails ? "the journal cannot be written" : "only the settings fail");
        QDir(settings).removeRecursively();
        selectMode(1);
        QString journal;
        PeriodRebuildOptions options;
        options.progress = [&](const QString &text) {
            if (!AtLastEntry(text))
                return;
            journal = StagingRootIn(week) + "/tilm-commit";
            if (journalFails)
                QDir().mkpath(journal + "/in the way");
            QFile::remove(settings);
            QDir().mkpath(settings);
        };
        try {
            RebuildPeriods(state, PeriodKind::Week, options);
            ADD_FAILURE() << "no failure reported";
        } catch (const PlatformError &e) {
            const QString first = journalFails ? journal + " はフォルダーです。データは変更していません。\n"
                                               : QString("週足データは書き換えました。ただし、その後の処理に失敗しました。\n");
            EXPECT_EQ(e.text(), first + settings + " はフォルダーです") << e.text().toStdString();
        }
        EXPECT_EQ(list("WeekData/Week.dat").size(), journalFails ? 2 : 3);
        if (journalFails) {
            // What stood in the journal's way is not the program's: the next start
            // drops the staging folder once it is gone.
            QDir(journal).removeRecursively();
            TidyStore(state);
        }
        EXPECT_EQ(StagingRootIn(week), QString());
    }
}

// On a full disk the rebuild says so of the data folder (never of its hidden
// staging folder) and that the data are unchanged, not the settings it could not
// write afterwards either, and leaves no staging folder behind: whether the disk
// is full before the staging folder is made or while the new files are written.
TEST_F(UpkeepEdition, OnAFullDiskTheRebuildNamesTheDataFolderNotTheSettingsAfter)
{
    const QString root = state.folders.RootFolder;
    if (::geteuid() != 0 || !Shell(QStringLiteral("mount -t tmpfs -o size=2m,nr_inodes=400 tilm-test '%1'").arg(root)))
        GTEST_SKIP() << "mounting a small disk needs root: the full-disk case is not run";
    const auto unmount = qScopeGuard([&] { Shell(QStringLiteral("umount -l '%1'").arg(root)); });
    for (const QString folder : {"Zaimu", "DaysData", "WeekData", "MonthData", "fill"})
        QDir().mkpath(path(folder));
    const QString week = WriteSmallEdition(*this);
    WriteBytes(week + "/C1001.rnd", "old bars");
    selectMode(1);
    const QString full = week + " に新しいデータを書き込む途中で、ディスクに空きがなくなりました。データは変更していません。" + week
                         + " のあるディスクの不要なファイルを削除して空きを作ってから、もう一度実行してください";

    struct Case {
        const char *name;
        QString filledAt;  // the progress line at which the disk is filled
        QString said;      // the first line of the message
    };
    // A writer's error has no sentence end, as every file error; the staging's ends it.
    for (const Case &c : {Case{"before the staging folder", QStringLiteral("現在のデータを削除しています。"), full + "。"},
                          Case{"while the files are written", QStringLiteral("週足データを作成しています。"), full}}) {
        SCOPED_TRACE(c.name);
        PeriodRebuildOptions options;
        options.progress = [&](const QString &text) {
            if (text != c.filledAt)
                return;
            // Every block taken, and every inode but the one the staging folder takes.
            QFile filler(path("fill/blocks"));
            filler.open(QIODevice::WriteOnly);
            const QByteArray block(1 << 16, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            int made = 0;
            while (QFile(path("fill/" + QString::number(made))).open(QIODevice::WriteOnly))
                ++made;
            QFile::remove(path("fill/0"));
        };
        try {
            RebuildPeriods(state, PeriodKind::Week, options);
            ADD_FAILURE() << "no failure reported";
        } catch (const PlatformError &e) {
            const QStringList lines = e.text().split('\n');
            ASSERT_EQ(lines.size(), 2) << e.text().toStdString();
            EXPECT_EQ(lines[0], c.said) << e.text().toStdString();
            EXPECT_TRUE(lines[1].startsWith(path("Zaimu/"))) << e.text().toStdString();  // a setting of the bar kind
        }
        EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "old bars");
        EXPECT_EQ(QDir(week).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"C1001.rnd"});
        ASSERT_TRUE(QDir(path("fill")).removeRecursively() && QDir().mkpath(path("fill")));
        selectMode(1);
    }
}

// A commit whose rename fails after its journal (a disk's I/O error) is said to
// be finished later; until it is, a second rebuild is refused before it changes
// anything, so the older rebuild's file can never land after a newer one. The
// next start finishes it; a rebuild in the same session finishes it too, then
// refuses to go on from the lists it read before.
TEST_F(UpkeepEdition, AStoppedCommitIsFinishedBeforeAnyLaterRebuild)
{
    const QString week = WriteSmallEdition(*this);
    WriteBytes(week + "/C1001.rnd", "old bars");
    const QString failed = FileErrnoText(week + "/C1001.rnd", EIO);
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "finished by the next start" : "finished by the next rebuild");
        {
            const FailingRename failing("C1001.rnd");
            selectMode(1);
            try {
                RebuildPeriods(state, PeriodKind::Week);
                ADD_FAILURE() << "no failure reported";
            } catch (const PlatformError &e) {
                EXPECT_TRUE(e.text().startsWith(week + " の書き換えが途中で止まりました。")) << e.text().toStdString();
                // The first rebuild rewrites every file, the second only the one put back.
                EXPECT_TRUE(e.text().contains(restart ? "書き換える 5 個のファイルのうち 4 個 (Week.dat を含む) は書き換え済みで、1 個 (C1001.rnd) が残っています。"
                                                      : "書き換える 1 個のファイル (C1001.rnd) は、まだ書き換えていません。"))
                    << e.text().toStdString();
                EXPECT_TRUE(e.text().endsWith("\n" + failed)) << e.text().toStdString();
            }
            EXPECT_EQ(list("WeekData/Week.dat").size(), 3);  // the rest is in place
            EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "old bars");

            selectMode(1);
            try {
                RebuildPeriods(state, PeriodKind::Week);
                ADD_FAILURE() << "a second rebuild was not refused";
            } catch (const PlatformError &e) {
                EXPECT_EQ(e.text(), week + " の前回中断した書き換えを終えられないため、データを書き換える処理はしません。データは変更していません。\n"
                                        + failed);
            }
            EXPECT_THROW(TidyStore(state), PlatformError);
            EXPECT_EQ(StagingFoldersIn(week).size(), 1);
            EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "old bars");
        }
        if (restart) {
            TidyStore(state);
        } else {
            selectMode(1);
            EXPECT_THROW(RebuildPeriods(state, PeriodKind::Week), PlatformError);
        }
        EXPECT_EQ(records("WeekData/C1001.rnd").size(), 2u);
        EXPECT_EQ(StagingRootIn(week), QString());
        WriteBytes(week + "/C1001.rnd", "old bars");
    }
}

TEST(PeriodRebuildThreads, FilesAreByteIdenticalWhateverTheNumberOfThreads)
{
    for (const PeriodKind kind : {PeriodKind::Week, PeriodKind::Month}) {
        SampleDrive drive(SampleDrive::Options(24, 700, true));
        const QString folder = ResolvePath(drive.state.folders.DataRoot,
                                           kind == PeriodKind::Week ? names::WeekData : names::MonthData);
        QDir().mkpath(folder);
        const auto snapshot = [&] {
            QMap<QString, QByteArray> files;
            QDirIterator it(folder, QDir::Files);
            while (it.hasNext()) {
                const QString file = it.next();
                files[file] = BytesOf(file);
            }
            return files;
        };
        RebuildPeriods(drive.state, kind, {1, {}});
        const QMap<QString, QByteArray> serial = snapshot();
        ASSERT_EQ(serial.size(), drive.state.registered.StockCount + 1);  // and the calendar
        for (const int threads : {2, 5}) {
            RebuildPeriods(drive.state, kind, {threads, {}});
            EXPECT_EQ(snapshot(), serial) << threads << " threads";
        }
        EXPECT_TRUE(drive.host.messages.isEmpty()) << qPrintable(drive.host.messages.join('\n'));
    }
}
