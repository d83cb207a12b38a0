#include "core/store_lock.h"

#include "core/pending_rewrites.h"
#include "core/program_state.h"
#include "platform/atomic_file.h"
#include "platform/posix_files.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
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
    struct stat made {};  // the lock file as this process made it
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
    if (!lock.path.isEmpty() && lock.made.st_ino != 0 && ::stat(lock.path.constData(), &now) == 0
        && SameFile(now, lock.made))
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

// What the lock file says of its holder, or what the kernel says of a holder
// whose file is gone; what is not known is 0 or empty.
struct LockInfo {
    qint64 pid = 0;
    QString host, program;
};

bool OfAnotherMachine(const LockInfo &info)
{
    return !info.host.isEmpty() && info.host != QSysInfo::machineHostName();
}

// The holder as far as it is known: never a process 0 or a program without a name.
QString HolderText(const LockInfo &holder)
{
    QString text = QStringLiteral("別のプログラム");
    if (!holder.program.isEmpty())
        text += QLatin1Char(' ') + holder.program;
    QStringList known;
    if (holder.pid > 0)
        known.append(QStringLiteral("プロセス番号 %1").arg(holder.pid));
    if (!holder.host.isEmpty())
        known.append(holder.host);
    if (!known.isEmpty())
        text += QStringLiteral(" (%1)").arg(known.join(QStringLiteral("、")));
    return text;
}

// What a refusal of the program's own edition means for the user, and the one
// file such a program still writes there.
const QString kOnlyReads = QStringLiteral("このプログラムはデータを読むだけで、書き込みはしません。ただし、受け付けられなかった日々の入力は、"
                                          "後で入力できるようにこのフォルダーの %1 に控えます。")
                               .arg(kKeptInputName);

// The refusal of the edition in `folder`, whose lock file `path` names `holder`;
// `consequence` says what the program does not do for it.
QString RefusalMessage(const QString &folder, const QString &path, const LockInfo &holder,
                       const QString &consequence = kOnlyReads)
{
    const QString file = QDir::toNativeSeparators(path);
    QString text = QStringLiteral("%1 のデータは %2 が使用中です (ロックファイル %3)。")
                       .arg(QDir::toNativeSeparators(folder), HolderText(holder), file)
                   + consequence;
    // Whether a holder on another machine still runs cannot be asked from here:
    // only the user knows whether that name is this machine's former one, or a
    // machine that no longer uses the folder.
    if (OfAnotherMachine(holder))
        text += QStringLiteral("\n%1 はこのコンピューターの名前 (%2) ではありません。%1 がこのコンピューターの以前の名前である場合、"
                               "または %1 のコンピューターがこのフォルダーをもう使っていない場合は、このフォルダーを使うプログラムを"
                               "すべて終了してからロックファイル %3 を削除し、起動し直してください。")
                    .arg(holder.host, QSysInfo::machineHostName(), file);
    return text;
}

int OpenFolder(const QString &folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The keys under which the kernel lists the locks of the open file `fd`
// ("major:minor:inode", the device numbers in hexadecimal): with the device of
// its file system as the mount table gives it (on btrfs it is not the one stat
// gives), and with stat's own.
std::vector<QByteArray> LockListKeys(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    const auto key = [&](quint64 maj, quint64 min) {
        return QByteArray::number(maj, 16).rightJustified(2, '0') + ':' + QByteArray::number(min, 16).rightJustified(2, '0')
               + ':' + QByteArray::number(quint64(st.st_ino));
    };
    std::vector<QByteArray> keys{key(major(st.st_dev), minor(st.st_dev))};
    // /proc files state no size, so they are read line by line to their end.
    QByteArray mount;
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    for (std::string line; std::getline(info, line);) {
        if (line.rfind("mnt_id:", 0) == 0)
            mount = QByteArray::fromStdString(line.substr(7)).trimmed();
    }
    if (mount.isEmpty())
        return keys;
    // "36 35 0:32 / /home rw ...": mount id, parent's id, major:minor in decimal.
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        const QList<QByteArray> fields = QByteArray::fromStdString(line).split(' ');
        if (fields.size() < 3 || fields[0] != mount)
            continue;
        const QList<QByteArray> numbers = fields[2].split(':');
        if (numbers.size() == 2) {
            const QByteArray mounted = key(numbers[0].toULongLong(), numbers[1].toULongLong());
            if (mounted != keys.front())
                keys.push_back(mounted);
        }
        break;
    }
    return keys;
}

// The processes that hold a flock of the open folder `fd` as the kernel lists
// them (one it cannot name here, of another pid namespace, as 0); nullopt where
// the list cannot be read.
std::optional<std::vector<qint64>> FlockHolders(int fd)
{
    std::ifstream locks("/proc/locks");
    if (!locks)
        return std::nullopt;
    const std::vector<QByteArray> keys = LockListKeys(fd);
    std::vector<qint64> holders;
    // "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF" (a waiter has "->" before FLOCK).
    for (std::string line; std::getline(locks, line);) {
        const QList<QByteArray> fields = QByteArray::fromStdString(line).simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && std::find(keys.begin(), keys.end(), fields[5]) != keys.end())
            holders.push_back(fields[4].toLongLong());
    }
    return holders;
}

// The name of a running process of this machine, as the kernel keeps it.
QString ProcessName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

// Whether another process holds the flock of the edition folder; `fd` is an open
// descriptor of it that this process does not lock with. The kernel's list is
// read rather than the lock taken for an instant, which would turn away a
// program starting at that instant; only where the list cannot be read is the
// lock tried.
bool FolderLockedElsewhere(int fd)
{
    if (const std::optional<std::vector<qint64>> holders = FlockHolders(fd))
        return !holders->empty();
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

// Takes the flock of the open folder `fd`. A tool that tries the lock holds it
// for an instant, and a holder for its whole run, so a refusal is tried again
// for a moment before it counts. errno tells why it failed.
bool TakeFlock(int fd)
{
    constexpr int kAttempts = 25;
    for (int attempt = 1;; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK || attempt == kAttempts)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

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

// The refusal naming the program that holds the folder's flock: as its lock file
// names it when the file names that process, else as the kernel knows it (the
// file was removed or replaced behind its back), else as far as anything is known.
QString HolderRefusal(const QString &folder, const QString &path, int fd, const QString &consequence = kOnlyReads)
{
    const std::optional<std::vector<qint64>> holders = FlockHolders(fd);
    const qint64 pid = holders && !holders->empty() ? holders->front() : 0;
    const std::optional<LockInfo> info = ReadLockInfo(path);
    if (info && (pid <= 0 || info->pid == pid))
        return RefusalMessage(folder, path, *info, consequence);
    LockInfo kernel;
    if (pid > 0) {
        kernel.pid = pid;
        kernel.host = QSysInfo::machineHostName();
        kernel.program = ProcessName(pid);
    }
    return RefusalMessage(folder, path, kernel, consequence);
}

// The lock file's text, as QLockFile writes it (so its readers name the holder).
QByteArray LockFileText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QCoreApplication::applicationName().toUtf8()
           + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// Removes what a start killed while it wrote the lock file `path` left beside
// it: the writers' temporaries of it ("<lock file>.tmp-tilm-XXXXXX"), a form no
// user's file has.
void RemoveLockTemporaries(const QString &path)
{
    const QFileInfo lock(path);
    const QDir folder = lock.dir();
    for (const QString &name : folder.entryList({lock.fileName() + QStringLiteral(".tmp-tilm-*")},
                                                QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        // Ten characters of the form and six letters or digits.
        if (IsWriterTempName(name) && name.size() == lock.fileName().size() + 16)
            QFile::remove(folder.filePath(name));
    }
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
        refusal = HolderRefusal(state.folders.RootFolder, path, fd);
    } else if (const std::optional<LockInfo> info = ReadLockInfo(path); info && OfAnotherMachine(*info)) {
        // A holder on another machine sharing the folder may not reach our flock.
        refusal = RefusalMessage(state.folders.RootFolder, path, *info);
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
        if (lock->folder >= 0 && ::fstat(lock->folder, &have) == 0 && SameFile(have, want))
            return lock;
    }
    return {};
}

}  // namespace

QString StoreLockPath(const ProgramState &state)
{
    return QDir(state.folders.RootFolder).filePath(state.folders.EditionName + QStringLiteral(".lock"));
}

namespace {

// Takes the edition in `folder` whose lock file is `path` for this process: its
// flock (shared with a descriptor this process holds on the same folder already)
// and its lock file naming this process. On a refusal returns null with the
// message in `refusal` (`consequence` saying what the program then does not do)
// and holds nothing.
std::shared_ptr<HeldLock> Acquire(const LockRegistry &r, const QString &folder, const QString &path,
                                  const QString &consequence, QString &refusal)
{
    const QString shown = QDir::toNativeSeparators(folder);
    auto lock = std::make_shared<HeldLock>();
    if (const std::shared_ptr<HeldLock> same = HeldOnFolder(r, folder)) {
        lock->folder = ::dup(same->folder);  // one flock, shared by the descriptors
    } else {
        lock->folder = OpenFolder(folder);
        if (lock->folder < 0) {
            refusal = QStringLiteral("%1 を開けないため、").arg(shown) + consequence;
            return nullptr;
        }
        if (!TakeFlock(lock->folder)) {
            refusal = errno == EWOULDBLOCK ? HolderRefusal(folder, path, lock->folder, consequence)
                                           : QStringLiteral("%1 を排他的に開けないため、").arg(shown) + consequence;
            ::close(lock->folder);
            return nullptr;
        }
    }
    // The flock is ours, so a lock file of this machine was left by a program that
    // has ended; one of another machine may be a holder that cannot see our flock.
    const std::optional<LockInfo> info = ReadLockInfo(path);
    if (info && OfAnotherMachine(*info)) {
        ::close(lock->folder);
        refusal = RefusalMessage(folder, path, *info, consequence);
        return nullptr;
    }
    RemoveLockTemporaries(path);
    try {
        WriteFileAtomically(path, LockFileText());
    } catch (const PlatformError &e) {
        ::close(lock->folder);
        refusal = QStringLiteral("%1 を作れないため、").arg(QDir::toNativeSeparators(path)) + consequence + QLatin1Char('\n') + e.text();
        return nullptr;
    }
    lock->path = QFile::encodeName(path);
    lock->file = ::open(lock->path.constData(), O_RDONLY | O_CLOEXEC);
    if (lock->file >= 0 && ::fstat(lock->file, &lock->made) != 0)
        lock->made = {};
    return lock;
}

}  // namespace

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
    QString refusal;
    std::shared_ptr<HeldLock> lock = Acquire(r, state.folders.RootFolder, path, kOnlyReads, refusal);
    if (!lock) {
        r.refused.insert(path, refusal);
        if (state.host)
            state.host->message(refusal);
        return false;
    }
    r.held.insert(path, std::move(lock));
    HookRelease(r);
    return true;
}

EditionWriteLock::EditionWriteLock(const QString &folder)
{
    const QString cleaned = QDir::cleanPath(folder);
    const QString path = QDir(cleaned).filePath(QFileInfo(cleaned).fileName() + QStringLiteral(".lock"));
    LockRegistry &r = Registry();
    std::lock_guard guard(r.mutex);
    if (HeldOnFolder(r, cleaned))
        return;  // this process holds it for its run already
    QString refusal;
    std::shared_ptr<HeldLock> lock =
        Acquire(r, cleaned, path, QStringLiteral("そこへは書き込みません。データは変更していません。"), refusal);
    if (!lock)
        throw PlatformError(refusal);
    held_ = std::move(lock);
}

EditionWriteLock::~EditionWriteLock()
{
    if (!held_)
        return;
    LockRegistry &r = Registry();
    std::lock_guard guard(r.mutex);
    Release(*std::static_pointer_cast<HeldLock>(held_));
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

// The refusal of a holder whose edition folder is no longer the one at its path
// (moved away, replaced by a copy): another program may hold the folder there now.
QString ReplacedFolderRefusal(const ProgramState &state)
{
    return QStringLiteral("%1 は、このプログラムが使い始めた後に移動されたか、別のフォルダーに置き換えられました。"
                          "このプログラムはそこに書き込みません。プログラムを終了して起動し直してください。")
        .arg(QDir::toNativeSeparators(state.folders.RootFolder));
}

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
        // kept in it), this process shuts every other out, as long as the folder
        // at the edition's path is still the one it locked.
        if (const auto held = r.held.constFind(path); held != r.held.cend()) {
            struct stat have {};
            struct stat now {};
            if ((*held)->folder >= 0 && ::fstat((*held)->folder, &have) == 0
                && ::stat(QFile::encodeName(state.folders.RootFolder).constData(), &now) == 0 && SameFile(have, now))
                return {};
            return ReplacedFolderRefusal(state);
        }
        if (HeldOnFolder(r, state.folders.RootFolder))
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
    RequireNoPendingRewrite(state);
}

}  // namespace tilm
