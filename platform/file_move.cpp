#include "platform/file_move.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tilm {

namespace {

// Copies a regular file into a hidden temporary file of the target's folder,
// keeping its permission bits, then gives it the target's name without
// replacing anything (a hard link fails on an existing name).
bool CopyNoReplace(const QString &source, const QString &target, mode_t mode)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile out(QFile::decodeName(WriterTempTemplate(QFile::encodeName(target))));
    if (!out.open())
        return false;
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return false;
    }
    if (!out.flush() || ::fchmod(out.handle(), mode & 07777) != 0 || ::fsync(out.handle()) != 0)
        return false;
    if (out.size() != in.size())
        return false;
    const QByteArray from = QFile::encodeName(out.fileName());
    const QByteArray to = QFile::encodeName(target);
    return ::link(from.constData(), to.constData()) == 0;  // the temporary file goes when `out` does
}

}  // namespace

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
    // QFile::rename refuses an existing target itself (a no-replace rename where
    // the file system has one), so a file appearing between the check above and
    // the move is not overwritten either.
    if (from.st_dev == folder.st_dev)
        return QFile::rename(source, target);
    if (!CopyNoReplace(source, target, from.st_mode))
        return false;
    if (::unlink(sourceName.constData()) != 0) {
        QFile::remove(target);  // the move did not happen: the source stays the only copy
        return false;
    }
    return true;
}

}  // namespace tilm
