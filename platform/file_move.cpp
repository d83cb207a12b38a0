#include "platform/file_move.h"

#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

namespace tilm {

bool MoveFileNoReplace(const QString &source, const QString &target)
{
    const QFileInfo to(target);
    if (to.exists() || to.isSymLink())
        return false;
    if (QFileInfo::exists(ResolvePath(to.path(), to.fileName())))
        return false;
    // QFile::rename refuses an existing target itself (a no-replace rename where
    // the file system has one), so a file appearing between the check above and
    // the move is not overwritten either.
    return QFile::rename(source, target);
}

}  // namespace tilm
