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
#include <QSaveFile>
#include <QSysInfo>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <memory>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tilm {

namespace {

// A lock this process holds: an OS lock (flock) on an open descriptor of the
// edition folder, which no other process can take while this one lives, however
// the lock file fares; and the lock file that names this process to others.
struct HeldLock {
    int folder = -1;
    int file = -1;  // kept open, so the lock file's inode is not given to another file
    QByteArray path;  // the lock file, encoded once, so the release at exit calls no Qt
    dev_t device = 0;
    ino_t inode = 0;
};

// What this process holds and what it was refused, by lock file.
struct LockRegistry {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<HeldLock>> held;
    QHash<QString, QString> refused;  // the message of the refusal
    bool releaseHooked = false;
};

// Never destroyed: the locks are released by ReleaseStoreLocks while the
// application lives, never by static destruction, when Qt's own statics (its
// logging among them) may already be gone.
LockRegistry &Registry()
{
    static LockRegistry *registry = new LockRegistry;
    return *registry;
}

// Removes a held lock's file when it is still the one this process made (one
// removed or replaced behind its back is left alone, quietly), then gives up the
// folder's lock. Uses no Qt, so it is safe at exit.
void Release(HeldLock &lock)
{
    struct stat now {};
    if (!lock.path.isEmpty() && ::stat(lock.path.constData(), &now) == 0 && now.st_dev == lock.device
        && now.st_ino == lock.inode)
        ::unlink(lock.path.constData());
    if (lock.file >= 0) {
        ::close(lock.file);
        lock.file = -1;
    }
    if (lock.folder >= 0) {
        ::close(lock.folder);  // closing the last descriptor gives up the flock
        lock.folder = -1;
    }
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

int OpenFolder(const QString &folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The process of this machine that holds the flock of the open folder `fd`, as
// the kernel lists it; 0 when none is found.
qint64 FlockHolder(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return 0;
    // /proc files state no size, so they are read line by line to their end.
    std::ifstream locks("/proc/locks");
    // "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF": pid, then major:minor:inode.
    const QByteArray device = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
                              + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':'
                              + QByteArray::number(quint64(st.st_ino));
    for (std::string line; std::getline(locks, line);) {
        const QList<QByteArray> fields = QByteArray::fromStdString(line).simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[5] == device)
            return fields[4].toLongLong();
    }
    return 0;
}

// The name of a running process of this machine, as the kernel keeps it.
QString ProcessName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

// Whether another process holds the flock of the edition folder; `fd` is an open
// descriptor of it that this process does not lock with.
bool FolderLockedElsewhere(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

// What the lock file says of its holder, when it says it in full.
struct LockInfo {
    qint64 pid = 0;
    QString host, program;
};

std::optional<LockInfo> ReadLockInfo(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QLockFile file(path);
    LockInfo info;
    if (!file.getLockInfo(&info.pid, &info.host, &info.program))
        return std::nullopt;
    return info;
}

bool OfAnotherMachine(const LockInfo &info)
{
    return !info.host.isEmpty() && info.host != QSysInfo::machineHostName();
}

// The refusal naming the program that holds the folder's flock: as its lock file
// names it when the file names that process, else as the kernel knows it (the
// file was removed or replaced behind its back).
QString HolderRefusal(const ProgramState &state, const QString &path, int fd)
{
    const qint64 pid = FlockHolder(fd);
    const std::optional<LockInfo> info = ReadLockInfo(path);
    if (info && (pid == 0 || info->pid == pid))
        return RefusalMessage(state, info->pid, info->host, info->program);
    return RefusalMessage(state, pid, QSysInfo::machineHostName(), pid ? ProcessName(pid) : QString());
}

// The lock file's text, as QLockFile writes it (so its readers name the holder).
QByteArray LockFileText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QCoreApplication::applicationName().toUtf8()
           + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// The message naming another running program that holds the edition; empty when
// none does.
QString HeldElsewhere(const ProgramState &state, const QString &path)
{
    const int fd = OpenFolder(state.folders.RootFolder);
    if (fd < 0)
        return {};
    QString refusal;
    if (FolderLockedElsewhere(fd)) {
        refusal = HolderRefusal(state, path, fd);
    } else if (const std::optional<LockInfo> info = ReadLockInfo(path); info && OfAnotherMachine(*info)) {
        // A holder on another machine sharing the folder may not reach our flock.
        refusal = RefusalMessage(state, info->pid, info->host, info->program);
    }
    ::close(fd);
    return refusal;
}

// The held lock of this process on the same edition folder (another edition name
// kept in it), whose flock a second descriptor of this process would be refused.
std::shared_ptr<HeldLock> HeldOnFolder(const LockRegistry &r, const QString &folder)
{
    struct stat want {};
    if (::stat(QFile::encodeName(folder).constData(), &want) != 0)
        return {};
    for (const std::shared_ptr<HeldLock> &lock : r.held) {
        struct stat have {};
        if (lock->folder >= 0 && ::fstat(lock->folder, &have) == 0 && have.st_dev == want.st_dev
            && have.st_ino == want.st_ino)
            return lock;
    }
    return {};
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
    const auto refuse = [&](const QString &refusal) {
        r.refused.insert(path, refusal);
        if (state.host)
            state.host->message(refusal);
        return false;
    };
    auto lock = std::make_shared<HeldLock>();
    if (const std::shared_ptr<HeldLock> same = HeldOnFolder(r, state.folders.RootFolder)) {
        lock->folder = ::dup(same->folder);  // one flock, shared by the descriptors
    } else {
        lock->folder = OpenFolder(state.folders.RootFolder);
        if (lock->folder < 0)
            return refuse(QStringLiteral("%1 を開けないため、このプログラムはデータを読むだけで、書き込みはしません。")
                              .arg(QDir::toNativeSeparators(state.folders.RootFolder)));
        if (::flock(lock->folder, LOCK_EX | LOCK_NB) != 0) {
            const QString refusal = errno == EWOULDBLOCK
                                        ? HolderRefusal(state, path, lock->folder)
                                        : QStringLiteral("%1 を排他的に開けないため、このプログラムはデータを読むだけで、書き込みはしません。")
                                              .arg(QDir::toNativeSeparators(state.folders.RootFolder));
            ::close(lock->folder);
            return refuse(refusal);
        }
    }
    // The flock is ours, so a lock file of this machine was left by a program that
    // has ended; one of another machine may be a holder that cannot see our flock.
    if (const std::optional<LockInfo> info = ReadLockInfo(path); info && OfAnotherMachine(*info)) {
        ::close(lock->folder);
        return refuse(RefusalMessage(state, info->pid, info->host, info->program));
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(LockFileText()) < 0 || !file.commit()) {
        ::close(lock->folder);
        return refuse(QStringLiteral("%1 を作れないため、このプログラムはデータを読むだけで、書き込みはしません。")
                          .arg(QDir::toNativeSeparators(path)));
    }
    lock->path = QFile::encodeName(path);
    lock->file = ::open(lock->path.constData(), O_RDONLY | O_CLOEXEC);
    if (struct stat made {}; lock->file >= 0 && ::fstat(lock->file, &made) == 0) {
        lock->device = made.st_dev;
        lock->inode = made.st_ino;
    }
    r.held.insert(path, std::move(lock));
    HookRelease(r);
    return true;
}

void ReleaseStoreLocks()
{
    LockRegistry &r = Registry();
    std::lock_guard guard(r.mutex);
    for (auto it = r.held.cbegin(); it != r.held.cend(); ++it)
        Release(*it.value());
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
        // Holding the edition folder's flock (under this or another edition name
        // kept in it), this process shuts every other out.
        if (r.held.contains(path) || HeldOnFolder(r, state.folders.RootFolder))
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
