#include "platform/posix_files.h"

#include "platform/probe_slot.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tilm {

namespace {

ProbeSlot<NewNameProbe> &NewNameProbeSlot()
{
    static ProbeSlot<NewNameProbe> slot;
    return slot;
}

// A flock of `handle` of the kind asked, waited for up to `waitMs` in short
// steps: 0 when taken, EWOULDBLOCK when another holder kept it past the wait,
// else the errno. A wait of 0 tries once.
int LockHandle(int handle, int waitMs, const QElapsedTimer &waited, LockKind kind = LockKind::Exclusive)
{
    const int operation = kind == LockKind::Shared ? LOCK_SH : LOCK_EX;
    while (::flock(handle, operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || waited.elapsed() >= waitMs)
            return errno;
        ::usleep(10000);
    }
    return 0;
}

}  // namespace

std::optional<struct stat> LinkStat(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

EntryFlags FlagsOf(const QString &path)
{
    struct statx sx {};
    EntryFlags flags;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &sx) != 0)
        return flags;
    const auto has = [&](quint64 attribute) { return (sx.stx_attributes_mask & attribute) && (sx.stx_attributes & attribute); };
    flags.immutable = has(STATX_ATTR_IMMUTABLE);
    flags.appendOnly = has(STATX_ATTR_APPEND);
    flags.mounted = has(STATX_ATTR_MOUNT_ROOT);
    return flags;
}

qint64 ReadAt(int fd, qint64 offset, char *to, qint64 bytes)
{
    qint64 got = 0;
    while (got < bytes) {
        const ssize_t n = ::pread(fd, to + got, size_t(bytes - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

PlainFile ReadPlainFile(const QString &path, qint64 limit)
{
    PlainFile file;
    const QByteArray name = QFile::encodeName(path);
    const auto failed = [&file](int error) {
        file.found = error == ENOENT || error == ENOTDIR ? PlainFile::Found::Missing
                     : error == ELOOP                    ? PlainFile::Found::NotAFile
                                                         : PlainFile::Found::Unreadable;
        file.error = error;
        return file;
    };
    // Looked at first, so that a device is never opened at all.
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode)) {
        file.found = PlainFile::Found::NotAFile;
        return file;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    // What was opened decides: the entry may have been replaced since the look.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        file.found = PlainFile::Found::NotAFile;
        return file;
    }
    if (st.st_size > limit) {
        ::close(fd);
        file.found = PlainFile::Found::TooLarge;
        return file;
    }
    // One byte more than the limit tells a file that grew past it since.
    QByteArray bytes(qsizetype(std::min<qint64>(st.st_size, limit) + 1), Qt::Uninitialized);
    const qint64 got = ReadAt(fd, 0, bytes.data(), bytes.size());
    const int error = errno;
    ::close(fd);
    if (got < 0)
        return failed(error);
    if (got > limit) {
        file.found = PlainFile::Found::TooLarge;
        return file;
    }
    bytes.truncate(qsizetype(got));
    file.found = PlainFile::Found::Read;
    file.bytes = std::move(bytes);
    return file;
}

bool SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

void SetNewNameProbe(NewNameProbe probe)
{
    const bool any = probe.renameNoReplace || probe.link || probe.createNew || probe.lockNew || probe.copyPiece;
    NewNameProbeSlot().set(any ? std::make_shared<const NewNameProbe>(std::move(probe)) : nullptr);
}

int MoveNoReplace(const QByteArray &from, const QByteArray &to)
{
    int error = NewNameProbeSlot().answer(&NewNameProbe::renameNoReplace);
    if (!error && ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    error = error ? error : errno;
    if (error != EINVAL && error != ENOSYS)
        return error;
    if (const int failed = NewNameProbeSlot().answer(&NewNameProbe::link))
        return failed;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

bool IsNoLinkError(int error)
{
    return error == EPERM || error == EMLINK || error == EOPNOTSUPP || error == ENOSYS;
}

int CopyFileContent(int in, int out)
{
    struct stat source {};
    if (::fstat(in, &source) != 0)
        return errno;
    std::vector<char> buffer(static_cast<size_t>(kCopyPiece));
    for (qint64 at = 0;;) {
        const qint64 got = ReadAt(in, at, buffer.data(), kCopyPiece);
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        if (const int failed = NewNameProbeSlot().answer(&NewNameProbe::copyPiece, at))
            return failed;
        for (qint64 done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                return errno;
            if (put > 0)
                done += put;
        }
        at += got;
    }
    // A create's mode is cut by the umask: the source's bits are set again.
    if (::fchmod(out, source.st_mode & 07777) != 0 || ::fsync(out) != 0)
        return errno;
    return 0;
}

int CopyNoReplace(const QByteArray &from, const QByteArray &to)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat source {};
    if (::fstat(in, &source) != 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int out = -1;
    if (const int failed = NewNameProbeSlot().answer(&NewNameProbe::createNew))
        errno = failed;
    else
        out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, source.st_mode & 07777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    // Locked at once; a reader that came in between holds it for a look only.
    QElapsedTimer waited;
    waited.start();
    int error = NewNameProbeSlot().answer(&NewNameProbe::lockNew);
    if (error == 0)
        error = LockHandle(out, kNewFileLockWaitMs, waited);
    // A reader that found the file empty past its wait took it for a dead
    // writer's and put its own in its place: that one is not this copy's to
    // write into or remove.
    const auto stillMade = [&] {
        struct stat made {};
        struct stat there {};
        return ::fstat(out, &made) == 0 && ::lstat(to.constData(), &there) == 0 && SameFile(made, there);
    };
    if (error == 0 && !stillMade())
        error = EEXIST;
    else if (error == 0)
        error = CopyFileContent(in, out);
    ::close(in);
    if (error != 0) {
        // Under its lock where it was taken: no reader takes the half-made file for a whole one.
        if (error != EEXIST && stillMade())
            ::unlink(to.constData());
        ::close(out);
        return error;
    }
    // A file system may report a failed write-back only at the close.
    if (::close(out) != 0) {
        error = errno;
        ::unlink(to.constData());
        return error;
    }
    ::unlink(from.constData());
    return 0;
}

FileLock::FileLock(FileLock &&other) noexcept
    : handle_(std::exchange(other.handle_, -1)), busy_(std::exchange(other.busy_, false)),
      error_(std::exchange(other.error_, 0))
{
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    std::swap(handle_, other.handle_);
    std::swap(busy_, other.busy_);
    std::swap(error_, other.error_);
    return *this;
}

FileLock::~FileLock()
{
    if (handle_ >= 0)
        ::close(handle_);
}

FileLock LockRegularFile(const QString &path, int waitMs, LockKind kind)
{
    const QByteArray name = QFile::encodeName(path);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int handle = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat opened {};
        if (handle < 0)
            return {};
        if (::fstat(handle, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(handle);
            return {};
        }
        FileLock lock = LockTakenHandle(handle, int(std::max<qint64>(waitMs - waited.elapsed(), 0)), kind);
        if (!lock.held())
            return lock;
        struct stat there {};
        if (::lstat(name.constData(), &there) == 0 && SameFile(opened, there))
            return lock;
    }
}

FileLock LockTakenHandle(int handle, int waitMs, LockKind kind)
{
    QElapsedTimer waited;
    waited.start();
    FileLock lock;
    if (const int error = LockHandle(handle, waitMs, waited, kind)) {
        ::close(handle);
        lock.busy_ = error == EWOULDBLOCK;
        lock.error_ = error == EWOULDBLOCK ? 0 : error;
        return lock;
    }
    lock.handle_ = handle;
    return lock;
}

int RemoveEntry(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT ? errno : 0;
}

}  // namespace tilm
