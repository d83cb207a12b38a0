// A data folder rewritten at once: the new files staged inside it, put in place
// under a journal, what a kill leaves finished or undone at the next start, and
// nothing of the user's touched. Also the writers' temporary files, tidied at the
// next start by the program that holds the edition.
#include "core/store_folders.h"

#include "core/finished_rewrites.h"
#include "core/staging_roots.h"
#include "core/store_tidy.h"

#include "core/store_lock.h"
#include "platform/atomic_file.h"
#include "platform/file_digest.h"
#include "platform/posix_files.h"
#include "core/tests/store_faults.h"
#include "core/tests/test_edition.h"
#include "platform/errors.h"
#include "platform/tests/hang_guard.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

// The program's record of the rewrites finished in a data folder, which every
// finished rewrite writes and the tests of the data pass over.
const QString kFinishedRecord = ".tilm-finished";

QStringList FilesIn(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeAll(kFinishedRecord);
    return files;
}

bool IsBarFile(const QString &name)
{
    return name.endsWith(".rnd");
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
    // Which flag it is and the command that takes it off, as every file error says it.
    const auto flagged = [](const QString &path, const QString &flag, const QString &option, const QString &what) {
        return path + " には" + flag + " が付いているため、" + what + "。管理者の権限で chattr " + option + " '" + path
               + "' を実行して属性を外してから、もう一度実行してください";
    };
    const Case cases[] = {
        {"an immutable file to replace", week + "/C1001.rnd", "chattr +i '%1'", "chattr -i '%1'",
         flagged(week + "/C1001.rnd", "変更を禁じる属性 (immutable)", "-i", "置き換えも削除もできません")},
        {"an append-only file to remove", week + "/C9999.rnd", "chattr +a '%1'", "chattr -a '%1'",
         flagged(week + "/C9999.rnd", "追記だけを許す属性 (append-only)", "-a", "置き換えも削除もできません")},
        {"a file mounted over one to replace", week + "/C1001.rnd",
         "mount --bind '" + dir.filePath("elsewhere.rnd") + "' '%1'", "umount '%1'",
         week + "/C1001.rnd には別のファイルがマウントされているため置き換えられません"},
        {"an append-only folder", week, "chattr +a '%1'", "chattr -a '%1'",
         flagged(week, "追記だけを許す属性 (append-only)", "-a", "その中のファイルを置き換えられません")},
        {"an immutable folder", week, "chattr +i '%1'", "chattr -i '%1'",
         flagged(week, "変更を禁じる属性 (immutable)", "-i", "変更できません")},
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

namespace {

// A data folder's files and the rewrites and starts the tests put it through.
struct StagingTest : EditionFixture {
    QString week, month;
    const QMap<QString, QByteArray> old = {
        {"Week.dat", "old list"}, {"C1001.rnd", "old bars"}, {"C1002.rnd", "old bars 2"}, {"C9999.rnd", "stale"}};
    const QMap<QString, QByteArray> next = {{"Week.dat", "new list"}, {"C1001.rnd", "new bars"}, {"C1002.rnd", "new bars 2"}};

    void SetUp() override
    {
        EditionFixture::SetUp();
        week = path("WeekData");
        month = path("MonthData");
    }

    // The regular files of `folder` itself, by name.
    static QMap<QString, QByteArray> filesOf(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : FilesIn(folder))
            files[name] = ReadBytes(folder + "/" + name);
        return files;
    }
    // Makes `folder`'s files `files`, its other regular files removed (the
    // program's record of finished rewrites kept).
    static void setFiles(const QString &folder, const QMap<QString, QByteArray> &files)
    {
        for (const QString &name : FilesIn(folder))
            QFile::remove(folder + "/" + name);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            WriteBytes(folder + "/" + it.key(), it.value());
    }
    // A rewrite of `folder` to `files`: the bar files it does not stage go.
    static void rewrite(const QString &folder, const QMap<QString, QByteArray> &files)
    {
        StagedFolder staged(folder, {});
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            WriteBytes(staged.path() + "/" + it.key(), it.value());
        staged.commit(IsBarFile);
    }
    // What the start says: empty when all went well.
    static QString start(const ProgramState &at)
    {
        try {
            TidyStore(at);
            return {};
        } catch (const PlatformError &e) {
            return e.text();
        }
    }
    QString start() const { return start(state); }
    // What a command that writes the store is told: empty when it may write.
    QString writerSays() const
    {
        try {
            RequireStoreWritable(state);
            return {};
        } catch (const PlatformError &e) {
            return e.text();
        }
    }
    // What the start says, run in a child process that an alarm ends after
    // `seconds`: nullopt when the start had not ended by then.
    std::optional<QString> startWithin(unsigned seconds) const
    {
        const QString said = dir.filePath("said");
        QFile::remove(said);
        const int status = InKilledProcess([&] {
            ::alarm(seconds);
            const QByteArray text = start().toUtf8();
            QFile file(said);
            ::_exit(file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() ? 0 : 1);
        });
        if (status != 0)
            return std::nullopt;
        return QString::fromUtf8(ReadBytes(said));
    }
    // The staging folders (the program's or not) of a folder, by name.
    static QStringList stagingNamed(const QString &folder)
    {
        return QDir(folder).entryList({".tilm-new-*"}, QDir::AllEntries | QDir::Hidden);
    }
    static bool shell(const QString &command) { return ::system(command.toLocal8Bit().constData()) == 0; }
    // What `work` throws; empty when it throws nothing.
    static QString said(const std::function<void()> &work)
    {
        try {
            work();
            return {};
        } catch (const PlatformError &e) {
            return e.text();
        }
    }
    // The same, in a child process run as a user who is not root where the tests
    // run as root (root reads and writes whatever the rights say), the test's
    // folders then given to that user.
    QString saidAsAUser(const std::function<void()> &work) const
    {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0) {
            EXPECT_TRUE(shell(QStringLiteral("chown -R %1:%1 '%2'").arg(kNobody).arg(dir.path())));
        }
        const QString told = dir.filePath("said");
        QFile::remove(told);
        const int status = InKilledProcess([&] {
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(2);
            const QByteArray text = said(work).toUtf8();
            QFile file(told);
            ::_exit(file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() ? 0 : 1);
        });
        EXPECT_EQ(status, 0);
        return QString::fromUtf8(ReadBytes(told));
    }
};

// A content as a journal records it.
QByteArray ContentText(const QByteArray &bytes)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(bytes);
    file.close();
    return ContentOf(file.fileName()).value_or(FileContent{}).text();
}

const QString kStale = "次のフォルダーの書き換えは、データが今とは違う以前の状態だったときに作られたものなので、適用しませんでした。";
const QString kForeign = "次のフォルダーには書き換えの記録がありますが、このプログラムが作った完全なものと確かめられないため、"
                         "そのままにしました。\n";

// What the start says of the folders `roots` in the data folder `folder` that it
// cannot vouch for: them, and what to do about the data folder.
QString DamagedText(const QString &folder, const QStringList &roots)
{
    return roots.join('\n') + "\n" + folder + " のデータは、古いものと新しいものが混ざっているかもしれません。"
           + DamagedRewriteAdvice(QFileInfo(folder).fileName()) + "そのあと、上の隠しフォルダーは削除してかまいません。";
}
const QString kRestart = " の前回中断した書き換えを終えました。このプログラムが読み込んだデータは古くなったため、"
                         "この処理はしていません。プログラムを終了して起動し直してください。";

QString UnfinishedRefusal(const QString &folder)
{
    return folder + " の前回中断した書き換えを終えられないため、データを書き換える処理はしません。データは変更していません。\n";
}

}  // namespace

// A throw out of the work ends the forked child there, so that its copy of the
// test program runs no later case, and the parent reports it once, with its text.
TEST(KilledProcess, AThrowInTheChildEndsItAndIsReportedOnce)
{
    static int status = 0;
    EXPECT_NONFATAL_FAILURE(status = InKilledProcess([] { throw PlatformError(QStringLiteral("ディスクがありません")); }),
                            "ディスクがありません");
    EXPECT_EQ(status, kThrewInChild);
    EXPECT_NONFATAL_FAILURE(status = InKilledProcess([] { throw RunStopped{}; }), "RunStopped");
    EXPECT_EQ(InKilledProcess([] {}), 0);
}

// A kill before the journal leaves the old store, and the next start drops what
// was staged; a kill after it, at any of its renames and removals, is finished
// by the next start: the new store, whole.
TEST_F(StagingTest, AKilledRewriteIsUndoneBeforeItsJournalAndFinishedAfterIt)
{
    setFiles(week, old);
    const UsersThings users(week);
    const QMap<QString, QByteArray> before = snapshot();

    EXPECT_EQ(InKilledProcess([&] {
                  StagedFolder staged(week, {});
                  WriteBytes(staged.path() + "/C1001.rnd", "new bars");
                  ::_exit(0);
              }),
              0);
    ASSERT_EQ(StagingFoldersIn(week).size(), 1);
    EXPECT_EQ(start(), "");
    EXPECT_EQ(snapshot(), before);

    QMap<QString, QByteArray> done = next;
    done.insert("note.txt", "note");
    // Three renames and a removal, then the record of finished rewrites put in
    // place: a kill before it leaves the token unrecorded and the rewrite to the
    // next start, which records it.
    for (int changes = 0; changes < 5; ++changes) {
        SCOPED_TRACE(changes);
        ASSERT_TRUE(KilledAfterChanges(changes, [&] { rewrite(week, next); }));
        EXPECT_EQ(StagingFoldersIn(week).size(), 1);
        const QString token = QFileInfo(StagingFoldersIn(week).value(0)).fileName().mid(QString(".tilm-new-").size());
        EXPECT_EQ(start(), "");
        EXPECT_EQ(filesOf(week), done);
        EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
        EXPECT_TRUE(ReadBytes(week + "/" + kFinishedRecord).contains("\n" + token.toLatin1() + "\n"));
        users.expectKept();
        setFiles(week, old);
        WriteBytes(week + "/note.txt", "note");
    }

    // A copy of a staging folder under another name (a backup of the data folder) is not ours.
    StagedFolder kept(week, {});
    QDir().mkpath(week + "/copy");
    ASSERT_TRUE(shell(QStringLiteral("cp -a '%1' '%2/copy/'").arg(kept.root(), week)));
    QDir().rename(week + "/copy/" + QFileInfo(kept.root()).fileName(), week + "/.tilm-new-copy1");
    EXPECT_EQ(StagingFoldersIn(week), QStringList{kept.root()});
}

// What the next start cannot finish it names in Japanese, and it still does the
// rest; until then a new rewrite of that folder is refused before it changes
// anything, so no older file can land after a newer one. A folder named like a
// staging folder with a journal but not the program's mark is left alone and
// named at every start, as its data folder may be half rewritten.
TEST_F(StagingTest, TheStartNamesWhatItCouldNotFinishAndDoesTheRest)
{
    WriteBytes(week + "/C1001.rnd", "old bars");
    WriteBytes(month + "/C1001.rnd", "old bars");
    for (const QString &folder : {week, month})
        ASSERT_TRUE(KilledAfterChanges(0, [&] { rewrite(folder, {{"C1001.rnd", "new bars"}}); }));
    WriteBytes(path("Zaimu/Mei.dat.tmp-tilm-Ab12Cd"), "x");
    const QString theirs = month + "/.tilm-new-theirs";
    QDir().mkpath(theirs);
    WriteBytes(theirs + "/tilm-staging", "not the program's mark");
    WriteBytes(theirs + "/tilm-commit", "tilm commit 2\norder 1\nend\n");
    {
        // The weekly rename fails (a disk's I/O error) at this start.
        const StoreChangeProbe failing([&](const QString &changed) { return changed.startsWith(week + "/") ? EIO : 0; });
        const QString said = start();
        EXPECT_TRUE(said.startsWith("前回中断したデータの書き換えを終えられませんでした。")) << said.toStdString();
        EXPECT_TRUE(said.contains("\n" + FileErrnoText(week + "/C1001.rnd", EIO) + "\n")) << said.toStdString();
        EXPECT_TRUE(said.endsWith("\n\n" + kForeign + DamagedText(month, {theirs}))) << said.toStdString();
        EXPECT_EQ(ReadBytes(month + "/C1001.rnd"), "new bars");
        EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "old bars");
        EXPECT_FALSE(QFile::exists(path("Zaimu/Mei.dat.tmp-tilm-Ab12Cd")));
        try {
            StagedFolder later(week, {});
            ADD_FAILURE() << "a second rewrite staged";
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), UnfinishedRefusal(week) + FileErrnoText(week + "/C1001.rnd", EIO));
        }
        EXPECT_EQ(stagingNamed(week).size(), 1);
    }
    const QString said = start();
    EXPECT_EQ(said, kForeign + DamagedText(month, {theirs}));
    EXPECT_EQ(DamagedText(month, {theirs}),
              theirs + "\n" + month + " のデータは、古いものと新しいものが混ざっているかもしれません。"
                                     "Others の DaysToMonth で月足データを作り直してください。そのあと、上の隠しフォルダーは削除してかまいません。");
    EXPECT_EQ(ReadBytes(week + "/C1001.rnd"), "new bars");
    EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
    EXPECT_EQ(ReadBytes(theirs + "/tilm-commit"), "tilm commit 2\norder 1\nend\n");
}

// A journal that does not record, line by line, what it changes and what stood
// there (cut short, of another form, made up, naming a file outside its folder,
// its staged file not the one it records) is never acted on: nothing of the
// data folder or beside it changes, and the folder is left and named with what
// to do about the data folder.
TEST_F(StagingTest, AJournalThatDoesNotRecordWhatItChangesIsNeverActedOn)
{
    const QMap<QString, QByteArray> files = {{"C1001.rnd", "old bars"}, {"memo.txt", "the user's memo"}};
    WriteBytes(path("outside.rnd"), "outside");
    const QByteArray oldBars = ContentText("old bars");
    const QByteArray memo = ContentText("the user's memo");
    const QByteArray newBars = ContentText("new bars");
    const struct {
        const char *what;
        QByteArray journal;
    } cases[] = {
        {"cut short", "tilm commit 2\norder 1\nput " + oldBars + " " + newBars},
        {"of the earlier form", "tilm commit\norder 1\nremove memo.txt\nend\n"},
        {"a removal that records nothing", "tilm commit 2\norder 1\nremove memo.txt\nend\n"},
        {"a name outside the folder", "tilm commit 2\norder 1\nremove " + ContentText("outside") + " ../outside.rnd\nend\n"},
        {"larger than any journal the program writes", [&] {
             // Whole, but of more lines than a journal of the largest store holds.
             QByteArray journal = "tilm commit 2\norder 1\nput " + oldBars + " " + newBars + " C1001.rnd\n";
             for (int n = 0; journal.size() <= (16 << 20); ++n)
                 journal += "remove " + oldBars + " gone" + QByteArray::number(n) + ".rnd\n";
             return journal + "end\n";
         }()},
        {"a staged file that is not the one recorded",
         "tilm commit 2\norder 1\nput " + oldBars + " " + ContentText("other bars") + " C1001.rnd\nremove " + memo
             + " memo.txt\nend\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setFiles(week, files);
        ASSERT_EQ(InKilledProcess([&] {
                      StagedFolder staged(week, {});
                      WriteBytes(staged.path() + "/C1001.rnd", "new bars");
                      WriteBytes(staged.root() + "/tilm-commit", c.journal);
                      ::_exit(0);
                  }),
                  0);
        const QStringList roots = StagingFoldersIn(week);
        ASSERT_EQ(roots.size(), 1);
        const QString said = start();
        EXPECT_EQ(said, kForeign + DamagedText(week, roots));
        EXPECT_EQ(filesOf(week), files);
        EXPECT_EQ(ReadBytes(path("outside.rnd")), "outside");
        EXPECT_EQ(StagingFoldersIn(week), roots);
        // The way out the start names: the folder written anew, then the hidden
        // folder deleted, after which no start names it.
        EXPECT_NO_THROW(rewrite(week, {{"C1001.rnd", "rebuilt bars"}}));
        QDir(roots[0]).removeRecursively();
        EXPECT_EQ(start(), "");
    }
}

// A staging folder whose mark or journal is no plain file (a FIFO, whose open
// waits for a writer; a link to /dev/zero, which reads without end; a link to a
// mark outside the folder) is not acted on: the start names it at once and
// changes nothing. Each start runs in a child process that an alarm ends, so a
// start that would wait for ever fails the case instead of holding up the tests.
TEST_F(StagingTest, NoMarkOrJournalThatIsNoPlainFileHoldsUpTheStart)
{
    const QString outside = dir.filePath("outside-mark");
    const auto fifo = [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; };
    const struct {
        const char *what;
        QString name;
        std::function<bool(const QString &path)> make;
    } cases[] = {
        {"a FIFO journal", "tilm-commit", fifo},
        {"a FIFO mark", "tilm-staging", fifo},
        {"a journal linked to /dev/zero", "tilm-commit", [](const QString &path) { return QFile::link("/dev/zero", path); }},
        {"a mark linked to a mark outside", "tilm-staging", [&](const QString &path) { return QFile::link(outside, path); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setFiles(week, old);
        ASSERT_TRUE(KilledAfterChanges(0, [&] { rewrite(week, next); }));
        const QString root = StagingFoldersIn(week).value(0);
        ASSERT_FALSE(root.isEmpty());
        const QByteArray mark = ReadBytes(root + "/tilm-staging");
        WriteBytes(outside, mark);
        ASSERT_TRUE(QFile::remove(root + "/" + c.name));
        ASSERT_TRUE(c.make(root + "/" + c.name));

        const std::optional<QString> said = startWithin(kHangGuardMs / 1000);
        EXPECT_TRUE(said) << "the start did not end";
        EXPECT_EQ(said.value_or(""), kForeign + DamagedText(week, {root}));
        EXPECT_EQ(filesOf(week), old);
        EXPECT_EQ(ReadBytes(outside), mark);
        EXPECT_TRUE(LinkStat(root + "/" + c.name).has_value());
        QDir(root).removeRecursively();
    }
}

// An old staging folder that reaches a newer store is named and never applied:
// a backup taken while a rewrite was stopped after its journal, restored with
// "skip existing files" after newer data came in (only the hidden folder comes
// back), the hidden folder copied back alone, and one copied into another
// edition's data folder.
TEST_F(StagingTest, AnOldStagingFolderIsNamedAndNeverAppliedToANewerStore)
{
    setFiles(week, old);
    ASSERT_TRUE(KilledAfterChanges(1, [&] { rewrite(week, next); }));
    const QString backup = dir.filePath("backup");
    QDir().mkpath(backup);
    ASSERT_TRUE(shell(QStringLiteral("cp -a '%1' '%2/'").arg(state.folders.RootFolder, backup)));
    const QString hidden = StagingFoldersIn(backup + "/TilmII/WeekData").value(0);
    ASSERT_FALSE(hidden.isEmpty());
    EXPECT_EQ(start(), "");
    ASSERT_EQ(filesOf(week), next);
    // Newer data come in, as two days of input would write them.
    WriteBytes(week + "/Week.dat", "new list and two days");
    WriteBytes(week + "/C1001.rnd", "new bars and two days");
    const QMap<QString, QByteArray> newest = filesOf(week);

    // Another edition whose weekly store is not the one the rewrite was made against.
    const QString other = dir.filePath("VoskIV/WeekData");
    QDir().mkpath(other);
    setFiles(other, {{"Week.dat", "its own list"}, {"C1001.rnd", "its own bars"}, {"C9999.rnd", "its own"}});
    const QMap<QString, QByteArray> others = filesOf(other);
    ProgramState otherEdition = state;
    otherEdition.folders.EditionName = "VoskIV";
    otherEdition.folders.RootFolder = otherEdition.folders.DataRoot = dir.filePath("VoskIV");

    const struct {
        const char *what;
        QString command;
        const ProgramState &at;
        QString folder;
        const QMap<QString, QByteArray> &kept;
    } cases[] = {
        {"restored, skipping existing files", QStringLiteral("cp -rn '%1/TilmII/.' '%2/'").arg(backup, state.folders.RootFolder),
         state, week, newest},
        {"the hidden folder copied back", QStringLiteral("cp -a '%1' '%2/'").arg(hidden, week), state, week, newest},
        {"copied into another edition", QStringLiteral("cp -a '%1' '%2/'").arg(hidden, other), otherEdition, other, others},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(shell(c.command));
        const QString root = c.folder + "/" + QFileInfo(hidden).fileName();
        ASSERT_EQ(StagingFoldersIn(c.folder), QStringList{root});
        for (int again = 0; again < 2; ++again) {
            const QString said = start(c.at);
            EXPECT_TRUE(said.startsWith(kStale) && said.endsWith("\n" + root)) << said.toStdString();
        }
        QMap<QString, QByteArray> expected = c.kept;
        if (c.folder == week && expected.size() != filesOf(week).size())
            expected.insert("C9999.rnd", "stale");  // the restore brought back a file the rewrite had removed
        EXPECT_EQ(filesOf(c.folder), expected);
        EXPECT_EQ(StagingFoldersIn(c.folder), QStringList{root});
        // It keeps no later command from writing.
        EXPECT_NO_THROW(RequireStoreWritable(c.at));
        EXPECT_NO_THROW(StagedFolder(c.folder, {}));
        QDir(root).removeRecursively();
    }
}

// Of two journaled rewrites made against one state of the data folder, one is
// finished whole and the other is stale; a rewrite made against an earlier state
// never lands after one made against a later one, whatever the order of their
// names and the times of their journals.
TEST_F(StagingTest, OfTwoJournaledRewritesOnlyOneMadeAgainstThePresentDataLands)
{
    setFiles(week, old);
    const QString twin = dir.filePath("twin");
    ASSERT_TRUE(shell(QStringLiteral("cp -a '%1' '%2'").arg(state.folders.RootFolder, twin)));
    const QMap<QString, QByteArray> first = {{"Week.dat", "first list"}, {"C1001.rnd", "first bars"}};
    const QMap<QString, QByteArray> second = {{"Week.dat", "second list"}, {"C1002.rnd", "second bars"}};
    ASSERT_TRUE(KilledAfterChanges(0, [&] { rewrite(week, first); }));
    ASSERT_TRUE(KilledAfterChanges(0, [&] { rewrite(twin + "/WeekData", second); }));
    const QString copied = StagingFoldersIn(twin + "/WeekData").value(0);
    ASSERT_TRUE(shell(QStringLiteral("cp -a '%1' '%2/'").arg(copied, week)));
    ASSERT_EQ(StagingFoldersIn(week).size(), 2);

    const QString said = start();
    const QStringList left = StagingFoldersIn(week);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(said, kStale + "データはそのままです。このフォルダーは削除してかまいません。\n" + left[0]);
    const QMap<QString, QByteArray> landed = filesOf(week);
    EXPECT_TRUE(landed == first || landed == second) << landed.keys().join(' ').toStdString();

    // A rewrite of what landed, stopped after its journal; the stale folder's
    // journal made to look newer.
    const QMap<QString, QByteArray> later = {{"Week.dat", "later list"}, {"C1001.rnd", "later bars"}};
    ASSERT_TRUE(KilledAfterChanges(0, [&] { rewrite(week, later); }));
    const struct timespec future[2] = {{::time(nullptr) + 3600, 0}, {::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(left[0] + "/tilm-commit").constData(), future, 0), 0);
    EXPECT_EQ(start(), kStale + "データはそのままです。このフォルダーは削除してかまいません。\n" + left[0]);
    EXPECT_EQ(filesOf(week), later);
}

// A rewrite finished in a folder is never applied there again: its staging
// folder brought back (a backup restored with "skip existing files") is stale
// even where the data hold again what stood there before it, and goes without a
// word while they still hold all it put there, as a kill between its record and
// its folder's removal leaves it. The record keeps the last thousand rewrites.
TEST_F(StagingTest, AFinishedRewriteIsNeverAppliedAgain)
{
    const auto token = [](const QString &root) { return QFileInfo(root).fileName().mid(QString(".tilm-new-").size()).toLatin1(); };
    QByteArray earlier = "tilm finished rewrites 1\n";
    for (int n = 0; n < 1000; ++n)
        earlier += QByteArray::number(1000000000000000LL + n) + "\n";
    WriteBytes(week + "/" + kFinishedRecord, earlier + "end\n");
    setFiles(week, old);
    ASSERT_TRUE(KilledAfterChanges(0, [&] { rewrite(week, next); }));
    const QString root = StagingFoldersIn(week).value(0);
    const QString backup = dir.filePath("backup");
    ASSERT_TRUE(shell(QStringLiteral("cp -a '%1' '%2'").arg(root, backup)));
    EXPECT_EQ(start(), "");
    EXPECT_EQ(filesOf(week), next);
    const QList<QByteArray> record = ReadBytes(week + "/" + kFinishedRecord).split('\n');
    ASSERT_EQ(record.size(), 1003);  // the head, a thousand tokens, "end" and the last line end
    EXPECT_EQ(record[1], "1000000000000001");
    EXPECT_EQ(record[1000], token(root));

    const auto restore = [&] { ASSERT_TRUE(shell(QStringLiteral("cp -a '%1' '%2'").arg(backup, root))); };
    restore();
    EXPECT_EQ(start(), "");
    EXPECT_TRUE(stagingNamed(week).isEmpty());
    EXPECT_EQ(filesOf(week), next);

    setFiles(week, old);
    restore();
    for (int again = 0; again < 2; ++again)
        EXPECT_EQ(start(), kStale + "データはそのままです。このフォルダーは削除してかまいません。\n" + root);
    EXPECT_EQ(filesOf(week), old);

    // The record emptied (a user's ": >", a crash's leftover): the rewrites
    // finished here are unknown, so the one brought back is not applied, and the
    // start says what to do about the record and about that folder.
    const QString emptied = week + "/" + kFinishedRecord;
    WriteBytes(emptied, "");
    const QString unknown = emptied + " (このフォルダーで終えたデータの書き換えの記録) は中身が空です。"
                                     "この記録で確かめられないと、前に終えた書き換えをもう一度適用してしまうおそれがあるため、"
                                     "データを書き換える処理はしません。このファイルを別の名前に変えるか別のフォルダーへ移してから、"
                                     "もう一度実行してください (記録は新しく作ります)。\n"
                                     "このフォルダーには、前回中断した書き換えが残っています (下記)。記録を新しく作ると、"
                                     "データがその書き換えを作ったときのままなら、それを適用します。バックアップから戻したなどで、"
                                     "前に終えた書き換えのものなら、先にその隠しフォルダーを削除してください\n"
                                     + root;
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(start(), "前回中断したデータの書き換えを終えられませんでした。データを書き換える処理の前と次の起動のときに、"
                           "もう一度試みます。終えるまで、データを書き換える処理はしません。\n"
                               + unknown);
        EXPECT_EQ(writerSays(), UnfinishedRefusal(week) + unknown);
    }
    EXPECT_EQ(filesOf(week), old);
    EXPECT_EQ(ReadBytes(emptied), "");
    // The way out, as said: the folder from the backup deleted, the record put aside.
    ASSERT_TRUE(QDir(root).removeRecursively());
    ASSERT_TRUE(QFile::rename(emptied, week + "/finished-aside"));
    EXPECT_EQ(start(), "");
    EXPECT_EQ(writerSays(), "");
    EXPECT_EQ(filesOf(week).value("C1001.rnd"), "old bars");
    rewrite(week, next);
    EXPECT_TRUE(ReadBytes(emptied).startsWith("tilm finished rewrites 1\n"));
}

// A record of finished rewrites that cannot be read as the program's (empty, of
// another form, over its bound, a FIFO, a link, unreadable) or cannot take the
// rewrite's token (immutable) refuses the rewrite before its first change,
// whether it was so when the rewrite staged or became so before its commit; the
// refusal says what to do with the hidden file, and once that is done the
// rewrite goes through.
TEST_F(StagingTest, ARecordOfFinishedRewritesThatCannotBeUsedRefusesTheRewriteBeforeAnyChange)
{
    const QString record = week + "/" + kFinishedRecord;
    const QString aside = week + "/finished-aside";
    const QByteArray ours = "tilm finished rewrites 1\n0123456789abcdef\nend\n";
    const QString itIs = record + " (このフォルダーで終えたデータの書き換えの記録) ";
    const auto notOurs = [&](const QString &why) {
        return itIs + "は" + why + "。この記録で確かめられないと、前に終えた書き換えをもう一度適用してしまうおそれがあるため、"
                                   "データを書き換える処理はしません。このファイルを別の名前に変えるか別のフォルダーへ移してから、"
                                   "もう一度実行してください (記録は新しく作ります)";
    };
    const auto putAside = [&] { ASSERT_TRUE(QFile::rename(record, aside)); };
    const auto run = [](const QString &command) { return shell(command + " 2>/dev/null"); };
    const bool root = ::geteuid() == 0 && run(QStringLiteral("chattr +i '%1' && chattr -i '%1'").arg(week));
    const struct {
        const char *what;
        std::function<void()> make, wayOut;
        QString said;
        bool asAUser = false;  // root reads whatever the rights say
        bool needsRoot = false;
    } forms[] = {
        {"empty", [&] { WriteBytes(record, ""); }, putAside, notOurs("中身が空です")},
        {"not the program's", [&] { WriteBytes(record, "my own notes\n"); }, putAside,
         notOurs("このプログラムが書いた記録の形ではありません")},
        {"over its bound", [&] { WriteBytes(record, "tilm finished rewrites 1\n" + QByteArray(65 * 1024, 'a') + "\nend\n"); },
         putAside, notOurs("このプログラムの記録の大きさの上限 (64 KB) を超えています")},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0600), 0); }, putAside,
         notOurs("普通のファイルではありません (シンボリックリンク、フォルダー、FIFO など)")},
        {"a link to a record", [&] {
             WriteBytes(dir.filePath("elsewhere"), ours);
             ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), record));
         },
         putAside, notOurs("普通のファイルではありません (シンボリックリンク、フォルダー、FIFO など)")},
        {"unreadable", [&] {
             WriteBytes(record, ours);
             ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), 0), 0);
         },
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), 0644), 0); },
         itIs + "を読めません。この記録で確かめられないと、前に終えた書き換えをもう一度適用してしまうおそれがあるため、"
                "データを書き換える処理はしません。"
             + record + " を使う権限がありません。ファイルとフォルダーの所有者とアクセス権を確かめてください",
         true},
        {"immutable", [&] {
             WriteBytes(record, ours);
             ASSERT_TRUE(run(QStringLiteral("chattr +i '%1'").arg(record)));
         },
         [&] { ASSERT_TRUE(run(QStringLiteral("chattr -i '%1'").arg(record))); },
         itIs + "を書き換えられません。書き換えを終えたことを記録できないため、データを書き換える処理はしません。" + record
             + " には変更を禁じる属性 (immutable) が付いているため、書き換えられません。管理者の権限で chattr -i '" + record
             + "' を実行して属性を外してから、もう一度実行してください",
         false, true},
    };
    for (const auto &form : forms) {
        if (form.needsRoot && !root)
            continue;
        for (const bool atCommit : {false, true}) {
            SCOPED_TRACE(std::string(form.what) + (atCommit ? ", at the commit" : ", at the staging"));
            setFiles(week, old);
            const auto attempt = [&] {
                if (!atCommit)
                    form.make();
                StagedFolder staged(week, {});
                for (auto it = next.cbegin(); it != next.cend(); ++it)
                    WriteBytes(staged.path() + "/" + it.key(), it.value());
                if (atCommit)
                    form.make();
                staged.commit(IsBarFile);
            };
            EXPECT_EQ(form.asAUser ? saidAsAUser(attempt) : said(attempt), form.said + "。データは変更していません。");
            EXPECT_EQ(filesOf(week), old);
            EXPECT_EQ(stagingNamed(week), QStringList());
            EXPECT_TRUE(LinkStat(record).has_value());
            // The way out the refusal names, after which the rewrite goes through.
            form.wayOut();
            EXPECT_EQ(said([&] { rewrite(week, next); }), "");
            QFile::remove(aside);
            EXPECT_EQ(filesOf(week), next);
            QFile::remove(record);
        }
    }
    if (!root)
        GTEST_SKIP() << "an immutable record needs root on a file system with flags: that form not run";
}

// The record's preparation fails one way, by PlatformError: a record it cannot
// use throws the refusal the rewrite's start gives, writes nothing beside the
// record, and leaves nothing for a commit to put in place.
TEST(FinishedRecordUpdate, ARecordItCannotUseThrowsTheRefusalAndLeavesTheFolderAsItWas)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(".tilm-finished");
    WriteBytes(record, "my own notes\n");
    staging::FinishedRecordUpdate update;
    try {
        update.prepare(dir.path(), "0123456789abcdef");
        ADD_FAILURE() << "prepared on a record that is not the program's";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains("このプログラムが書いた記録の形ではありません")) << e.text().toStdString();
        EXPECT_EQ(e.text(), staging::FinishedRecordRefusal(dir.path()));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{".tilm-finished"});
    EXPECT_FALSE(update.commit().isEmpty());
    EXPECT_EQ(ReadBytes(record), "my own notes\n");
}

// The record checked, it is put in place only after the renames: when it can no
// longer take the token then (made immutable in between), the data are the new
// ones, whole, and the rewrite waits as one whose last step failed, saying so and
// what to do; once that is done the next writer records it and asks for a
// restart, as after every rewrite it finished.
TEST_F(StagingTest, ARecordThatCannotTakeTheTokenAfterTheRenamesLeavesTheNewDataWaiting)
{
    const QString record = week + "/" + kFinishedRecord;
    const auto run = [](const QString &command) { return shell(command + " 2>/dev/null"); };
    setFiles(week, old);
    WriteBytes(record, "tilm finished rewrites 1\nend\n");
    if (::geteuid() != 0 || !run(QStringLiteral("chattr +i '%1' && chattr -i '%1'").arg(record)))
        GTEST_SKIP() << "setting a file flag needs root on a file system with flags: not run";
    auto undo = qScopeGuard([&] { run(QStringLiteral("chattr -i '%1'").arg(record)); });
    QString token;
    {
        bool flagged = false;
        const StoreChangeProbe between([&](const QString &) {
            if (!std::exchange(flagged, true))
                run(QStringLiteral("chattr +i '%1'").arg(record));
            return 0;
        });
        token = QFileInfo(said([&] {
                              StagedFolder staged(week, {});
                              for (auto it = next.cbegin(); it != next.cend(); ++it)
                                  WriteBytes(staged.path() + "/" + it.key(), it.value());
                              const QString root = staged.root();
                              try {
                                  staged.commit(IsBarFile);
                              } catch (const PlatformError &e) {
                                  EXPECT_EQ(e.text(), week + " の書き換えが途中で止まりました。書き換える 4 個のファイルはすべて書き換え済みですが、"
                                                             "その後の処理 (下記) ができませんでした。その処理は、このデータに次に書き込む前か、"
                                                             "次の起動のときにやり直します。それまで、データを書き換える処理はしません。\n"
                                                             "書き換えを終えたことを "
                                                      + record + " に記録できません: " + record
                                                      + " には変更を禁じる属性 (immutable) が付いているため、変更できません。"
                                                        "管理者の権限で chattr -i '"
                                                      + record + "' を実行して属性を外してから、もう一度実行してください");
                              }
                              throw PlatformError(root);
                          }))
                    .fileName()
                    .mid(QString(".tilm-new-").size());
    }
    EXPECT_EQ(filesOf(week), next);
    EXPECT_EQ(StagingFoldersIn(week).size(), 1);
    const QString waiting = writerSays();
    EXPECT_TRUE(waiting.startsWith(UnfinishedRefusal(week)) && waiting.contains("chattr -i '" + record + "'")) << waiting.toStdString();
    undo.dismiss();
    ASSERT_TRUE(run(QStringLiteral("chattr -i '%1'").arg(record)));
    EXPECT_EQ(writerSays(), week + kRestart);
    EXPECT_EQ(ReadBytes(record), "tilm finished rewrites 1\n" + token.toLatin1() + "\nend\n");
    EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
    EXPECT_EQ(start(), "");
}

// The data folder's check says why the folder cannot be written: no right of
// this user (its owner and rights to check), a read-only mount (no matter of
// rights at all).
TEST_F(StagingTest, TheFolderCheckSaysWhyTheFolderCannotBeWritten)
{
    setFiles(week, old);
    const auto attempt = [&] { rewrite(week, next); };
    ASSERT_EQ(::chmod(QFile::encodeName(week).constData(), 0555), 0);
    EXPECT_EQ(saidAsAUser(attempt), week + " に書き込む権限がありません。このフォルダーの所有者とアクセス権を確かめてください。データは変更していません。");
    ASSERT_EQ(::chmod(QFile::encodeName(week).constData(), 0755), 0);
    EXPECT_EQ(filesOf(week), old);

    const auto run = [](const QString &command) { return shell(command + " >/dev/null 2>&1"); };
    if (::geteuid() != 0 || !run(QStringLiteral("mount --bind '%1' '%1'").arg(week)))
        GTEST_SKIP() << "a bind mount needs root: the read-only mount not tried";
    auto unmount = qScopeGuard([&] { run(QStringLiteral("umount '%1'").arg(week)); });
    ASSERT_TRUE(run(QStringLiteral("mount -o remount,ro,bind '%1'").arg(week)));
    EXPECT_EQ(said(attempt), FileErrnoText(week, EROFS) + "。データは変更していません。");
    EXPECT_EQ(filesOf(week), old);
}

// A full disk met while a rewrite stages its files or at its commit is said of
// the data folder the user knows, never of the hidden staging folder, with the
// word that the data are unchanged, which they are.
TEST_F(StagingTest, AFullDiskIsSaidOfTheDataFolderAndLeavesItUnchanged)
{
    const QString image = dir.filePath("disk.img");
    const auto run = [](const QString &command) { return shell(command + " >/dev/null 2>&1"); };
    if (::geteuid() != 0 || !run(QStringLiteral("truncate -s 8M '%1' && mkfs.ext4 -q '%1'").arg(image))
        || !run(QStringLiteral("mount -o loop '%1' '%2'").arg(image, week)))
        GTEST_SKIP() << "a disk image cannot be mounted here: not run";
    auto unmount = qScopeGuard([&] { run(QStringLiteral("umount '%1'").arg(week)); });
    // Filled in big blocks, then in small ones: the file system keeps what the
    // first pass leaves under a big block.
    const auto fill = [&] { run(QStringLiteral("(dd if=/dev/zero of='%1/filler' bs=64k; sync; dd if=/dev/zero of='%1/filler2' bs=1k)").arg(week)); };
    const QString full = week + " に新しいデータを書き込む途中で、ディスクに空きがなくなりました。データは変更していません。" + week
                         + " のあるディスクの不要なファイルを削除して空きを作ってから、もう一度実行してください";
    for (const bool atCommit : {false, true}) {
        SCOPED_TRACE(atCommit ? "at the commit" : "while the files are staged");
        setFiles(week, old);
        const QString text = said([&] {
            StagedFolder staged(week, {});
            if (!atCommit)
                fill();
            staged.write([&] { WriteFileAtomically(staged.path() + "/C1001.rnd", QByteArray(atCommit ? 100 : 1 << 20, 'n')); });
            if (atCommit)
                fill();
            staged.commit(IsBarFile);
        });
        // A writer's error has no sentence end, as every file error; the commit's ends it.
        EXPECT_EQ(text, full + (atCommit ? "。" : "")) << text.toStdString();
        ASSERT_TRUE(QFile::remove(week + "/filler") && QFile::remove(week + "/filler2"));
        EXPECT_EQ(filesOf(week), old);
        EXPECT_EQ(stagingNamed(week), QStringList());
    }
}

// After a commit stopped after its journal (a rename failed once: a disk's I/O
// error, a file held for an instant), no command writes the store until the
// rewrite is finished: every writer finishes it first or is refused with
// nothing changed; one that finishes it refuses to work from the lists read
// before, so the program is started again on the finished store.
TEST_F(StagingTest, AfterAStoppedCommitEveryWriterFinishesItFirstOrIsRefused)
{
    setFiles(week, old);
    {
        const FailingRename failing("C1002.rnd");
        try {
            rewrite(week, next);
            ADD_FAILURE() << "no failure reported";
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), week + " の書き換えが途中で止まりました。書き換える 4 個のファイルのうち 3 個 (Week.dat を含む) は"
                                       "書き換え済みで、1 個 (C1002.rnd) が残っています。残りは、このデータに次に書き込む前か、"
                                       "次の起動のときに書き換えます。それまで、データを書き換える処理はしません。\n"
                                + FileErrnoText(week + "/C1002.rnd", EIO));
        }
        const QMap<QString, QByteArray> stopped = filesOf(week);
        EXPECT_EQ(stopped.value("C1002.rnd"), "old bars 2");
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_EQ(writerSays(), UnfinishedRefusal(week) + FileErrnoText(week + "/C1002.rnd", EIO));
        EXPECT_THROW(StagedFolder(week, {}), PlatformError);
        EXPECT_EQ(filesOf(week), stopped);
    }
    // Finished by the next writer, which then asks for the program to be started again.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(writerSays(), week + kRestart);
    EXPECT_EQ(filesOf(week), next);
    EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
    EXPECT_EQ(start(), "");
}

// A sync that fails, of the staging folder after its journal or of the data
// folder after its renames, is a failed step as a failed rename is: the journal
// stays, the rewrite waits and the user is told; no writer goes on until it is
// finished and its changes are on the disk.
TEST_F(StagingTest, AFailedSyncLeavesTheRewritePendingAsAFailedRenameDoes)
{
    const struct {
        const char *what;
        bool ofTheJournal;  // else of the renames
        QString said;       // what the rewrite says it has done
    } cases[] = {
        {"the staging folder's, after the journal", true,
         "書き換える 4 個のファイル (C1001.rnd、C1002.rnd、Week.dat、C9999.rnd) は、まだ書き換えていません。"},
        {"the data folder's, after the renames", false,
         "書き換える 4 個のファイルはすべて書き換え済みですが、その後の処理 (下記) ができませんでした。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setFiles(week, old);
        const QMap<QString, QByteArray> &stopped = c.ofTheJournal ? old : next;
        {
            const FailingSync failing([&](const QString &folder) { return c.ofTheJournal ? folder.contains("/.tilm-new-") : folder == week; });
            try {
                rewrite(week, next);
                ADD_FAILURE() << "no failure reported";
            } catch (const PlatformError &e) {
                const QString synced = c.ofTheJournal ? StagingFoldersIn(week).value(0) : week;
                EXPECT_TRUE(e.text().startsWith(week + " の書き換えが途中で止まりました。" + c.said)) << e.text().toStdString();
                EXPECT_TRUE(e.text().endsWith("\n" + FileErrnoText(synced, EIO))) << e.text().toStdString();
            }
            EXPECT_EQ(filesOf(week), stopped);
            EXPECT_EQ(StagingFoldersIn(week).size(), 1);
            EXPECT_TRUE(writerSays().startsWith(UnfinishedRefusal(week))) << writerSays().toStdString();
            EXPECT_EQ(filesOf(week), stopped);
            EXPECT_EQ(StagingFoldersIn(week).size(), 1);
        }
        EXPECT_EQ(writerSays(), week + kRestart);
        EXPECT_EQ(filesOf(week), next);
        EXPECT_TRUE(StagingFoldersIn(week).isEmpty());
        EXPECT_EQ(start(), "");
    }
}

// A drive copied (a backup restored, the data moved to a new disk) or mounted
// again under another device number while a rewrite was staged: its next start
// finishes a rewrite killed after its journal and drops one killed before it,
// and leaves no staging folder behind.
TEST_F(StagingTest, ACopiedOrRemountedDriveFinishesItsKilledRewrite)
{
    setFiles(week, old);
    WriteBytes(month + "/C1001.rnd", "old month bars");
    const QString pristine = dir.filePath("pristine");
    ASSERT_TRUE(shell(QStringLiteral("cp -a '%1' '%2'").arg(state.folders.RootFolder, pristine)));

    // The weekly rewrite killed after its journal and its first rename, the
    // monthly one before its journal.
    const auto killRewrites = [&](const QString &edition) {
        ASSERT_TRUE(KilledAfterChanges(1, [&] { rewrite(edition + "/WeekData", next); }));
        InKilledProcess([&] {
            StagedFolder staged(edition + "/MonthData", {});
            WriteBytes(staged.path() + "/C1001.rnd", "new month bars");
            ::_exit(0);
        });
    };
    const auto startAndCheck = [&](const QString &edition) {
        ProgramState moved = state;
        moved.folders.RootFolder = moved.folders.DataRoot = edition;
        EXPECT_EQ(start(moved), "");
        EXPECT_EQ(filesOf(edition + "/WeekData"), next);
        EXPECT_EQ(ReadBytes(edition + "/MonthData/C1001.rnd"), "old month bars");
        for (const QString folder : {"/WeekData", "/MonthData"})
            EXPECT_EQ(stagingNamed(edition + folder), QStringList());
    };

    killRewrites(state.folders.RootFolder);
    const QString copy = dir.filePath("restored/TilmII");
    QDir().mkpath(dir.filePath("restored"));
    ASSERT_TRUE(shell(QStringLiteral("cp -a '%1' '%2'").arg(state.folders.RootFolder, copy)));
    startAndCheck(copy);
    startAndCheck(state.folders.RootFolder);

    // The same edition on a disk image, mounted again through another loop device.
    const QString image = dir.filePath("disk.img");
    const QString mnt = dir.filePath("mnt");
    QDir().mkpath(mnt);
    const auto run = [](const QString &command) { return shell(command + " >/dev/null 2>&1"); };
    const auto attach = [&](QString &device) {
        QProcess losetup;
        losetup.start("losetup", {"-f", "--show", image});
        device = losetup.waitForFinished(kHangGuardMs) && losetup.exitCode() == 0 ? QString::fromLocal8Bit(losetup.readAll()).trimmed()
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
    ASSERT_TRUE(shell(QStringLiteral("cp -a '%1' '%2/TilmII'").arg(pristine, mnt)));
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
// marked, or its mark cut short; emptied but not yet removed), and the writers'
// temporaries of the lock file a start killed while it replaced it, goes at the
// next start. The user's folders and files of such names stay, those of the
// lock file's name among them.
TEST_F(StagingTest, NoEmptyStagingFolderOrLockTemporarySurvivesAStart)
{
    QDir().mkpath(week + "/.tilm-new-0123456789abcdef");  // made, or emptied
    QDir().mkpath(week + "/.tilm-new-abcdefgh12345678");
    WriteBytes(week + "/.tilm-new-abcdefgh12345678/tilm-staging", "tilm staging folder 2\ntoken abcd");
    QDir().mkpath(week + "/.tilm-new-markbeingwritten0");  // its mark's temporary not yet renamed
    WriteBytes(week + "/.tilm-new-markbeingwritten0/tilm-staging.tmp-tilm-Ab12Cd", "tilm staging folder 2\ntok");
    QDir().mkpath(month + "/.tilm-new-zyxwvutsrq987654");  // its mark not yet written
    WriteBytes(month + "/.tilm-new-zyxwvutsrq987654/tilm-staging", "");
    const QByteArray lockText = "4242\n" + QCoreApplication::applicationName().toUtf8() + "\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    const QMap<QString, QByteArray> users = {
        {week + "/.tilm-new-mine/notes.txt", "notes"},
        {week + "/.tilm-new-marked/tilm-staging", "a file of the user's own"},
        {path("TilmII.lock.Backup"), "my notes on the lock"},
        {path("TilmII.lock.old"), "12\nTilmII\nhost\n"},
        {path("TilmII.lock.AbC123"), lockText},
        {path("TilmII.lock.XyZ789"), ""},
    };
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        QDir().mkpath(QFileInfo(it.key()).path());
        WriteBytes(it.key(), it.value());
    }
    WriteBytes(path("TilmII.lock.tmp-tilm-q1W2e3"), lockText.left(7));

    ASSERT_TRUE(TakeStoreLock(state));
    EXPECT_EQ(start(), "");
    EXPECT_EQ(stagingNamed(week), (QStringList{".tilm-new-marked", ".tilm-new-mine"}));
    EXPECT_EQ(stagingNamed(month), QStringList());
    EXPECT_FALSE(QFile::exists(path("TilmII.lock.tmp-tilm-q1W2e3")));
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
// next start; a file of any other name is the user's and stays, whenever it was
// made or last changed (a run that ended without giving up the lock, a chmod, a
// hard-link snapshot all change a file's status time). In the exchange folder
// only the main program's own go, in whatever case the file is spelt there.
TEST_F(EditionFixture, TheNextStartRemovesTheWritersTemporaryFilesAndNoUsersFile)
{
    const QStringList users = {"DaysData/A1001.rnd", "DaysData/C1301.rnd.tmpAbC123", "DaysData/notes.tmp",
                               "Zaimu/Mei.dat.tmp202403", "Zaimu/.tmpABCDEF", "DaysData/A1001.rnd.tmp-tilm-AB",
                               "DaysData/Days.dat.tmpXy12Zw", "MonthData/C1001.rnd.tmp000000"};
    const QStringList left = {"DaysData/A1001.rnd.tmp-tilm-Ab12Cd", "Zaimu/Mei.dat.tmp-tilm-zzzzzz",
                              "WeekData/C1001.rnd.tmp-tilm-QwErTy", "Zaimu/PWTilmII.txt.tmp-tilm-123abc"};
    // A run that ended without giving up the lock, after which the user's files
    // were made, changed in mode and linked into a snapshot.
    WriteBytes(StoreLockPath(state), "999999\nTilmII\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    for (const QString &name : users + left)
        WriteBytes(path(name), "x");
    QDir().mkpath(dir.filePath("snapshot"));
    for (const QString &name : users) {
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), 0600), 0);
        ASSERT_EQ(::link(QFile::encodeName(path(name)).constData(),
                         QFile::encodeName(dir.filePath("snapshot/" + QFileInfo(name).fileName())).constData()),
                  0);
    }
    const QString korsel = state.folders.KorselFolder + "/";
    // KorselV24 may be writing the day quote file; the sheet is not the program's.
    const QStringList korselKept = {"afdata.dat.tmpAbC123", "afdata240305.dat.tmp-tilm-Ab12Cd",
                                    "Stocks.csv.tmp-tilm-Ab12Cd"};
    const QStringList korselLeft = {"Asort.tmp-tilm-Xy12Zw", "allist.dat.tmp-tilm-Ab12Cd"};
    for (const QString &name : korselKept + korselLeft)
        WriteBytes(korsel + name, "x");

    ASSERT_TRUE(TakeStoreLock(state));
    TidyStore(state);
    for (const QString &name : left)
        EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
    for (const QString &name : users)
        EXPECT_TRUE(QFileInfo::exists(path(name))) << name.toStdString();
    EXPECT_EQ(QDir(korsel).entryList(QDir::Files), korselKept);
}

// A start while another program writes one of the main program's files in the
// exchange folder (KorselV24 its master list or marker, another edition's
// program its input) leaves that writer's temporary, which it holds under its
// lock: the writer then puts its file in place, never told that it is missing.
TEST_F(EditionFixture, TheStartLeavesATemporaryAWriterIsWritingInTheExchangeFolder)
{
    std::vector<std::unique_ptr<AtomicFile>> writers;
    for (const QString &name : exchange::MainProgramFiles) {
        writers.push_back(std::make_unique<AtomicFile>(ResolvePath(state.folders.KorselFolder, name)));
        writers.back()->write(name.toUtf8());
    }
    ASSERT_TRUE(TakeStoreLock(state));
    TidyStore(state);
    for (const std::unique_ptr<AtomicFile> &writer : writers) {
        SCOPED_TRACE(writer->path().toStdString());
        EXPECT_NO_THROW(writer->commit());
        EXPECT_EQ(ReadBytes(writer->path()), QFileInfo(writer->path()).fileName().toUtf8());
    }
}

namespace {

// From here on every open of a file that is not a folder in this process is
// answered `error`, as the kernel answers a process with no handle left
// (EMFILE), while a folder still opens and lists. For a forked child: nothing
// takes it back. False where the kernel refuses the filter.
bool RefuseFileOpens(int error)
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_DIRECTORY, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (uint32_t(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

// A start's tidy at its own handle limit, which cannot open a temporary to
// lock it, leaves it: only one it holds is known to be no one's. KorselV24's
// master list and marker, written meanwhile, are put in place, and a killed
// writer's temporary goes at the next start that has its handles.
TEST_F(EditionFixture, ATidyThatCannotOpenATemporaryLeavesIt)
{
    std::vector<std::unique_ptr<AtomicFile>> writers;
    for (const QString &name : {exchange::Allist, exchange::DComplete}) {
        writers.push_back(std::make_unique<AtomicFile>(ResolvePath(state.folders.KorselFolder, name)));
        writers.back()->write(name.toUtf8());
    }
    const QString killed = path(QStringLiteral("Zaimu/Mei.dat.tmp-tilm-Ab12Cd"));
    WriteBytes(killed, "x");
    const int ended = InKilledProcess([&] {
        if (!RefuseFileOpens(EMFILE))
            ::_exit(3);
        try {
            TidyStore(state);
        } catch (const PlatformError &) {
            // What else it could not finish is said; the temporaries are what is looked at.
        }
    });
    ASSERT_EQ(ended, 0) << "the tidy did not run at its handle limit";
    for (const std::unique_ptr<AtomicFile> &writer : writers) {
        SCOPED_TRACE(writer->path().toStdString());
        EXPECT_NO_THROW(writer->commit());
        EXPECT_EQ(ReadBytes(writer->path()), QFileInfo(writer->path()).fileName().toUtf8());
    }
    EXPECT_TRUE(QFileInfo::exists(killed));
    TidyStore(state);
    EXPECT_FALSE(QFileInfo::exists(killed));
}
