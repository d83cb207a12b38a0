// The edition lock is given up while the program still runs normally: its file
// goes when the program ends, and a file removed behind the program's back (a
// drive unmounted, a folder removed) ends it quietly, with or without an
// application object.
#include "core/store_lock.h"

#include "core/tests/test_edition.h"

#include <QProcess>
#include <QSysInfo>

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
        ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
        ASSERT_EQ(holder.readLine().trimmed(), "held");
        const QString lock = StoreLockPath(state);
        ASSERT_TRUE(QFile::exists(lock));
        if (c.removeFirst) {
            ASSERT_TRUE(QFile::remove(lock));
        }

        holder.closeWriteChannel();
        ASSERT_TRUE(holder.waitForFinished(20000));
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
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
    const QString lock = StoreLockPath(state);
    ASSERT_TRUE(QFile::remove(lock));
    WriteBytes(lock, "another holder");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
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
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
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
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.exitCode(), 0);
    // Gone, the holder leaves the edition free again.
    ProgramState next;
    next.host = &host;
    next.folders.RootFolder = state.folders.RootFolder;
    next.folders.EditionName = "Next";
    EXPECT_TRUE(StoreWritable(next));
    EXPECT_TRUE(TakeStoreLock(next));
}
