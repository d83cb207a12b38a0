/*
 * Checks that the work settings, one comma-separated line in ZAimu/PWTilmII.txt under the edition
 * folder, load into the program state and save back. A fresh state saves the defaults
 * 0,300,1000,Yahoo,19830101,1,2. Loading takes only the fields that are present and valid, and the
 * first field goes back out exactly as it was read.
 */
#include "core/helpers.h"
#include "core/program_state.h"
#include "core/work_settings.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tilm;

namespace {

// Each test gets its own temporary folder, so one test's settings file never reaches another. The
// host records messages in a list instead of showing them, so tests can assert on the text.
struct SettingsFixture : ::testing::Test {
    QTemporaryDir dir;
    RecordingHost host;
    ProgramState state;

    void SetUp() override
    {
        state.host = &host;
        state.folders.EditionName = "TilmII";
        state.folders.RootFolder = dir.filePath("TilmII");
        QDir().mkpath(state.folders.RootFolder + "/ZAimu");  // spelled as on Windows
    }
    // Writes the file directly rather than through SaveWorkSettings, so a test can hand the loader
    // any line, damaged ones included.
    void writeLine(const QString &line) { WriteTextValue(line, state.folders.RootFolder + "/ZAimu/PWTilmII.txt"); }
};

}  // namespace

TEST_F(SettingsFixture, SavingBeforeAnyLoadWritesTheDefaults)
{
    // No load has run, so the state's own defaults are what gets written.
    SaveWorkSettings(state);
    EXPECT_EQ(ReadCp932Lines(WorkSettingsPath(state)), QStringList{"0,300,1000,Yahoo,19830101,1,2"});
}

TEST_F(SettingsFixture, LoadsEveryField)
{
    // The other fields take the line's values; an x in the seventh field leaves the toggle at "2".
    writeLine("0,500,2000,Nikkei,19900101,0,x");
    LoadWorkSettings(state);
    EXPECT_EQ(state.settings.ScanMinClose, 500);
    EXPECT_EQ(state.settings.ScanMinVolume, 2000);
    EXPECT_EQ(state.settings.DataSourceName, "Nikkei");
    EXPECT_EQ(state.settings.StartDateText, "19900101");
    EXPECT_EQ(state.barKind.CalcMode, 0);
    EXPECT_EQ(state.settings.SettingsToggle, "2");
}

TEST_F(SettingsFixture, EmptyFieldsKeepValuesAndFieldOneIsWrittenBackAsRead)
{
    // Shows that "007" keeps its leading zeros on the round trip, that the five empty fields leave
    // the defaults, and that the seventh field, 1, is taken.
    writeLine("007,,,,,,1");
    LoadWorkSettings(state);
    EXPECT_EQ(state.settings.ScanMinClose, 300);
    EXPECT_EQ(state.settings.ScanMinVolume, 1000);
    EXPECT_EQ(state.settings.DataSourceName, "Yahoo");
    EXPECT_EQ(state.settings.StartDateText, "19830101");
    EXPECT_EQ(state.barKind.CalcMode, 1);
    EXPECT_EQ(state.settings.SettingsToggle, "1");

    SaveWorkSettings(state);
    EXPECT_EQ(ReadCp932Lines(WorkSettingsPath(state)), QStringList{"007,300,1000,Yahoo,19830101,1,1"});
    EXPECT_TRUE(WorkSettingsPath(state).contains("/ZAimu/"));
}

TEST_F(SettingsFixture, MissingFileIsReportedAndBadNumberEndsTheLoad)
{
    // With no file yet, there is a single message naming the path, and every default stays.
    LoadWorkSettings(state);
    EXPECT_EQ(host.messages, QStringList{WorkSettingsPath(state) + "が見つかりません"});
    EXPECT_EQ(state.settings.SettingsToggle, "2");
    EXPECT_EQ(state.settings.ScanMinClose, 300);

    // A damaged line: reported by file and line, nothing of it taken, and the file
    // is not rewritten in this run (the next save would replace the user's values).
    writeLine("0,400,abc,Nikkei,,,");
    // Read before the load so the save below can be compared with the damaged line byte for byte.
    const QStringList damaged = ReadCp932Lines(WorkSettingsPath(state));
    host.messages.clear();
    LoadWorkSettings(state);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith(WorkSettingsPath(state) + " の 1 行目が壊れています: 0,400,abc"));
    // 400 comes before the bad field, yet it is not taken either: a bad number drops the whole
    // line, not only the fields after it.
    EXPECT_EQ(state.settings.ScanMinClose, 300);
    EXPECT_EQ(state.settings.DataSourceName, "Yahoo");
    SaveWorkSettings(state);
    EXPECT_EQ(ReadCp932Lines(WorkSettingsPath(state)), damaged);
}
