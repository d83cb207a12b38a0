#include "core/tests/qstring_printer.h"
#include "program/auto_chain.h"
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tilm;

namespace {

// Windows that record what opened and act as the real ones do on the step.
struct ChainFixture : ::testing::Test {
    QTemporaryDir dir;
    RecordingHost host;
    FixedClock clock{QDate(2024, 3, 5), QTime(17, 0, 0)};  // a Tuesday
    ProgramState state;
    QStringList opened;
    int modeAtQuote = -99;
    bool downloadFinishes = true;
    bool inputCompletes = true;

    void SetUp() override { reset(); }
    void reset()
    {
        opened.clear();
        downloadFinishes = true;
        inputCompletes = true;
        clock.set(QDate(2024, 3, 5), QTime(17, 0, 0));
        state.host = &host;
        state.clock = &clock;
        state.folders.EditionName = "TilmII";
        state.folders.RootFolder = dir.filePath("TilmII");
        state.folders.KorselFolder = dir.filePath("Korsel");
        QDir().mkpath(state.folders.RootFolder + "/Zaimu");
        QDir().mkpath(state.folders.KorselFolder);
        state.dates.DateTexts = QStringList{"", "20240301", "20240304"};
        state.dates.DateCount = 2;
    }
    ChainWindows windows()
    {
        ChainWindows w;
        w.openQuote = [this](const QString &name) {
            opened << name;
            modeAtQuote = state.barKind.CalcMode;
            if (downloadFinishes && state.chain.RunStepAuto == 1)
                state.chain.RunStepAuto = 4;
        };
        w.openInput = [this] {
            opened << "input@" + QString::number(state.chain.RunStepAuto);
            state.chain.InputCompleted = inputCompletes;
        };
        w.openChart = [this] { opened << "chart@" + QString::number(state.chain.RunStepAuto); };
        w.wait = [this](int ms) { opened << "wait" + QString::number(ms); };
        return w;
    }
    QString marker() const { return state.folders.KorselFolder + "/DComplete.txt"; }
};

}  // namespace

TEST_F(ChainFixture, QuoteWindowByDataSourceAndEdition)
{
    const struct {
        const char *source, *edition, *window;
    } cases[] = {{"Yahoo", "TilmII", "TFGetYahooY3"}, {"Yahoo", "VoskI", "TFGetYahooY2"},
                 {"Yahoo", "VoskV", "TFGetYahooY2"},  {"Yahoo", "VoskII", "TFGetYahooY3"},
                 {"Nikkei", "VoskI", "TFGetYahooY1"}, {"Nikkei", "TilmII", "TFGetYahooY1"}};
    for (const auto &c : cases) {
        state.settings.DataSourceName = c.source;
        state.folders.EditionName = c.edition;
        EXPECT_EQ(QuoteWindowClass(state), c.window) << c.source << " " << c.edition;
    }
}

TEST_F(ChainFixture, FinishedDownloadRunsInputThenScan)
{
    RunDownloadChain(state, windows());
    EXPECT_EQ(opened, (QStringList{"TFGetYahooY3", "input@5", "chart@7", "wait1000"}));
    EXPECT_EQ(state.chain.RunStepAuto, 9);
}

TEST_F(ChainFixture, WeeklyModeSwitchesToDailyBeforeTheQuoteWindow)
{
    state.barKind.CalcMode = 0;
    state.barKind.DailyFlag = 0;
    RunDownloadChain(state, windows());
    EXPECT_EQ(modeAtQuote, 1);
    EXPECT_EQ(state.barKind.DailyFlag, 1);  // the daily mode was put in force
    state.barKind.CalcMode = -1;
    RunDownloadChain(state, windows());
    EXPECT_EQ(modeAtQuote, -1);
    EXPECT_EQ(state.barKind.CalcMode, -1);
}

TEST_F(ChainFixture, NoInputWithoutDownloadOnWeekendsOrWhenTodayIsIn)
{
    const auto runWith = [this](auto change) {
        reset();
        change();
        RunDownloadChain(state, windows());
        EXPECT_EQ(opened.size(), 1) << opened.join(' ').toStdString();
        EXPECT_EQ(state.chain.RunStepAuto, 9);
    };
    runWith([this] { downloadFinishes = false; });
    runWith([this] { clock.set(QDate(2024, 3, 9), QTime(17, 0, 0)); });   // Saturday
    runWith([this] { clock.set(QDate(2024, 3, 10), QTime(17, 0, 0)); });  // Sunday
    runWith([this] { state.dates.DateTexts[2] = "20240305"; });
}

TEST_F(ChainFixture, FailedInputStopsTheChainBeforeTheScan)
{
    inputCompletes = false;
    RunDownloadChain(state, windows());
    EXPECT_EQ(opened, (QStringList{"TFGetYahooY3", "input@5"}));
    EXPECT_EQ(state.chain.RunStepAuto, 9);
}

TEST_F(ChainFixture, HandOffOnlyMarksTheFileInTilmII)
{
    WriteCp932Lines(marker(), {"DownloadComplete"});
    TakeHandOff(state, windows());
    EXPECT_EQ(ReadCp932Lines(marker()), QStringList{"DownloadNonComplete"});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(state.chain.RunStepAuto, 0);
}

TEST_F(ChainFixture, HandOffRunsInputAndScanInTheImportingEditions)
{
    for (const char *edition : {"VoskI", "Ul", "Morvek", "PenskI"}) {
        opened.clear();
        state.folders.EditionName = edition;
        WriteCp932Lines(marker(), {"DownloadComplete"});
        TakeHandOff(state, windows());
        EXPECT_EQ(opened, (QStringList{"input@5", "chart@7"})) << edition;
        EXPECT_EQ(state.chain.RunStepAuto, 0);
    }
    // No weekday test on this road, and a failed input runs no scan.
    clock.set(QDate(2024, 3, 9), QTime(9, 0, 0));
    inputCompletes = false;
    opened.clear();
    WriteCp932Lines(marker(), {"DownloadComplete"});
    TakeHandOff(state, windows());
    EXPECT_EQ(opened, QStringList{"input@5"});
    EXPECT_EQ(state.chain.RunStepAuto, 0);
}

TEST_F(ChainFixture, MissingMarkerIsReportedAndCreated)
{
    TakeHandOff(state, windows());
    EXPECT_EQ(host.messages, QStringList{marker() + "が見つかりません"});
    EXPECT_EQ(ReadCp932Lines(marker()), QStringList{"DownloadNonComplete"});
}
