#include "core/store_lock.h"

#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <memory>
#include <mutex>
#include <signal.h>

namespace tilm {

namespace {

// What this process holds and what it was refused, by lock file.
struct LockRegistry {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<QLockFile>> held;
    QHash<QString, QString> refused;  // the message of the refusal
};

LockRegistry &Registry()
{
    static LockRegistry registry;
    return registry;
}

QString RefusalMessage(const ProgramState &state, qint64 pid, const QString &host, const QString &program)
{
    const QString holder = QStringLiteral("別のプログラム %1 (プロセス番号 %2、%3)")
                               .arg(program.isEmpty() ? QStringLiteral("(名前なし)") : program)
                               .arg(pid)
                               .arg(host);
    return QStringLiteral("%1 のデータは %2 が使用中です。このプログラムはデータを読むだけで、書き込みはしません。")
        .arg(QDir::toNativeSeparators(state.folders.RootFolder), holder);
}

// The message naming another running program that holds the lock file; empty
// when none does (no file, our own, or one whose program has ended).
QString HeldElsewhere(const ProgramState &state, const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    const QLockFile file(path);
    qint64 pid = 0;
    QString host, program;
    if (!file.getLockInfo(&pid, &host, &program) || pid == QCoreApplication::applicationPid())
        return {};
    if ((host.isEmpty() || host == QSysInfo::machineHostName()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return {};
    return RefusalMessage(state, pid, host, program);
}

}  // namespace

QString StoreLockPath(const ProgramState &state)
{
    return QDir(state.folders.RootFolder).filePath(state.folders.EditionName + QStringLiteral(".lock"));
}

bool TakeStoreLock(const ProgramState &state)
{
    if (state.folders.RootFolder.isEmpty() || !QFileInfo(state.folders.RootFolder).isDir())
        return true;
    const QString path = StoreLockPath(state);
    LockRegistry &r = Registry();
    std::lock_guard guard(r.mutex);
    if (r.held.contains(path))
        return true;
    if (r.refused.contains(path))
        return false;
    auto file = std::make_shared<QLockFile>(path);
    // Held for the whole run: only a holder that no longer runs makes it stale,
    // never its age.
    file->setStaleLockTime(0);
    if (file->tryLock(100)) {
        r.held.insert(path, std::move(file));
        return true;
    }
    qint64 pid = 0;
    QString host, program;
    const QString refusal = file->error() == QLockFile::LockFailedError && file->getLockInfo(&pid, &host, &program)
                                ? RefusalMessage(state, pid, host, program)
                                : QStringLiteral("%1 を作れないため、このプログラムはデータを読むだけで、書き込みはしません。")
                                      .arg(QDir::toNativeSeparators(path));
    r.refused.insert(path, refusal);
    if (state.host)
        state.host->message(refusal);
    return false;
}

namespace {

// The message that refuses a write to the state's edition; empty when this
// process may write there.
QString StoreRefusal(const ProgramState &state)
{
    if (state.folders.RootFolder.isEmpty())
        return {};
    const QString path = StoreLockPath(state);
    {
        LockRegistry &r = Registry();
        std::lock_guard guard(r.mutex);
        if (r.held.contains(path))
            return {};
        if (const QString refusal = r.refused.value(path); !refusal.isEmpty())
            return refusal;
    }
    return HeldElsewhere(state, path);
}

}  // namespace

bool StoreWritable(const ProgramState &state)
{
    return StoreRefusal(state).isEmpty();
}

void RequireStoreWritable(const ProgramState &state)
{
    if (const QString refusal = StoreRefusal(state); !refusal.isEmpty())
        throw PlatformError(refusal);
}

}  // namespace tilm
