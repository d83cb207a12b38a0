// A data folder rewritten at once: the new files staged inside it, put in place
// under a journal, what a kill leaves finished or undone at the next start, and
// nothing of the user's touched. Also the writers' temporary files, tidied at the
// next start by the program that holds the edition.
#include "core/store_folders.h"

#include "core/tests/test_edition.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool IsBarFile(const QString &name)
{
    return name.endsWith(".rnd");
}

// Runs `work` in a child process, which ends it with _exit (no destructor runs),
// as a kill would; returns the child's exit status.
template <typename Work>
int InKilledProcess(Work work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a user keeps in and beside a data folder, all of which every rewrite and
// every start leave as they were.
struct UsersThings {
    QString folder;
    explicit UsersThings(const QString &dataFolder) : folder(dataFolder)
    {
        QDir().mkpath(folder + "/zz/deeper");
        WriteBytes(folder + "/zz/z.txt", "z");
        WriteBytes(folder + "/zz/deeper/C1001.rnd", "a copy");
        WriteBytes(folder + "/note.txt", "note");
        // Names of the program's own forms, without its mark: the user's.
        QDir().mkpath(folder + "/.tilm-new-mine/WeekData");
        WriteBytes(folder + "/.tilm-new-mine/WeekData/C1001.rnd", "mine");
        WriteBytes(folder + "/.tilm-new-mine/tilm-staging", "tilm staging folder\n1 2\n");
        for (const QString &beside : {folder + ".old", folder + ".new/WeekData"}) {
            QDir().mkpath(beside);
            WriteBytes(beside + "/C1001.rnd", "a backup");
        }
    }
    void expectKept() const
    {
        EXPECT_EQ(ReadBytes(folder + "/zz/z.txt"), "z");
        EXPECT_EQ(ReadBytes(folder + "/zz/deeper/C1001.rnd"), "a copy");
        EXPECT_EQ(ReadBytes(folder + "/note.txt"), "note");
        EXPECT_EQ(ReadBytes(folder + "/.tilm-new-mine/WeekData/C1001.rnd"), "mine");
        EXPECT_EQ(ReadBytes(folder + ".old/C1001.rnd"), "a backup");
        EXPECT_EQ(ReadBytes(folder + ".new/WeekData/C1001.rnd"), "a backup");
    }
};

}  // namespace

TEST_F(EditionFixture, ACommitReplacesTheStagedFilesAndTouchesNothingElse)
{
    const QString week = path("WeekData");
    WriteBytes(week + "/Week.dat", "old list");
    WriteBytes(week + "/C1001.rnd", "old bars");
    WriteBytes(week + "/c1002.RND", "old bars of another spelling");
    WriteBytes(week + "/C9999.rnd", "a stock no longer registered");
    const UsersThings users(week);

    {
        StagedFolder staged(week, {});
        EXPECT_EQ(QFileInfo(staged.path()).fileName(), "WeekData");
        EXPECT_EQ(QFileInfo(staged.path()).path(), staged.root());
        EXPECT_EQ(StagingFoldersIn(week), QStringList{staged.root()});
        WriteBytes(staged.path() + "/Week.dat", "new list");
        WriteBytes(staged.path() + "/C1001.rnd", "new bars");
        WriteBytes(staged.path() + "/C1002.rnd", "new bars 2");
        EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "old bars");  // nothing changes before the commit
        staged.commit(IsBarFile);
    }
    EXPECT_EQ(FilesIn(week), (QStringList{"C1001.rnd", "Week.dat", "c1002.RND", "note.txt"}));
    EXPECT_EQ(ReadBytes(week + "/Week.dat"), "new list");
    EXPECT_EQ(ReadBytes(week + "/c1002.RND"), "new bars 2");
    EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
    users.expectKept();

    // Staged and dropped without a commit: nothing changes, nothing is left.
    {
        StagedFolder staged(week, [](const QString &) { return true; });
        EXPECT_EQ(FilesIn(staged.path()), FilesIn(week));
        // Written as every writer does, by replacing the file, never through the link.
        ASSERT_TRUE(QFile::remove(staged.path() + "/C1001.rnd"));
        WriteBytes(staged.path() + "/C1001.rnd", "never committed");
    }
    EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "new bars");
    EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
    users.expectKept();
}

// A name the rewrite must write that stands as a folder or a link, or a file this
// user may not replace, refuses the rewrite by name before anything changes.
TEST_F(EditionFixture, AnEntryThatMayNotBeReplacedRefusesTheRewriteBeforeAnyChange)
{
    const QString week = path("WeekData");
    WriteBytes(week + "/C1001.rnd", "old bars");
    WriteBytes(week + "/C1003.rnd", "old bars 3");
    QDir().mkpath(week + "/C1002.rnd");
    WriteBytes(week + "/C1002.rnd/kept.txt", "kept");
    ASSERT_TRUE(QFile::link(week + "/C1001.rnd", week + "/C1004.rnd"));

    for (const QString name : {"C1002.rnd", "C1004.rnd"}) {
        SCOPED_TRACE(name.toStdString());
        try {
            RequireReplaceable(week, {"C1001.rnd", name});
            ADD_FAILURE() << "not refused";
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), week + "/" + name + " はファイルではないため置き換えられません。データは変更していません。");
        }
        StagedFolder staged(week, {});
        WriteBytes(staged.path() + "/C1001.rnd", "new bars");
        WriteBytes(staged.path() + "/" + name, "new bars");
        EXPECT_THROW(staged.commit(IsBarFile), PlatformError);
    }
    EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "old bars");
    EXPECT_EQ(ReadBytes(week + "/C1003.rnd"), "old bars 3");
    EXPECT_EQ(ReadBytes(week + "/C1002.rnd/kept.txt"), "kept");
    EXPECT_TRUE(QFileInfo(week + "/C1004.rnd").isSymLink());
    EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
    EXPECT_NO_THROW(RequireReplaceable(week, {"C1001.rnd", "C1003.rnd", "C5555.rnd"}));
}

// A kill before the journal leaves the old store, and the next start drops what
// was staged; a kill after it, part-way through the renames, is finished by the
// next start: the new store, whole.
TEST_F(EditionFixture, AKilledRewriteIsUndoneBeforeItsJournalAndFinishedAfterIt)
{
    const QString week = path("WeekData");
    WriteBytes(week + "/Week.dat", "old list");
    WriteBytes(week + "/C1001.rnd", "old bars");
    WriteBytes(week + "/C1002.rnd", "old bars 2");
    WriteBytes(week + "/C9999.rnd", "stale");
    const UsersThings users(week);
    const QMap<QString, QByteArray> before = snapshot();

    EXPECT_EQ(InKilledProcess([&] {
                  StagedFolder staged(week, {});
                  WriteBytes(staged.path() + "/C1001.rnd", "new bars");
                  ::_exit(0);
              }),
              0);
    ASSERT_EQ(StagingFoldersIn(week).size(), 1);
    TidyStore(state);
    EXPECT_EQ(snapshot(), before);

    // Killed after the journal, with one file already renamed into place.
    EXPECT_EQ(InKilledProcess([&] {
                  StagedFolder staged(week, {});
                  for (const QString name : {"Week.dat", "C1001.rnd", "C1002.rnd"})
                      WriteBytes(staged.path() + "/" + name, "new " + name.toUtf8());
                  // What commit() writes first, and its first rename.
                  WriteBytes(staged.root() + "/tilm-commit", "tilm commit\nremove C9999.rnd\nend\n");
                  ::rename(QFile::encodeName(staged.path() + "/C1001.rnd").constData(),
                           QFile::encodeName(week + "/C1001.rnd").constData());
                  ::_exit(0);
              }),
              0);
    EXPECT_EQ(ReadBytes(week + "/C1002.rnd"), "old bars 2");
    TidyStore(state);
    EXPECT_EQ(FilesIn(week), (QStringList{"C1001.rnd", "C1002.rnd", "Week.dat", "note.txt"}));
    for (const QString name : {"Week.dat", "C1001.rnd", "C1002.rnd"})
        EXPECT_EQ(ReadBytes(week + "/" + name), "new " + name.toUtf8());
    EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
    users.expectKept();

    // A copy of a staging folder (a backup of the whole data folder) is not ours.
    StagedFolder kept(week, {});
    QDir().mkpath(week + "/copy");
    ASSERT_EQ(::system(QStringLiteral("cp -a '%1' '%2/copy/'").arg(kept.root(), week).toLocal8Bit().constData()), 0);
    QDir().rename(week + "/copy/" + QFileInfo(kept.root()).fileName(), week + "/.tilm-new-copy1");
    EXPECT_EQ(StagingFoldersIn(week), QStringList{kept.root()});
}

// What the next start cannot finish it names in Japanese, and it still does the rest.
TEST_F(EditionFixture, TheStartNamesWhatItCouldNotFinishAndDoesTheRest)
{
    const QString week = path("WeekData");
    const QString month = path("MonthData");
    WriteBytes(week + "/C1001.rnd", "old bars");
    for (const QString &folder : {week, month}) {
        InKilledProcess([&] {
            StagedFolder staged(folder, {});
            WriteBytes(staged.path() + "/C1001.rnd", "new bars");
            WriteBytes(staged.root() + "/tilm-commit", "tilm commit\nend\n");
            ::_exit(0);
        });
    }
    // In the way of the weekly one: a folder of the user's where a bar file goes.
    ASSERT_TRUE(QFile::remove(week + "/C1001.rnd"));
    QDir().mkpath(week + "/C1001.rnd");
    WriteBytes(path("Zaimu/Mei.dat.tmpAb12Cd"), "x");
    try {
        TidyStore(state);
        ADD_FAILURE() << "nothing reported";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().startsWith("前回中断したデータの書き換えを終えられませんでした。")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(week + "/C1001.rnd はファイルではないため置き換えられません"))
            << e.text().toStdString();
    }
    EXPECT_EQ(ReadBytes(month + "/C1001.rnd"), "new bars");
    EXPECT_FALSE(QFile::exists(path("Zaimu/Mei.dat.tmpAb12Cd")));
    EXPECT_EQ(StagingFoldersIn(week).size(), 1);
    ASSERT_TRUE(QDir().rmdir(week + "/C1001.rnd"));
    TidyStore(state);
    EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "new bars");
    EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
}

// A data folder kept elsewhere through a link stays a link, its target gets the
// new files and keeps its subfolders; one that is a mount point is rewritten in
// place, and a mount inside it is left alone.
TEST_F(EditionFixture, ALinkedOrMountedDataFolderIsRewrittenInPlace)
{
    const QString week = path("WeekData");
    const QString elsewhere = dir.filePath("other-disk/WeekStore");
    ASSERT_TRUE(QDir(week).removeRecursively());
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, week));
    WriteBytes(elsewhere + "/C1001.rnd", "old bars");
    const UsersThings users(elsewhere);
    {
        StagedFolder staged(week, {});
        WriteBytes(staged.path() + "/C1001.rnd", "new bars");
        staged.commit(IsBarFile);
    }
    EXPECT_TRUE(QFileInfo(week).isSymLink());
    EXPECT_EQ(ReadBytes(elsewhere + "/C1001.rnd"), "new bars");
    users.expectKept();
    TidyStore(state);
    users.expectKept();

    const QString month = path("MonthData");
    if (::mount("tilm-test", QFile::encodeName(month).constData(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "mounting a folder needs root: the mount cases are not run";
    QDir().mkpath(month + "/ram");
    const bool inner = ::mount("tilm-test", QFile::encodeName(month + "/ram").constData(), "tmpfs", 0, nullptr) == 0;
    WriteBytes(month + "/ram/kept.txt", "kept");
    WriteBytes(month + "/C1001.rnd", "old bars");
    {
        StagedFolder staged(month, {});
        WriteBytes(staged.path() + "/C1001.rnd", "new bars");
        staged.commit(IsBarFile);
    }
    EXPECT_EQ(ReadBytes(month + "/C1001.rnd"), "new bars");
    EXPECT_EQ(ReadBytes(month + "/ram/kept.txt"), "kept");
    TidyStore(state);
    EXPECT_EQ(ReadBytes(month + "/ram/kept.txt"), "kept");
    if (inner)
        ::umount(QFile::encodeName(month + "/ram").constData());
    ::umount(QFile::encodeName(month).constData());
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

    TidyStore(state);
    for (const QString &name : left)
        EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(QFileInfo::exists(path(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(state.folders.KorselFolder + "/afdata240305.dat.tmpAb12Cd"));
}
