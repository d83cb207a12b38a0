#include "platform/posix_files.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tilm {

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

int MoveNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

}  // namespace tilm
