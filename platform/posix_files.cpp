#include "platform/posix_files.h"

#include <QFile>

#include <cerrno>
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

void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace tilm
