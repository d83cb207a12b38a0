#include "platform/file_move.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/posix_files.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tilm {

namespace {

// A file handle closed however the copy ends.
struct ClosedAtEnd {
    int fd = -1;
    ~ClosedAtEnd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Gives the file `from` the name `to` unless something stands there: in one
// step where the file system can (MoveNoReplace: a rename that replaces
// nothing, else a hard link), else (a file system with neither, such as FAT) by
// a rename after a look, which a file another writer puts there between the two
// is renamed over: copying a data file once more (CopyNoReplace) would double
// the time of a folder's rewrite on such a disk, whose folders no other writer
// shares.
int NameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (const int error = MoveNoReplace(from, to); !IsNoLinkError(error))
        return error;
    struct stat there {};
    if (::lstat(to.constData(), &there) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

}  // namespace

void CopyFileNoReplace(const QString &source, const QString &target)
{
    // Opened without waiting: a FIFO put in the file's place would wait for a writer.
    ClosedAtEnd in{::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (in.fd < 0)
        ThrowFileErrno(source, errno);
    struct stat from {};
    if (::fstat(in.fd, &from) != 0)
        ThrowFileErrno(source, errno);
    if (S_ISDIR(from.st_mode))
        ThrowFileErrno(source, EISDIR);
    if (!S_ISREG(from.st_mode))
        throw PlatformError(QStringLiteral("%1 は普通のファイルではないため、コピーできません。ファイルそのものを置いてから、もう一度実行してください")
                                .arg(source));
    QByteArray temp;
    FileLock held;
    ClosedAtEnd out{MakeWriterTemp(QFile::encodeName(target), temp, held)};
    if (out.fd < 0)
        ThrowFileErrno(target, errno);
    const auto removeTemp = qScopeGuard([&] { ::unlink(temp.constData()); });
    if (const int error = CopyFileContent(in.fd, out.fd))
        ThrowFileErrno(target, error);
    // A file system may report a failed write-back only at the close.
    const int closed = ::close(std::exchange(out.fd, -1));
    if (closed != 0)
        ThrowFileErrno(target, errno);
    if (const int error = NameNoReplace(temp, QFile::encodeName(target)))
        ThrowFileErrno(target, error);
}

bool MoveFileNoReplace(const QString &source, const QString &target)
{
    const QFileInfo to(target);
    if (to.exists() || to.isSymLink())
        return false;
    if (QFileInfo::exists(ResolvePath(to.path(), to.fileName())))
        return false;
    struct stat from {};
    struct stat folder {};
    const QByteArray sourceName = QFile::encodeName(source);
    if (::lstat(sourceName.constData(), &from) != 0 || !S_ISREG(from.st_mode))
        return false;
    if (::stat(QFile::encodeName(to.path()).constData(), &folder) != 0)
        return false;
    // A file appearing between the check above and the move is not overwritten
    // either, but on a file system without links (NameNoReplace).
    if (from.st_dev == folder.st_dev)
        return NameNoReplace(sourceName, QFile::encodeName(target)) == 0;
    try {
        CopyFileNoReplace(source, target);
    } catch (const PlatformError &) {
        return false;
    }
    if (::unlink(sourceName.constData()) != 0) {
        QFile::remove(target);  // the move did not happen: the source stays the only copy
        return false;
    }
    return true;
}

}  // namespace tilm
