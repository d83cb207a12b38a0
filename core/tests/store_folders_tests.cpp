// What a killed writer leaves: the staged data folder of a swap cut short, and the
// writers' temporary files, tidied at the next start by the program that holds
// the edition.
#include "core/store_folders.h"

#include "core/tests/test_edition.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>

using namespace tilm;
using namespace tilm::testing;

namespace {

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

TEST_F(EditionFixture, AStagedFolderSwapsInWholeAndAKilledSwapIsFinishedOrUndone)
{
    const QString week = path("WeekData");
    WriteBytes(week + "/Week.dat", "old list");
    WriteBytes(week + "/C1001.rnd", "old bars");
    WriteBytes(week + "/notes.txt", "kept");

    // Staged with everything but the bar files; the old folder is untouched until the swap.
    const QString staged = StageFolder(week, [](const QString &name) { return !name.endsWith(".rnd"); });
    EXPECT_EQ(FilesIn(staged), (QStringList{"Week.dat", "notes.txt"}));
    WriteBytes(staged + "/C1002.rnd", "new bars");
    EXPECT_EQ(FilesIn(week), (QStringList{"C1001.rnd", "Week.dat", "notes.txt"}));
    SwapInStagedFolder(week);
    EXPECT_EQ(FilesIn(week), (QStringList{"C1002.rnd", "Week.dat", "notes.txt"}));
    EXPECT_FALSE(QFileInfo::exists(StagingRootOf(week)));

    // Killed while staging: the old folder stays and the staging root goes.
    StageFolder(week, [](const QString &) { return true; });
    EXPECT_TRUE(FinishFolderSwap(week));
    EXPECT_FALSE(QFileInfo::exists(StagingRootOf(week)));
    EXPECT_EQ(ReadBytes(week + "/C1002.rnd"), "new bars");

    // Killed between the two renames of a swap without exchange: the staged
    // folder was complete and is put in place.
    // The old folder's subfolders go into the new one.
    const QString next = StageFolder(week, [](const QString &) { return false; });
    WriteBytes(next + "/C1003.rnd", "newest");
    QDir().mkpath(week + "/backup");
    WriteBytes(week + "/backup/C1001.rnd", "a copy");
    ASSERT_TRUE(QDir().rename(week, week + ".old"));
    EXPECT_TRUE(FinishFolderSwap(week));
    EXPECT_EQ(FilesIn(week), QStringList{"C1003.rnd"});
    EXPECT_EQ(ReadBytes(week + "/backup/C1001.rnd"), "a copy");
    EXPECT_FALSE(QFileInfo::exists(week + ".old"));
    EXPECT_FALSE(QFileInfo::exists(StagingRootOf(week)));
    EXPECT_FALSE(FinishFolderSwap(week));
}

// A subfolder that cannot be moved into the swapped-in folder (one of its name is
// already there) stops the swap with the new bar files in place and the old
// folder kept aside; the next start, once the way is clear, moves it across.
TEST_F(EditionFixture, TheOldFoldersSubfoldersSurviveASwapCutShortAfterTheExchange)
{
    const QString week = path("WeekData");
    WriteBytes(week + "/C1001.rnd", "old bars");
    QDir().mkpath(week + "/backup");
    WriteBytes(week + "/backup/C1001.rnd", "a copy");
    const QString staged = StageFolder(week, [](const QString &name) { return !name.endsWith(".rnd"); });
    WriteBytes(staged + "/C1002.rnd", "new bars");
    QDir().mkpath(staged + "/backup");

    EXPECT_THROW(SwapInStagedFolder(week), PlatformError);
    EXPECT_EQ(FilesIn(week), QStringList{"C1002.rnd"});
    EXPECT_EQ(ReadBytes(staged + "/backup/C1001.rnd"), "a copy");

    ASSERT_TRUE(QDir(week + "/backup").removeRecursively());
    EXPECT_TRUE(FinishFolderSwap(week));
    EXPECT_EQ(FilesIn(week), QStringList{"C1002.rnd"});
    EXPECT_EQ(ReadBytes(week + "/backup/C1001.rnd"), "a copy");
    EXPECT_FALSE(QFileInfo::exists(StagingRootOf(week)));
    EXPECT_FALSE(FinishFolderSwap(week));
}

// Only names of the writers' own form, only in the edition's own folders.
TEST_F(EditionFixture, TheNextStartRemovesTheWritersTemporaryFiles)
{
    const QStringList left = {"DaysData/A1001.rnd.tmpAb12Cd", "DaysData/Days.dat.tmp000000", "Zaimu/Mei.dat.tmpzzzzzz",
                              "WeekData/C1001.rnd.tmpQwErTy", "PWTilmII.txt.tmp123abc"};
    const QStringList kept = {"DaysData/A1001.rnd", "DaysData/A1001.rnd.tmpAB", "DaysData/notes.tmp",
                              "Zaimu/Mei.dat.tmpABCDEFG", "Zaimu/.tmpABCDEF"};
    for (const QString &name : left + kept)
        WriteBytes(path(name), "x");
    WriteBytes(state.folders.KorselFolder + "/afdata240305.dat.tmpAb12Cd", "KorselV24 may be writing it");
    QDir().mkpath(path("DaysData.new/DaysData"));

    TidyStore(state);
    for (const QString &name : left)
        EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(path(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(state.folders.KorselFolder + "/afdata240305.dat.tmpAb12Cd"));
    EXPECT_FALSE(QFileInfo::exists(path("DaysData.new")));
}
