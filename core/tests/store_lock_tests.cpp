// The edition lock is given up while the program still runs normally: its file
// goes when the program ends, and a file removed behind the program's back (a
// drive unmounted, a folder removed) ends it quietly, with or without an
// application object.
#include "core/store_lock.h"

#include "core/tests/test_edition.h"
#include "platform/tests/hang_guard.h"

#include <QProcess>
#include <QSysInfo>

#include <atomic>
#include <thread>

#include "platform/errors.h"

using namespace tilm;
using namespace tilm::testing;

TEST_F(EditionFixture, TheLockIsReleasedAtTheEndEvenWhenItsFileWasRemoved)
{
    struct Case {
        bool app;
        bool removeFirst;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(::testing::Message() << "application object " << c.app << ", file removed " << c.removeFirst);
        QProcess holder;
        QStringList arguments{state.folders.RootFolder, state.folders.EditionName};
        if (c.app)
            arguments << QStringLiteral("app");
        holder.start(QStringLiteral(TILM_LOCK_HOLDER), arguments);
        ASSERT_TRUE(holder.waitForReadyRead(kHangGuardMs)) << holder.readAllStandardError().toStdString();
        ASSERT_EQ(holder.readLine().trimmed(), "held");
        const QString lock = StoreLockPath(state);
        ASSERT_TRUE(QFile::exists(lock));
        if (c.removeFirst) {
            ASSERT_TRUE(QFile::remove(lock));
        }

        holder.closeWriteChannel();
        ASSERT_TRUE(holder.waitForFinished(kHangGuardMs));
        EXPECT_EQ(holder.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(holder.exitCode(), 0);
        EXPECT_EQ(holder.readAllStandardError().toStdString(), "");
        EXPECT_FALSE(QFile::exists(lock));
    }
}

// A file put in the removed one's place belongs to someone else and is kept.
TEST_F(EditionFixture, ALockFileReplacedBehindTheHolderIsLeftInPlace)
{
    QProcess holder;
    holder.start(QStringLiteral(TILM_LOCK_HOLDER), {state.folders.RootFolder, state.folders.EditionName, "app"});
    ASSERT_TRUE(holder.waitForReadyRead(kHangGuardMs)) << holder.readAllStandardError().toStdString();
    const QString lock = StoreLockPath(state);
    ASSERT_TRUE(QFile::remove(lock));
    WriteBytes(lock, "another holder");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(kHangGuardMs));
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_EQ(holder.readAllStandardError().toStdString(), "");
    EXPECT_EQ(ReadBytes(lock), "another holder");
}

// The lock file only names the holder: removed or replaced behind its back, it
// lets no second writer in, and the refusal still names the holder's process.
TEST_F(EditionFixture, ARemovedOrReplacedLockFileLetsNoSecondWriterIn)
{
    QProcess holder;
    holder.start(QStringLiteral(TILM_LOCK_HOLDER), {state.folders.RootFolder, state.folders.EditionName, "app"});
    ASSERT_TRUE(holder.waitForReadyRead(kHangGuardMs)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readLine().trimmed(), "held");
    const QString pid = QString::number(holder.processId());
    const QString lock = StoreLockPath(state);
    ASSERT_TRUE(QFile::remove(lock));

    // A second edition name in the same folder stands for a second program: the
    // refused edition stays refused for this process's run.
    const QStringList names{"Removed", "Replaced"};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        if (name == "Replaced")
            WriteBytes(lock, "999999\nanother\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        ProgramState second;
        second.host = &host;
        second.folders.RootFolder = state.folders.RootFolder;
        second.folders.EditionName = state.folders.EditionName;
        host.messages.clear();
        EXPECT_FALSE(StoreWritable(second));
        ProgramState other = second;
        other.folders.EditionName = name;
        EXPECT_FALSE(TakeStoreLock(other));
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_TRUE(host.messages[0].contains("(プロセス番号 " + pid + "、")) << host.messages[0].toStdString();
        EXPECT_THROW(RequireStoreWritable(other), PlatformError);
    }

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(kHangGuardMs));
    EXPECT_EQ(holder.exitCode(), 0);
    // Gone, the holder leaves the edition free again.
    ProgramState next;
    next.host = &host;
    next.folders.RootFolder = state.folders.RootFolder;
    next.folders.EditionName = "Next";
    EXPECT_TRUE(StoreWritable(next));
    EXPECT_TRUE(TakeStoreLock(next));
}

// A lock file naming this machine under a former name (or a machine that no
// longer uses the folder) keeps the edition read-only; the refusal names the lock
// file, its machine and its process, and says how to clear it. Cleared, it lets
// the next start hold the edition.
TEST_F(EditionFixture, ALockFileOfAFormerHostNameSaysHowToClearIt)
{
    const QString lock = StoreLockPath(state);
    WriteBytes(lock, "4242\nTilmII\nold-name-of-this-pc\n");
    EXPECT_FALSE(TakeStoreLock(state));
    ASSERT_EQ(host.messages.size(), 1);
    const QString refusal = host.messages[0];
    EXPECT_TRUE(refusal.startsWith(state.folders.RootFolder + " のデータは 別のプログラム TilmII (プロセス番号 4242、old-name-of-this-pc) "
                                   "が使用中です (ロックファイル " + lock + ")。"))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("old-name-of-this-pc はこのコンピューターの名前 (" + QSysInfo::machineHostName() + ") ではありません。"))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith("ロックファイル " + lock + " を削除し、起動し直してください。")) << refusal.toStdString();
    EXPECT_THROW(RequireStoreWritable(state), PlatformError);

    ASSERT_TRUE(QFile::remove(lock));
    QProcess next;
    next.start(QStringLiteral(TILM_LOCK_HOLDER), {state.folders.RootFolder, state.folders.EditionName});
    ASSERT_TRUE(next.waitForReadyRead(kHangGuardMs)) << next.readAllStandardError().toStdString();
    EXPECT_EQ(next.readLine().trimmed(), "held");
    next.closeWriteChannel();
    ASSERT_TRUE(next.waitForFinished(kHangGuardMs));
}

// The edition folder moved away and a copy put in its place while held: the
// holder no longer writes there (another program may hold the new folder now).
TEST_F(EditionFixture, AHolderWhoseEditionFolderWasReplacedWritesNoMore)
{
    ASSERT_TRUE(TakeStoreLock(state));
    EXPECT_TRUE(StoreWritable(state));
    const QString root = state.folders.RootFolder;
    ASSERT_TRUE(QDir().rename(root, root + ".moved"));
    ASSERT_EQ(::system(QStringLiteral("cp -a '%1.moved' '%1'").arg(root).toLocal8Bit().constData()), 0);
    try {
        RequireStoreWritable(state);
        ADD_FAILURE() << "the holder may still write";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), root + " は、このプログラムが使い始めた後に移動されたか、別のフォルダーに置き換えられました。"
                                   "このプログラムはそこに書き込みません。プログラムを終了して起動し直してください。");
    }
    QProcess second;
    second.start(QStringLiteral(TILM_LOCK_HOLDER), {root, state.folders.EditionName});
    ASSERT_TRUE(second.waitForReadyRead(kHangGuardMs)) << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.readLine().trimmed(), "held");
    second.closeWriteChannel();
    ASSERT_TRUE(second.waitForFinished(kHangGuardMs));
}

// A tool that only asks whether the edition is held never turns away a program
// that starts at that moment. Each start is waited for till it says whether it
// holds the edition: the probe's thread keeps a core busy, and a start beside it
// on a loaded machine takes its time.
TEST_F(EditionFixture, AProbeForAHolderNeverTurnsAStartAway)
{
    std::atomic<bool> stop{false};
    ProgramState tool;
    tool.folders.RootFolder = state.folders.RootFolder;
    tool.folders.EditionName = state.folders.EditionName;
    std::thread probe([&] {
        while (!stop.load())
            StoreWritable(tool);
    });
    for (int start = 0; start < 10; ++start) {
        QProcess holder;
        holder.start(QStringLiteral(TILM_LOCK_HOLDER), {state.folders.RootFolder, state.folders.EditionName});
        const bool held = holder.waitForReadyRead(kHangGuardMs) && holder.readLine().trimmed() == "held";
        EXPECT_TRUE(held) << "start " << start << " refused";
        holder.closeWriteChannel();
        holder.waitForFinished(kHangGuardMs);
    }
    stop = true;
    probe.join();
}
