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
#include <optional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

// Beside the staged folder in its staging root: the identity of the folder that
// was in place when the exchange began. Found at the staged place, that folder is
// the old one, and the exchange was made.
QString ExchangeMarkOf(const QString &folder)
{
    return StagingRootOf(folder) + QStringLiteral("/exchanged-from");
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

struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity &) const = default;
};

std::optional<FolderIdentity> IdentityOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FolderIdentity{st.st_dev, st.st_ino};
}

QByteArray MarkText(const FolderIdentity &id)
{
    return QByteArray::number(quint64(id.device)) + ' ' + QByteArray::number(quint64(id.inode)) + '\n';
}

// Written and synced before the exchange, so a kill after the exchange finds it.
void WriteExchangeMark(const QString &folder, const FolderIdentity &id)
{
    const QString path = ExchangeMarkOf(folder);
    const QByteArray text = MarkText(id);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        ThrowFileError(path, ErrnoText());
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size() && ::fsync(fd) == 0;
    const QString reason = ErrnoText();
    ::close(fd);
    if (!written)
        ThrowFileError(path, reason);
}

// Whether the folder at the staged place is the one that was in place before an
// exchange, i.e. the exchange was made.
bool ExchangeWasMade(const QString &folder)
{
    QFile mark(ExchangeMarkOf(folder));
    const std::optional<FolderIdentity> staged = IdentityOf(StagedOf(folder));
    return staged && mark.open(QIODevice::ReadOnly) && mark.readAll() == MarkText(*staged);
}

// The entries of a data folder that a rebuild does not make and StageFolder does
// not carry: its subfolders (with whatever they hold). They are moved from the
// old folder into the new one after the swap, each in one rename, so nothing of
// them is copied or lost; an entry the new folder already has stays where it is.
// Throws PlatformError when one cannot be moved: the old folder is then kept, and
// the next start tries again.
void MoveSubfolders(const QString &from, const QString &to)
{
    const QDir old(from);
    for (const QString &name : old.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QByteArray source = QFile::encodeName(old.filePath(name));
        const QByteArray target = QFile::encodeName(to + QLatin1Char('/') + name);
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            continue;
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
            struct stat st {};
            if (::lstat(target.constData(), &st) != 0 && ::rename(source.constData(), target.constData()) == 0)
                continue;
        }
        ThrowFileError(old.filePath(name), ErrnoText());
    }
}

// The old folder, once the new one is in place: its subfolders go into the new
// folder, then it is removed.
void RetireOldFolder(const QString &old, const QString &folder)
{
    if (!QFileInfo(old).isDir())
        return;
    MoveSubfolders(old, folder);
    RemoveTree(old);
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
    // The new folder takes the old one's group and mode (a shared group, its
    // setgid bit) before anything is written into it, so its new files get the
    // group the old folder's would have. Where this user may not set them, the
    // folder keeps what it was given.
    struct stat st {};
    const QByteArray stagedName = QFile::encodeName(staged);
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0) {
        [[maybe_unused]] const int grouped = ::chown(stagedName.constData(), uid_t(-1), st.st_gid);
        ::chmod(stagedName.constData(), st.st_mode & 07777);
    }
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
        RemoveTree(StagingRootOf(folder));
        return;
    }
    const std::optional<FolderIdentity> current = IdentityOf(folder);
    if (!current)
        ThrowFileError(folder, ErrnoText());
    WriteExchangeMark(folder, *current);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        // The old folder now stands at the staged place.
        RetireOldFolder(staged, folder);
    } else {
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            ThrowFileError(folder, ErrnoText());
        // No exchange on this file system: the old folder steps aside first; a kill
        // between the two renames is finished by FinishFolderSwap.
        const QByteArray old = QFile::encodeName(OldOf(folder));
        RetireOldFolder(OldOf(folder), folder);
        if (::rename(to.constData(), old.constData()) != 0)
            ThrowFileError(folder, ErrnoText());
        if (::rename(from.constData(), to.constData()) != 0) {
            const QString reason = ErrnoText();
            ::rename(old.constData(), to.constData());
            ThrowFileError(folder, reason);
        }
        RetireOldFolder(OldOf(folder), folder);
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
    if (!QFileInfo(folder).isDir())
        return done;
    // After the second rename, the folder beside is the old one: its subfolders
    // still belong to the store.
    if (QFileInfo(OldOf(folder)).isDir()) {
        RetireOldFolder(OldOf(folder), folder);
        done = true;
    }
    if (QFileInfo(StagingRootOf(folder)).isDir()) {
        // After an exchange the old folder stands at the staged place; before it,
        // the staged folder was new and incomplete, or complete but not yet in
        // place, and the old store stays.
        if (ExchangeWasMade(folder))
            MoveSubfolders(staged, folder);
        RemoveTree(StagingRootOf(folder));
        done = true;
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
