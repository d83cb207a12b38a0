#include "core/store_folders.h"

#include "core/program_state.h"
#include "core/store_lock.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tilm {

namespace {

QString OldOf(const QString &folder)
{
    return folder + QStringLiteral(".old");
}

QString StagedOf(const QString &folder)
{
    return StagingRootOf(folder) + QLatin1Char('/') + QFileInfo(folder).fileName();
}

void RemoveTree(const QString &path)
{
    if (QFileInfo(path).isDir() && !QDir(path).removeRecursively())
        ThrowFileError(path, QStringLiteral("フォルダーを削除できません"));
}

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

QString StagingRootOf(const QString &folder)
{
    return folder + QStringLiteral(".new");
}

QString StageFolder(const QString &folder, const std::function<bool(const QString &name)> &carry)
{
    const QString root = StagingRootOf(folder);
    RemoveTree(root);
    const QString staged = StagedOf(folder);
    if (!QDir().mkpath(staged))
        ThrowFileError(staged, QStringLiteral("フォルダーを作成できません"));
    const QDir old(folder);
    for (const QString &name : old.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsWriterTempName(name) || !carry(name))
            continue;
        const QString from = old.filePath(name);
        const QString to = staged + QLatin1Char('/') + name;
        if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
            continue;
        if (!QFile::copy(from, to))
            ThrowFileError(to, QStringLiteral("コピーできません"));
    }
    return staged;
}

void SwapInStagedFolder(const QString &folder)
{
    const QString staged = StagedOf(folder);
    const QByteArray from = QFile::encodeName(staged);
    const QByteArray to = QFile::encodeName(folder);
    if (!QFileInfo(folder).isDir()) {
        if (::rename(from.constData(), to.constData()) != 0)
            ThrowFileError(folder, ErrnoText());
    } else if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            ThrowFileError(folder, ErrnoText());
        // No exchange on this file system: the old folder steps aside first; a kill
        // between the two renames is finished by FinishFolderSwap.
        const QByteArray old = QFile::encodeName(OldOf(folder));
        RemoveTree(OldOf(folder));
        if (::rename(to.constData(), old.constData()) != 0)
            ThrowFileError(folder, ErrnoText());
        if (::rename(from.constData(), to.constData()) != 0) {
            const QString reason = ErrnoText();
            ::rename(old.constData(), to.constData());
            ThrowFileError(folder, reason);
        }
        RemoveTree(OldOf(folder));
    }
    RemoveTree(StagingRootOf(folder));
}

DataRootRedirect::DataRootRedirect(ProgramState &state, const QString &root)
    : state_(state), saved_(state.folders.DataRoot)
{
    state_.folders.DataRoot = root;
}

DataRootRedirect::~DataRootRedirect()
{
    state_.folders.DataRoot = saved_;
}

bool FinishFolderSwap(const QString &folder)
{
    bool done = false;
    const QString staged = StagedOf(folder);
    if (!QFileInfo(folder).isDir() && QFileInfo(OldOf(folder)).isDir() && QFileInfo(staged).isDir()) {
        // Killed between the two renames: the staged folder was complete.
        if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(folder).constData()) != 0)
            ThrowFileError(folder, ErrnoText());
        done = true;
    }
    if (QFileInfo(folder).isDir()) {
        for (const QString &left : {OldOf(folder), StagingRootOf(folder)}) {
            if (QFileInfo(left).isDir()) {
                RemoveTree(left);
                done = true;
            }
        }
    }
    return done;
}

bool IsWriterTempName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.tmp[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}

int RemoveWriterTempFiles(const QString &folder)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsWriterTempName(name) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

void TidyStore(const ProgramState &state)
{
    const EditionFolders &f = state.folders;
    if (!StoreWritable(state) || f.EditionMissing || f.RootFolder.isEmpty())
        return;
    for (const QString &name : {names::DaysData, names::WeekData, names::MonthData})
        FinishFolderSwap(ResolvePath(f.DataRoot, name));
    QStringList folders{f.RootFolder, ResolvePath(f.RootFolder, names::Zaimu), ResolvePath(f.RootFolder, names::Divin)};
    if (f.DataRoot != f.RootFolder)
        folders.append(f.DataRoot);
    for (const QString &name : {names::DaysData, names::WeekData, names::MonthData})
        folders.append(ResolvePath(f.DataRoot, name));
    for (const QString &folder : folders)
        RemoveWriterTempFiles(folder);
}

}  // namespace tilm
