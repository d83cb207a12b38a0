#include "core/store_lock.h"

#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tilm {

namespace {

// A lock this process holds, with the identity of its file when it was taken.
struct HeldLock {
    std::unique_ptr<QLockFile> file;
    QByteArray path;  // encoded once, so the release at exit calls no Qt
    dev_t device = 0;
    ino_t inode = 0;
};

// What this process holds and what it was refused, by lock file.
struct LockRegistry {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<HeldLock>> held;
    QHash<QString, QString> refused;  // the message of the refusal
    bool releaseHooked = false;
    // Released locks keep their open handle to the end of the process: closing it
    // through QLockFile would also have it remove the file, and complain through
    // Qt's logging when the file is already gone.
    std::vector<std::shared_ptr<HeldLock>> released;
};

// Never destroyed: the locks are released by ReleaseStoreLocks while the
// application lives, never by static destruction, when Qt's own statics (its
// logging among them) may already be gone.
LockRegistry &Registry()
{
    static LockRegistry *registry = new LockRegistry;
    return *registry;
}

// Removes a held lock's file when it is still the one this process made; a file
// removed or replaced behind its back (a drive unmounted, a folder removed, a
// newer holder) is left alone, quietly. Uses no Qt, so it is safe at exit.
void Release(const HeldLock &lock)
{
    struct stat now {};
    if (::stat(lock.path.constData(), &now) == 0 && now.st_dev == lock.device && now.st_ino == lock.inode)
        ::unlink(lock.path.constData());
}

void ReleaseAtExit()
{
    ReleaseStoreLocks();
}

// The locks go when the application object goes (its post routines run in its
// destructor, while Qt still works); a process without one (a tool, a test)
// releases them at exit.
void HookRelease(LockRegistry &r)
{
    if (r.releaseHooked)
        return;
    r.releaseHooked = true;
    if (QCoreApplication::instance())
        qAddPostRoutine(ReleaseAtExit);
    else
        std::atexit(ReleaseAtExit);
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
    auto file = std::make_unique<QLockFile>(path);
    // Held for the whole run: only a holder that no longer runs makes it stale,
    // never its age.
    file->setStaleLockTime(0);
    if (file->tryLock(100)) {
        auto lock = std::make_shared<HeldLock>();
        lock->file = std::move(file);
        lock->path = QFile::encodeName(path);
        if (struct stat made {}; ::stat(lock->path.constData(), &made) == 0) {
            lock->device = made.st_dev;
            lock->inode = made.st_ino;
        }
        r.held.insert(path, std::move(lock));
        HookRelease(r);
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

void ReleaseStoreLocks()
{
    LockRegistry &r = Registry();
    std::lock_guard guard(r.mutex);
    for (auto it = r.held.cbegin(); it != r.held.cend(); ++it) {
        Release(*it.value());
        r.released.push_back(it.value());
    }
    r.held.clear();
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
