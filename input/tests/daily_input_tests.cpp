// The daily input on generated and hand-made stores: positions, what each file
// gets, the average and index entries, the lists, and the faults it refuses.
#include "acquisition/bar_file_upkeep.h"
#include "core/bar_files.h"
#include "input/daily_input.h"
#include "input/kept_day_seam.h"
#include "core/date_list.h"
#include "core/helpers.h"
#include "core/index_sums.h"
#include "core/stock_lists.h"
#include "core/store_tidy.h"
#include "core/store_lock.h"
#include "core/tests/qstring_printer.h"
#include "input/tests/sample_drive.h"
#include "core/tests/test_edition.h"
#include "platform/errors.h"
#include "platform/posix_files.h"
#include "platform/tests/hang_guard.h"
#include "platform/tests/no_links_disk.h"
#include "platform/tests/sync_watch.h"
#include "platform/textfile.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <latch>
#include <limits>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

// The three steps of writing Days.dat through its temporary, failed as a full
// disk fails them, through the writers' probe: only Days.dat meets the fault
// chosen, every other file is written.
enum class DaysListStep { None, Temporary, Sync, Rename };

FileWriteProbe FailingDaysList(DaysListStep failing)
{
    const auto step = [failing](DaysListStep step) {
        return [failing, step](const QString &path) {
            return step == failing && QFileInfo(path).fileName() == QLatin1String("Days.dat") ? ENOSPC : 0;
        };
    };
    FileWriteProbe probe;
    probe.temporary = step(DaysListStep::Temporary);
    probe.fsync = step(DaysListStep::Sync);
    probe.rename = step(DaysListStep::Rename);
    return probe;
}

// Opens the input as the window does and runs it on the day text.
DailyInputResult RunInput(ProgramState &state, const QStringList &dayText, bool trial, const QString &date = "240305")
{
    BeginDailyInput(state);
    state.dates.CurDay = InputDayPosition(state.dates);
    if (!ChooseInputDate(state, trial, date))
        throw PlatformError("date refused");
    return afInput(state, dayText);
}

std::vector<std::vector<TBarRecord>> AllDailyRecords(const SampleDrive &drive)
{
    std::vector<std::vector<TBarRecord>> all;
    for (const QString &code : drive.codes())
        all.push_back(RecordsOf(drive.daily(code)));
    return all;
}

bool SameRecord(const TBarRecord &a, const TBarRecord &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Sets the program's clock to a day when the days after the 5th input here have come.
void LetTheNextDaysCome(SampleDrive &drive)
{
    drive.clock.set(QDate(2024, 3, 7), QTime(17, 0));
}

// Where a refused day is kept: a drive on a day when the days after the 5th
// have come, whose store refuses this program's writes (refuseTheStore).
struct RefusingDrive : SampleDrive {
    explicit RefusingDrive(const SampleEditionOptions &options = Options(2, 200)) : SampleDrive(options)
    {
        LetTheNextDaysCome(*this);
        if (!refuseTheStore())
            ADD_FAILURE() << "the store does not refuse: the rewrite did not stop";
    }
};

// The way out the words name: 日番号's 変換 with 「新日番号」 one less than
// 「現在日番号」, pressed until 「現在日番号」 is `count`.
void TakeDatesOutDownTo(ProgramState &state, int count)
{
    while (state.dates.DateCount > count)
        ASSERT_TRUE(DropLastDate(state, QString::number(state.dates.DateCount - 1)));
}

}  // namespace

// A trial input appends one record to every file and "nissoku" to Days.dat; the
// definitive input of the same day replaces that record and date and nothing else.
TEST(DailyInput, TrialThenDefinitiveTouchesOnlyTheDaysRecord)
{
    SampleDrive drive(SampleDrive::Options(8, 300));
    const auto before = AllDailyRecords(drive);
    const QStringList day = drive.dayLines(false);
    drive.state.chart.ChartVolumeColumn = 3;

    RunInput(drive.state, day, true);
    EXPECT_EQ(drive.state.chart.ChartVolumeColumn, 1);
    const auto trial = AllDailyRecords(drive);
    for (size_t e = 0; e < trial.size(); ++e) {
        ASSERT_EQ(trial[e].size(), 301u) << e;
        EXPECT_EQ(trial[e][300].DateTag, kTrialDateTag + 1);
        for (int r = 0; r < 300; ++r)
            ASSERT_TRUE(SameRecord(trial[e][r], before[e][r])) << e << " record " << r + 1;
    }
    QStringList list = ReadCp932Lines(drive.daysList());
    EXPECT_EQ(list[0], "301");
    EXPECT_TRUE(list[301].startsWith("nissoku,"));

    RunInput(drive.state, day, false);
    const auto definitive = AllDailyRecords(drive);
    for (size_t e = 0; e < definitive.size(); ++e) {
        ASSERT_EQ(definitive[e].size(), 301u) << e;
        EXPECT_EQ(definitive[e][300].DateTag, 202403051);
        for (int r = 0; r < 300; ++r)
            ASSERT_TRUE(SameRecord(definitive[e][r], before[e][r])) << e << " record " << r + 1;
        // The same day text gives the same bar whatever the date it is stored under.
        TBarRecord a = trial[e][300], b = definitive[e][300];
        a.DateTag = b.DateTag = 0;
        EXPECT_TRUE(SameRecord(a, b)) << e;
    }
    list = ReadCp932Lines(drive.daysList());
    EXPECT_EQ(list.size(), 302);
    EXPECT_EQ(list[0], "301");
    EXPECT_TRUE(list[301].startsWith("20240305,")) << qPrintable(list[301]);
    EXPECT_TRUE(drive.host.messages.isEmpty()) << qPrintable(drive.host.messages.join('\n'));
}

// Position 5,000 over a trial bar keeps the list at 5,000 with the real date;
// otherwise position 5,001 is appended with an empty kind that reloads as "1".
TEST(DailyInput, WritesOverTheTrialBarOrAppends)
{
    for (const bool trialLast : {true, false}) {
        SCOPED_TRACE(trialLast ? "list ends in nissoku" : "list ends with a real date");
        SampleDrive drive(SampleDrive::Options(2, 5000, trialLast));
        BeginDailyInput(drive.state);
        const int expected = trialLast ? 5000 : 5001;
        EXPECT_EQ(InputDayPosition(drive.state.dates), expected);
        RunInput(drive.state, drive.dayLines(true), false);

        for (const QString &code : drive.codes()) {
            const auto records = RecordsOf(drive.daily(code));
            ASSERT_EQ(int(records.size()), expected) << qPrintable(code);
            EXPECT_EQ(records.back().DateTag, 202403051) << qPrintable(code);
        }
        const QStringList list = ReadCp932Lines(drive.daysList());
        ASSERT_EQ(list.size(), expected + 1);
        EXPECT_EQ(list[0], QString::number(expected));
        EXPECT_EQ(SplitCsvFields(3, list[expected])[1], "20240305");
        EXPECT_EQ(SplitCsvFields(3, list[expected])[2], trialLast ? "1" : "");
        EXPECT_EQ(drive.state.dates.DateCount, expected);
        EXPECT_EQ(drive.state.dates.DateKinds[expected], "1");
        EXPECT_EQ(drive.state.dates.LastRealDay, expected);
    }
}

// The quoted and the plain form of the same lines store the same bars; the index
// rows carry volume 1,000 in afdata.dat; the index entries end with the rounded
// mean volume of the ordinary stocks that traded, and Days.dat counts them.
TEST(DailyInput, QuotedAndPlainDayTextsGiveTheSameStore)
{
    QList<QByteArray> stores[2];
    for (const bool quoted : {true, false}) {
        SampleDrive drive(SampleDrive::Options(6, 300));
        const QStringList plain = drive.dayLines(false);
        QStringList day = drive.dayLines(quoted);
        // The fourth stock did not trade: it counts at its previous close with volume 0.
        const RegisteredList &r = drive.state.registered;
        day[3] = DayQuoteLine(r.StockCodes[4], r.StockNames[4], 0, 0, 0, 0, 0, quoted);
        const DailyInputResult result = RunInput(drive.state, day, false);
        EXPECT_EQ(result.rows, 8);
        EXPECT_EQ(result.contributing, 6);

        const QStringList af = ReadCp932Lines(drive.exchange("afdata.dat"));
        ASSERT_EQ(af.size(), 8);
        EXPECT_EQ(af[0], QStringList({r.StockCodes[1], r.StockNames[1]}).join(',') + "," +
                             QStringList(SplitCsvFields(8, plain[0]).mid(3, 5)).join(','));
        EXPECT_TRUE(af[6].startsWith("998405,")) << qPrintable(af[6]);
        EXPECT_TRUE(af[6].endsWith(",1000")) << qPrintable(af[6]);
        EXPECT_TRUE(af[7].startsWith("998407,")) << qPrintable(af[7]);
        EXPECT_TRUE(af[7].endsWith(",1000")) << qPrintable(af[7]);

        // Volumes 1001, 2001, 3001, 0, 5001, 6001: the mean 2834.17 rounds to 2834.
        for (const QString code : {"998405", "998407", ""})
            EXPECT_EQ(RecordsOf(drive.daily(code)).back().Volume, 2834.0f) << qPrintable(code);
        EXPECT_EQ(SplitCsvFields(3, ReadCp932Lines(drive.daysList()).last())[3], "6");
        for (const QString &code : drive.codes())
            stores[quoted ? 0 : 1].append(BytesOf(drive.daily(code)));
    }
    EXPECT_EQ(stores[0], stores[1]);
}

// The sums come from the day's row also where no rule set runs (an edition
// without the "Tilm" prefix computes only the indicators in its daily modes).
TEST(DailyInput, TheSecondPassReadsTheDaysRowWithoutARuleSet)
{
    for (const QString edition : {"TilmII", "VoskIII"}) {
        SCOPED_TRACE(qPrintable(edition));
        SampleEditionOptions options = SampleDrive::Options(3, 300);
        options.editionName = edition;
        SampleDrive drive(options);
        const DailyInputResult result = RunInput(drive.state, drive.dayLines(false), true);
        EXPECT_EQ(result.contributing, 3);
        // Volumes 1001, 2001 and 3001.
        EXPECT_EQ(RecordsOf(drive.daily("")).back().Volume, 2001.0f);
    }
}

// A registered stock missing from the day text is named and keeps its previous
// close with volume 0; a line whose code may not name a file is refused, an
// empty line is no stock at all.
TEST(DailyInput, MissingStocksBadCodesAndEmptyLines)
{
    SampleEditionOptions options = SampleDrive::Options(4, 300);
    options.editionName = "TilmI";  // an edition that registers new master-list stocks
    SampleDrive drive(options);
    const RegisteredList &r = drive.state.registered;
    const QString missing = r.StockCodes[2];
    const QString missingName = r.StockNames[2];
    const TBarRecord previous = RecordsOf(drive.daily(missing)).back();
    QStringList day = drive.dayLines(false);
    day.removeAt(1);
    day.insert(1, QString());
    day.insert(2, "   ");
    day.append(DayQuoteLine("../A1", "X", 1, 1, 1, 1, 1, false));
    day.append(DayQuoteLine("７２０３", "X", 1, 1, 1, 1, 1, true));

    // Every master-list stock but the unregistered "N" ones is registered already.
    const int registered = r.StockCount;
    const DailyInputResult result = RunInput(drive.state, day, false);
    EXPECT_EQ(result.rows, 5);
    EXPECT_EQ(result.registered, 0);
    EXPECT_EQ(drive.state.registered.StockCount, registered);

    ASSERT_EQ(drive.host.messages.size(), 3) << qPrintable(drive.host.messages.join('\n'));
    EXPECT_TRUE(drive.host.messages[0].startsWith(kBadInputMessage));
    EXPECT_TRUE(drive.host.messages[0].contains("../A1"));
    EXPECT_TRUE(drive.host.messages[1].contains("７２０３"));
    EXPECT_EQ(drive.host.messages[2], missing + missingName + "はデータがありません");

    const TBarRecord day1 = RecordsOf(drive.daily(missing)).back();
    EXPECT_EQ(day1.Volume, 0.0f);
    for (int32_t price : {day1.Open, day1.High, day1.Low, day1.Close})
        EXPECT_EQ(price, previous.Close);

    ASSERT_TRUE(LoadAllist(drive.state));
    ASSERT_TRUE(LoadStockMaster(drive.state));
    for (const QString &code : {QString("0000"), QString("../A1"), QString("７２０３"), QString()}) {
        for (int k = 1; k <= drive.state.master.AllistCount; ++k)
            EXPECT_NE(drive.state.master.AllistCodes[k], code);
        for (int i = 1; i < drive.state.registered.StockCount; ++i)
            EXPECT_NE(drive.state.registered.StockCodes[i], code);
    }
}

// A new four-character code joins the master list in full width with divisor 1 and
// unit 100; the editions that register put it before the index series with a file
// as long as the list, the others register nothing.
TEST(DailyInput, NewCodesJoinTheMasterListAndRegisterWhereTheEditionDoes)
{
    for (const QString edition : {"TilmII", "TilmI"}) {
        SCOPED_TRACE(qPrintable(edition));
        SampleEditionOptions options = SampleDrive::Options(10, 300);  // with one "N" line in the master list
        options.editionName = edition;
        SampleDrive drive(options);
        const int count = drive.state.registered.StockCount;
        const int masterLines = drive.state.master.AllistCount;
        QStringList day = drive.dayLines(false);
        day.append(DayQuoteLine("130A", "Abc", 800, 820, 790, 810, 50, false, "T2"));
        const DailyInputResult result = RunInput(drive.state, day, false);
        EXPECT_EQ(result.newMaster, 1);

        ASSERT_TRUE(LoadAllist(drive.state));
        ASSERT_EQ(drive.state.master.AllistCount, masterLines + 1);
        EXPECT_EQ(drive.state.master.AllistLines.last(), "Y,130A,Ａｂｃ,1,100,T2");

        ASSERT_TRUE(LoadStockMaster(drive.state));
        const RegisteredList &r = drive.state.registered;
        const bool registers = edition == "TilmI";
        ASSERT_EQ(r.StockCount, registers ? count + 1 : count);
        EXPECT_EQ(r.StockCodes.mid(r.StockCount - 2, 3), (QStringList{"998405", "998407", ""}));
        if (!registers) {
            EXPECT_FALSE(QFile::exists(drive.daily("130A")));
            continue;
        }
        // The "N" line of the master list stays unregistered.
        EXPECT_EQ(result.registered, 1);
        EXPECT_EQ(drive.state.master.AllistLines[masterLines].left(2), "N,");
        const int at = r.StockCount - 3;
        EXPECT_EQ(r.StockCodes[at], "130A");
        EXPECT_EQ(r.StockGifs[at], "C130A");
        EXPECT_EQ(r.StockNames[at], "ＡＢＣ");
        EXPECT_EQ(r.StockBT[at], 10);  // unit 100
        EXPECT_EQ(r.StockB2[at], 1);
        const auto records = RecordsOf(drive.daily("130A"));
        ASSERT_EQ(records.size(), 301u);
        EXPECT_EQ(records[0].DateTag, RecordsOf(drive.daily("998405"))[0].DateTag);
        EXPECT_EQ(records[0].Close, 0);
        EXPECT_EQ(records[300].Close, 810);
        EXPECT_EQ(records[300].SidewaysLine, 800);
    }
}

// A registered list without its three tail entries has no place for a new stock:
// the input says so and registers nothing (it used to write before the list).
TEST(DailyInput, AListWithoutItsTailRegistersNothing)
{
    SampleEditionOptions options = SampleDrive::Options(4, 300);
    options.editionName = "TilmI";
    SampleDrive drive(options);
    const QString mei = StockMasterPath(drive.state);
    const QStringList lines = ReadCp932Lines(mei);
    WriteCp932Lines(mei, {"1" + lines[0].mid(lines[0].indexOf(',')), lines.last()});
    QStringList day = drive.dayLines(false);
    day.append(DayQuoteLine("130A", "Abc", 800, 820, 790, 810, 50, false, "T2"));
    const DailyInputResult result = RunInput(drive.state, day, false);
    EXPECT_EQ(result.registered, 0);
    EXPECT_TRUE(drive.host.messages.join("|").contains(mei + " に指数と平均の銘柄がないため"))
        << drive.host.messages.join("|").toStdString();
    EXPECT_FALSE(QFile::exists(drive.daily("130A")));
    ASSERT_TRUE(LoadStockMaster(drive.state));
    EXPECT_EQ(drive.state.registered.StockCount, 1);
}

// The weekly and the monthly mode both switch to the first daily mode: the day
// goes into the daily files and Days.dat, the period files stay as they were.
TEST(DailyInput, WeeklyAndMonthlyModesInputIntoTheDailyStore)
{
    for (const int mode : {0, -1}) {
        SampleEditionOptions options = SampleDrive::Options(3, 300);
        options.periodFiles = true;
        SampleDrive drive(options);
        const QString month = ResolvePath(drive.state.folders.DataRoot, "MonthData/Month.dat");
        const QString monthFile = ResolvePath(drive.state.folders.DataRoot, "MonthData/C998405.rnd");
        const QByteArray monthBefore = BytesOf(month);
        const QByteArray monthFileBefore = BytesOf(monthFile);
        drive.state.barKind.CalcMode = mode;
        drive.state.barKind.DailyFlag = 0;
        RunInput(drive.state, drive.dayLines(false), false);
        EXPECT_EQ(drive.state.barKind.CalcMode, 1);
        EXPECT_EQ(drive.state.barKind.DailyFlag, 1);
        EXPECT_EQ(drive.state.barKind.SavedCalcMode, mode);
        EXPECT_EQ(RecordsOf(drive.daily("998405")).size(), 301u);
        EXPECT_EQ(ReadCp932Lines(drive.daysList())[0], "301");
        EXPECT_EQ(BytesOf(month), monthBefore);
        EXPECT_EQ(BytesOf(monthFile), monthFileBefore);
    }
}

// An entry whose bars cannot be loaded is named once and skipped: its file stays
// as it was and nothing of another stock is written into it or counted twice.
TEST(DailyInput, AnUnreadableEntryIsReportedAndSkipped)
{
    SampleDrive drive(SampleDrive::Options(4, 300));
    const RegisteredList &r = drive.state.registered;
    const QString shortFile = drive.daily(r.StockCodes[2]);
    {
        QFile file(shortFile);
        ASSERT_TRUE(file.resize(36 * 100));
    }
    const QByteArray shortBefore = BytesOf(shortFile);
    ASSERT_TRUE(QFile::remove(drive.daily(r.StockCodes[3])));

    const DailyInputResult result = RunInput(drive.state, drive.dayLines(false), false);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(result.contributing, 2);
    EXPECT_EQ(drive.host.messages,
              (QStringList{UnreadableEntryMessage(r, 2), UnreadableEntryMessage(r, 3)}));
    EXPECT_EQ(BytesOf(shortFile), shortBefore);
    EXPECT_FALSE(QFile::exists(drive.daily(r.StockCodes[3])));
    // Volumes 1001 and 4001 of the two stocks that were read.
    EXPECT_EQ(RecordsOf(drive.daily("")).back().Volume, 2501.0f);
    EXPECT_EQ(SplitCsvFields(3, ReadCp932Lines(drive.daysList()).last())[3], "2");
}

// Nothing is written when the day text or the date is bad.
TEST(DailyInput, ABadValueOrDateWritesNothing)
{
    SampleDrive drive(SampleDrive::Options(2, 300));
    const QByteArray master = BytesOf(drive.exchange("Allist.dat"));
    const QByteArray list = BytesOf(drive.daysList());
    // A volume that is no number, or one or a price that no bar record (or the
    // average's 64-bit mean) can hold: the day is refused by its line.
    const QString good = DayQuoteLine("9999", "X", 1, 1, 1, 1, 1, false);
    for (const QString &bad : {QString(good).replace(",1,T1", ",1e3,T1"),
                               QString(good).replace(",1,T1", "," + QString(31, u'9') + ",T1"),
                               QString(good).replace(",1,T1", "," + QString(39, u'9') + ",T1"),
                               QString(good).replace("9999,X,1,", "9999,X,2147483647,")}) {
        QStringList day = drive.dayLines(false);
        day.append(bad);
        try {
            RunInput(drive.state, day, false);
            ADD_FAILURE() << "accepted " << bad.toStdString();
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().endsWith(kBadInputMessage + ": " + bad)) << e.text().toStdString();
        }
    }

    for (const QString date : {"240230", "../..."}) {
        EXPECT_FALSE(ChooseInputDate(drive.state, false, date)) << qPrintable(date);
        EXPECT_EQ(drive.host.messages.last(), kBadInputMessage);
    }
    // Digits that are not six are told what the box takes.
    EXPECT_FALSE(ChooseInputDate(drive.state, false, "24031"));
    EXPECT_TRUE(drive.host.messages.last().startsWith("日付の欄の 24031 は yymmdd の形ではありません。"));
    EXPECT_FALSE(ChooseInputDate(drive.state, false, ""));
    EXPECT_EQ(drive.host.messages.last(), "日付あるいは日数が入力されていません");
    EXPECT_THROW(DayQuoteFilePath(drive.state, "../x"), PlatformError);

    EXPECT_FALSE(QFile::exists(drive.exchange("afdata.dat")));
    EXPECT_EQ(BytesOf(drive.exchange("Allist.dat")), master);
    EXPECT_EQ(BytesOf(drive.daysList()), list);
    EXPECT_EQ(RecordsOf(drive.daily("")).size(), 300u);
}

// A Days.dat whose count line disagrees with its dates is refused, and the input
// then writes no day anywhere (it would land at a made-up position in every file).
TEST(DailyInput, ADamagedDateListStopsTheInputBeforeAnyWrite)
{
    SampleDrive drive(SampleDrive::Options(2, 300));
    QStringList lines = ReadCp932Lines(drive.daysList());
    lines[0] = "10";
    WriteCp932Lines(drive.daysList(), lines);
    const QByteArray list = BytesOf(drive.daysList());
    const auto records = AllDailyRecords(drive);

    EXPECT_THROW(RunInput(drive.state, drive.dayLines(false), false), PlatformError);
    EXPECT_TRUE(drive.host.messages.first().contains(QStringLiteral(" の 1 行目が壊れています")));
    EXPECT_EQ(BytesOf(drive.daysList()), list);
    EXPECT_FALSE(QFile::exists(drive.exchange("afdata.dat")));
    const auto after = AllDailyRecords(drive);
    ASSERT_EQ(after.size(), records.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].size(), records[i].size());
}

// Without a whole registered list the day would reach no bar file while Days.dat
// grew: a refused, empty or missing Mei.dat stops the input before any write.
TEST(DailyInput, NoInputWithoutAWholeRegisteredList)
{
    const std::pair<const char *, QByteArray> cases[] = {
        {"count 0", "0,2024,1983,2024\r\n"},
        {"empty", ""},
        {"damaged entry", "4,2024,1983,2024\r\nA,C1,1,0,0,0,0,x,1\r\n"},
        {"missing", QByteArray()},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        SampleDrive drive(SampleDrive::Options(3, 300));
        const QString mei = StockMasterPath(drive.state);
        if (QByteArray(name) == "missing")
            ASSERT_TRUE(QFile::remove(mei));
        else
            WriteBytes(mei, bytes);
        // As at a start that found no list it could use.
        drive.state.registered = RegisteredList();
        const QByteArray list = BytesOf(drive.daysList());
        const auto records = AllDailyRecords(drive);
        try {
            RunInput(drive.state, drive.dayLines(false), false);
            ADD_FAILURE() << "the input ran";
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), mei + " が読めないため入力を中止しました");
        }
        EXPECT_EQ(BytesOf(drive.daysList()), list);
        EXPECT_FALSE(QFile::exists(drive.exchange("afdata.dat")));
        const auto after = AllDailyRecords(drive);
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].size(), records[i].size()) << i;
    }
}

namespace {

struct Killed {};

// Every file under the drive by its path inside it.
QMap<QString, QByteArray> StoreOf(const SampleDrive &drive)
{
    QMap<QString, QByteArray> files;
    const QDir root(drive.dir.path());
    QDirIterator it(drive.dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        files[root.relativeFilePath(file)] = BytesOf(file);
    }
    return files;
}

// The files whose bytes differ between two looks at the store, named.
QStringList ChangedFiles(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value() || !before.contains(it.key()))
            changed.append(it.key());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed.append(it.key());
    }
    return changed;
}

// What a step said where it refused: its words, or "(nothing said)".
QString RefusalOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const PlatformError &e) {
        return e.text();
    }
    return QStringLiteral("(nothing said)");
}

// The texts `work` gives, worked out in a child process that may not read the
// files this test made: as the user nobody when the test runs as root, whom no
// file's rights stop. Empty when the child could not become that user.
QStringList InAnotherUsersProcess(const std::function<QStringList()> &work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(3);
        const QByteArray said = work().join(QChar(0x1e)).toUtf8();
        for (qsizetype at = 0; at < said.size();) {
            const ssize_t n = ::write(pipeEnds[1], said.constData() + at, size_t(said.size() - at));
            if (n < 0 && errno != EINTR)
                ::_exit(4);
            at += std::max<ssize_t>(n, 0);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            said.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return QString::fromUtf8(said).split(QChar(0x1e));
}

// The definitive input of a day with a new code on a generated edition (over
// its trial bar, when `overTrial`), never ended: the day's lines, the writes
// it made and the store it left.
struct WholeInput {
    QStringList day;
    int writes = 0;
    QMap<QString, QByteArray> store;
};

WholeInput InputNeverEnded(const SampleEditionOptions &options, bool overTrial)
{
    SampleDrive whole(options);
    WholeInput input;
    input.day = whole.dayLines(false);
    input.day.append(DayQuoteLine("130A", "Abc", 800, 820, 790, 810, 50, false, "T2"));
    if (overTrial)
        RunInput(whole.state, input.day, true);
    whole.state.hooks.beforeInputWrite = [&] { ++input.writes; };
    RunInput(whole.state, input.day, false);
    input.store = StoreOf(whole);
    return input;
}

// Another program (the tests' lock holder) holding the drive's edition: empty
// once it holds it, else what went wrong.
QString HoldElsewhere(QProcess &holder, const SampleDrive &drive)
{
    holder.start(QStringLiteral(TILM_LOCK_HOLDER), {drive.state.folders.RootFolder, drive.state.folders.EditionName});
    if (!holder.waitForReadyRead(kHangGuardMs))
        return QString::fromLocal8Bit(holder.readAllStandardError()) + QStringLiteral("(the holder said nothing)");
    const QByteArray said = holder.readLine().trimmed();
    return said == "held" ? QString() : QStringLiteral("the holder said: ") + QString::fromLocal8Bit(said);
}

// The program started again on the drive runs the input.
void RunAfterRestart(const SampleDrive &drive, const QStringList &day, bool trial)
{
    ProgramState state = drive.restarted();
    RunInput(state, day, trial);
}

}  // namespace

// An input ended before any one of its writes (as by a kill) and then run again
// after a restart gives the store one uninterrupted input gives: the date list is
// written last, so until then the day is not in the store and the rerun writes
// the same position. Over a new day and over a trial bar, with a registration.
TEST(DailyInput, AnInputEndedAtAnyWriteRunsAgainToTheSameStore)
{
    SampleEditionOptions options = SampleDrive::Options(4, 300);
    options.editionName = "TilmI";  // registers the new code, two more writes
    for (const bool overTrial : {false, true}) {
        SCOPED_TRACE(overTrial ? "over a trial bar" : "a new day");
        const WholeInput whole = InputNeverEnded(options, overTrial);
        ASSERT_GE(whole.writes, 12);

        for (int k = 1; k <= whole.writes; ++k) {
            SCOPED_TRACE(k);
            SampleDrive drive(options);
            if (overTrial)
                RunInput(drive.state, whole.day, true);
            int seen = 0;
            drive.state.hooks.beforeInputWrite = [&] {
                if (++seen == k)
                    throw Killed{};
            };
            EXPECT_THROW(RunInput(drive.state, whole.day, false), Killed);
            RunAfterRestart(drive, whole.day, false);
            EXPECT_EQ(StoreOf(drive), whole.store);
        }
    }
}

// An input whose write fails (a bar file, the registered list, an index entry, or
// any of Days.dat's three steps: its temporary, its sync, its rename) leaves the
// program's calendar and lists as the disk holds them and says so; the input
// run again in the same program, as the window's 実行 runs it, writes the same
// position and gives the store an input that never failed gives: the day once
// in Days.dat, each bar file one record longer.
TEST(DailyInput, AFailedInputRunAgainFilesTheDayOnce)
{
    SampleEditionOptions options = SampleDrive::Options(4, 300);
    options.editionName = "TilmI";  // registers the new code: Mei.dat is written too
    struct Fault {
        const char *name;
        int write;  // the write the input's seam fails (0: none), counted from afdata.dat
        DaysListStep step;
    };
    // The writes: afdata.dat, Allist.dat, the new stock's file, Mei.dat, then the bar files.
    const Fault faults[] = {
        {"a bar file", 6, DaysListStep::None},
        {"Mei.dat", 4, DaysListStep::None},
        {"the last index entry", -1, DaysListStep::None},
        {"Days.dat's temporary", 0, DaysListStep::Temporary},
        {"Days.dat's sync", 0, DaysListStep::Sync},
        {"Days.dat's rename", 0, DaysListStep::Rename},
    };
    for (const bool overTrial : {false, true}) {
        SCOPED_TRACE(overTrial ? "over a trial bar" : "a new day");
        const WholeInput whole = InputNeverEnded(options, overTrial);

        for (const Fault &fault : faults) {
            SCOPED_TRACE(fault.name);
            SampleDrive drive(options);
            if (overTrial)
                RunInput(drive.state, whole.day, true);
            const DateList &dates = drive.state.dates;
            const int count = dates.DateCount;
            const int position = InputDayPosition(dates);
            const int failAt = fault.write < 0 ? whole.writes - 1 : fault.write;
            int seen = 0;
            drive.state.hooks.beforeInputWrite = [&] {
                if (++seen == failAt)
                    throw PlatformError(QStringLiteral("書き込めません"));
            };
            try {
                const SyncProbed failing(FailingDaysList(fault.step));
                RunInput(drive.state, whole.day, false);
                ADD_FAILURE() << "the input did not fail";
            } catch (const PlatformError &e) {
                const QString cause = fault.step == DaysListStep::None ? QStringLiteral("書き込めません")
                                                                       : FileErrnoText(drive.daysList(), ENOSPC);
                EXPECT_TRUE(e.text().startsWith(cause + QStringLiteral("。\n\n"))) << e.text().toStdString();
                // The bar files come after Mei.dat, the fourth write; over a trial
                // bar, whose input registered the new stock, after Allist.dat.
                const QString bars = fault.write > 0 && fault.write <= (overTrial ? 2 : 4)
                                         ? QStringLiteral("銘柄のファイルにはまだこの日の分を書き込んでいません。")
                                         : QStringLiteral("銘柄のファイルに書き込んだこの日の分は、次の入力で同じ日番号 %1 に書き直されるため、二度入ることはありません。")
                                               .arg(position);
                EXPECT_TRUE(e.text().endsWith(
                    QStringLiteral("\n\n日付 20240305 は Days.dat に入っていません (Days.dat は日番号 %1 までのままです)。%2"
                                   "原因を取り除いてから、もう一度「実行」を押してください。")
                        .arg(count)
                        .arg(bars)))
                    << e.text().toStdString();
            }
            drive.state.hooks.beforeInputWrite = {};
            EXPECT_EQ(dates.DateCount, count);
            EXPECT_EQ(InputDayPosition(dates), position);

            drive.state.dates.CurDay = InputDayPosition(dates);
            ASSERT_TRUE(ChooseInputDate(drive.state, false, QStringLiteral("240305")));
            afInput(drive.state, whole.day);
            EXPECT_EQ(ChangedFiles(whole.store, StoreOf(drive)), QStringList());
        }
    }
}

namespace {

// The ways a typed day goes in: as the window's 実行, as the kept day's, or
// through afInput itself.
enum class Through { Typed, Kept, Input };

// What the input of `day` says as the window opens and runs it (the kept day's
// with `kept` shown); empty when it went in.
QString SaidOfInput(ProgramState &state, Through through, const TypedDay &day, const TypedDay &kept)
{
    BeginDailyInput(state);
    state.dates.CurDay = InputDayPosition(state.dates);
    if (!ChooseInputDate(state, day.trial, day.dateText))
        return QStringLiteral("(the date box refused)");
    try {
        switch (through) {
        case Through::Typed: InputTypedDay(state, day); break;
        case Through::Kept: InputKeptDay(state, kept, day); break;
        case Through::Input: afInput(state, day.dayText); break;
        }
    } catch (const PlatformError &e) {
        return e.text();
    }
    return {};
}

}  // namespace

// A kill at any of the input's writes in the exchange folder, while the file is
// synced and its temporary stands beside it, leaves nothing of the program's
// there after the next start; a temporary of KorselV24's day quote file, which
// may be under way while the program starts, stays.
TEST(DailyInput, TheStartAfterAKillLeavesNoneOfTheInputsTemporariesInTheExchangeFolder)
{
    const SampleEditionOptions options = SampleDrive::Options(3, 300);
    const auto inExchange = [](const SampleDrive &drive, const QString &path) {
        return QFileInfo(path).absolutePath() == QFileInfo(drive.state.folders.KorselFolder).absoluteFilePath();
    };
    QStringList written;
    {
        SampleDrive drive(options);
        FileWriteProbe probe;
        probe.fsync = [&](const QString &path) {
            if (inExchange(drive, path))
                written.append(QFileInfo(path).fileName());
            return 0;
        };
        const SyncProbed seen(std::move(probe));
        RunInput(drive.state, drive.dayLines(false), false);
    }
    ASSERT_EQ(written, (QStringList{"afdata.dat", "Allist.dat"}));

    for (const QString &name : written) {
        SCOPED_TRACE(name.toStdString());
        SampleDrive drive(options);
        const QDir exchange(drive.state.folders.KorselFolder);
        const QString korselV24s = QStringLiteral("afdata240305.dat.tmp-tilm-Ab12Cd");
        WriteCp932Lines(exchange.filePath(korselV24s), {"being written"});
        const int killed = InKilledProcess([&] {
            FileWriteProbe probe;
            probe.fsync = [&](const QString &path) {
                if (inExchange(drive, path) && QFileInfo(path).fileName() == name)
                    ::_exit(42);
                return 0;
            };
            SetFileWriteProbe(std::move(probe));
            RunInput(drive.state, drive.dayLines(false), false);
        });
        ASSERT_EQ(killed, 42);
        const auto temporaries = [&] { return exchange.entryList({QStringLiteral("*.tmp-tilm-*")}, QDir::Files); };
        ASSERT_EQ(temporaries().size(), 2) << temporaries().join(' ').toStdString();
        drive.restarted();
        EXPECT_EQ(temporaries(), QStringList{korselV24s});
    }
}

// Every input is held to the calendar, before anything is written: a definitive
// day the calendar holds, or one before its last date, would stand twice or out
// of order in Days.dat and every bar file, and a trial whose date box names such
// a day is no trial of the next day. Typed, kept or through afInput itself, the
// words say why; a kept day's date typed over is named as typed, with the way
// back. A trial of the next day, and the definitive day over it, still go in.
TEST(DailyInput, EveryInputIsHeldToTheCalendar)
{
    SampleDrive drive(SampleDrive::Options(3, 300));
    LetTheNextDaysCome(drive);
    const QStringList lines = drive.dayLines(false);
    // The generated calendar is of 1983 and 1984; Tuesday 2024-03-05 goes in at 301.
    RunInput(drive.state, lines, false);
    const QString inIt = QStringLiteral("日付 20240305 は既に Days.dat の日番号 301 に入力されているため、もう一度は入力しません");
    const QString before = QStringLiteral("日付 20240302 は Days.dat の最後の日 20240305 より前のため、入力すると日付の順が崩れます");
    const QString check = QStringLiteral("。日付を確かめて、入力する日のデータを「データ読込」から読み込んでください。");
    const QString notIn = QStringLiteral("。この控えは入力できません。不要なら「控えを破棄」で削除してください。");
    // Overtaken by the 5th, a kept day says how it still goes in.
    const QString wayIn = QStringLiteral("。この控えを入力するには、「Input」を閉じて「Others」の「日番号」を開き、「新日番号」に「現在日番号」より 1 少ない数を入れて"
                                         "「変換」を押すことを「現在日番号」が 300 になるまで繰り返し、20240305 を Days.dat から取り除きます。"
                                         "次に「Input」を開いてこの控えを「実行」で入力し、取り除いた日をもう一度「データ読込」から入力してください。"
                                         "不要なら「控えを破棄」で削除してください。");
    struct Case {
        const char *name;
        Through through;
        TypedDay day;
        std::optional<TypedDay> kept;  // the kept day the window showed, when not `day`
        QString said;
    };
    const auto typed = [&](bool trial, const char *date) { return TypedDay{trial, QString::fromLatin1(date), lines}; };
    const Case cases[] = {
        {"the last date again", Through::Typed, typed(false, "240305"), {},
         QStringLiteral("この入力 (確定入力、日付 20240305) は入力しません: ") + inIt + check},
        {"an earlier date", Through::Typed, typed(false, "240302"), {},
         QStringLiteral("この入力 (確定入力、日付 20240302) は入力しません: ") + before + check},
        {"the last date again through afInput", Through::Input, typed(false, "240305"), {}, inIt + check},
        {"a trial of a day in", Through::Typed, typed(true, "240305"), {},
         QStringLiteral("この入力 (試入力、日付 20240305) は入力しません: ") + inIt + check},
        {"a kept trial of a day in", Through::Kept, typed(true, "240305"), {},
         QStringLiteral("控えた入力 (試入力、日付 20240305) は入力しません: ") + inIt + notIn},
        {"a kept trial of a day before", Through::Kept, typed(true, "240302"), {},
         QStringLiteral("控えた入力 (試入力、日付 20240302) は入力しません: ") + before + wayIn},
        {"a kept day's date typed over", Through::Kept, typed(false, "240305"), typed(false, "240306"),
         QStringLiteral("この入力 (確定入力、日付 20240305) は入力しません: ") + inIt
             + QStringLiteral("。控えた入力 (確定入力、日付 20240306) を入力するには、日付と入力の種類を控えのとおりに戻してから「実行」を押してください。")},
        {"a kept day refused itself, its date typed over", Through::Kept, typed(false, "240305"), typed(true, "240302"),
         QStringLiteral("この入力 (確定入力、日付 20240305) は入力しません: ") + inIt
             + QStringLiteral("。控えた入力 (試入力、日付 20240302) も入力できません。不要なら「控えを破棄」で削除してください。")},
    };
    const QMap<QString, QByteArray> store = StoreOf(drive);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaidOfInput(drive.state, c.through, c.day, c.kept.value_or(c.day)), c.said);
        EXPECT_EQ(ChangedFiles(store, StoreOf(drive)), QStringList());
    }

    // The trial of the next day goes in, and the definitive day over it.
    for (const bool trial : {true, false}) {
        BeginDailyInput(drive.state);
        drive.state.dates.CurDay = InputDayPosition(drive.state.dates);
        ASSERT_TRUE(ChooseInputDate(drive.state, trial, QStringLiteral("240306")));
        InputTypedDay(drive.state, typed(trial, "240306"));
    }
    const QStringList list = ReadCp932Lines(drive.daysList());
    EXPECT_EQ(list[0], "302");
    EXPECT_TRUE(list[302].startsWith(QStringLiteral("20240306,"))) << list[302].toStdString();
    for (const QString &code : drive.codes())
        EXPECT_EQ(RecordsOf(drive.daily(code)).size(), 302u) << code.toStdString();
}

// A day after today by the program's clock has no quotes yet, and filed it
// would refuse every real day after it: every way in refuses it before anything
// is written, naming the date and today. Where the calendar's own last date is
// after today (filed before, or the clock set back), a real day is refused with
// the way to take that date out; a trial whose box names no date still goes in.
TEST(DailyInput, NoDayAfterTodayGoesIn)
{
    SampleDrive drive(SampleDrive::Options(3, 300));
    const QStringList lines = drive.dayLines(false);
    drive.clock.set(QDate(2024, 3, 5), QTime(17, 0));
    const auto typed = [&](bool trial, const char *date) { return TypedDay{trial, QString::fromLatin1(date), lines}; };
    const auto after = [](const char *date) {
        return QStringLiteral("日付 %1 は今日 (20240305) より後の日のため、まだ入力できません").arg(QLatin1String(date));
    };
    const QString check = QStringLiteral("。日付を確かめて、入力する日のデータを「データ読込」から読み込んでください。");
    struct Case {
        const char *name;
        Through through;
        TypedDay day;
        QString said;
    };
    const Case cases[] = {
        {"tomorrow through afInput", Through::Input, typed(false, "240306"), after("20240306") + check},
        {"tomorrow typed", Through::Typed, typed(false, "240306"),
         QStringLiteral("この入力 (確定入力、日付 20240306) は入力しません: ") + after("20240306") + check},
        {"a slip of the year through afInput", Through::Input, typed(false, "250305"), after("20250305") + check},
        {"a trial of a day to come", Through::Typed, typed(true, "250305"),
         QStringLiteral("この入力 (試入力、日付 20250305) は入力しません: ") + after("20250305") + check},
        {"a kept day to come", Through::Kept, typed(false, "250305"),
         QStringLiteral("控えた入力 (確定入力、日付 20250305) は入力しません: ") + after("20250305")
             + QStringLiteral("。この控えは入力できません。不要なら「控えを破棄」で削除してください。")},
    };
    const QMap<QString, QByteArray> store = StoreOf(drive);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaidOfInput(drive.state, c.through, c.day, c.day), c.said);
        EXPECT_EQ(ChangedFiles(store, StoreOf(drive)), QStringList());
    }

    // Tomorrow filed while the clock said so, then the clock set back: today is
    // refused with the way out, and a trial with an empty date box goes in.
    drive.clock.set(QDate(2024, 3, 6), QTime(17, 0));
    ASSERT_EQ(SaidOfInput(drive.state, Through::Typed, typed(false, "240306"), {}), QString());
    drive.clock.set(QDate(2024, 3, 5), QTime(17, 0));
    const QString lastAhead =
        QStringLiteral("日付 20240305 は Days.dat の最後の日 20240306 より前ですが、その 20240306 は今日 (20240305) より後の、まだ来ていない日です。"
                       "今日の日付はこのコンピューターの時計によります。時計の日付が違っているときは、先に時計を合わせてください。"
                       "時計が正しければ、20240306 を Days.dat から取り除くには、「Input」を閉じて「Others」の「日番号」を開き、"
                       "「新日番号」に「現在日番号」より 1 少ない数を入れて「変換」を押すことを、今日より後の日がなくなるまで繰り返してください。");
    EXPECT_EQ(CalendarRefusal(drive.state, typed(false, "240305")), lastAhead);
    const QMap<QString, QByteArray> filed = StoreOf(drive);
    EXPECT_EQ(SaidOfInput(drive.state, Through::Typed, typed(false, "240305"), {}),
              QStringLiteral("この入力 (確定入力、日付 20240305) は入力しません: ") + lastAhead
                  + QStringLiteral("その後でこの日をもう一度「データ読込」から入力してください。"));
    EXPECT_EQ(ChangedFiles(filed, StoreOf(drive)), QStringList());
    ASSERT_EQ(SaidOfInput(drive.state, Through::Typed, typed(true, ""), {}), QString());
    EXPECT_TRUE(ReadCp932Lines(drive.daysList())[302].startsWith(QStringLiteral("nissoku,")));
}

// Where the calendar's last date is after today, taking the dates after today
// out lets in only a date after every day that has come: the way out is offered
// there alone, with a word on the computer's clock, and followed it lets the
// day in. A date before a real day stays out of order, and is told so without it.
TEST(DailyInput, TheWayOutIsOfferedOnlyWhereItLeadsIn)
{
    SampleDrive drive(SampleDrive::Options(3, 300));
    const QStringList lines = drive.dayLines(false);
    LetTheNextDaysCome(drive);
    RunInput(drive.state, lines, false, QStringLiteral("240305"));
    drive.clock.set(QDate(2024, 3, 8), QTime(17, 0));
    RunInput(drive.state, lines, false, QStringLiteral("240308"));
    LetTheNextDaysCome(drive);  // the clock set back a day
    const QString clockWord = QStringLiteral("今日の日付はこのコンピューターの時計によります。");
    struct Case {
        const char *date;
        bool wayOut;
    };
    for (const Case c : {Case{"240304", false}, Case{"240306", true}}) {
        SCOPED_TRACE(c.date);
        const QString refusal = CalendarRefusal(drive.state, TypedDay{false, QString::fromLatin1(c.date), lines});
        EXPECT_EQ(refusal.contains(QStringLiteral("「変換」")), c.wayOut) << refusal.toStdString();
        EXPECT_EQ(refusal.contains(clockWord), c.wayOut) << refusal.toStdString();
        EXPECT_TRUE(refusal.endsWith(QStringLiteral("。"))) << refusal.toStdString();
    }

    // 変換 as the way says: 20240308 out.
    TakeDatesOutDownTo(drive.state, 301);
    EXPECT_EQ(CalendarRefusal(drive.state, TypedDay{false, QStringLiteral("240304"), lines}),
              QStringLiteral("日付 20240304 は Days.dat の最後の日 20240305 より前のため、入力すると日付の順が崩れます。"));
    EXPECT_EQ(SaidOfInput(drive.state, Through::Typed, TypedDay{false, QStringLiteral("240306"), lines}, {}), QString());
}

// A failed input's box is of whole sentences: the cause, of whatever disk, ends
// with its 。 before the words on what Days.dat holds.
TEST(DailyInput, AFailedInputsWordsEndEverySentence)
{
    for (const int error : {EROFS, EIO, ENOSPC}) {
        SCOPED_TRACE(error);
        SampleDrive drive(SampleDrive::Options(3, 300));
        FileWriteProbe probe;
        probe.temporary = [&](const QString &path) { return QFileInfo(path).fileName() == QLatin1String("Days.dat") ? error : 0; };
        const SyncProbed failing(std::move(probe));
        try {
            RunInput(drive.state, drive.dayLines(false), false);
            ADD_FAILURE() << "the input did not fail";
        } catch (const PlatformError &e) {
            for (const QString &paragraph : e.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                EXPECT_TRUE(paragraph.endsWith(QStringLiteral("。"))) << paragraph.toStdString();
            EXPECT_TRUE(e.text().startsWith(FileErrnoText(drive.daysList(), error) + QStringLiteral("。\n\n"))) << e.text().toStdString();
        }
    }
}

// After a failed input the words say what the bar files hold: where the input
// failed before any bar file took the day (afdata.dat, Allist.dat), none did.
TEST(DailyInput, AFailureBeforeTheBarFilesSaysNoneTookTheDay)
{
    for (const int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        SampleDrive drive(SampleDrive::Options(3, 300));
        const QStringList day = drive.dayLines(false);
        const QStringList bars = drive.codes();
        int seen = 0;
        drive.state.hooks.beforeInputWrite = [&] {
            if (++seen == failAt)
                throw PlatformError(QStringLiteral("書き込めません"));
        };
        try {
            RunInput(drive.state, day, false);
            ADD_FAILURE() << "the input did not fail";
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("書き込めません。\n\n日付 20240305 は Days.dat に入っていません (Days.dat は日番号 300 までのままです)。"
                                               "銘柄のファイルにはまだこの日の分を書き込んでいません。"
                                               "原因を取り除いてから、もう一度「実行」を押してください。"));
        }
        for (const QString &code : bars)
            EXPECT_EQ(RecordsOf(drive.daily(code)).size(), 300u) << code.toStdString();
    }
}

// The date box takes yymmdd: eight digits (a date, but not of that form) are
// told so, at データ読込 and at 実行, not looked for as a day quote file. A
// damaged kept file is named in whole sentences.
TEST(DailyInput, TheWordsSayWhatTheDateBoxTakesAndEndTheirSentences)
{
    SampleDrive drive(SampleDrive::Options(2, 200));
    drive.writeDayFile("20240305", drive.dayLines(false));
    const QString box = QStringLiteral("日付の欄の 20240305 は yymmdd の形ではありません。"
                                       "日付は年・月・日を2桁ずつ並べた6桁 (例: 2026年12月16日は 261216) で入力してください。");
    try {
        ReadDayText(drive.state, QStringLiteral("20240305"));
        ADD_FAILURE() << "the file was read";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), box);
    }
    EXPECT_FALSE(ChooseInputDate(drive.state, false, QStringLiteral("20240305")));
    EXPECT_EQ(drive.host.messages, QStringList{box});

    const QString kept = KeptInputPath(drive.state);
    WriteCp932Lines(kept, {QStringLiteral("tilm kept input 1"), QStringLiteral("確定")});
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"shown", [&] { KeptDayNamingFaults(drive.state); }},
        {"discarded", [&] { DropKeptInput(drive.state, TypedDay{}); }},
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        try {
            step();
            ADD_FAILURE() << "nothing said";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().startsWith(kept + QStringLiteral(": 控えた入力が壊れているため")) && e.text().endsWith(QStringLiteral("。")))
                << e.text().toStdString();
        }
    }
}

// A stuck process holds the kept file's lock while the store refuses: a day the
// file holds already is said to be kept, typed again or as the kept day's own
// 実行; another day is said not kept, and the file stays as it was.
TEST(DailyInput, AHeldKeptFileThatHoldsTheDaySaysItIsKept)
{
    // The stuck holder never lets go: the keeper's wait changes nothing but the test's time.
    const seam::KeptDayWaitsSet noWait({.keptFile = 0});
    RefusingDrive drive;
    const TypedDay typed{false, QStringLiteral("240305"), drive.dayLines(false)};
    ASSERT_TRUE(drive.keepARefusedDay(typed));
    const QString kept = KeptInputPath(drive.state);
    const QByteArray bytes = BytesOf(kept);
    const int stuck = ::open(QFile::encodeName(kept).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(stuck, 0);
    ASSERT_EQ(::flock(stuck, LOCK_EX), 0);

    const QString keptWords = QStringLiteral("入力しようとした日 (確定入力、日付 20240305) の内容は既に ") + kept + QStringLiteral(" に控えてあります。");
    const TypedDay another{false, QStringLiteral("240304"), typed.dayText};
    struct Case {
        const char *name;
        std::function<void()> input;
        QString said;
    };
    const Case cases[] = {
        {"typed again", [&] { InputTypedDay(drive.state, typed); }, keptWords},
        {"the kept day's own 実行", [&] { InputKeptDay(drive.state, typed, typed); }, keptWords},
        {"another day", [&] { InputTypedDay(drive.state, another); },
         QStringLiteral("入力しようとした日 (確定入力、日付 20240304) の内容は控えられませんでした: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.input();
            ADD_FAILURE() << "the input was let through";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().contains(c.said)) << e.text().toStdString();
            EXPECT_EQ(e.text().contains(QStringLiteral("控えられませんでした")), c.said != keptWords) << e.text().toStdString();
        }
        EXPECT_EQ(BytesOf(kept), bytes);
    }
    ::close(stuck);
}

// An input refused until the program is started again writes nothing to the store
// and keeps what was typed in a file of the program's, and says where; after the
// restart the kept day comes back as typed and inputs what an input that was
// never refused gives. A file of that name that is not the program's is never
// read, written over or removed.
TEST(DailyInput, ARefusedInputKeepsWhatWasTypedForTheRestart)
{
    const SampleEditionOptions options = SampleDrive::Options(3, 300);
    SampleDrive reference(options);
    QStringList day = reference.dayLines(true);
    day.append(QString());  // a memo's empty last line is typed too
    RunInput(reference.state, day, false);
    QMap<QString, QByteArray> expected = StoreOf(reference);

    RefusingDrive drive(options);
    const QString kept = KeptInputPath(drive.state);
    const QString note = QFileInfo(drive.daysList()).path() + QStringLiteral("/Note.txt");
    const TypedDay typed{false, QStringLiteral("240305"), day};
    const auto storeWithout = [&](const QStringList &paths) {
        QMap<QString, QByteArray> store = StoreOf(drive);
        for (const QString &path : paths)
            store.remove(QDir(drive.dir.path()).relativeFilePath(path));
        return store;
    };
    const QMap<QString, QByteArray> before = storeWithout({note});

    BeginDailyInput(drive.state);
    drive.state.dates.CurDay = InputDayPosition(drive.state.dates);
    ASSERT_TRUE(ChooseInputDate(drive.state, typed.trial, typed.dateText));
    try {
        InputTypedDay(drive.state, typed);
        ADD_FAILURE() << "the input was let through";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("プログラムを終了して起動し直してください。\n\n入力しようとした日 (確定入力、日付 20240305) の内容は ")
                                      + kept + QStringLiteral(" に控えました。")))
            << e.text().toStdString();
    }
    EXPECT_EQ(storeWithout({note, kept}), before);
    // Refused again before the restart, it keeps the day again.
    EXPECT_TRUE(drive.keepARefusedDay(typed));

    ProgramState next = drive.restarted();
    ASSERT_EQ(KeptDayNamingFaults(next), std::optional<TypedDay>(typed));
    const TypedDay again = *KeptDayNamingFaults(next);
    BeginDailyInput(next);
    next.dates.CurDay = InputDayPosition(next.dates);
    ASSERT_TRUE(ChooseInputDate(next, again.trial, again.dateText));
    InputKeptDay(next, again, again);
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_EQ(storeWithout({note}), expected);

    // A file of that name the user made; the next day refused.
    WriteCp932Lines(kept, {QStringLiteral("my notes")});
    EXPECT_EQ(KeptDayNamingFaults(next), std::nullopt);
    ASSERT_TRUE(drive.refuseTheStore());
    const TypedDay nextDay{false, QStringLiteral("240306"), day};
    try {
        InputTypedDay(next, nextDay);
        ADD_FAILURE() << "the input was let through";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().endsWith(QStringLiteral("の内容は控えられませんでした: ") + kept
                                      + QStringLiteral(": このプログラムのファイルではないため、書き換えません。\n入力し直すときは、もう一度「データ読込」から入力してください。")))
            << e.text().toStdString();
    }
    DropKeptInput(next, typed);
    EXPECT_EQ(ReadCp932Lines(kept), QStringList{QStringLiteral("my notes")});

    // The program's mark over a damaged rest is named, not shown, and stays.
    const QStringList damaged{QStringLiteral("tilm kept input 1"), QStringLiteral("確定")};
    WriteCp932Lines(kept, damaged);
    EXPECT_THROW(KeptDayNamingFaults(next), PlatformError);
    try {
        InputTypedDay(next, nextDay);
        ADD_FAILURE() << "the input was let through";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains(kept + QStringLiteral(": 控えた入力が壊れているため、書き換えません"))) << e.text().toStdString();
    }
    EXPECT_THROW(DropKeptInput(next, typed), PlatformError);
    EXPECT_EQ(ReadCp932Lines(kept), damaged);
}

// A kept file that cannot be read (here by a reader the rights keep out) says
// why, in the words of its cause, and stays as it is: it is not shown, nor
// removed, nor written over by the next refused input.
TEST(DailyInput, AKeptFileThatCannotBeReadSaysWhyAndStays)
{
    RefusingDrive drive;
    const TypedDay typed{false, QStringLiteral("240305"), drive.dayLines(false)};
    ASSERT_TRUE(drive.keepARefusedDay(typed));
    const QString kept = KeptInputPath(drive.state);
    const QByteArray bytes = BytesOf(kept);
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0), 0);

    const QStringList said = InAnotherUsersProcess([&] {
        QStringList texts{FileErrnoText(kept, EACCES)};
        const std::function<void()> steps[] = {
            [&] { KeptDayNamingFaults(drive.state); },
            [&] { DropKeptInput(drive.state, typed); },
            [&] { InputTypedDay(drive.state, TypedDay{false, QStringLiteral("240306"), typed.dayText}); },
        };
        for (const auto &step : steps) {
            try {
                step();
                texts.append(QStringLiteral("(nothing said)"));
            } catch (const PlatformError &e) {
                texts.append(e.text());
            }
        }
        return texts;
    });
    ::chmod(QFile::encodeName(kept).constData(), 0644);
    ASSERT_EQ(said.size(), 4) << "the child could not run as another user";
    const QString cause = said[0];
    EXPECT_TRUE(cause.contains(QStringLiteral("を使う権限がありません"))) << cause.toStdString();
    const QString left = QStringLiteral("控えはそのまま残してあります。読めるようにしてから、もう一度操作してください。");
    EXPECT_EQ(said[1], cause + QStringLiteral("。読めないため、表示しません。") + left);
    EXPECT_EQ(said[2], cause + QStringLiteral("。読めないため、削除しませんでした。") + left);
    EXPECT_TRUE(said[3].endsWith(QStringLiteral("の内容は控えられませんでした: ") + cause + QStringLiteral("。読めないため、書き換えません。") + left
                                 + QStringLiteral("\n入力し直すときは、もう一度「データ読込」から入力してください。")))
        << said[3].toStdString();
    EXPECT_EQ(BytesOf(kept), bytes);
}

namespace {

// The input of the kept day as the window does it after the restart: the boxes
// filled from the kept file, 実行.
void InputTheKeptDay(ProgramState &state)
{
    const std::optional<TypedDay> kept = KeptDayNamingFaults(state);
    ASSERT_TRUE(kept);
    BeginDailyInput(state);
    state.dates.CurDay = InputDayPosition(state.dates);
    ASSERT_TRUE(ChooseInputDate(state, kept->trial, kept->dateText));
    InputKeptDay(state, *kept, *kept);
}

}  // namespace

// The calendar moves while a day is kept: the start finishes the stopped rewrite
// (here a receive that brings that very day), and other days may go in before the
// user comes back. A kept day goes in only after the last date: one already in
// the calendar, or older than its last date, is refused with the words why and
// writes nothing (not a second record of the day in every bar file, nor a day out
// of order), and the kept file stays for the user to discard. A kept trial goes
// where every trial goes.
TEST(DailyInput, AKeptDayGoesInOnlyAfterTheLastDate)
{
    const SampleEditionOptions options = SampleDrive::Options(3, 300);
    const TypedDay typed{false, QStringLiteral("240305"), SampleDrive(options).dayLines(false)};
    struct Case {
        const char *name;
        bool receive;  // the day comes with a receive finished at the restart, else 240306 is input first
        QString refusal;
        QString wayOn;  // what the kept day can still do
    };
    const Case cases[] = {
        {"the receive brings the day", true,
         QStringLiteral("日付 20240305 は既に Days.dat の日番号 301 に入力されているため、もう一度は入力しません。"),
         QStringLiteral("この控えは入力できません。不要なら「控えを破棄」で削除してください。")},
        {"a later day goes in first", false,
         QStringLiteral("日付 20240305 は Days.dat の最後の日 20240306 より前のため、入力すると日付の順が崩れます。"),
         QStringLiteral("この控えを入力するには、「Input」を閉じて「Others」の「日番号」を開き、「新日番号」に「現在日番号」より 1 少ない数を入れて"
                        "「変換」を押すことを「現在日番号」が 300 になるまで繰り返し、20240306 を Days.dat から取り除きます。"
                        "次に「Input」を開いてこの控えを「実行」で入力し、取り除いた日をもう一度「データ読込」から入力してください。"
                        "不要なら「控えを破棄」で削除してください。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SampleDrive drive(options);
        LetTheNextDaysCome(drive);
        SampleDrive source(options);
        if (c.receive) {
            RunInput(source.state, typed.dayText, false);
            ASSERT_TRUE(drive.stopAReceiveOfTheDailyFolder(source));
        } else {
            ASSERT_TRUE(drive.refuseTheStore());
        }
        ASSERT_TRUE(drive.keepARefusedDay(typed));
        const QString kept = KeptInputPath(drive.state);

        ProgramState next = drive.restarted();
        if (!c.receive) {
            // Put in past the kept day as the window does once the user said Yes.
            BeginDailyInput(next);
            next.dates.CurDay = InputDayPosition(next.dates);
            ASSERT_TRUE(ChooseInputDate(next, false, QStringLiteral("240306")));
            InputTypedDay(next, TypedDay{false, QStringLiteral("240306"), typed.dayText}, typed);
        }
        const QMap<QString, QByteArray> before = StoreOf(drive);
        BeginDailyInput(next);
        EXPECT_EQ(CalendarRefusal(next, typed), c.refusal);
        EXPECT_TRUE(KeptInputNotice(next, typed).endsWith(c.refusal + c.wayOn)) << KeptInputNotice(next, typed).toStdString();
        try {
            InputTheKeptDay(next);
            ADD_FAILURE() << "the kept day went in";
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("控えた入力 (確定入力、日付 20240305) は入力しません: ") + c.refusal + c.wayOn);
        }
        EXPECT_EQ(ChangedFiles(before, StoreOf(drive)), QStringList());
        if (c.receive) {
            EXPECT_EQ(BytesOf(drive.daysList()), BytesOf(source.daysList()));
        }

        // A trial of that day is held to the calendar too; of the next day it goes in.
        EXPECT_EQ(CalendarRefusal(next, TypedDay{true, typed.dateText, typed.dayText}), c.refusal);
        EXPECT_EQ(CalendarRefusal(next, TypedDay{true, QStringLiteral("240307"), typed.dayText}), QString());

        // The way in, followed (日番号's 変換 takes the last date out): the kept
        // day goes in, then the later day again, each in its place.
        if (!c.receive) {
            TakeDatesOutDownTo(next, 300);
            InputTheKeptDay(next);
            RunInput(next, typed.dayText, false, QStringLiteral("240306"));
            const QStringList list = ReadCp932Lines(drive.daysList());
            EXPECT_TRUE(list[301].startsWith(QStringLiteral("20240305,")) && list[302].startsWith(QStringLiteral("20240306,")))
                << list.mid(300).join(' ').toStdString();
            EXPECT_FALSE(QFile::exists(kept));
        }
    }
}

// One day is kept at a time: a second refused input keeps the first day, says
// so and where, and only the kept day itself, input or discarded, takes the file
// away; another day's input leaves it.
TEST(DailyInput, ASecondRefusalAndAnotherDayLeaveTheKeptDay)
{
    RefusingDrive drive(SampleDrive::Options(3, 300));
    const QString kept = KeptInputPath(drive.state);
    const TypedDay first{false, QStringLiteral("240306"), drive.dayLines(false)};
    const TypedDay second{false, QStringLiteral("240305"), drive.dayLines(true)};
    ASSERT_TRUE(drive.keepARefusedDay(first));
    try {
        InputTypedDay(drive.state, second);
        ADD_FAILURE() << "the input was let through";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().endsWith(
            QStringLiteral("入力しようとした日 (確定入力、日付 20240305) の内容は控えませんでした: 前に受け付けられなかった入力 (確定入力、日付 20240306) が ")
            + kept
            + QStringLiteral(" に控えてあり、それを残すためです。\nプログラムを起動し直した後、「Input」を開いてその控えを入力するか破棄してから、"
                             "この日をもう一度「データ読込」から入力してください。")))
            << e.text().toStdString();
    }
    EXPECT_EQ(KeptDayNamingFaults(drive.state), std::optional<TypedDay>(first));

    ProgramState next = drive.restarted();
    RunInput(next, second.dayText, false, second.dateText);
    EXPECT_EQ(KeptDayNamingFaults(next), std::optional<TypedDay>(first));
    EXPECT_THROW(DropKeptInput(next, second), PlatformError);
    EXPECT_TRUE(QFile::exists(kept));
    InputTheKeptDay(next);
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_TRUE(ReadCp932Lines(drive.daysList()).last().startsWith(QStringLiteral("20240306,")));
}

// A day input beside the kept day, not the kept day as shown: a definitive day
// of the kept day's date or a later one leaves the calendar refusing the kept
// day, so the window asks first. Of its date the kept file goes with the input;
// after a later one it stays, to go in by the way its notice names. A trial, an
// earlier date, or the kept day itself read again leave the kept day to go in
// as before (the last: it is the kept day, input).
TEST(DailyInput, ADayOfTheKeptDaysDateTakesTheKeptFileAway)
{
    const SampleEditionOptions options = SampleDrive::Options(2, 200);
    const QStringList keptLines = SampleDrive(options).dayLines(true);
    const QStringList readLines = SampleDrive(options).dayLines(false);
    struct Case {
        const char *name;
        TypedDay kept, day;
        bool overtaken;  // asked first
        bool keptGone;   // the kept file goes with the input
    };
    const Case cases[] = {
        {"other lines", {false, "240305", keptLines}, {false, "240305", readLines}, true, true},
        {"a definitive day over a kept trial", {true, "240305", keptLines}, {false, "240305", keptLines}, true, true},
        {"a later date", {false, "240304", keptLines}, {false, "240305", readLines}, true, false},
        {"a later date over a kept trial", {true, "240304", keptLines}, {false, "240305", readLines}, true, false},
        {"a trial", {false, "240305", keptLines}, {true, "240305", readLines}, false, false},
        {"an earlier date", {false, "240306", keptLines}, {false, "240305", readLines}, false, false},
        {"a trial without a date kept", {true, "", keptLines}, {false, "240305", readLines}, false, false},
        {"the kept day itself", {false, "240305", keptLines}, {false, "240305", keptLines}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RefusingDrive drive(options);
        ASSERT_TRUE(drive.keepARefusedDay(c.kept));
        ProgramState next = drive.restarted();
        const QString question = KeptDayOvertakenQuestion(next, c.kept, c.day);
        EXPECT_EQ(question.isEmpty(), !c.overtaken) << question.toStdString();
        if (c.keptGone && c.overtaken && !c.kept.trial) {
            EXPECT_EQ(question, QStringLiteral("この入力 (確定入力、日付 20240305) は、控えた入力 (確定入力、日付 20240305) と同じ日付の別の入力です。"
                                               "入力するとこの日付は Days.dat に入り、控えは入力できなくなるため、")
                                    + KeptInputPath(next)
                                    + QStringLiteral(" を削除します。控えのほうを入力するときは「いいえ」を押し、「Input」を開き直してください。"
                                                     "この入力を実行してよろしいですか？"));
        }
        EXPECT_EQ(KeptDayStopsTheChain(next, c.kept, c.day).isEmpty(), !c.overtaken);
        BeginDailyInput(next);
        next.dates.CurDay = InputDayPosition(next.dates);
        ASSERT_TRUE(ChooseInputDate(next, c.day.trial, c.day.dateText));
        InputTypedDay(next, c.day, c.kept);
        EXPECT_EQ(KeptDayNamingFaults(next), c.keptGone ? std::nullopt : std::optional<TypedDay>(c.kept));
        EXPECT_TRUE(ReadCp932Lines(drive.daysList()).last().startsWith(c.day.trial ? "nissoku," : "20240305,"));
    }
}

// A kept day stands in the way of every input that would overtake it, wherever
// and whenever it was kept: an input that did not let it pass (the window's,
// its day read before the kept day came, or afInput itself) is refused before
// anything is written, with the words why and the way on. Let pass (the
// window's question answered Yes), the day goes in and the kept day stays for
// its own input by the way back.
TEST(DailyInput, AKeptDayIsNeverPassedUnasked)
{
    RefusingDrive drive;
    const TypedDay keptDay{false, QStringLiteral("240304"), drive.dayLines(true)};
    ASSERT_TRUE(drive.keepARefusedDay(keptDay));
    ProgramState next = drive.restarted();
    const TypedDay day{false, QStringLiteral("240305"), drive.dayLines(false)};
    BeginDailyInput(next);
    next.dates.CurDay = InputDayPosition(next.dates);
    ASSERT_TRUE(ChooseInputDate(next, day.trial, day.dateText));
    const QString words = QStringLiteral("入力を止めました: 前回受け付けられなかった入力 (確定入力、日付 20240304) が ") + KeptInputPath(next)
                          + QStringLiteral(" に控えてあり、この日 (確定入力、日付 20240305) を先に入力すると、控えはそのままでは入力できなくなるためです。"
                                           "「Input」を開くと控えが表示されますので、入力するか「控えを破棄」で削除してから、"
                                           "この日を「データ読込」から入力してください。");
    const QMap<QString, QByteArray> store = StoreOf(drive);
    const std::pair<const char *, std::function<void()>> inputs[] = {
        {"the window's", [&] { InputTypedDay(next, day); }},
        {"afInput", [&] { afInput(next, day.dayText); }},
    };
    for (const auto &[name, input] : inputs) {
        SCOPED_TRACE(name);
        try {
            input();
            ADD_FAILURE() << "the day passed the kept day";
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), words);
        }
        EXPECT_EQ(ChangedFiles(store, StoreOf(drive)), QStringList());
    }

    InputTypedDay(next, day, keptDay);
    EXPECT_TRUE(ReadCp932Lines(drive.daysList()).last().startsWith(QStringLiteral("20240305,")));
    EXPECT_EQ(KeptDayNamingFaults(next), std::optional<TypedDay>(keptDay));
}

// A kept file's lines are short. A crafted file of the program's form with one
// line over the bound (in the date box's place or among the day's lines) is
// named damaged and left as it is, by its reader, the next refused input and the
// discard, and no message carries that line; a typed day with such a line is
// said not kept, and nothing is written.
TEST(DailyInput, AKeptLineOverTheBoundIsNamedDamagedAndNeverCarried)
{
    RefusingDrive drive;
    const QString kept = KeptInputPath(drive.state);
    const QString longLine = QStringLiteral("1301,") + QString(5000, QLatin1Char('9'));
    const TypedDay typed{false, QStringLiteral("240305"), drive.dayLines(false)};

    TypedDay withLongLine = typed;
    withLongLine.dayText.append(longLine);
    const QString notKept = RefusalOf([&] { InputTypedDay(drive.state, withLongLine); });
    EXPECT_TRUE(notKept.contains(QStringLiteral("の内容は控えられませんでした: 日付か内容に 1024 バイトを超える行があり")))
        << notKept.toStdString();
    EXPECT_FALSE(notKept.contains(longLine));
    EXPECT_FALSE(QFile::exists(kept));

    const QStringList crafted[] = {
        {QStringLiteral("tilm kept input 1"), QStringLiteral("確定入力"), longLine, typed.dayText[0]},
        QStringList{QStringLiteral("tilm kept input 1"), QStringLiteral("確定入力"), typed.dateText} + typed.dayText
            + QStringList{longLine},
    };
    for (const QStringList &lines : crafted) {
        WriteCp932Lines(kept, lines);
        const QByteArray bytes = BytesOf(kept);
        const QString said[] = {
            RefusalOf([&] { KeptDayNamingFaults(drive.state); }),
            RefusalOf([&] { InputTypedDay(drive.state, typed); }),
            RefusalOf([&] { DropKeptInput(drive.state, typed); }),
        };
        for (const QString &text : said) {
            EXPECT_TRUE(text.contains(kept + QStringLiteral(": 控えた入力が壊れているため"))) << text.toStdString();
            EXPECT_LT(text.size(), longLine.size()) << text.left(200).toStdString();
        }
        EXPECT_EQ(BytesOf(kept), bytes);
    }
}

namespace {

// Two programs on one drive, each with a day of its own to input.
struct TwoInputs {
    explicit TwoInputs(SampleDrive &drive)
        : days{{false, QStringLiteral("240305"), drive.dayLines(false)}, {false, QStringLiteral("240306"), drive.dayLines(true)}}
    {
        for (ProgramState &state : states) {
            state.host = &drive.host;
            state.clock = &drive.clock;
            state.folders = drive.state.folders;
        }
    }

    // Both put their day in at the same moment: what each was told.
    std::array<QString, 2> atOnce()
    {
        std::array<QString, 2> said;
        std::latch start(2);
        std::vector<std::thread> inputs;
        for (int k : {0, 1}) {
            inputs.emplace_back([&, k] {
                start.arrive_and_wait();
                try {
                    InputTypedDay(states[k], days[k]);
                } catch (const PlatformError &e) {
                    said[k] = e.text();
                }
            });
        }
        for (std::thread &input : inputs)
            input.join();
        return said;
    }

    const TypedDay days[2];
    ProgramState states[2];
};

}  // namespace

// A second program, refused the edition another holds, says in its words that a
// refused day is kept in KeptInput.txt, and keeps it there. Of two inputs refused
// at the same moment, one day is kept and said kept, and the other is said not
// kept and why: a day said kept is the day in the file, time after time.
TEST(DailyInput, OfTwoRefusalsAtOnceOneIsKeptAndTheOtherSaidNotKept)
{
    // The second keeper waits for the first's lock, held while it writes and
    // syncs the file: on a loaded machine past the program's 3 s, which would
    // have it say, truly, that another program writes the file. Here the wait
    // is a hang guard, so that only the two outcomes of keepers in turn remain.
    const seam::KeptDayWaitsSet hangGuard({.keptFile = kHangGuardMs});
    SampleDrive drive(SampleDrive::Options(2, 200));
    LetTheNextDaysCome(drive);
    QProcess holder;
    ASSERT_EQ(HoldElsewhere(holder, drive), QString());
    const QString kept = KeptInputPath(drive.state);
    TwoInputs two(drive);
    const TypedDay(&days)[2] = two.days;
    const QString onlyReads = QStringLiteral("このプログラムはデータを読むだけで、書き込みはしません。ただし、受け付けられなかった日々の入力は、"
                                             "後で入力できるようにこのフォルダーの KeptInput.txt に控えます。");
    const QString keptWords = QStringLiteral(" の内容は ") + kept + QStringLiteral(" に控えました。");
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(kept);
        const std::array<QString, 2> said = two.atOnce();
        const std::optional<TypedDay> inFile = KeptDayNamingFaults(drive.state);
        ASSERT_TRUE(inFile);
        const int k = *inFile == days[0] ? 0 : 1;
        ASSERT_EQ(*inFile, days[k]);
        for (const QString &text : said)
            EXPECT_TRUE(text.contains(onlyReads)) << text.toStdString();
        EXPECT_TRUE(said[k].contains(QStringLiteral("入力しようとした日 (確定入力、日付 %1)").arg(QStringLiteral("20") + days[k].dateText) + keptWords))
            << said[k].toStdString();
        EXPECT_TRUE(said[1 - k].contains(QStringLiteral("入力しようとした日 (確定入力、日付 %1) の内容は控えませんでした: "
                                                        "前に受け付けられなかった入力 (確定入力、日付 %2) が ")
                                             .arg(QStringLiteral("20") + days[1 - k].dateText, QStringLiteral("20") + days[k].dateText)
                                         + kept))
            << said[1 - k].toStdString();
    }
    holder.kill();
    holder.waitForFinished(kHangGuardMs);
}

// On a disk whose file system has neither a rename that replaces nothing nor a
// link (FAT or exFAT through FUSE: EINVAL, then EPERM or EMLINK), a refused day
// is kept all the same, and discarded; of two kept at once exactly one is kept
// and said kept, and the other is said not kept or, where its input's first
// look (which never waits) met the first keeper writing the file, not whole on
// such a disk, that another program writes it: each true. Where no way is left
// at all, the words name the disk's file system, not the rights, and nothing
// is left.
TEST(DailyInput, ARefusedDayIsKeptOnADiskWithoutLinks)
{
    // The second keeper waits for the first's lock, held while it writes and
    // syncs the file: on a loaded machine past the program's 3 s, which would
    // have it say, truly, that another program writes the file. Here the wait
    // is a hang guard, so that a keeper's turn never runs out.
    const seam::KeptDayWaitsSet hangGuard({.keptFile = kHangGuardMs});
    const auto noProbe = qScopeGuard([] { SetNewNameProbe({}); });
    RefusingDrive drive;
    const QString kept = KeptInputPath(drive.state);
    TwoInputs two(drive);
    const TypedDay(&days)[2] = two.days;
    const QString beingWritten = kept + QStringLiteral(" は別のプログラムが書き換えている最中のため、入力しません。しばらく待ってから、もう一度操作してください。");

    SetNewNameProbe(NoLinks(EINVAL, EOPNOTSUPP, EOPNOTSUPP));
    QString notKept;
    try {
        InputTypedDay(drive.state, days[0]);
    } catch (const PlatformError &e) {
        notKept = e.text();
    }
    EXPECT_TRUE(notKept.contains(QStringLiteral("の内容は控えられませんでした: ") + kept
                                 + QStringLiteral(" を作れません: このディスクのファイルシステムは")))
        << notKept.toStdString();
    EXPECT_FALSE(notKept.contains(QStringLiteral("権限"))) << notKept.toStdString();
    EXPECT_FALSE(QFile::exists(kept));

    for (const int link : {EPERM, EMLINK}) {
        SCOPED_TRACE(link);
        SetNewNameProbe(NoLinks(EINVAL, link));
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(round);
            const std::array<QString, 2> texts = two.atOnce();
            const std::optional<TypedDay> inFile = KeptDayNamingFaults(drive.state);
            ASSERT_TRUE(inFile);
            const int k = *inFile == days[0] ? 0 : 1;
            ASSERT_EQ(*inFile, days[k]);
            EXPECT_TRUE(texts[k].contains(QStringLiteral("の内容は ") + kept + QStringLiteral(" に控えました。"))) << texts[k].toStdString();
            const QString &other = texts[1 - k];
            EXPECT_TRUE(other.contains(QStringLiteral("の内容は控えませんでした: 前に受け付けられなかった入力")) || other == beingWritten)
                << other.toStdString();
            DropKeptInput(drive.state, days[k]);
            ASSERT_FALSE(QFile::exists(kept));
        }
    }
    EXPECT_EQ(QDir(drive.state.folders.RootFolder).entryList({QStringLiteral("*tmp-tilm*")}, QDir::Files | QDir::Hidden), QStringList());
}

// On such a disk the kept file is made first and locked just after: a keeper
// that finds it empty in between looks again and finds the other keeper's day,
// not a file of the user's. The other keeper locks and writes its day only once
// the first has looked at the empty file (opened it and let go of it, as the
// file's watch tells), so the test never passes on a look that came too late.
TEST(DailyInput, AKeptFileFoundEmptyIsLookedAtAgainAsOneBeingMade)
{
    // The keeper looks again at the empty file for as long as it waits for a
    // keeper's lock: the program's 3 s may pass, on a loaded machine, before
    // the other keeper's thread locks and writes it. Here that is a hang guard.
    const seam::KeptDayWaitsSet hangGuard({.keptFile = kHangGuardMs});
    RefusingDrive drive;
    const QString kept = KeptInputPath(drive.state);
    TwoInputs two(drive);
    ASSERT_TRUE(drive.keepARefusedDay(two.days[0]));
    const QByteArray bytes = BytesOf(kept);
    ASSERT_TRUE(QFile::remove(kept));
    const int made = ::open(QFile::encodeName(kept).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(made, 0);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(kept).constData(), IN_CLOSE_NOWRITE), 0);
    bool seenEmpty = false;
    std::thread maker([&] {
        // A look is the lock's handle and the read's, each let go of: two closes of a reader.
        char events[4096];
        for (int closes = 0; closes < 2;) {
            pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, kHangGuardMs) != 1)
                break;  // a hang guard: the keeper never looked
            const ssize_t got = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < got; at += ssize_t(sizeof(inotify_event)) + reinterpret_cast<inotify_event *>(events + at)->len)
                ++closes;
            seenEmpty = closes >= 2;
        }
        ::flock(made, LOCK_EX);
        EXPECT_EQ(::write(made, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(made);
    });
    QString said;
    try {
        InputTypedDay(two.states[1], two.days[1]);
    } catch (const PlatformError &e) {
        said = e.text();
    }
    maker.join();
    ::close(watch);
    EXPECT_TRUE(seenEmpty);
    EXPECT_TRUE(said.contains(QStringLiteral("の内容は控えませんでした: 前に受け付けられなかった入力 (確定入力、日付 20240305) が ")))
        << said.toStdString();
    EXPECT_EQ(KeptDayNamingFaults(drive.state), std::optional<TypedDay>(two.days[0]));
}

// On such a disk a keeper ended at any moment of the kept file's making (a
// kill, a crash, a pulled disk: before its lock, before its first piece, or
// between two pieces of a day longer than one) leaves a file at the kept name
// that is no whole kept day. After the next start it is never shown as a day:
// an empty one holds nothing, which a reader takes at once (no wait, no word)
// and the next refused day, kept after the keeper's wait, replaces; a cut one
// is named, as a file without its end line, with the way on, and stays.
TEST(DailyInput, AKeptFileLeftByAKilledKeeperIsNeverShownAndAnEmptyOneTakesTheNextDay)
{
    const auto noProbe = qScopeGuard([] { SetNewNameProbe({}); });
    SampleDrive drive(SampleDrive::Options(2, 200));
    LetTheNextDaysCome(drive);
    const QString kept = KeptInputPath(drive.state);
    QStringList longDay;
    while (longDay.size() * 40 < kCopyPiece * 3 / 2)
        longDay.append(QStringLiteral("%1,Abc,800,820,790,810,50").arg(1300 + longDay.size() % 8000));
    const TypedDay cut{false, QStringLiteral("240305"), longDay};
    const TypedDay nextDay{false, QStringLiteral("240306"), drive.dayLines(true)};
    const QString unended = QStringLiteral("書き込みの途中で止まったか、編集でその行がなくなったものです。"
                                           "全部そろっていれば、最後に「tilm kept input end」の1行を書き足すと表示されます。"
                                           "不要ならこのファイルは削除してかまいません。");
    const struct {
        const char *name;
        qint64 killedAt;  // the bytes copied when the keeper is ended; -1: before the lock
    } kills[] = {{"before the lock", -1}, {"before the first piece", 0}, {"between two pieces", kCopyPiece}};
    for (const auto &kill : kills) {
        SCOPED_TRACE(kill.name);
        QFile::remove(kept);
        ASSERT_TRUE(drive.refuseTheStore());
        const int ended = InKilledProcess([&] {
            NewNameProbe probe = NoLinks(EINVAL, EPERM);
            const auto killed = [&](qint64 copied) {
                if (copied == kill.killedAt)
                    ::_exit(42);
                return 0;
            };
            probe.lockNew = [killed] { return killed(-1); };
            probe.copyPiece = killed;
            SetNewNameProbe(std::move(probe));
            InputTypedDay(drive.state, cut);
        });
        ASSERT_EQ(ended, 42);
        ASSERT_EQ(QFileInfo(kept).size(), std::max<qint64>(kill.killedAt, 0));

        const QByteArray left = BytesOf(kept);
        ProgramState next = drive.restarted();
        const int waits = seam::KeptFileWaits();
        if (kill.killedAt > 0) {
            try {
                KeptDayNamingFaults(next);
                ADD_FAILURE() << "a cut kept file was shown";
            } catch (const PlatformError &e) {
                EXPECT_EQ(e.text(), kept + QStringLiteral(": 最後の行「tilm kept input end」がなく、控えた入力が全部そろっているか確かめられないため、表示しません。") + unended);
            }
        } else {
            EXPECT_EQ(KeptDayNamingFaults(next), std::nullopt);
        }
        EXPECT_EQ(seam::KeptFileWaits(), waits);
        ASSERT_TRUE(drive.refuseTheStore());
        SetNewNameProbe(NoLinks(EINVAL, EPERM));
        QString said;
        try {
            InputTypedDay(next, nextDay);
        } catch (const PlatformError &e) {
            said = e.text();
        }
        SetNewNameProbe({});
        if (kill.killedAt > 0) {
            EXPECT_TRUE(said.contains(QStringLiteral("の内容は控えられませんでした: ") + kept
                                      + QStringLiteral(": 最後の行「tilm kept input end」がなく、控えた入力が全部そろっているか確かめられないため、"
                                                       "書き換えません。")
                                      + unended + QStringLiteral("\n")))
                << said.toStdString();
            EXPECT_EQ(BytesOf(kept), left);
        } else {
            EXPECT_TRUE(said.contains(QStringLiteral("の内容は ") + kept + QStringLiteral(" に控えました。"))) << said.toStdString();
            EXPECT_EQ(KeptDayNamingFaults(next), std::optional<TypedDay>(nextDay));
            EXPECT_GT(seam::KeptFileWaits(), waits) << "the keeper took the empty file without waiting for a keeper before its lock";
        }
    }
    EXPECT_EQ(QDir(drive.state.folders.RootFolder).entryList({QStringLiteral("*tmp-tilm*")}, QDir::Files | QDir::Hidden), QStringList());
}

// A kept file is read as the user left it: around a whole day, blank lines and
// white space, a note or the zeros a crash leaves after the end line, an
// editor's UTF-8 and "Unicode" (UTF-16 of either byte order, UTF-32), with a
// byte order mark or without one, and line ends of any kind are taken as they
// are, and the day is shown, held against the next refused day and discarded
// as its day. A file of the previous version, which ends without the end
// line, is shown as the day it holds where its last line ends; one cut in its
// last line (a close of 512 cut to 5) is named, and so is one whose end line
// an edit took away, one in neither encoding the program reads, and a UTF-16
// one with a unit that does not decode, with what is true of each and the way
// on; the next refused day never writes over any.
TEST(DailyInput, AKeptFileIsReadAsTheUserLeftIt)
{
    RefusingDrive drive;
    const TypedDay day{false, QStringLiteral("240305"), drive.dayLines(false)};
    const TypedDay another{false, QStringLiteral("240306"), drive.dayLines(true)};
    ASSERT_TRUE(drive.keepARefusedDay(day));
    const QString kept = KeptInputPath(drive.state);
    const QByteArray written = BytesOf(kept);
    const QByteArray end = "tilm kept input end\r\n";
    ASSERT_TRUE(written.endsWith(end));
    const QByteArray body = written.chopped(end.size());
    const QByteArray previous =
        EncodeCp932Lines(QStringList{QStringLiteral("tilm kept input 1"), QStringLiteral("確定入力"), day.dateText} + day.dayText).bytes;
    ASSERT_TRUE(previous.endsWith(",T1\r\n"));  // the last line ends with its volume and market
    const auto replaced = [](QByteArray bytes, const char *from, const char *to) { return bytes.replace(from, to); };
    const QString unended = QStringLiteral(": 最後の行「tilm kept input end」がなく、控えた入力が全部そろっているか確かめられないため、%1。"
                                           "書き込みの途中で止まったか、編集でその行がなくなったものです。"
                                           "全部そろっていれば、最後に「tilm kept input end」の1行を書き足すと表示されます。"
                                           "不要ならこのファイルは削除してかまいません。");
    const QString cut = QStringLiteral(": 以前の版の控えで、最後の行が行の終わりなしに途中で切れているため、%1。"
                                       "最後の行がそろっていれば、その行の終わりで改行すると表示されます。不要ならこのファイルは削除してかまいません。");
    const QString neither = QStringLiteral(": 控えた入力が CP932 (Shift_JIS) としても UTF-8 としても読めないため、%1。"
                                           "エディターで保存し直したものなら、CP932 か UTF-8 で保存し直してから、もう一度操作してください。"
                                           "不要ならこのファイルは削除してかまいません。");
    const QString text = DecodeCp932(written);
    const QByteArray utf8 = text.toUtf8();
    const auto inForm = [&](QStringConverter::Encoding encoding, bool byteOrderMark) { return InEncoding(text, encoding, byteOrderMark); };
    const QString damaged = QStringLiteral(": 控えた入力が壊れているため、%1。このファイルは削除してかまいません。");
    // A high surrogate with no low one after it, at the end of the date box's line.
    const QByteArray dateLine = InEncoding(QStringLiteral("\r\n240305\r\n"), QStringConverter::Utf16LE, false);
    const QByteArray loneSurrogate = inForm(QStringConverter::Utf16LE, true).replace(dateLine, dateLine.chopped(4) + QByteArray("\x00\xD8", 2) + dateLine.last(4));
    struct Case {
        const char *name;
        QByteArray bytes;
        QString fault;  // empty: shown as the day; else the words, %1 what was not done
    };
    const Case cases[] = {
        {"a blank line after the end line", written + "\r\n", {}},
        {"a note after the end line", written + EncodeCp932(QStringLiteral("月曜に入力すること\r\n")), {}},
        {"white space around the end line", body + "  tilm kept input end \t\r\n", {}},
        {"zeros after the end line", written + QByteArray(4096, '\0'), {}},
        {"an editor's UTF-8 with its byte order mark", inForm(QStringConverter::Utf8, true), {}},
        {"an editor's UTF-8 without a byte order mark", utf8, {}},
        {"UTF-16 LE with its byte order mark", inForm(QStringConverter::Utf16LE, true), {}},
        {"UTF-16 LE without a byte order mark", inForm(QStringConverter::Utf16LE, false), {}},
        {"UTF-16 BE with its byte order mark", inForm(QStringConverter::Utf16BE, true), {}},
        {"UTF-16 BE without a byte order mark", inForm(QStringConverter::Utf16BE, false), {}},
        {"UTF-16 LE, LF line ends, after blank lines", InEncoding("\n \n" + QString(text).replace("\r\n", "\n"), QStringConverter::Utf16LE, false), {}},
        {"UTF-32 LE with its byte order mark", inForm(QStringConverter::Utf32LE, true), {}},
        {"UTF-8 without a byte order mark, LF line ends", replaced(utf8, "\r\n", "\n"), {}},
        {"line ends of CR alone", replaced(written, "\r\n", "\r"), {}},
        {"line ends of LF after blank lines", "\n \n" + replaced(written, "\r\n", "\n"), {}},
        {"the previous version's file", previous, {}},
        {"the end line taken away", body, unended},
        {"the previous version's file cut in its last number", previous.left(previous.lastIndexOf(",T1") - 2), cut},
        {"UTF-8 with a byte neither reads", replaced(utf8, "\r\n240305\r\n", "\r\n240305\xFF\r\n"), neither},
        {"UTF-16 with a unit that does not decode", loneSurrogate, damaged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileAtomically(kept, c.bytes);
        QString refused;
        try {
            InputTypedDay(drive.state, another);
        } catch (const PlatformError &e) {
            refused = e.text();
        }
        EXPECT_EQ(BytesOf(kept), c.bytes);
        if (c.fault.isEmpty()) {
            EXPECT_EQ(KeptDayNamingFaults(drive.state), std::optional<TypedDay>(day));
            EXPECT_TRUE(IsDayKept(drive.state, day));
            EXPECT_TRUE(refused.contains(QStringLiteral("の内容は控えませんでした: 前に受け付けられなかった入力 (確定入力、日付 20240305) が ")))
                << refused.toStdString();
            DropKeptInput(drive.state, day);
            EXPECT_FALSE(QFile::exists(kept));
            continue;
        }
        try {
            KeptDayNamingFaults(drive.state);
            ADD_FAILURE() << "shown";
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), kept + c.fault.arg(QStringLiteral("表示しません")));
        }
        EXPECT_FALSE(IsDayKept(drive.state, day));
        EXPECT_TRUE(refused.contains(QStringLiteral("の内容は控えられませんでした: ") + kept + c.fault.arg(QStringLiteral("書き換えません"))))
            << refused.toStdString();
        EXPECT_THROW(DropKeptInput(drive.state, day), PlatformError);
        EXPECT_EQ(BytesOf(kept), c.bytes);
    }
}

namespace {

// The hang guard of a wait on another process of a test: minutes, never a
// bound on how long the other takes.
constexpr int kPeerGuardMs = 5 * 60 * 1000;

// A pipe to or from a forked process, its two ends closed with it.
struct PeerPipe {
    int ends[2] = {-1, -1};
    PeerPipe() { [[maybe_unused]] const int made = ::pipe2(ends, O_CLOEXEC); }
    ~PeerPipe()
    {
        for (int end : ends)
            if (end >= 0)
                ::close(end);
    }
    PeerPipe(const PeerPipe &) = delete;
    PeerPipe &operator=(const PeerPipe &) = delete;

    // Keeps the end this process uses (0 reads, 1 writes); the other's is the peer's.
    void keep(int end)
    {
        ::close(ends[1 - end]);
        ends[1 - end] = -1;
    }
    // Writes `bytes`; to a peer that has ended, nothing (no SIGPIPE).
    void put(const QByteArray &bytes) const
    {
        const auto previous = ::signal(SIGPIPE, SIG_IGN);
        const auto restore = qScopeGuard([previous] { ::signal(SIGPIPE, previous); });
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = ::write(ends[1], bytes.constData() + at, size_t(bytes.size() - at));
            if (n < 0 && errno != EINTR)
                return;
            at += std::max<ssize_t>(n, 0);
        }
    }
    // What comes, up to `most` bytes or until the writer closes its end; empty
    // where nothing came within the hang guard.
    QByteArray take(qsizetype most = std::numeric_limits<qsizetype>::max()) const
    {
        QByteArray got;
        char buffer[4096];
        while (got.size() < most) {
            pollfd ready{ends[0], POLLIN, 0};
            if (::poll(&ready, 1, kPeerGuardMs) != 1)
                break;
            const ssize_t n = ::read(ends[0], buffer, size_t(std::min<qsizetype>(sizeof buffer, most - got.size())));
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
            got.append(buffer, std::max<ssize_t>(n, 0));
        }
        return got;
    }
};

// Another program that holds the edition (a forked process, which takes its
// lock) runs an input of `day` as the window runs it (opened, the date chosen,
// then `input` on its state), and is held at the moment before it writes
// Days.dat, its calendar in memory holding the day, until this process lets it
// on. This process is then refused the edition, as a second program is.
class InputElsewhere {
public:
    InputElsewhere(SampleDrive &drive, const TypedDay &day, const std::function<void(ProgramState &)> &input)
    {
        child_ = ::fork();
        if (child_ != 0) {
            held_.keep(0);
            go_.keep(1);
            said_.keep(0);
            return;
        }
        held_.keep(1);
        go_.keep(0);
        said_.keep(1);
        ProgramState &state = drive.state;
        QString said = QStringLiteral("(the edition was not held)");
        if (TakeStoreLock(state)) {
            BeginDailyInput(state);
            state.dates.CurDay = InputDayPosition(state.dates);
            ChooseInputDate(state, day.trial, day.dateText);
            state.hooks.beforeInputWrite = [&] {
                if (state.dates.DateCount == state.dates.CurDay) {
                    held_.put("h");
                    go_.take(1);
                }
            };
            said = QStringLiteral("(filed)");
            try {
                input(state);
            } catch (const PlatformError &e) {
                said = e.text();
            }
        }
        said_.put(said.toUtf8());
        ::_exit(0);
    }
    ~InputElsewhere() { go(); }
    InputElsewhere(const InputElsewhere &) = delete;
    InputElsewhere &operator=(const InputElsewhere &) = delete;

    // Whether it came to the moment before Days.dat (not stopped before).
    bool atTheCalendar() const { return held_.take(1) == "h"; }
    // Lets it on: what its input said, its refusal or "(filed)".
    QString go()
    {
        if (child_ <= 0)
            return saidOnce_;
        go_.put("g");
        saidOnce_ = QString::fromUtf8(said_.take());
        while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
        return saidOnce_;
    }

private:
    PeerPipe held_, go_, said_;
    pid_t child_ = -1;
    QString saidOnce_;
};

}  // namespace

// A day kept by another program while an input runs, after its first look at
// the kept file, stops the input at its last look before Days.dat is written,
// whatever way it came in: a day read in the window, afInput itself, a kept
// day the user let pass or the kept day itself with another kept in its place
// meanwhile (the first discarded by a third program). Days.dat is not written
// and the words say why and what the store holds; the keeper's day stays kept,
// its keeper told that 実行 inputs it. A keeper that holds the kept file's lock
// while it writes it (made, not yet written, on a disk without links) is waited
// for and then named, never taken for nothing kept.
TEST(DailyInput, ADayKeptWhileAnInputRunsStopsItBeforeDaysDat)
{
    const SampleEditionOptions options = SampleDrive::Options(2, 200);
    const SampleDrive sample(options);
    const TypedDay keptDay{false, QStringLiteral("240304"), sample.dayLines(true)};
    const TypedDay letPass{false, QStringLiteral("240305"), sample.dayLines(false)};
    const TypedDay day{false, QStringLiteral("240306"), sample.dayLines(false)};
    // What the store holds after the input: the day not in Days.dat, its bars to be written over.
    const QString left = QStringLiteral("\n\n日付 %1 は Days.dat に入っていません (Days.dat は日番号 200 までのままです)。"
                                        "銘柄のファイルに書き込んだこの日の分は、次の入力で同じ日番号 201 に書き直されるため、二度入ることはありません。");
    ASSERT_EQ(sample.state.dates.DateCount, 200);
    const QString stopped = QStringLiteral("入力を止めました: 前回受け付けられなかった入力 (確定入力、日付 20240304) が %1"
                                           " に控えてあり、この日 (%2) を先に入力すると、控えはそのままでは入力できなくなるためです。"
                                           "「Input」を開くと控えが表示されますので、入力するか「控えを破棄」で削除してから、"
                                           "この日を「データ読込」から入力してください。");
    const QString busy = QStringLiteral("%1 は別のプログラムが書き換えている最中のため、入力しません。しばらく待ってから、もう一度操作してください。");
    const QString retry = QStringLiteral("原因を取り除いてから、もう一度「実行」を押してください。");
    struct Case {
        const char *name;
        const TypedDay &input;
        bool passing;  // the kept file holds `letPass` when the input starts
        std::function<void(ProgramState &)> run;
        bool keeperWriting;  // the keeper holds the kept file, made and not yet written, at the input's last look
    };
    const Case cases[] = {
        {"a day read in the window", day, false, [&](ProgramState &s) { InputTypedDay(s, day); }, false},
        {"afInput", day, false, [&](ProgramState &s) { afInput(s, day.dayText); }, false},
        {"a kept day let pass", day, true, [&](ProgramState &s) { InputTypedDay(s, day, letPass); }, false},
        {"the kept day itself", letPass, true, [&](ProgramState &s) { InputKeptDay(s, letPass, letPass); }, false},
        {"a keeper writing on a disk without links", day, false, [&](ProgramState &s) { InputTypedDay(s, day); }, true},
    };
    const auto noProbe = qScopeGuard([] { SetNewNameProbe({}); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SampleDrive drive(options);
        LetTheNextDaysCome(drive);
        const QString kept = KeptInputPath(drive.state);
        const QByteArray calendar = BytesOf(drive.daysList());
        if (c.passing) {
            KeepTypedDay(drive.state, letPass, nullptr);
            ASSERT_EQ(KeptDayNamingFaults(drive.state), std::optional<TypedDay>(letPass));
        }
        // The keeper writing holds its lock until the input has answered, so
        // the input's last look waits it out whatever its length: none here.
        std::optional<seam::KeptDayWaitsSet> noWait;
        if (c.keeperWriting)
            noWait.emplace(seam::KeptDayWaits{.keptFile = 0});
        InputElsewhere input(drive, c.input, c.run);
        ASSERT_TRUE(input.atTheCalendar());
        if (c.passing)
            DropKeptInput(drive.state, letPass);
        QString inputSaid;
        if (c.keeperWriting) {
            NewNameProbe probe = NoLinks(EINVAL, EPERM);
            probe.copyPiece = [&](qint64 copied) {
                if (copied == 0)
                    inputSaid = input.go();
                return 0;
            };
            SetNewNameProbe(std::move(probe));
        }
        const QString keeperSaid = RefusalOf([&] { InputTypedDay(drive.state, keptDay); });
        SetNewNameProbe({});
        if (!c.keeperWriting)
            inputSaid = input.go();

        const QString tail = left.arg(QStringLiteral("20") + c.input.dateText);
        const QString said = c.keeperWriting ? busy.arg(kept) + tail + retry : stopped.arg(kept, DayWords(c.input)) + tail;
        EXPECT_EQ(inputSaid, said);
        EXPECT_EQ(BytesOf(drive.daysList()), calendar);
        EXPECT_EQ(KeptDayNamingFaults(drive.state), std::optional<TypedDay>(keptDay));
        EXPECT_TRUE(keeperSaid.contains(QStringLiteral("の内容は ") + kept + QStringLiteral(" に控えました。プログラムを起動し直した後など")))
            << keeperSaid.toStdString();
    }
}

// On a disk without links a keeper makes the kept file and holds its lock while
// it writes the day into it: a file found empty then is a day being kept. The
// window's look says that another program writes it, and an input stops at its
// first look, nothing written, where it took the file for nothing kept and the
// day it was passing for none. Once the keeper is through, the day is shown.
TEST(DailyInput, AKeptFileFoundEmptyUnderAKeepersLockIsADayBeingKept)
{
    SampleDrive drive(SampleDrive::Options(2, 200));
    LetTheNextDaysCome(drive);
    const QString kept = KeptInputPath(drive.state);
    const TypedDay keptDay{false, QStringLiteral("240304"), drive.dayLines(true)};
    const TypedDay day{false, QStringLiteral("240305"), drive.dayLines(false)};
    PeerPipe writing, go;
    const pid_t keeper = ::fork();
    ASSERT_GE(keeper, 0);
    if (keeper == 0) {
        writing.keep(1);
        go.keep(0);
        NewNameProbe probe = NoLinks(EINVAL, EPERM);
        probe.copyPiece = [&](qint64 copied) {
            if (copied == 0) {
                writing.put("w");
                go.take(1);
            }
            return 0;
        };
        SetNewNameProbe(std::move(probe));
        KeepTypedDay(drive.state, keptDay, nullptr);
        ::_exit(0);
    }
    writing.keep(0);
    go.keep(1);
    ASSERT_EQ(writing.take(1), "w");
    ASSERT_EQ(QFileInfo(kept).size(), 0);

    const QMap<QString, QByteArray> store = StoreOf(drive);
    const QString busy = kept + QStringLiteral(" は別のプログラムが書き換えている最中のため、%1。しばらく待ってから、もう一度操作してください。");
    EXPECT_EQ(RefusalOf([&] { KeptDayNamingFaults(drive.state); }), busy.arg(QStringLiteral("表示しません")));
    EXPECT_EQ(RefusalOf([&] { RunInput(drive.state, day.dayText, false); }), busy.arg(QStringLiteral("入力しません")));
    EXPECT_EQ(RefusalOf([&] { InputTypedDay(drive.state, day); }), busy.arg(QStringLiteral("入力しません")));
    EXPECT_EQ(ChangedFiles(store, StoreOf(drive)), QStringList());

    go.put("g");
    int status = -1;
    while (::waitpid(keeper, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(KeptDayNamingFaults(drive.state), std::optional<TypedDay>(keptDay));
}

// Readers of the kept file look beside one another: while another reader
// looks (its lock shared), a reader gets what the file holds, its day, the
// words of a file without its end line, nothing kept for an empty one; only a
// keeper's lock (or a discarder's) turns it away from a file not whole, which
// that keeper may be writing now.
TEST(DailyInput, ReadersOfTheKeptFileNeverTurnEachOtherAway)
{
    SampleDrive drive(SampleDrive::Options(2, 200));
    LetTheNextDaysCome(drive);
    const QString kept = KeptInputPath(drive.state);
    const TypedDay day{false, QStringLiteral("240305"), drive.dayLines(false)};
    KeepTypedDay(drive.state, day, nullptr);
    const QByteArray whole = BytesOf(kept);
    const QByteArray end = "tilm kept input end\r\n";
    ASSERT_TRUE(whole.endsWith(end));
    const QString unended = kept + QStringLiteral(": 最後の行「tilm kept input end」がなく、");
    const QString busy = kept + QStringLiteral(" は別のプログラムが書き換えている最中のため、");
    const auto look = [&](const std::function<std::optional<TypedDay>()> &reader) {
        try {
            const std::optional<TypedDay> found = reader();
            return found ? DayWords(*found) : QStringLiteral("(nothing kept)");
        } catch (const PlatformError &e) {
            return e.text();
        }
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        int holder;  // LOCK_SH: another reader looks; LOCK_EX: a keeper holds it
        QString window, input;  // what the window's look and an input's look give (the start of their words)
    };
    const QString dayWords = DayWords(day);
    const Case cases[] = {
        {"a day, another reader looking", whole, LOCK_SH, dayWords, dayWords},
        {"a day, a keeper holding it", whole, LOCK_EX, dayWords, dayWords},
        {"no end line, another reader looking", whole.chopped(end.size()), LOCK_SH, unended, QStringLiteral("(nothing kept)")},
        {"no end line, a keeper holding it", whole.chopped(end.size()), LOCK_EX, busy, busy},
        {"empty, another reader looking", {}, LOCK_SH, QStringLiteral("(nothing kept)"), QStringLiteral("(nothing kept)")},
        {"empty, a keeper holding it", {}, LOCK_EX, busy, busy},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileAtomically(kept, c.bytes);
        const int holder = ::open(QFile::encodeName(kept).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, c.holder), 0);
        const QString window = look([&] { return KeptDayNamingFaults(drive.state); });
        const QString input = look([&] { return KeptDaySkippingFaults(drive.state); });
        ::close(holder);
        EXPECT_TRUE(window.startsWith(c.window)) << window.toStdString();
        EXPECT_TRUE(input.startsWith(c.input)) << input.toStdString();
        EXPECT_EQ(BytesOf(kept), c.bytes);
    }
}

// A keeper whose day the calendar has passed since this program read it (the
// program that holds the edition put that day or a later one into Days.dat)
// says so, with the reason and the way the day still goes in, where it would
// have said that 実行 inputs it; a day the calendar still takes is said kept as
// before.
TEST(DailyInput, AKeeperWhoseDayTheCalendarHasPassedSaysSo)
{
    const SampleEditionOptions options = SampleDrive::Options(2, 200);
    struct Case {
        const char *name;
        QString filed;  // the date the holder puts in meanwhile
        QString said;   // the words after "… に控えました。"
    };
    const Case cases[] = {
        {"a later day", QStringLiteral("240306"),
         QStringLiteral("ただし、Days.dat はこのプログラムが読んだ後に書き換えられています。"
                        "日付 20240305 は Days.dat の最後の日 20240306 より前のため、入力すると日付の順が崩れます。この控えを入力するには、")},
        {"the day itself", QStringLiteral("240305"),
         QStringLiteral("ただし、Days.dat はこのプログラムが読んだ後に書き換えられています。"
                        "日付 20240305 は既に Days.dat の日番号 201 に入力されているため、もう一度は入力しません。"
                        "この控えは入力できません。不要なら「控えを破棄」で削除してください。")},
        {"an earlier day", QStringLiteral("240304"),
         QStringLiteral("プログラムを起動し直した後など、次に「Input」を開くとこの内容が表示されますので、「実行」を押して入力してください。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SampleDrive drive(options);
        LetTheNextDaysCome(drive);
        ProgramState keeper = drive.restarted();
        BeginDailyInput(keeper);
        const TypedDay typed{false, QStringLiteral("240305"), drive.dayLines(false)};
        RunInput(drive.state, drive.dayLines(true), false, c.filed);
        ASSERT_TRUE(drive.refuseTheStore());
        const QString said = RefusalOf([&] { InputTypedDay(keeper, typed); });
        const QString kept = QStringLiteral("入力しようとした日 (確定入力、日付 20240305) の内容は ") + KeptInputPath(keeper) + QStringLiteral(" に控えました。");
        EXPECT_TRUE(said.contains(kept + c.said)) << said.toStdString();
        EXPECT_EQ(KeptDayNamingFaults(keeper), std::optional<TypedDay>(typed));
    }
}

// A keeper that cannot read Days.dat under its lock within its wait (an input
// holds it past the wait: a process stopped while it writes the calendar), or
// finds it damaged, says that it kept the day and could not hold it to the
// calendar, and where that is seen; never that 実行 inputs it, which a later
// day the holder files may have made untrue. The holder, another process,
// holds the lock until the keeper has spoken; the keeper's wait is the test's,
// none, so that the test does not sit the program's ten seconds out.
TEST(DailyInput, AKeeperThatCannotReadTheCalendarSaysItDidNotCheck)
{
    struct Case {
        const char *name;
        bool held;    // another process holds Days.dat's lock, else Days.dat is damaged
        QString why;  // why the keeper did not check (after the damage's words, where damaged)
    };
    const QString unchecked = QStringLiteral("、この日をそのまま入力できるかどうかは確かめられませんでした。"
                                             "次に「Input」を開くとこの内容が表示され、そのときの Days.dat に入力できるかどうかもそこに示されます。");
    const Case cases[] = {
        {"an input holds Days.dat past the wait", true, QStringLiteral("Days.dat を別のプログラムが書き換えている最中だったため")},
        {"Days.dat damaged", false, QStringLiteral("。Days.dat を読めなかったため")},
    };
    const seam::KeptDayWaitsSet noWait({.calendarRead = 0});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RefusingDrive drive;
        const TypedDay typed{false, QStringLiteral("240305"), drive.dayLines(false)};
        PeerPipe held, go;
        pid_t holder = -1;
        if (c.held) {
            holder = ::fork();
            ASSERT_GE(holder, 0);
            if (holder == 0) {
                held.keep(1);
                go.keep(0);
                const FileLock lock = LockRegularFile(drive.daysList(), kPeerGuardMs);
                held.put(lock.held() ? "h" : "x");
                go.take(1);
                ::_exit(0);
            }
            held.keep(0);
            go.keep(1);
            ASSERT_EQ(held.take(1), "h");
        } else {
            WriteFileAtomically(drive.daysList(), "3\r\n20240304,1,0\r\n");
        }
        const QString said = RefusalOf([&] { InputTypedDay(drive.state, typed); });
        if (c.held) {
            go.put("g");
            while (::waitpid(holder, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        const QString kept = QStringLiteral("入力しようとした日 (確定入力、日付 20240305) の内容は ") + KeptInputPath(drive.state)
                             + QStringLiteral(" に控えました。ただし、");
        EXPECT_TRUE(said.contains(kept + (c.held ? c.why : drive.daysList()))) << said.toStdString();
        EXPECT_TRUE(said.contains(c.why + unchecked)) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("「実行」を押して"))) << said.toStdString();
        EXPECT_EQ(KeptDayNamingFaults(drive.state), std::optional<TypedDay>(typed));
    }
}

// The discard question says what the discard leaves: a day the calendar holds
// already (whichever kind kept it) is there under its number; another day is
// then not input.
TEST(DailyInput, TheDiscardQuestionSaysWhereTheCalendarHoldsTheDay)
{
    SampleDrive drive(SampleDrive::Options(2, 200));
    RunInput(drive.state, drive.dayLines(false), false, QStringLiteral("240305"));
    const QString lines = drive.dayLines(false).join(QLatin1Char('\n'));
    struct Case {
        TypedDay day;
        QString said;
    };
    const Case cases[] = {
        {{false, QStringLiteral("240305"), {lines}}, QStringLiteral("この日は既に Days.dat の日番号 201 に入力されています。")},
        {{true, QStringLiteral("240305"), {lines}}, QStringLiteral("この日は既に Days.dat の日番号 201 に入力されています。")},
        {{false, QStringLiteral("240306"), {lines}}, QStringLiteral("この日は入力されません。")},
        {{true, QString(), {lines}}, QStringLiteral("この日は入力されません。")},
    };
    for (const Case &c : cases) {
        const QString question = KeptDiscardQuestion(drive.state, c.day);
        EXPECT_TRUE(question.endsWith(QStringLiteral(" を削除します。") + c.said + QStringLiteral("よろしいですか？")))
            << question.toStdString();
    }
}

// A master-list code that differs from a registered one only in case would share
// its bar file (and get empty bars written over it): the input names it and
// registers nothing, and that stock's file keeps its bars.
TEST(DailyInput, ACaseVariantOfARegisteredCodeIsNotRegistered)
{
    SampleEditionOptions options = SampleDrive::Options(4, 300);
    options.editionName = "TilmI";
    SampleDrive drive(options);
    LetTheNextDaysCome(drive);
    QStringList day = drive.dayLines(false);
    day.append(DayQuoteLine("130A", "Abc", 800, 820, 790, 810, 50, false, "T2"));
    ASSERT_EQ(RunInput(drive.state, day, false).registered, 1);
    WriteCp932Lines(AllistPath(drive.state), ReadCp932Lines(AllistPath(drive.state)) << "Y,130a,X,1,100,T1");
    const int count = drive.state.registered.StockCount;
    const auto bars = RecordsOf(drive.daily("130A"));
    drive.host.messages.clear();

    const DailyInputResult result = RunInput(drive.state, day, false, "240306");
    EXPECT_EQ(result.registered, 0);
    EXPECT_EQ(drive.state.registered.StockCount, count);
    EXPECT_EQ(drive.host.messages, QStringList{CaseVariantMessage("130a", "130A")});
    const auto after = RecordsOf(drive.daily("130A"));
    ASSERT_EQ(after.size(), bars.size() + 1);
    for (size_t r = 0; r < bars.size(); ++r)
        ASSERT_TRUE(SameRecord(after[r], bars[r])) << r;
}

// Two programs on one edition: the one that took the lock first writes; the other
// (here this test, with a second process holding the edition) is told which
// program holds it, and its input writes nothing, nor does its start tidy the
// holder's temporary files. A lock left by a killed program does not keep the
// edition.
TEST(DailyInput, OneWriterPerEdition)
{
    SampleDrive drive(SampleDrive::Options(2, 300));
    QProcess holder;
    ASSERT_EQ(HoldElsewhere(holder, drive), QString());
    const QString holderPid = QString::number(holder.processId());

    const QByteArray master = BytesOf(drive.exchange("Allist.dat"));
    const QByteArray list = BytesOf(drive.daysList());
    const auto records = AllDailyRecords(drive);
    const auto nothingWritten = [&] {
        EXPECT_FALSE(QFile::exists(drive.exchange("afdata.dat")));
        EXPECT_EQ(BytesOf(drive.exchange("Allist.dat")), master);
        EXPECT_EQ(BytesOf(drive.daysList()), list);
        const auto after = AllDailyRecords(drive);
        ASSERT_EQ(after.size(), records.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].size(), records[i].size());
    };
    try {
        RunInput(drive.state, drive.dayLines(false), false);
        ADD_FAILURE() << "the second program wrote";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("(プロセス番号 ") + holderPid + QStringLiteral("、")))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("が使用中です")));
    }
    nothingWritten();

    // Starting beside the holder: one message naming it, and a reader for the run.
    const QString temp = drive.daily("") + ".tmpAb12Cd";
    QFile(temp).open(QIODevice::WriteOnly);
    EXPECT_FALSE(TakeStoreLock(drive.state));
    ASSERT_EQ(drive.host.messages.size(), 1);
    EXPECT_TRUE(drive.host.messages[0].contains(holderPid)) << drive.host.messages[0].toStdString();
    TidyStore(drive.state);
    EXPECT_TRUE(QFile::exists(temp));
    EXPECT_THROW(SaveDateList(drive.state), PlatformError);
    EXPECT_FALSE(StoreWritable(drive.state));
    nothingWritten();

    // Killed, the holder leaves its lock file behind, which keeps no edition. (This
    // process stays a reader of the edition it was refused, so the left file is
    // tried under another edition's name.)
    holder.kill();
    holder.waitForFinished(kHangGuardMs);
    ASSERT_TRUE(QFile::exists(StoreLockPath(drive.state)));
    ProgramState next;
    next.host = &drive.host;
    next.folders.RootFolder = drive.state.folders.RootFolder;
    next.folders.EditionName = QStringLiteral("TilmIII");
    ASSERT_TRUE(QFile::copy(StoreLockPath(drive.state), StoreLockPath(next)));
    EXPECT_TRUE(StoreWritable(next));
    EXPECT_TRUE(TakeStoreLock(next));
}

// The all-stock average: prices divided by BT, a day without trades at the previous close.
TEST_F(EditionFixture, TheAverageDividesByBTAndKeepsThePreviousCloseOnADayWithoutTrades)
{
    registerCodes({"1001", "1002", "998405", "998407", ""});
    state.registered.StockBT[1] = 10;
    state.registered.MeiYearText = "2024";
    state.registered.MeiFileYear = 2024;
    SaveStockMaster(state);
    WriteCp932Lines(state.folders.KorselFolder + "/Allist.dat", {"Y,1001,A,1,100,T1", "Y,1002,B,1,100,T1"});
    WriteCp932Lines(path("DaysData/Days.dat"), {"1", "20240304,1,2"});
    for (const QString code : {"1001", "1002", "998405", "998407", ""})
        writeDailyFile(code, {FlatBar(202403041, 400, 10)});

    // A stock without a trade counts at its previous close with volume 0, so a
    // day without any trade has a mean volume of 0 and the previous close.
    struct Case {
        const char *name;
        QStringList day;
        int32_t close;
        float volume;
    };
    const Case cases[] = {
        {"traded", {"1001,A,1500,1500,1500,1500,30,T1", "1002,B,300,300,300,300,10,T1"}, 225, 20},
        {"no trades", {"1001,A,0,0,0,0,0,T1", "1002,B,0,0,0,0,0,T1"}, 400, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state.barKind.CalcMode = 1;
        const DailyInputResult result = RunInput(state, c.day, true);
        const TBarRecord average = RecordsOf(path("DaysData/A.rnd")).back();
        EXPECT_EQ(average.Close, c.close);
        EXPECT_EQ(average.Open, c.close);
        EXPECT_EQ(average.Volume, c.volume);
        EXPECT_EQ(RecordsOf(path("DaysData/A.rnd")).size(), 2u);
        EXPECT_EQ(result.contributing, 2);
    }
}

// Signs above 1,000 and at most 2,000 are middle, above 2,000 high.
TEST(IndexSums, SignBands)
{
    const std::pair<int32_t, SignBand> cases[] = {{0, SignBand::None},       {1000, SignBand::None},
                                                  {1001, SignBand::Middle}, {2000, SignBand::Middle},
                                                  {2001, SignBand::High},   {-2500, SignBand::None}};
    IndexDaySums sums;
    for (const auto &[sign, band] : cases) {
        EXPECT_EQ(BandOfSign(sign), band) << sign;
        sums.countSign(sign);
    }
    EXPECT_EQ(sums.middle, 2);
    EXPECT_EQ(sums.high, 1);
}
