// Dropping the last date, blanking a stock's dates, and the transfer of the
// daily store between two editions' data roots.
#include "acquisition/bar_file_upkeep.h"
#include "acquisition/registered_list.h"
#include "core/staging_roots.h"
#include "core/store_tidy.h"
#include "acquisition/tests/upkeep_edition.h"
#include "core/index_sums.h"
#include "input/daily_input.h"
#include "input/index_making.h"
#include "core/tests/lock_holder.h"
#include "core/tests/qstring_printer.h"
#include "core/tests/store_faults.h"
#include "core/stock_lists.h"
#include "platform/errors.h"

#include <QDir>
#include <QDirIterator>

using namespace tilm;
using namespace tilm::testing;

namespace {

QStringList DatesFrom(QDate first, int count)
{
    QStringList dates;
    for (int k = 0; k < count; ++k)
        dates.append(first.addDays(k).toString(QStringLiteral("yyyyMMdd")));
    return dates;
}

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

struct UpkeepTest : UpkeepEdition {
    // A second edition's data root beside this one, with its daily folder.
    QString otherRoot(const QString &name = QStringLiteral("Vosk"))
    {
        const QString root = dir.filePath(name);
        QDir().mkpath(root + QStringLiteral("/DaysData"));
        return root;
    }
    // The edition "VoskI" beside this one, its daily store two days of flat bars
    // (500 and 510) of each of `codes`, `traded` of them registered.
    QString twoDaySource(const QStringList &codes, int traded)
    {
        const QString source = otherRoot(QStringLiteral("VoskI"));
        WriteCp932Lines(source + "/DaysData/Days.dat",
                        {"2", QStringLiteral("20240304,1,%1").arg(traded), QStringLiteral("20240305,1,%1").arg(traded)});
        for (const QString &code : codes)
            WriteBytes(source + "/DaysData/A" + code + ".rnd",
                       RecordBytes({FlatBar(202403041, 500, 10), FlatBar(202403051, 510, 30)}));
        return source;
    }
};

}  // namespace

TEST_F(UpkeepTest, OnlyTheCountLessOneDropsTheLastDate)
{
    writeDays(DatesFrom(QDate(2023, 1, 2), 300));
    selectMode(1);
    for (const char *typed : {"300", "298", "-1"})
        EXPECT_FALSE(DropLastDate(state, typed)) << typed;
    EXPECT_THROW(DropLastDate(state, "x"), PlatformError);
    EXPECT_EQ(list("DaysData/Days.dat").size(), 301);

    EXPECT_TRUE(DropLastDate(state, "299"));
    const QStringList saved = list("DaysData/Days.dat");
    EXPECT_EQ(saved.size(), 300);
    EXPECT_EQ(saved.first(), "299");
    EXPECT_EQ(state.dates.DateCount, 299);
}

// A weekly store whose Days.dat is damaged: the switch to the daily mode is
// refused and leaves the weekly mode in force, and every writer that works on
// the list in memory refuses a list that is not the bar kind's own (as a switch
// that changed the mode but kept the weekly list would leave it): nothing is cut
// to the weekly calendar, nothing written.
TEST_F(UpkeepTest, EveryWriterRefusesAListThatIsNotTheKindsOwn)
{
    const QStringList days = DatesFrom(QDate(2024, 1, 1), 12);
    const QStringList weeks{"20240105", "20240112"};
    writeDays(days);
    QStringList damaged = list("DaysData/Days.dat");
    damaged[6] = "2024010x,1,0";
    WriteCp932Lines(path("DaysData/Days.dat"), damaged);
    QStringList weekLines{"2"};
    for (const QString &week : weeks)
        weekLines.append(week + ",5,3");
    WriteCp932Lines(path("WeekData/Week.dat"), weekLines);
    writeMei({"1001", "1002"});
    const QStringList codes{"1001", "1002", "998405", "998407", ""};
    writeFlatFiles(days, codes, 300);
    for (const QString &code : codes) {
        std::vector<TBarRecord> bars;
        for (const QString &week : weeks)
            bars.push_back(FlatBar(DateTagOf(week, 1), 300, 50));
        WriteBytes(path("WeekData/C" + code + ".rnd"), RecordBytes(bars));
    }
    WriteCp932Lines(state.folders.KorselFolder + "/Allist.dat", {"Y,1001,A,1,100,T1"});
    ASSERT_TRUE(LoadAllist(state));
    WriteCp932Lines(state.folders.KorselFolder + "/afdata240305.dat", {"1001,A,300,300,300,300,10,T1"});
    selectMode(0);
    ASSERT_EQ(state.dates.DateCount, 2);
    const auto before = snapshot();

    // The input switches to the daily mode; the refused Days.dat keeps the weekly
    // mode in force and the input writes nothing.
    host.messages.clear();
    BeginDailyInput(state);
    EXPECT_EQ(state.barKind.CalcMode, 0);
    EXPECT_EQ(state.barKind.DailyFlag, 0);
    ASSERT_TRUE(ChooseInputDate(state, false, "240305"));
    state.dates.CurDay = InputDayPosition(state.dates);
    EXPECT_THROW(afInput(state, ReadDayText(state, "240305")), PlatformError);
    EXPECT_EQ(snapshot(), before);

    // The daily mode with the weekly list still in memory.
    state.barKind.CalcMode = 1;
    state.barKind.DailyFlag = 1;
    const std::pair<const char *, std::function<void()>> writers[] = {
        {"index making", [&] { RebuildIndexEntries(state); }},
        {"drop the last date", [&] { DropLastDate(state, "1"); }},
        {"clear a stock's dates", [&] { ClearStockDates(state, "1001", "19830101", "20991231"); }},
        {"rename", [&] { RenameRegisteredStock(state, "1", "X,C7203,7203,1,1,1,100"); }},
        {"input", [&] { afInput(state, ReadDayText(state, "240305")); }},
    };
    for (const auto &[name, writer] : writers) {
        host.messages.clear();
        try {
            writer();
            ADD_FAILURE() << name << " ran";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().startsWith(path("DaysData/Days.dat") + " が読めないため")) << e.text().toStdString();
        }
        EXPECT_EQ(snapshot(), before) << name;
    }
    // The insert reads the calendar itself and refuses before either list changes.
    host.messages.clear();
    EXPECT_FALSE(InsertRegisteredStock(state, "7203,X,1,100", "1"));
    EXPECT_EQ(host.messages, QStringList{path("DaysData/Days.dat") + " の 7 行目が壊れています: 2024010x,1,0"});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(UpkeepTest, TheTypedPositionShowsItsDateOnlyInsideTheCalendar)
{
    writeDays({"20240304", "20240305"});
    selectMode(1);
    const std::pair<const char *, const char *> cases[] = {
        {"1", "20240304"}, {"2", "20240305"}, {"0", ""}, {"3", ""}, {"x", ""}, {"", ""}};
    for (const auto &[typed, date] : cases)
        EXPECT_EQ(DateAtTypedPosition(state, typed), date) << typed;
}

TEST_F(UpkeepTest, BlankingZeroesTheDatesInRangeKeepsRecordsAndNeverTheTrialBar)
{
    const QStringList dates{"20240301", "20240304", "20240305", "nissoku"};
    writeDays(dates);
    writeMei({"1001", "1002"});
    writeFlatFiles(dates, {"1001", "1002", "998405", "998407", ""}, 300);
    selectMode(1);
    const QByteArray untouched = ReadBytes(path("DaysData/A1002.rnd"));

    EXPECT_TRUE(ClearStockDates(state, "1001", "19830101", "20240305"));
    std::vector<TBarRecord> bars = records("DaysData/A1001.rnd");
    ASSERT_EQ(bars.size(), 4u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(bars[size_t(r)].DateTag, DateTagOf(dates[r], 1));
        EXPECT_EQ((std::vector<float>{float(bars[size_t(r)].Open), float(bars[size_t(r)].High),
                                      float(bars[size_t(r)].Low), float(bars[size_t(r)].Close),
                                      float(bars[size_t(r)].SidewaysLine), bars[size_t(r)].Volume}),
                  std::vector<float>(6, 0.f));
    }
    EXPECT_EQ(bars[3].Close, 300);  // the trial bar
    EXPECT_EQ(ReadBytes(path("DaysData/A1002.rnd")), untouched);

    EXPECT_TRUE(ClearStockDates(state, "1002", "20240304", "20240304"));
    bars = records("DaysData/A1002.rnd");
    EXPECT_EQ((std::vector<int32_t>{bars[0].Close, bars[1].Close, bars[2].Close}),
              (std::vector<int32_t>{300, 0, 300}));

    // The tail entries, an unknown code and a short file change nothing.
    for (const char *code : {"998405", "998407", "", "9999"})
        EXPECT_FALSE(ClearStockDates(state, code, "19830101", "20991231")) << code;
    EXPECT_TRUE(host.messages.isEmpty());
    writeDailyFile("1002", {FlatBar(202403011, 300)});
    EXPECT_FALSE(ClearStockDates(state, "1002", "19830101", "20991231"));
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(records("DaysData/A1002.rnd").size(), 1u);
}

TEST_F(UpkeepTest, SendCopiesTheFilesAskedForAndTheCalendarWithNumbers)
{
    const QStringList dates{"20240304", "20240305"};
    writeDays(dates);
    writeMei({"1001", "1002", "1003", "7203", "1005"});
    writeFlatFiles(dates, {"1001", "1002", "1003", "7203", "1005", "998405"}, 300);
    const QString root = state.folders.DataRoot;
    struct Case {
        const char *first, *last;
        QStringList copied;
    };
    const Case cases[] = {
        {"C7203", "", {"A7203.rnd"}},
        {"c1001", "9", {"A1001.rnd"}},
        {"3", "", {"A1003.rnd", "Days.dat"}},
        {"5", "2", {"A1005.rnd", "Days.dat"}},
        {"6", "20", {"A998405.rnd", "Days.dat"}},  // 7 and 8 have no file here; 9 on no entry
        {"C9999", "", {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString target = otherRoot(QStringLiteral("Vosk%1").arg(++n));
        EXPECT_EQ(SendDailyFiles(state, c.first, c.last, root, target), TransferOutcome::Copied) << c.first;
        EXPECT_EQ(FilesIn(target + "/DaysData"), c.copied) << c.first;
    }
    const QString target = otherRoot();
    SendDailyFiles(state, "C7203", "", root, target);
    EXPECT_EQ(ReadBytes(target + "/DaysData/A7203.rnd"), ReadBytes(path("DaysData/A7203.rnd")));
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(UpkeepTest, SendRefusesTheSameFolderABadCodeAMissingTargetAndNoNumber)
{
    writeDays({"20240304"});
    writeMei({"1001"});
    writeFlatFiles({"20240304"}, {"1001"}, 300);
    const QString root = state.folders.DataRoot;
    const QString target = otherRoot();

    EXPECT_EQ(SendDailyFiles(state, "1", "", root, root + "/"), TransferOutcome::SameFolder);
    EXPECT_EQ(SendDailyFiles(state, "1", "", root, root + "/../TilmII"), TransferOutcome::SameFolder);
    EXPECT_EQ(SendDailyFiles(state, "C../x", "", root, target), TransferOutcome::Refused);
    EXPECT_EQ(host.messages.value(0), "入力データが不正です");
    EXPECT_THROW(SendDailyFiles(state, "x", "", root, target), PlatformError);
    EXPECT_TRUE(FilesIn(target + "/DaysData").isEmpty());

    const QString nowhere = dir.filePath("Ul");
    EXPECT_EQ(SendDailyFiles(state, "1", "", root, nowhere), TransferOutcome::TargetMissing);
    EXPECT_EQ(host.messages.value(1), nowhere + "/DaysData" + "が見つかりません");
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(UpkeepTest, ReceiveCopiesTheStoreAndRebuildsTheIndexEntries)
{
    writeDays({"20240301"});
    writeMei({"1001", "1002"});
    writeFlatFiles({"20240301"}, {"1001", "1002", "998405", "998407", ""}, 100);
    WriteCp932Lines(path("WeekData/Week.dat"), {"0"});
    selectMode(0);

    // The source edition: three days; on the second no stock opens.
    const QString source = otherRoot("VoskI");
    const QStringList dates{"20240304", "20240305", "20240306"};
    WriteCp932Lines(source + "/DaysData/Days.dat", {"3", "20240304,1,2", "20240305,1,0", "20240306,1,2"});
    const auto sourceFile = [&](const QString &code, int32_t price) {
        WriteBytes(source + "/DaysData/A" + code + ".rnd",
                   RecordBytes({FlatBar(202403041, price, 10), TBarRecord{202403051, 0, 0, 0, 0, 0, 0, 0, 0},
                                FlatBar(202403061, price + 10, 30)}));
    };
    for (const QString code : {"1001", "998405", "998407", ""})
        sourceFile(code, 500);
    sourceFile("1002", 300);

    EXPECT_EQ(ReceiveDailyFiles(state, state.folders.DataRoot + "/"), TransferOutcome::SameFolder);
    QList<int> copied, summed;
    bool indexing = false;
    EXPECT_EQ(ReceiveDailyFiles(state, source,
                                {[&](int i) { copied.append(i); }, [&] { indexing = true; },
                                 [&](int i) { summed.append(i); }}),
              TransferOutcome::Copied);
    EXPECT_EQ(copied, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(indexing);
    EXPECT_EQ(summed, (QList<int>{1, 2}));
    EXPECT_TRUE(host.messages.isEmpty()) << qPrintable(host.messages.join('\n'));

    EXPECT_EQ(list("DaysData/Days.dat"), (QStringList{"3", "20240304,1,2", "20240305,1,0", "20240306,1,2"}));
    for (const QString code : {"1001", "1002"})
        EXPECT_EQ(ReadBytes(path("DaysData/A" + code + ".rnd")), ReadBytes(source + "/DaysData/A" + code + ".rnd"));
    const std::vector<TBarRecord> average = records("DaysData/A.rnd");
    ASSERT_EQ(average.size(), 3u);
    EXPECT_EQ((std::vector<int32_t>{average[0].Close, average[1].Open, average[1].Close, average[2].Close}),
              (std::vector<int32_t>{400, 400, 400, 410}));
    EXPECT_EQ(average[2].Volume, 30.f);
    // The weekly mode is in force again.
    EXPECT_EQ(state.barKind.CalcMode, 0);
    EXPECT_EQ(state.barKind.DailyFlag, 0);
}

// The receive replaces the daily bar files and the calendar, nothing else of the folder.
TEST_F(UpkeepTest, AReceiveKeepsTheFoldersSubfoldersOtherFilesAndMode)
{
    writeDays({"20240301"});
    writeMei({"1001"});
    writeFlatFiles({"20240301"}, {"1001", "998405", "998407", ""}, 100);
    selectMode(1);
    const QString source = twoDaySource({"1001", "998405", "998407", ""}, 1);
    const UserEntries entries(path("DaysData"));

    EXPECT_EQ(ReceiveDailyFiles(state, source), TransferOutcome::Copied);
    entries.expectKept();
    EXPECT_EQ(ReadBytes(path("DaysData/A1001.rnd")), ReadBytes(source + "/DaysData/A1001.rnd"));
    EXPECT_EQ(list("DaysData/Days.dat").first(), "2");
}

// A receive killed part-way (here: stopped by an exception while copying the
// third entry, and again while the index entries are made) leaves the old daily
// store whole, not the source's calendar beside old bar files; a source calendar
// that does not load changes nothing either.
TEST_F(UpkeepTest, AKilledOrRefusedReceiveLeavesTheOldStore)
{
    writeDays({"20240301"});
    writeMei({"1001", "1002"});
    writeFlatFiles({"20240301"}, {"1001", "1002", "998405", "998407", ""}, 100);
    selectMode(1);
    const QString source = twoDaySource({"1001", "1002", "998405", "998407", ""}, 2);
    const QString daily = path("DaysData");
    const auto snapshot = [&] {
        QStringList all;
        for (const QString &name : FilesIn(daily))
            all.append(name + "=" + QString::fromLatin1(ReadBytes(daily + "/" + name).toHex()));
        return all;
    };
    const QStringList before = snapshot();

    struct Killed {};
    ReceiveOptions copying;
    copying.copied = [](int i) {
        if (i == 3)
            throw Killed{};
    };
    EXPECT_THROW(ReceiveDailyFiles(state, source, copying), Killed);
    EXPECT_EQ(snapshot(), before);
    ReceiveOptions summing;
    summing.summed = [](int) { throw Killed{}; };
    EXPECT_THROW(ReceiveDailyFiles(state, source, summing), Killed);
    EXPECT_EQ(snapshot(), before);

    WriteCp932Lines(source + "/DaysData/Days.dat", {"2", "20240304,1,2", "2024O305,1,2"});
    EXPECT_EQ(ReceiveDailyFiles(state, source), TransferOutcome::Refused);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(state.dates.DateCount, 1);
    EXPECT_TRUE(StagingFoldersIn(daily).isEmpty());
}

// In a weekly mode, when only putting the mode back fails once the received store
// is in place (its settings on a full disk), the receive says the data came in.
TEST_F(UpkeepTest, AReceiveWhoseModeCannotBePutBackSaysTheStoreCameIn)
{
    writeDays({"20240301"});
    writeMei({"1001"});
    writeFlatFiles({"20240301"}, {"1001", "998405", "998407", ""}, 100);
    WriteCp932Lines(path("WeekData/Week.dat"), {"0"});
    selectMode(0);
    const QString source = twoDaySource({"1001", "998405", "998407", ""}, 1);
    const QString settings = path("Zaimu/PWTilmII.txt");
    ReceiveOptions options;
    options.summed = [&](int) {
        QFile::remove(settings);
        QDir().mkpath(settings);
    };
    try {
        ReceiveDailyFiles(state, source, options);
        ADD_FAILURE() << "no failure reported";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), "日足データは受け入れました。ただし、その後の処理に失敗しました。\n" + settings + " はフォルダーです");
    }
    EXPECT_EQ(list("DaysData/Days.dat").first(), "2");
}

TEST(BreadthBands, TheReceiveCountsFromOneHundredAndTwoHundred)
{
    const BreadthBands hundreds{100, 200};
    const std::pair<int32_t, SignBand> cases[] = {
        {100, SignBand::None}, {150, SignBand::Middle}, {200, SignBand::Middle},
        {201, SignBand::High}, {1500, SignBand::High}};
    for (const auto &[sign, band] : cases)
        EXPECT_EQ(BandOfSign(sign, hundreds), band) << sign;
    EXPECT_EQ(BandOfSign(1500), SignBand::Middle);
}

namespace {

// An edition that receives two days from "VoskI" and then takes days of input,
// with what the tests compare.
struct ReceiveThenInput : UpkeepTest {
    const QStringList codes{"1001", "1002", "998405", "998407", ""};
    QString source;
    QString daily;

    void SetUp() override
    {
        UpkeepTest::SetUp();
        clock.set(QDate(2024, 3, 7), QTime(17, 0));  // the days input here have come
        writeDays({"20240301"});
        writeMei({"1001", "1002"});
        writeFlatFiles({"20240301"}, codes, 100);
        WriteCp932Lines(state.folders.KorselFolder + "/Allist.dat", {"Y,1001,A,1,100,T1", "Y,1002,B,1,100,T1"});
        ASSERT_TRUE(LoadAllist(state));
        selectMode(1);
        source = twoDaySource(codes, 2);
        daily = path("DaysData");
    }
    // A day of input (yymmdd), every stock at `price`.
    void inputDay(const QString &day, int price)
    {
        const QString p = QString::number(price);
        WriteCp932Lines(state.folders.KorselFolder + "/afdata" + day + ".dat",
                        {"1001,A," + p + "," + p + "," + p + "," + p + ",10,T1",
                         "1002,B," + p + "," + p + "," + p + "," + p + ",10,T1"});
        BeginDailyInput(state);
        ASSERT_TRUE(ChooseInputDate(state, false, day));
        state.dates.CurDay = InputDayPosition(state.dates);
        afInput(state, ReadDayText(state, day));
    }
    // The daily folder's files and the staging folders in it, with their bytes.
    QMap<QString, QByteArray> dailyFiles() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(daily, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files[file.mid(daily.size() + 1)] = ReadBytes(file);
        }
        return files;
    }
    QString startSays(const ProgramState &at)
    {
        try {
            TidyStore(at);
            return {};
        } catch (const PlatformError &e) {
            return e.text();
        }
    }
};

const QString kStaleStart = "次のフォルダーの書き換えは、データが今とは違う以前の状態だったときに作られたものなので、適用しませんでした。";

}  // namespace

// A receive killed after its journal and backed up before the next start, which
// finishes it; two days of input follow. Its staging folder coming back to the
// newer store (a restore that skips existing files brings back only the hidden
// folder; the folder copied back alone; copied into another edition) is named at
// every start and never applied: no input day is lost.
TEST_F(ReceiveThenInput, AnOldReceiveNeverUndoesTheDaysEnteredAfterIt)
{
    ASSERT_TRUE(KilledAfterChanges(1, [&] { ReceiveDailyFiles(state, source); }));
    const QString backup = dir.filePath("backup");
    QDir().mkpath(backup);
    ASSERT_EQ(::system(QStringLiteral("cp -a '%1' '%2/'").arg(state.folders.RootFolder, backup).toLocal8Bit().constData()), 0);
    const QString hidden = StagingFoldersIn(backup + "/TilmII/DaysData").value(0);
    ASSERT_FALSE(hidden.isEmpty());
    EXPECT_EQ(startSays(state), "");
    inputDay("240306", 520);
    inputDay("240307", 530);
    ASSERT_EQ(list("DaysData/Days.dat").first(), "4");
    ASSERT_EQ(records("DaysData/A1001.rnd").size(), 4u);
    const QMap<QString, QByteArray> entered = dailyFiles();

    // The source edition "VoskI" has a store of its own.
    ProgramState other = state;
    other.folders.EditionName = "VoskI";
    other.folders.RootFolder = other.folders.DataRoot = source;
    const QString sourceDaily = source + "/DaysData";
    const QMap<QString, QByteArray> sources = [&] {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(sourceDaily).entryList(QDir::Files))
            files[name] = ReadBytes(sourceDaily + "/" + name);
        return files;
    }();
    const struct {
        const char *what;
        QString command;
        const ProgramState &at;
        QString folder;
    } cases[] = {
        {"restored, skipping existing files",
         QStringLiteral("cp -rn '%1/TilmII/.' '%2/'").arg(backup, state.folders.RootFolder), state, daily},
        {"the hidden folder copied back", QStringLiteral("cp -a '%1' '%2/'").arg(hidden, daily), state, daily},
        {"copied into another edition", QStringLiteral("cp -a '%1' '%2/'").arg(hidden, sourceDaily), other, sourceDaily},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::system(c.command.toLocal8Bit().constData()), 0);
        const QString root = c.folder + "/" + QFileInfo(hidden).fileName();
        for (int start = 0; start < 2; ++start) {
            const QString said = startSays(c.at);
            EXPECT_TRUE(said.startsWith(kStaleStart) && said.endsWith("\n" + root)) << said.toStdString();
        }
        QDir(root).removeRecursively();
        if (c.folder == daily) {
            EXPECT_EQ(dailyFiles(), entered);
        } else {
            for (auto it = sources.cbegin(); it != sources.cend(); ++it)
                EXPECT_EQ(ReadBytes(sourceDaily + "/" + it.key()), it.value()) << it.key().toStdString();
        }
    }
}

// A receive finished, and its last date taken off again (日番号の変更), so that
// Days.dat is byte for byte what the receive replaced; a backup taken while the
// receive ran, restored skipping existing files, brings its staging folder back.
// The next start names it stale and never applies it: the date stays off.
TEST_F(ReceiveThenInput, AFinishedReceiveIsNeverAppliedAgain)
{
    // The store as a receive leaves it, with its last date taken off.
    ASSERT_EQ(ReceiveDailyFiles(state, source), TransferOutcome::Copied);
    selectMode(1);
    ASSERT_TRUE(DropLastDate(state, "1"));
    const QByteArray dropped = ReadBytes(daily + "/Days.dat");
    // The receive again, backed up while it ran and finished by the next start.
    ASSERT_TRUE(KilledAfterChanges(0, [&] { ReceiveDailyFiles(state, source); }));
    const QString backup = dir.filePath("backup");
    QDir().mkpath(backup);
    ASSERT_EQ(::system(QStringLiteral("cp -a '%1' '%2/'").arg(state.folders.RootFolder, backup).toLocal8Bit().constData()), 0);
    const QString root = daily + "/" + QFileInfo(StagingFoldersIn(daily).value(0)).fileName();
    EXPECT_EQ(startSays(state), "");
    selectMode(1);
    ASSERT_EQ(list("DaysData/Days.dat").first(), "2");
    ASSERT_TRUE(DropLastDate(state, "1"));
    ASSERT_EQ(ReadBytes(daily + "/Days.dat"), dropped);
    const QMap<QString, QByteArray> kept = dailyFiles();

    ASSERT_EQ(::system(QStringLiteral("cp -rn '%1/TilmII/.' '%2/'").arg(backup, state.folders.RootFolder).toLocal8Bit().constData()), 0);
    ASSERT_EQ(StagingFoldersIn(daily), QStringList{root});
    for (int start = 0; start < 2; ++start) {
        const QString said = startSays(state);
        EXPECT_TRUE(said.startsWith(kStaleStart) && said.endsWith("\n" + root)) << said.toStdString();
    }
    EXPECT_EQ(ReadBytes(daily + "/Days.dat"), dropped);
    QDir(root).removeRecursively();
    EXPECT_EQ(dailyFiles(), kept);
}

// A receive whose rename of one file fails once after its journal (an I/O error
// of a USB disk) leaves the rest pending. The daily input, the index rebuild and
// a send from another edition into this one each finish it first or refuse with
// nothing changed; a writer of this edition that finishes it has the program
// started again. No later start puts the received files over newer ones.
TEST_F(ReceiveThenInput, AfterAStoppedReceiveEveryWriterFinishesItFirst)
{
    const QString pristine = dir.filePath("pristine");
    ASSERT_EQ(::system(QStringLiteral("cp -a '%1' '%2'").arg(daily, pristine).toLocal8Bit().constData()), 0);
    ProgramState sender = state;  // the program of "VoskI", sending to this edition
    sender.folders.EditionName = "VoskI";
    sender.folders.RootFolder = sender.folders.DataRoot = source;
    const std::pair<const char *, std::function<void()>> writers[] = {
        {"input", [&] { inputDay("240306", 520); }},
        {"index rebuild", [&] { RebuildIndexEntries(state); }},
        {"send", [&] { SendDailyFiles(sender, "C1001", "", source, state.folders.RootFolder); }},
    };
    for (const QString failing : {"Days.dat", "A1001.rnd"}) {
        for (const auto &[what, writer] : writers) {
            SCOPED_TRACE(failing.toStdString() + " " + what);
            ASSERT_EQ(::system(QStringLiteral("rm -rf '%1' && cp -a '%2' '%1'").arg(daily, pristine).toLocal8Bit().constData()), 0);
            EXPECT_EQ(startSays(state), "");
            selectMode(1);
            // The sender's file is newer than the one received.
            WriteBytes(source + "/DaysData/A1001.rnd", RecordBytes({FlatBar(202403041, 500, 10), FlatBar(202403051, 510, 30)}));
            QMap<QString, QByteArray> stopped;
            {
                const FailingRename fault(failing);
                try {
                    ReceiveDailyFiles(state, source);
                    ADD_FAILURE() << "no failure reported";
                } catch (const PlatformError &e) {
                    // Every file but the one that failed is the received one.
                    EXPECT_TRUE(e.text().startsWith(daily + " の書き換えが途中で止まりました。")) << e.text().toStdString();
                    EXPECT_TRUE(e.text().contains(QString(failing == "Days.dat" ? "5 個は" : "5 個 (Days.dat を含む) は")
                                                  + "書き換え済みで、1 個 (" + failing + ") が残っています。"))
                        << e.text().toStdString();
                    EXPECT_TRUE(e.text().endsWith("\n" + FileErrnoText(daily + "/" + failing, EIO))) << e.text().toStdString();
                }
                stopped = dailyFiles();
                try {
                    writer();
                    ADD_FAILURE() << "the writer was let through";
                } catch (const PlatformError &e) {
                    EXPECT_TRUE(e.text().startsWith(daily + " の前回中断した書き換えを終えられないため、データを書き換える処理はしません。"
                                                             "データは変更していません。\n"))
                        << e.text().toStdString();
                }
                EXPECT_EQ(dailyFiles(), stopped);
            }
            WriteBytes(source + "/DaysData/A1001.rnd",
                       RecordBytes({FlatBar(202403041, 500, 10), FlatBar(202403051, 515, 40)}));
            const QByteArray sent = ReadBytes(source + "/DaysData/A1001.rnd");
            if (QString(what) == "send") {
                // Another edition's program finishes it and sends.
                EXPECT_NO_THROW(writer());
                EXPECT_EQ(ReadBytes(daily + "/A1001.rnd"), sent);
            } else {
                try {
                    writer();
                    ADD_FAILURE() << "the writer worked from the lists read before the receive was finished";
                } catch (const PlatformError &e) {
                    EXPECT_TRUE(e.text().endsWith("プログラムを終了して起動し直してください。")) << e.text().toStdString();
                }
                EXPECT_TRUE(StagingFoldersIn(daily).isEmpty());
                EXPECT_EQ(list("DaysData/Days.dat").first(), "2");
                // Started again on the received store, the writer runs.
                EXPECT_EQ(startSays(state), "");
                selectMode(1);
                writer();
            }
            EXPECT_TRUE(StagingFoldersIn(daily).isEmpty());
            const QMap<QString, QByteArray> written = dailyFiles();
            EXPECT_EQ(startSays(state), "");
            EXPECT_EQ(dailyFiles(), written);
            if (QString(what) == "input") {
                const QStringList days = list("DaysData/Days.dat");
                EXPECT_EQ(days.mid(0, 3), (QStringList{"3", "20240304,1,2", "20240305,1,2"}));
                EXPECT_TRUE(days.value(3).startsWith("20240306,")) << days.value(3).toStdString();
                EXPECT_EQ(records("DaysData/A1001.rnd").size(), 3u);
            }
        }
    }
}

// A receive whose rename of the calendar or of a bar file failed after its
// journal leaves this edition half received. A send out of it copies nothing
// while the rewrite cannot be finished, and asks for the program to be started
// again once it has finished it; started again, it sends the received store.
TEST_F(ReceiveThenInput, TheSendCopiesNothingOutOfAHalfReceivedStore)
{
    const QString pristine = dir.filePath("pristine");
    ASSERT_EQ(::system(QStringLiteral("cp -a '%1' '%2'").arg(daily, pristine).toLocal8Bit().constData()), 0);
    const QString target = otherRoot("Vosk") + "/DaysData";
    const auto send = [&] { return SendDailyFiles(state, "1", "2", state.folders.DataRoot, QFileInfo(target).path()); };
    for (const QString failing : {"Days.dat", "A1001.rnd"}) {
        SCOPED_TRACE(failing.toStdString());
        ASSERT_EQ(::system(QStringLiteral("rm -rf '%1' && cp -a '%2' '%1'").arg(daily, pristine).toLocal8Bit().constData()), 0);
        for (const QString &name : FilesIn(target))
            QFile::remove(target + "/" + name);
        EXPECT_EQ(startSays(state), "");
        selectMode(1);
        {
            const FailingRename fault(failing);
            EXPECT_THROW(ReceiveDailyFiles(state, source), PlatformError);
            try {
                send();
                ADD_FAILURE() << "sent out of a half received store";
            } catch (const PlatformError &e) {
                EXPECT_TRUE(e.text().startsWith(daily + " の前回中断した書き換えを終えられないため、データを書き換える処理はしません。"))
                    << e.text().toStdString();
            }
            EXPECT_TRUE(FilesIn(target).isEmpty());
        }
        try {
            send();
            ADD_FAILURE() << "sent from the lists read before the receive was finished";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().endsWith("プログラムを終了して起動し直してください。")) << e.text().toStdString();
        }
        EXPECT_TRUE(FilesIn(target).isEmpty());
        EXPECT_TRUE(StagingFoldersIn(daily).isEmpty());

        EXPECT_EQ(startSays(state), "");
        selectMode(1);
        EXPECT_EQ(send(), TransferOutcome::Copied);
        EXPECT_EQ(list("DaysData/Days.dat").first(), "2");
        for (const QString name : {"Days.dat", "A1001.rnd", "A1002.rnd"})
            EXPECT_EQ(ReadBytes(target + "/" + name), ReadBytes(daily + "/" + name)) << name.toStdString();
    }
}

// The send holds the target edition before it copies (HeldDataFolder, whose
// refusal core/tests checks): while another program holds it, nothing is copied.
TEST_F(UpkeepTest, TheSendCopiesNothingIntoAnEditionAnotherProgramHolds)
{
    writeDays({"20240304"});
    writeMei({"1001"});
    writeFlatFiles({"20240304"}, {"1001"}, 300);
    const QString target = otherRoot("Vosk");
    LockHolder holder(target, "Vosk");
    ASSERT_TRUE(holder.held());
    EXPECT_THROW(SendDailyFiles(state, "1", "", state.folders.DataRoot, target), PlatformError);
    EXPECT_TRUE(FilesIn(target + "/DaysData").isEmpty());
    ASSERT_TRUE(holder.end());

    EXPECT_EQ(SendDailyFiles(state, "1", "", state.folders.DataRoot, target), TransferOutcome::Copied);
    EXPECT_EQ(FilesIn(target + "/DaysData"), (QStringList{"A1001.rnd", "Days.dat"}));
    EXPECT_FALSE(QFile::exists(target + "/Vosk.lock"));
}
