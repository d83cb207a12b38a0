/*
 * Tests program start-up in its call order: VoskMainCreateState, then VoskMainCreateFinish, then
 * OnVoskMainActiveState with a set of chain-window callbacks. Each test works under a temporary
 * drive root named through TILM_DRIVE, with a fixed clock and a host that records messages. Some
 * tests generate a small edition first. The tests check edition folders and defaults, the repair
 * or reporting of the highlight count and settings files, and the priority file written on a first
 * start. They also cover a missing edition, the greeting returned by activation, the order of the
 * input and chart hand-off, and the exception when the download marker cannot be written.
 */
#include "core/tests/qstring_printer.h"
#include "core/tests/test_edition.h"
#include "program/auto_chain.h"
#include "core/program_state.h"
#include "program/start_up.h"
#include "program/tests/small_edition.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tilm;

namespace {

struct StartUpFixture : ::testing::Test {
    QTemporaryDir dir;
    RecordingHost host;
    // 09:30 on 2024-03-05 gives TodayText "20240305" and a morning time for the activation
    // greeting until a test moves the clock.
    FixedClock clock{QDate(2024, 3, 5), QTime(9, 30, 0)};
    ProgramState state;

    void SetUp() override
    {
        // The variable is set before any state is created, so every edition and Korsel path
        // resolves inside this test's temporary folder. Each SetUp overwrites the previous test's
        // value.
        qputenv("TILM_DRIVE", dir.path().toLocal8Bit());
        // Three editions get their Zaimu folder, plus the shared Korsel folder. A test that
        // removes one of these folders only affects itself.
        for (const char *folder : {"TilmII/Zaimu", "VoskI/Zaimu", "Ul/Zaimu", "Korsel"})
            QDir().mkpath(dir.filePath(folder));
        state.host = &host;
        state.clock = &clock;
    }
    QString file(const QString &relative) const { return dir.filePath(relative); }
    // A small generated edition: date list, stock lists, price-limit table, bar files.
    void generate(const QString &edition) { tilm::testing::MakeSmallEdition(dir.path(), edition); }
};

}  // namespace

// TilmII gets 3 for MaxDailySet and VoskI gets 0. The count in Joui is read into JouiCount, so
// "20" gives 20. A second state is used for VoskI so that no value carries over from the first
// creation.
TEST_F(StartUpFixture, CreationSetsEditionFoldersAndDefaults)
{
    WriteCp932Lines(file("TilmII/Zaimu/Joui"), {"20"});
    VoskMainCreateState(state, "TilmII");
    EXPECT_EQ(state.folders.EditionName, "TilmII");
    EXPECT_EQ(state.folders.RootFolder, file("TilmII"));
    EXPECT_EQ(state.folders.DataRoot, file("TilmII"));
    EXPECT_EQ(state.folders.KorselFolder, file("Korsel"));
    EXPECT_EQ(state.barKind.MaxDailySet, 3);
    EXPECT_EQ(state.barKind.BarKindLabels.value(1), "M");
    EXPECT_EQ(state.barKind.BarKindLabels.value(12), "D10");
    EXPECT_EQ(state.download.MarketLetters.value(4), "N");
    EXPECT_EQ(state.settings.TodayText, "20240305");
    EXPECT_EQ(state.barKind.CalcMode, 1);
    EXPECT_EQ(state.chart.DefaultBarCount, 260);
    EXPECT_EQ(state.chart.JouiCount, 20);
    EXPECT_TRUE(host.messages.isEmpty());

    ProgramState vosk;
    vosk.host = &host;
    vosk.clock = &clock;
    WriteCp932Lines(file("VoskI/Zaimu/Joui"), {"13"});
    VoskMainCreateState(vosk, "VoskI");
    EXPECT_EQ(vosk.barKind.MaxDailySet, 0);
}

// In the settings line, field 2 gives ScanMinClose (500) and field 6 gives CalcMode (0).
// DataSourceName is "Yahoo" whatever field 4 holds.
TEST_F(StartUpFixture, EveryRunStartsWithYahoo)
{
    WriteCp932Lines(file("TilmII/Zaimu/Joui"), {"13"});
    WriteCp932Lines(file("TilmII/Zaimu/PWTilmII.txt"), {"0,500,2000,Nikkei,19900101,0,1"});
    VoskMainCreateState(state, "TilmII");
    EXPECT_EQ(state.settings.DataSourceName, "Yahoo");
    EXPECT_EQ(state.settings.ScanMinClose, 500);
    EXPECT_EQ(state.barKind.CalcMode, 0);
}

// A missing Joui is reported and then created holding 13. A Joui holding 0 is rewritten to 13
// without any message.
TEST_F(StartUpFixture, JouiMissingOrZeroBecomesThirteen)
{
    VoskMainCreateState(state, "TilmII");
    EXPECT_EQ(host.messages, QStringList{file("TilmII/Zaimu/Joui") + "が見つかりません"});
    EXPECT_EQ(ReadCp932Lines(file("TilmII/Zaimu/Joui")), QStringList{"13"});
    EXPECT_EQ(state.chart.JouiCount, 13);

    host.messages.clear();
    WriteCp932Lines(file("TilmII/Zaimu/Joui"), {"0"});
    VoskMainCreateState(state, "TilmII");
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(ReadCp932Lines(file("TilmII/Zaimu/Joui")), QStringList{"13"});
}

// Damaged settings, priority file and highlight count: each is named once, the run
// starts with its defaults and loads everything else, and none of them is rewritten.
TEST_F(StartUpFixture, DamagedFilesAreNamedAndTheStartGoesOn)
{
    // The three damaged files and the not-complete marker are written after generation, so they
    // replace whatever the generator wrote.
    generate("TilmII");
    WriteCp932Lines(file("TilmII/Zaimu/Joui"), {"abc"});
    WriteCp932Lines(file("TilmII/Zaimu/PWTilmII.txt"), {"0,x,1000,Yahoo,19830101,1,2"});
    WriteCp932Lines(file("TilmII/Zaimu/PWDiviDiskH.txt"), {"1,2,\x01"});
    WriteCp932Lines(file("Korsel/DComplete.txt"), {"DownloadNonComplete"});
    VoskMainCreateState(state, "TilmII");
    VoskMainCreateFinish(state);
    OnVoskMainActiveState(state, ChainWindows());
    const QString all = host.messages.join('|');
    // Each named once, though the start reads the priority table several times.
    for (const char *name : {"Zaimu/Joui", "Zaimu/PWTilmII.txt", "Zaimu/PWDiviDiskH.txt"})
        EXPECT_EQ(all.count(file(QString("TilmII/") + name) + " の 1 行目が壊れています"), 1) << name;
    EXPECT_EQ(state.chart.JouiCount, 13);
    // The settings line's field 2 is "x", so the default of 300 is used instead of the 1000 in
    // field 3.
    EXPECT_EQ(state.settings.ScanMinClose, 300);
    EXPECT_EQ(state.registered.StockCount, 6);
    EXPECT_GT(state.master.AllistCount, 0);
    EXPECT_GT(state.limits.PriceLimitTable[2][1], 0);
    EXPECT_EQ(ReadCp932Lines(file("TilmII/Zaimu/Joui")), QStringList{"abc"});
    EXPECT_EQ(ReadCp932Lines(file("TilmII/Zaimu/PWTilmII.txt")), QStringList{"0,x,1000,Yahoo,19830101,1,2"});
    EXPECT_EQ(ReadCp932Lines(file("TilmII/Zaimu/PWDiviDiskH.txt")), QStringList{"1,2,\x01"});
}

// A first start on an edition without its priority file: the creation resets the
// table at its start-up size (2,000 positions, sell codes only) and saves it, and
// the rule set's start widens it to 20,000 from that file. Position 1 holds 1,
// positions 2..1,000 the sell codes 20,999 down to 20,001, position 10,001 the
// trend class 6 and every other position 0: no buy sign stands in the table until
// the calculation window fills it. A second start keeps those bytes.
TEST_F(StartUpFixture, AFirstStartsPriorityTableHoldsNoBuySign)
{
    // The lambda runs the full three-step start on any state with the shared host and clock. This
    // lets a second, fresh state repeat the start against the files the first one left.
    generate("TilmII");
    WriteCp932Lines(file("Korsel/DComplete.txt"), {"DownloadNonComplete"});
    const auto start = [&](ProgramState &s) {
        s.host = &host;
        s.clock = &clock;
        VoskMainCreateState(s, "TilmII");
        VoskMainCreateFinish(s);
        OnVoskMainActiveState(s, ChainWindows());
    };
    start(state);
    const QString path = file("TilmII/Zaimu/PWDiviDiskH.txt");
    // Position p sits at index p-1. Position 1 holds "1", positions 2 to 1000 hold 21001-p (20999
    // at position 2 down to 20001 at position 1000), index 10000 is position 10001 holding "6",
    // and everything else is "0". The file is one comma-joined line.
    QStringList expected(20000, "0");
    expected[0] = "1";
    for (int p = 2; p <= 1000; ++p)
        expected[p - 1] = QString::number(21001 - p);
    expected[10000] = "6";
    EXPECT_EQ(ReadCp932Lines(path), QStringList{expected.join(',')});
    EXPECT_EQ(state.priority.SignPriorityCount, 20000);

    // Comparing raw bytes shows the second start did not rewrite the file at all, not merely that
    // it wrote the same values.
    const QByteArray first = tilm::testing::ReadBytes(path);
    ProgramState again;
    start(again);
    EXPECT_EQ(tilm::testing::ReadBytes(path), first);
    EXPECT_EQ(again.priority.SignPriority, state.priority.SignPriority);
}

// A settings line whose CalcMode is outside -1..3: the value is named once per
// start, the default mode is used, and neither the line nor any priority file is
// rewritten (the weekly file used to be cut to the 2,000 positions of a start).
TEST_F(StartUpFixture, ACalcModeOutOfRangeIsNamedAndRewritesNoPriorityFile)
{
    generate("TilmII");
    WriteCp932Lines(file("TilmII/Zaimu/Joui"), {"13"});
    const QString settings = "0,500,2000,Nikkei,19900101,7,1";
    WriteCp932Lines(file("TilmII/Zaimu/PWTilmII.txt"), {settings});
    QStringList positions;
    // The weekly file holds 20,000 positions, from 29999 down to 10000. The test compares its
    // exact bytes after each start.
    for (int p = 1; p <= 20000; ++p)
        positions.append(QString::number(30000 - p));
    WriteCp932Lines(file("TilmII/Zaimu/PWVoskDiskH.txt"), {positions.join(',')});
    const QByteArray weekly = tilm::testing::ReadBytes(file("TilmII/Zaimu/PWVoskDiskH.txt"));

    // Two starts with messages cleared each time show that the out-of-range mode is named on every
    // start, and that neither file changes across starts.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ProgramState run;
        run.host = &host;
        run.clock = &clock;
        host.messages.clear();
        VoskMainCreateState(run, "TilmII");
        VoskMainCreateFinish(run);
        OnVoskMainActiveState(run, ChainWindows());
        EXPECT_EQ(host.messages.filter("計算モード 7").size(), 1) << host.messages.join('|').toStdString();
        EXPECT_EQ(run.barKind.CalcMode, 1);
        EXPECT_EQ(run.settings.ScanMinClose, 500);
        EXPECT_EQ(ReadCp932Lines(file("TilmII/Zaimu/PWTilmII.txt")), QStringList{settings});
        EXPECT_EQ(tilm::testing::ReadBytes(file("TilmII/Zaimu/PWVoskDiskH.txt")), weekly);
    }
}

// An empty drive: one message that says the edition is not there, nothing written.
TEST_F(StartUpFixture, AMissingEditionIsSaidOnce)
{
    // With the edition folder gone, activation returns an empty greeting, records exactly one
    // message saying the folder is absent, and does not create the folder again.
    QDir(file("TilmII")).removeRecursively();
    VoskMainCreateState(state, "TilmII");
    VoskMainCreateFinish(state);
    EXPECT_EQ(OnVoskMainActiveState(state, ChainWindows()), QString());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith(file("TilmII") + " がありません。"));
    EXPECT_FALSE(QFileInfo::exists(file("TilmII")));
}

// Empty ChainWindows callbacks let activation run without opening any windows. At 09:30 with no
// trade record, it returns the morning greeting and records the missing-file message. The
// generated edition gives 150 dates, with CurDay on the last.
TEST_F(StartUpFixture, ActivationLoadsTheListsAndSpeaksTheGreetingWithoutAnAccount)
{
    generate("TilmII");
    WriteCp932Lines(file("TilmII/Zaimu/Joui"), {"13"});
    WriteCp932Lines(file("Korsel/DComplete.txt"), {"DownloadNonComplete"});
    VoskMainCreateState(state, "TilmII");
    const ChainWindows none;
    EXPECT_EQ(OnVoskMainActiveState(state, none), "おはようございます");
    EXPECT_EQ(host.messages, QStringList{"ファイルがありません。終了します。"});
    EXPECT_EQ(state.settings.CurrentYear, 2024);
    EXPECT_EQ(state.dates.DateCount, 150);
    EXPECT_EQ(state.dates.CurDay, 150);
    EXPECT_EQ(state.registered.StockCount, 6);
    EXPECT_GT(state.master.AllistCount, 0);
    EXPECT_GT(state.limits.PriceLimitTable[2][1], 0);

    // A header with a capital of 0 still gives the greeting. A capital of 1,000,000 gives an empty
    // string.
    WriteCp932Lines(file("TilmII/Zaimu/TradeRecord.dat"),
                    {"資本金0円,　売買単位100000円,　現金0円, 買い残0,　信用取引する"});
    EXPECT_EQ(OnVoskMainActiveState(state, none), "おはようございます");

    WriteCp932Lines(file("TilmII/Zaimu/TradeRecord.dat"),
                    {"資本金1000000円,　売買単位100000円,　現金0円, 買い残0,　信用取引する"});
    EXPECT_EQ(OnVoskMainActiveState(state, none), "");
    // At 12:00, with the capital reset to 0 and an unreadable record, the greeting is still empty.
    clock.set(QDate(2024, 3, 5), QTime(12, 0, 0));
    state.account.Capital = 0;
    WriteCp932Lines(file("TilmII/Zaimu/TradeRecord.dat"), {"x"});
    EXPECT_EQ(OnVoskMainActiveState(state, none), "");  // nothing is spoken at exactly noon
}

// With DownloadComplete in Ul, the input callback runs before any message is recorded. It sets
// InputCompleted before returning. The chart callback then also runs before the record's
// missing-file message, and RunStepAuto ends at 0.
TEST_F(StartUpFixture, HandOffInUlRunsBeforeTheTradingRecordIsLoaded)
{
    generate("Ul");
    WriteCp932Lines(file("Ul/Zaimu/Joui"), {"13"});
    WriteCp932Lines(file("Korsel/DComplete.txt"), {"DownloadComplete"});
    VoskMainCreateState(state, "Ul");
    QStringList events;
    ChainWindows w;
    w.openInput = [&] {
        events << "input" + QString::number(host.messages.size());
        state.chain.InputCompleted = true;
    };
    w.openChart = [&] { events << "chart" + QString::number(host.messages.size()); };
    OnVoskMainActiveState(state, w);
    EXPECT_EQ(events, (QStringList{"input0", "chart0"}));
    EXPECT_EQ(host.messages, QStringList{"ファイルがありません。終了します。"});
    EXPECT_EQ(state.chain.RunStepAuto, 0);
}

// Korsel is removed after creation, so writing DComplete.txt during activation fails.
// PlatformError propagates to the caller, and the trade record is never read, which is why its
// missing-file message is absent.
TEST_F(StartUpFixture, UnwritableMarkerEndsTheActivationBeforeTheRecord)
{
    generate("TilmII");
    WriteCp932Lines(file("TilmII/Zaimu/Joui"), {"13"});
    VoskMainCreateState(state, "TilmII");
    QDir(file("Korsel")).removeRecursively();
    host.messages.clear();
    EXPECT_THROW(OnVoskMainActiveState(state, ChainWindows{}), PlatformError);
    EXPECT_EQ(host.messages.last(), file("Korsel") + "/DComplete.txt" + "が見つかりません");
    EXPECT_FALSE(host.messages.contains("ファイルがありません。終了します。"));
}
