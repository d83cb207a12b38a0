#include "core/store_lock.h"

#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace tilm {

QString StoreLockPath(const ProgramState &state)
{
    return QDir(state.folders.RootFolder).filePath(state.folders.EditionName + QStringLiteral(".lock"));
}

bool TakeStoreLock(ProgramState &state)
{
    state.storeLock = {};
    if (state.folders.RootFolder.isEmpty() || !QFileInfo(state.folders.RootFolder).isDir())
        return true;
    auto file = std::make_shared<QLockFile>(StoreLockPath(state));
    // Held for the whole run: only a holder that no longer runs makes it stale,
    // never its age.
    file->setStaleLockTime(0);
    if (file->tryLock(100)) {
        state.storeLock.file = std::move(file);
        return true;
    }
    qint64 pid = 0;
    QString host, program;
    QString holder;
    if (file->error() == QLockFile::LockFailedError && file->getLockInfo(&pid, &host, &program))
        holder = QStringLiteral("別のプログラム %1 (プロセス番号 %2、%3)")
                     .arg(program.isEmpty() ? QStringLiteral("(名前なし)") : program)
                     .arg(pid)
                     .arg(host);
    else
        holder = QStringLiteral("別のプログラム (ロックファイル %1 を作れません)").arg(QDir::toNativeSeparators(file->fileName()));
    state.storeLock.refusal = QStringLiteral("%1 のデータは %2 が使用中です。このプログラムはデータを読むだけで、書き込みはしません。")
                                  .arg(QDir::toNativeSeparators(state.folders.RootFolder), holder);
    if (state.host)
        state.host->message(state.storeLock.refusal);
    return false;
}

bool StoreWritable(const ProgramState &state)
{
    return state.storeLock.refusal.isEmpty();
}

void RequireStoreWritable(const ProgramState &state)
{
    if (!StoreWritable(state))
        throw PlatformError(state.storeLock.refusal);
}

}  // namespace tilm
