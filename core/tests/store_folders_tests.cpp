// A data folder rewritten at once: the new files staged inside it, put in place
// under a journal, what a kill leaves finished or undone at the next start, and
// nothing of the user's touched. Also the writers' temporary files, tidied at the
// next start by the program that holds the edition.
#include "core/store_folders.h"

#include "core/store_lock.h"
#include "core/tests/test_edition.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>

#include <algorithm>
#include <fcntl.h>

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

// What keeps a file from being renamed over or removed though its kind and owner
// allow it, and can be seen beforehand (an immutable or append-only flag, a file
// mounted over it, an append-only folder), refuses the rewrite by name before
// its journal, so no commit stops half applied for it.
TEST_F(EditionFixture, AFlagOrAMountThatKeepsAFileRefusesTheRewriteBeforeAnyChange)
{
    const QString week = path("WeekData");
    WriteBytes(week + "/C1001.rnd", "old bars");
    WriteBytes(week + "/C9999.rnd", "stale");
    WriteBytes(dir.filePath("elsewhere.rnd"), "mounted over");
    const auto run = [](const QString &command) { return ::system((command + " 2>/dev/null").toLocal8Bit().constData()) == 0; };
    if (::geteuid() != 0 || !run(QStringLiteral("chattr +i '%1' && chattr -i '%1'").arg(week + "/C1001.rnd")))
        GTEST_SKIP() << "setting file flags and mounting need root on a file system with flags: not run";
    struct Case {
        const char *what;
        QString path;   // what is fixed
        QString apply, undo;
        QString refusal;
    };
    const QString flagged = " には変更を禁じる属性 (immutable または append-only) が付いているため";
    const Case cases[] = {
        {"an immutable file to replace", week + "/C1001.rnd", "chattr +i '%1'", "chattr -i '%1'",
         week + "/C1001.rnd" + flagged + "置き換えられません"},
        {"an append-only file to remove", week + "/C9999.rnd", "chattr +a '%1'", "chattr -a '%1'",
         week + "/C9999.rnd" + flagged + "置き換えられません"},
        {"a file mounted over one to replace", week + "/C1001.rnd",
         "mount --bind '" + dir.filePath("elsewhere.rnd") + "' '%1'", "umount '%1'",
         week + "/C1001.rnd には別のファイルがマウントされているため置き換えられません"},
        {"an append-only folder", week, "chattr +a '%1'", "chattr -a '%1'",
         week + flagged + "、その中のファイルを置き換えられません"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(run(QString(c.apply).arg(c.path)));
        auto undo = qScopeGuard([&] { run(QString(c.undo).arg(c.path)); });
        try {
            StagedFolder staged(week, {});
            WriteBytes(staged.path() + "/C1001.rnd", "new bars");
            staged.commit(IsBarFile);
            ADD_FAILURE() << "not refused";
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), c.refusal + "。データは変更していません。");
        }
        undo.dismiss();
        ASSERT_TRUE(run(QString(c.undo).arg(c.path)));
        EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "old bars");
        EXPECT_EQ(ReadBytes(week + "/C9999.rnd"), "stale");
        EXPECT_EQ(QDir(week).entryList({".tilm-new-*"}, QDir::Dirs | QDir::Hidden), QStringList());
    }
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

// What the next start cannot finish it names in Japanese, and it still does the
// rest; until then a new rewrite of that folder is refused before it changes
// anything, so no older file can land after a newer one. A folder named like a
// staging folder with a journal but not the program's mark is left alone and
// named at every start, as its data folder may be half rewritten.
TEST_F(EditionFixture, TheStartNamesWhatItCouldNotFinishAndDoesTheRest)
{
    const QString week = path("WeekData");
    const QString month = path("MonthData");
    WriteBytes(week + "/C1001.rnd", "old bars");
    for (const QString &folder : {week, month}) {
        InKilledProcess([&] {
            StagedFolder staged(folder, {});
            WriteBytes(staged.path() + "/C1001.rnd", "new bars");
            WriteBytes(staged.root() + "/tilm-commit", "tilm commit\norder 1\nend\n");
            ::_exit(0);
        });
    }
    // In the way of the weekly one: a folder of the user's where a bar file goes.
    ASSERT_TRUE(QFile::remove(week + "/C1001.rnd"));
    QDir().mkpath(week + "/C1001.rnd");
    WriteBytes(path("Zaimu/Mei.dat.tmp-tilm-Ab12Cd"), "x");
    const QString theirs = month + "/.tilm-new-theirs";
    QDir().mkpath(theirs);
    WriteBytes(theirs + "/tilm-staging", "not the program's mark");
    WriteBytes(theirs + "/tilm-commit", "tilm commit\nend\n");
    const QString named = "次のフォルダーには書き換えの記録がありますが、このプログラムが作った完全なものと確かめられないため";
    try {
        TidyStore(state);
        ADD_FAILURE() << "nothing reported";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().startsWith("前回中断したデータの書き換えを終えられませんでした。")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(week + "/C1001.rnd はファイルではないため置き換えられません"))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(named)) << e.text().toStdString();
        EXPECT_TRUE(e.text().endsWith("\n" + theirs)) << e.text().toStdString();
    }
    EXPECT_EQ(ReadBytes(month + "/C1001.rnd"), "new bars");
    EXPECT_FALSE(QFile::exists(path("Zaimu/Mei.dat.tmp-tilm-Ab12Cd")));
    EXPECT_EQ(StagingFoldersIn(week).size(), 1);

    try {
        StagedFolder next(week, {});
        ADD_FAILURE() << "a second rewrite staged";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().startsWith(week + " の前回中断した書き換えを終えられないため、新しい書き換えはしません。データは変更していません。\n"))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(week + "/C1001.rnd はファイルではないため")) << e.text().toStdString();
    }
    EXPECT_EQ(QDir(week).entryList({".tilm-new-*"}, QDir::Dirs | QDir::Hidden).size(), 1);

    ASSERT_TRUE(QDir().rmdir(week + "/C1001.rnd"));
    try {
        TidyStore(state);
        ADD_FAILURE() << "the folder that is not the program's was not named";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().startsWith(named)) << e.text().toStdString();
    }
    EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "new bars");
    EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
    EXPECT_EQ(ReadBytes(theirs + "/tilm-commit"), "tilm commit\nend\n");
}

// A journal cut short (a copy of the drive that did not end) or naming a file
// outside its folder changes nothing outside the data folder's own files; the
// one cut short is left alone and named.
TEST_F(EditionFixture, ADamagedJournalReachesNothingOutsideItsFolder)
{
    const QString week = path("WeekData");
    const QString month = path("MonthData");
    WriteBytes(week + "/C1001.rnd", "old bars");
    WriteBytes(month + "/C1001.rnd", "old bars");
    WriteBytes(path("outside.rnd"), "outside");
    for (const QString &folder : {week, month}) {
        const QByteArray journal = folder == week ? "tilm commit\norder 1\nremove ../outside.rnd\nremove ..\nend\n"
                                                  : "tilm commit\norder 1\nremove C1";
        InKilledProcess([&] {
            StagedFolder staged(folder, {});
            WriteBytes(staged.path() + "/C1001.rnd", "new bars");
            WriteBytes(staged.root() + "/tilm-commit", journal);
            ::_exit(0);
        });
    }
    const QStringList cutShort = StagingFoldersIn(month);
    try {
        TidyStore(state);
        ADD_FAILURE() << "the damaged journal was not named";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().endsWith("\n" + cutShort.value(0))) << e.text().toStdString();
    }
    EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "new bars");
    EXPECT_EQ(ReadBytes(path("outside.rnd")), "outside");
    EXPECT_EQ(ReadBytes(month + "/C1001.rnd"), "old bars");
    EXPECT_EQ(StagingFoldersIn(month), cutShort);
}

// The journal, not the folders' random names, orders the rewrites that a start
// finishes; journals of the earlier form, which held no order, go by their time,
// before any of the present form. The later commit's files are the ones left.
TEST_F(EditionFixture, StoppedCommitsAreFinishedInTheOrderTheyWereCommitted)
{
    const QString week = path("WeekData");
    WriteBytes(week + "/Week.dat", "old list");
    WriteBytes(week + "/C1001.rnd", "old bars");

    // Two rewrites killed after their journals; the one whose folder's name comes
    // first was committed last.
    QStringList roots;
    for (const QByteArray which : {"first", "second"}) {
        InKilledProcess([&] {
            StagedFolder staged(week, {});
            WriteBytes(staged.path() + "/Week.dat", which + " list");
            ::_exit(0);
        });
    }
    roots = StagingFoldersIn(week);
    ASSERT_EQ(roots.size(), 2);
    std::sort(roots.begin(), roots.end());
    WriteBytes(roots[0] + "/WeekData/Week.dat", "later list");
    WriteBytes(roots[0] + "/tilm-commit", "tilm commit\norder 2\nend\n");
    WriteBytes(roots[1] + "/WeekData/Week.dat", "earlier list");
    WriteBytes(roots[1] + "/tilm-commit", "tilm commit\norder 1\nend\n");

    // Two left by the earlier form of the program (marked by the folder's device
    // and inode), also named against their order, and older than both.
    const auto earlierForm = [&](const QString &name, const QByteArray &bars, qint64 age) {
        const QString root = week + "/" + name;
        QDir().mkpath(root + "/WeekData");
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(root).constData(), &st), 0);
        WriteBytes(root + "/tilm-staging", "tilm staging folder\n" + QByteArray::number(quint64(st.st_dev)) + " "
                                               + QByteArray::number(quint64(st.st_ino)) + "\n");
        WriteBytes(root + "/WeekData/C1001.rnd", bars);
        WriteBytes(root + "/tilm-commit", "tilm commit\nend\n");
        const struct timespec times[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(root + "/tilm-commit").constData(), times, 0), 0);
    };
    earlierForm(".tilm-new-AAAAAA", "later earlier-form bars", 100);
    earlierForm(".tilm-new-ZZZZZZ", "earlier earlier-form bars", 200);
    ASSERT_EQ(StagingFoldersIn(week).size(), 4);

    TidyStore(state);
    EXPECT_EQ(ReadBytes(week + "/Week.dat"), "later list");
    EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "later earlier-form bars");
    EXPECT_EQ(QDir(week).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"C1001.rnd", "Week.dat"}));
}

// A drive copied (a backup restored, the data moved to a new disk) or mounted
// again under another device number while a rewrite was staged: its next start
// finishes a rewrite killed after its journal and drops one killed before it,
// and leaves no staging folder behind.
TEST_F(EditionFixture, ACopiedOrRemountedDriveFinishesItsKilledRewrite)
{
    const QString week = path("WeekData");
    const QString month = path("MonthData");
    WriteBytes(week + "/Week.dat", "old list");
    WriteBytes(week + "/C1001.rnd", "old bars");
    WriteBytes(week + "/C1002.rnd", "old bars 2");
    WriteBytes(week + "/C9999.rnd", "stale");
    WriteBytes(month + "/C1001.rnd", "old month bars");
    const QString pristine = dir.filePath("pristine");
    ASSERT_EQ(::system(QStringLiteral("cp -a '%1' '%2'").arg(state.folders.RootFolder, pristine).toLocal8Bit().constData()), 0);

    // The weekly rewrite killed after its journal and its first rename, the
    // monthly one before its journal.
    const auto killRewrites = [&](const QString &edition) {
        InKilledProcess([&] {
            StagedFolder staged(edition + "/WeekData", {});
            for (const QString name : {"Week.dat", "C1001.rnd", "C1002.rnd"})
                WriteBytes(staged.path() + "/" + name, "new " + name.toUtf8());
            WriteBytes(staged.root() + "/tilm-commit", "tilm commit\norder 1\nremove C9999.rnd\nend\n");
            ::rename(QFile::encodeName(staged.path() + "/C1001.rnd").constData(),
                     QFile::encodeName(edition + "/WeekData/C1001.rnd").constData());
            ::_exit(0);
        });
        InKilledProcess([&] {
            StagedFolder staged(edition + "/MonthData", {});
            WriteBytes(staged.path() + "/C1001.rnd", "new month bars");
            ::_exit(0);
        });
    };
    const auto startAndCheck = [&](const QString &edition) {
        ProgramState moved = state;
        moved.folders.RootFolder = moved.folders.DataRoot = edition;
        EXPECT_NO_THROW(TidyStore(moved));
        for (const QString name : {"Week.dat", "C1001.rnd", "C1002.rnd"})
            EXPECT_EQ(ReadBytes(edition + "/WeekData/" + name), "new " + name.toUtf8()) << name.toStdString();
        EXPECT_FALSE(QFile::exists(edition + "/WeekData/C9999.rnd"));
        EXPECT_EQ(ReadBytes(edition + "/MonthData/C1001.rnd"), "old month bars");
        for (const QString folder : {"/WeekData", "/MonthData"})
            EXPECT_EQ(QDir(edition + folder).entryList({".tilm-new-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    };

    killRewrites(state.folders.RootFolder);
    const QString copy = dir.filePath("restored/TilmII");
    QDir().mkpath(dir.filePath("restored"));
    ASSERT_EQ(::system(QStringLiteral("cp -a '%1' '%2'").arg(state.folders.RootFolder, copy).toLocal8Bit().constData()), 0);
    startAndCheck(copy);
    startAndCheck(state.folders.RootFolder);

    // The same edition on a disk image, mounted again through another loop device.
    const QString image = dir.filePath("disk.img");
    const QString mnt = dir.filePath("mnt");
    QDir().mkpath(mnt);
    const auto run = [](const QString &command) {
        const QByteArray line = (command + " >/dev/null 2>&1").toLocal8Bit();
        return ::system(line.constData()) == 0;
    };
    const auto attach = [&](QString &device) {
        QProcess losetup;
        losetup.start("losetup", {"-f", "--show", image});
        device = losetup.waitForFinished(10000) && losetup.exitCode() == 0 ? QString::fromLocal8Bit(losetup.readAll()).trimmed()
                                                                          : QString();
        return !device.isEmpty() && run(QStringLiteral("mount '%1' '%2'").arg(device, mnt));
    };
    QString first, second;
    const auto detach = qScopeGuard([&] {
        run(QStringLiteral("umount '%1'").arg(mnt));
        for (const QString &device : {first, second}) {
            if (!device.isEmpty())
                run(QStringLiteral("losetup -d '%1'").arg(device));
        }
    });
    if (::geteuid() != 0 || !run(QStringLiteral("truncate -s 16M '%1' && mkfs.ext4 -q '%1'").arg(image)) || !attach(first))
        GTEST_SKIP() << "a disk image cannot be mounted here: the remount case is not run";
    ASSERT_EQ(::system(QStringLiteral("cp -a '%1' '%2/TilmII'").arg(pristine, mnt).toLocal8Bit().constData()), 0);
    killRewrites(mnt + "/TilmII");
    struct stat before {};
    ::stat(QFile::encodeName(mnt + "/TilmII/WeekData").constData(), &before);
    ASSERT_TRUE(run(QStringLiteral("umount '%1'").arg(mnt)));
    ASSERT_TRUE(attach(second));  // the first device is still attached: another one
    struct stat after {};
    ::stat(QFile::encodeName(mnt + "/TilmII/WeekData").constData(), &after);
    EXPECT_NE(before.st_dev, after.st_dev);
    startAndCheck(mnt + "/TilmII");
}

// What a kill leaves at the two ends of a staging folder's life (made but not yet
// marked, or its mark cut short; emptied but not yet removed), and what a start
// killed while it replaced the lock file leaves beside it, goes at the next
// start. The user's folders and files of such names stay.
TEST_F(EditionFixture, NoEmptyStagingFolderOrLockTemporarySurvivesAStart)
{
    const QString week = path("WeekData");
    const QString month = path("MonthData");
    QDir().mkpath(week + "/.tilm-new-0123456789abcdef");  // made, or emptied
    QDir().mkpath(week + "/.tilm-new-abcdefgh12345678");
    WriteBytes(week + "/.tilm-new-abcdefgh12345678/tilm-staging", "tilm staging folder 2\ntoken abcd");
    QDir().mkpath(month + "/.tilm-new-Ab12Cd");  // of the earlier form, its mark not yet written
    WriteBytes(month + "/.tilm-new-Ab12Cd/tilm-staging", "");
    const QMap<QString, QByteArray> users = {
        {week + "/.tilm-new-mine/notes.txt", "notes"},
        {week + "/.tilm-new-marked/tilm-staging", "a file of the user's own"},
        {path("TilmII.lock.Backup"), "my notes on the lock"},
        {path("TilmII.lock.old"), "12\nTilmII\nhost\n"},
        {path("TilmII.lock.Notes1"), "12\nmy notes\n"},
    };
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        QDir().mkpath(QFileInfo(it.key()).path());
        WriteBytes(it.key(), it.value());
    }
    const QStringList lockTemporaries = {"TilmII.lock.AbC123", "TilmII.lock.XyZ789", "TilmII.lock.tmp-tilm-q1W2e3"};
    const QByteArray lockText = "4242\n" + QCoreApplication::applicationName().toUtf8() + "\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    WriteBytes(path(lockTemporaries[0]), lockText);
    WriteBytes(path(lockTemporaries[1]), "");
    WriteBytes(path(lockTemporaries[2]), lockText.left(7));

    ASSERT_TRUE(TakeStoreLock(state));
    TidyStore(state);
    EXPECT_EQ(QDir(week).entryList({".tilm-new-*"}, QDir::Dirs | QDir::Hidden), (QStringList{".tilm-new-marked", ".tilm-new-mine"}));
    EXPECT_EQ(QDir(month).entryList({".tilm-new-*"}, QDir::Dirs | QDir::Hidden), QStringList());
    for (const QString &name : lockTemporaries)
        EXPECT_FALSE(QFile::exists(path(name))) << name.toStdString();
    for (auto it = users.cbegin(); it != users.cend(); ++it)
        EXPECT_EQ(ReadBytes(it.key()), it.value()) << it.key().toStdString();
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

// Every name of the writers' own form in the edition's own folders goes at the
// next start. Names of the earlier form (".tmp" and six letters or digits) go
// only when they were made during a run that ended without giving up the lock:
// a user's file of such a name made at any other time stays.
TEST_F(EditionFixture, TheNextStartRemovesTheWritersTemporaryFilesAndNoUsersFile)
{
    const QStringList users = {"DaysData/A1001.rnd", "DaysData/C1301.rnd.tmpAbC123", "DaysData/notes.tmp",
                               "Zaimu/Mei.dat.tmp202403", "Zaimu/.tmpABCDEF", "DaysData/A1001.rnd.tmp-tilm-AB"};
    const QStringList left = {"DaysData/A1001.rnd.tmp-tilm-Ab12Cd", "Zaimu/Mei.dat.tmp-tilm-zzzzzz",
                              "WeekData/C1001.rnd.tmp-tilm-QwErTy", "Zaimu/PWTilmII.txt.tmp-tilm-123abc"};
    const QStringList leftEarlier = {"DaysData/Days.dat.tmpXy12Zw", "MonthData/C1001.rnd.tmp000000"};
    for (const QString &name : users + left)
        WriteBytes(path(name), "x");
    WriteBytes(state.folders.KorselFolder + "/afdata240305.dat.tmp-tilm-Ab12Cd", "KorselV24 may be writing it");

    TidyStore(state);
    for (const QString &name : left)
        EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
    for (const QString &name : users)
        EXPECT_TRUE(QFileInfo::exists(path(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(state.folders.KorselFolder + "/afdata240305.dat.tmp-tilm-Ab12Cd"));

    // A run killed after the user's files were made: its lock file stays, and the
    // temporaries it made after taking the lock are its own.
    ::usleep(20000);
    WriteBytes(StoreLockPath(state), "999999\nTilmII\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    for (const QString &name : leftEarlier)
        WriteBytes(path(name), "x");
    ASSERT_TRUE(TakeStoreLock(state));
    TidyStore(state);
    for (const QString &name : leftEarlier)
        EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
    for (const QString &name : users)
        EXPECT_TRUE(QFileInfo::exists(path(name))) << name.toStdString();
}
