// A data folder of another edition that a command writes into: held for the
// command, refused while another program holds that edition, and its rewrites
// that stopped after their journal finished before the command writes.
#include "core/held_data_folder.h"

#include "core/staging_roots.h"
#include "core/store_folders.h"
#include "core/tests/lock_holder.h"
#include "core/tests/store_faults.h"
#include "core/tests/test_edition.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QDir>

using namespace tilm;
using namespace tilm::testing;

namespace {

// The edition "Vosk" beside this one, whose daily folder holds a rewrite killed
// after its journal: "old" is still in place of A1001.rnd, "new" waits.
struct OtherEdition : EditionFixture {
    QString edition, daily;

    void SetUp() override
    {
        EditionFixture::SetUp();
        edition = dir.filePath("Vosk");
        daily = edition + "/DaysData";
        QDir().mkpath(daily);
        WriteBytes(daily + "/A1001.rnd", "old");
        ASSERT_TRUE(KilledAfterChanges(0, [&] {
            StagedFolder staged(daily, {});
            WriteBytes(staged.path() + "/A1001.rnd", "new");
            staged.commit();
        }));
    }
    QString lockFile() const { return edition + "/Vosk.lock"; }
};

}  // namespace

// While another program holds the edition, the command is refused by the
// holder's name before anything changes; once it is free, the folder's rewrite
// is finished first and the lock file names this process until the command ends.
TEST_F(OtherEdition, ItIsRefusedWhileHeldElsewhereAndItsRewriteIsFinishedFirst)
{
    {
        LockHolder holder(edition, "Vosk");
        ASSERT_TRUE(holder.held());
        try {
            HeldDataFolder held(daily);
            ADD_FAILURE() << "held while another program holds it";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().startsWith(edition + " のデータは 別のプログラム TilmII (プロセス番号 " + QString::number(holder.pid())))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().endsWith("が使用中です (ロックファイル " + lockFile() + ")。そこへは書き込みません。データは変更していません。"))
                << e.text().toStdString();
        }
        EXPECT_EQ(ReadBytes(daily + "/A1001.rnd"), "old");
        EXPECT_EQ(StagingFoldersIn(daily).size(), 1);
    }
    {
        HeldDataFolder held(daily);
        EXPECT_EQ(ReadBytes(daily + "/A1001.rnd"), "new");
        EXPECT_TRUE(StagingFoldersIn(daily).isEmpty());
        EXPECT_TRUE(ReadBytes(lockFile()).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
    }
    EXPECT_FALSE(QFile::exists(lockFile()));
}

// A rewrite that cannot be finished refuses the command with nothing changed and
// the edition given up again; an edition this process holds for its run is
// used as it is, and stays held.
TEST_F(OtherEdition, AnUnfinishedRewriteRefusesAndAnEditionHeldForTheRunStaysHeld)
{
    {
        const FailingRename failing("A1001.rnd");
        try {
            HeldDataFolder held(daily);
            ADD_FAILURE() << "held over an unfinished rewrite";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().startsWith(daily + " の前回中断した書き換えを終えられないため、データを書き換える処理はしません。"
                                                    "データは変更していません。\n"))
                << e.text().toStdString();
        }
        EXPECT_EQ(ReadBytes(daily + "/A1001.rnd"), "old");
        EXPECT_FALSE(QFile::exists(lockFile()));
    }
    ProgramState vosk = state;
    vosk.folders.EditionName = "Vosk";
    vosk.folders.RootFolder = vosk.folders.DataRoot = edition;
    ASSERT_TRUE(TakeStoreLock(vosk));
    {
        HeldDataFolder held(daily);
        EXPECT_EQ(ReadBytes(daily + "/A1001.rnd"), "new");
    }
    EXPECT_TRUE(QFile::exists(lockFile()));
    ReleaseStoreLocks();
}
