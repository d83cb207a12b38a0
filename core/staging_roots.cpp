#include "core/staging_roots.h"

#include "core/staging_journal.h"
#include "core/store_changes.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/posix_files.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tilm {

namespace staging {

namespace {

// What a root that could not be removed means for the user: whether a start
// removes it, by what it is now.
QString LeftoverText(const QString &root, const QString &folderName, const QString &why)
{
    if (ClassifyRoot(root, folderName) != Staging::NotOurs)
        return why + QStringLiteral("。次の起動でもう一度削除を試みます。");
    return why + QStringLiteral("。%1 は手で削除してください。").arg(Native(root));
}

}  // namespace

Staging ClassifyRoot(const QString &root, const QString &folderName)
{
    const std::optional<struct stat> st = LinkStat(root);
    if (!st || !S_ISDIR(st->st_mode))
        return Staging::NotOurs;
    if (!QDir(root).isReadable())
        return Staging::NotOurs;
    QStringList entries = EntriesOf(root);
    // The mark is written through a writer's temporary, which a kill can leave.
    entries.removeIf([](const QString &name) { return IsWriterTempName(name) && name.startsWith(kMarkName + QLatin1Char('.')); });
    if (entries.isEmpty())
        return Staging::Leftover;  // removing what holds nothing of the program's loses nothing
    if (!entries.contains(kMarkName))
        return Staging::NotOurs;
    const std::optional<QByteArray> mark = ReadMark(Join(root, kMarkName));
    if (!mark)
        return Staging::NotOurs;
    const QString token = TokenOf(root);
    if (IsOurMark(*mark, token, folderName))
        return Staging::Ours;
    // A mark cut short while it was written (a kill, a full disk) is a beginning
    // of the one the program writes there.
    const QByteArray full = MarkText(token, folderName);
    if (entries.size() == 1 && mark->size() < full.size() && full.startsWith(*mark))
        return Staging::Leftover;
    return Staging::NotOurs;
}

QStringList StagingNamedIn(const QString &folder)
{
    QStringList roots;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({kStagingPrefix + QLatin1Char('*')},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                             QDir::Name))
        roots.append(dir.filePath(name));
    return roots;
}

QString TokenOf(const QString &root)
{
    return QFileInfo(root).fileName().mid(kStagingPrefix.size());
}

QString StagedIn(const QString &root)
{
    const QStringList dirs = QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    return dirs.size() == 1 ? Join(root, dirs.first()) : QString();
}

QStringList RegularFilesIn(const QString &folder)
{
    QStringList files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        files.append(name);
    return files;
}

void DropStagingRoot(const QString &root, const QString &folderName, QStringList &leftovers)
{
    QString failure;
    const auto note = [&](const QString &path, int error) {
        if (failure.isEmpty())
            failure = FileErrnoText(Native(path), error);
    };
    const QString staged = StagedIn(root);
    if (!staged.isEmpty()) {
        for (const QString &name : RegularFilesIn(staged)) {
            if (::unlink(Encoded(Join(staged, name)).constData()) != 0 && errno != ENOENT)
                note(Join(staged, name), errno);
        }
        if (::rmdir(Encoded(staged).constData()) != 0 && errno != ENOENT)
            note(staged, errno);
    }
    for (const QString &name : RegularFilesIn(root)) {
        if (name != kMarkName && ::unlink(Encoded(Join(root, name)).constData()) != 0 && errno != ENOENT)
            note(Join(root, name), errno);
    }
    const QStringList left = EntriesOf(root);
    if (left.isEmpty() || left == QStringList{kMarkName}) {
        const bool unmarked = left.isEmpty() || ::unlink(Encoded(Join(root, kMarkName)).constData()) == 0 || errno == ENOENT;
        if (!unmarked)
            note(Join(root, kMarkName), errno);
        else if (::rmdir(Encoded(root).constData()) != 0 && errno != ENOENT)
            note(root, errno);
    } else if (failure.isEmpty()) {
        failure = QStringLiteral("%1 を削除できません").arg(Native(root));
    }
    if (!failure.isEmpty())
        leftovers.append(LeftoverText(root, folderName, failure));
}

}  // namespace staging

QStringList StagingFoldersIn(const QString &given)
{
    using namespace staging;
    const QString folder = QDir::cleanPath(given);
    const QString folderName = QFileInfo(folder).fileName();
    QStringList roots;
    for (const QString &root : StagingNamedIn(folder)) {
        if (ClassifyRoot(root, folderName) == Staging::Ours)
            roots.append(root);
    }
    return roots;
}

}  // namespace tilm
