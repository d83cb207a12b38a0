#include "core/store_folders.h"

#include "core/program_state.h"
#include "core/store_lock.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tilm {

namespace {

// A staging folder's name begins so, and it holds the mark and, once committed,
// the journal. The name only narrows the search: the mark decides.
const QString kStagingPrefix = QStringLiteral(".tilm-new-");
const QString kMarkName = QStringLiteral("tilm-staging");
const QString kJournalName = QStringLiteral("tilm-commit");
const QByteArray kMarkHead = "tilm staging folder\n";
const QByteArray kJournalHead = "tilm commit\n";
const QByteArray kRemoveWord = "remove ";

QByteArray Encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString Join(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

std::optional<struct stat> LinkStat(const QString &path)
{
    struct stat st {};
    if (::lstat(Encoded(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

QByteArray MarkText(const struct stat &st)
{
    return kMarkHead + QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + '\n';
}

// Writes `bytes` to a new file and syncs it; errno tells why when it fails.
bool WriteSynced(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(Encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return written;
}

// Makes a folder's renames and removals durable.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(Encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray ReadSmallFile(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

// Whether `root` is a staging folder this program made where it stands: a real
// folder (not a link) holding the mark with its own device and inode.
bool IsOurStagingRoot(const QString &root)
{
    const std::optional<struct stat> st = LinkStat(root);
    return st && S_ISDIR(st->st_mode) && ReadSmallFile(Join(root, kMarkName), 256) == MarkText(*st);
}

// The entries of a folder, by their name folded to lower case: a file carried
// over from Windows may be spelt in any case, and a rewrite replaces it under
// the name it has.
struct FolderNames {
    QStringList all;
    QSet<QString> present;  // looked up once per file the rewrite writes
    QHash<QString, QString> byFolded;

    explicit FolderNames(const QString &folder)
        : all(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
    {
        present.reserve(all.size());
        for (const QString &name : all) {
            present.insert(name);
            const QString folded = name.toLower();
            if (!byFolded.contains(folded))
                byFolded.insert(folded, name);
        }
    }

    // The name under which `name` stands in the folder: its own spelling when it
    // is there, else another spelling of it, else `name`.
    QString placeOf(const QString &name) const
    {
        if (present.contains(name))
            return name;
        return byFolded.value(name.toLower(), name);
    }
};

// Whether this user may replace or remove an entry of `folder` (a sticky folder
// lets only the entry's owner, the folder's owner or root do it).
bool MayReplace(const struct stat &folder, const struct stat &entry)
{
    const uid_t me = ::geteuid();
    return !(folder.st_mode & S_ISVTX) || me == 0 || entry.st_uid == me || folder.st_uid == me;
}

QString NotAFileText(const QString &path)
{
    return QStringLiteral("%1 はファイルではないため置き換えられません").arg(QDir::toNativeSeparators(path));
}

QString NoRightText(const QString &path)
{
    return QStringLiteral("%1 を置き換える権限がありません").arg(QDir::toNativeSeparators(path));
}

const QString kUnchanged = QStringLiteral("。データは変更していません。");

// The refusal for an entry a rewrite would replace or remove; empty when none.
QString ReplaceRefusal(const QString &folder, const struct stat &folderStat, const QString &name)
{
    const QString path = Join(folder, name);
    const std::optional<struct stat> st = LinkStat(path);
    if (!st)
        return {};
    if (!S_ISREG(st->st_mode))
        return NotAFileText(path);
    if (!MayReplace(folderStat, *st))
        return NoRightText(path);
    return {};
}

struct stat RequireWritableFolder(const QString &folder)
{
    struct stat st {};
    if (::stat(Encoded(folder).constData(), &st) != 0)
        throw PlatformError(FileErrnoText(folder, errno) + kUnchanged);
    if (::access(Encoded(folder).constData(), W_OK | X_OK) != 0)
        throw PlatformError(QStringLiteral("%1 に書き込む権限がありません").arg(QDir::toNativeSeparators(folder))
                            + kUnchanged);
    return st;
}

// The single folder a staging root holds: the staged one.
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

// Removes what the program staged in `root` (its files and the staged folder's
// files, never anything below them) and the root itself. What cannot be removed
// is added to `problems`.
void DropStagingRoot(const QString &root, QStringList &problems)
{
    const QString staged = StagedIn(root);
    if (!staged.isEmpty()) {
        for (const QString &name : RegularFilesIn(staged)) {
            if (::unlink(Encoded(Join(staged, name)).constData()) != 0 && errno != ENOENT)
                problems.append(FileErrnoText(Join(staged, name), errno));
        }
        if (::rmdir(Encoded(staged).constData()) != 0 && errno != ENOENT)
            problems.append(FileErrnoText(staged, errno));
    }
    // The mark goes last, so a root that could not be emptied is still known as ours.
    for (const QString &name : RegularFilesIn(root)) {
        if (name != kMarkName)
            ::unlink(Encoded(Join(root, name)).constData());
    }
    const QStringList left = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (left == QStringList{kMarkName}) {
        ::unlink(Encoded(Join(root, kMarkName)).constData());
        if (::rmdir(Encoded(root).constData()) != 0 && errno != ENOENT)
            problems.append(FileErrnoText(root, errno));
    } else if (!left.isEmpty() && staged.isEmpty()) {
        problems.append(QStringLiteral("%1 を削除できません").arg(QDir::toNativeSeparators(root)));
    }
}

// The names the journal of `root` says to remove; nullopt when there is no
// complete journal (the rewrite was never committed).
std::optional<QStringList> ReadJournal(const QString &root)
{
    QFile file(Join(root, kJournalName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    if (!text.startsWith(kJournalHead) || !text.endsWith("end\n"))
        return std::nullopt;
    QStringList removed;
    for (const QByteArray &line : text.mid(kJournalHead.size()).split('\n')) {
        if (line.startsWith(kRemoveWord))
            removed.append(QString::fromUtf8(line.mid(kRemoveWord.size())));
    }
    return removed;
}

// Puts a committed staging root's files in place and removes the files its
// journal names; every step can be done again, so a kill part-way is finished by
// the next start. Adds what it cannot do to `problems`; the root goes only when
// everything was done.
void FinishCommitted(const QString &folder, const QString &root, const QStringList &removed, QStringList &problems)
{
    const qsizetype before = problems.size();
    const QString staged = StagedIn(root);
    const FolderNames names(folder);
    if (!staged.isEmpty()) {
        for (const QString &name : RegularFilesIn(staged)) {
            if (IsWriterTempName(name))
                continue;
            const QString from = Join(staged, name);
            const QString to = Join(folder, names.placeOf(name));
            const std::optional<struct stat> source = LinkStat(from);
            const std::optional<struct stat> target = LinkStat(to);
            if (source && target && source->st_dev == target->st_dev && source->st_ino == target->st_ino) {
                ::unlink(Encoded(from).constData());  // carried and unchanged: already in place
                continue;
            }
            if (target && !S_ISREG(target->st_mode)) {
                problems.append(NotAFileText(to));
                continue;
            }
            if (::rename(Encoded(from).constData(), Encoded(to).constData()) != 0)
                problems.append(FileErrnoText(to, errno));
        }
    }
    for (const QString &name : removed) {
        const QString path = Join(folder, name);
        const std::optional<struct stat> st = LinkStat(path);
        if (st && S_ISREG(st->st_mode) && ::unlink(Encoded(path).constData()) != 0 && errno != ENOENT)
            problems.append(FileErrnoText(path, errno));
    }
    SyncFolder(folder);
    if (problems.size() == before)
        DropStagingRoot(root, problems);
}

}  // namespace

StagedFolder::StagedFolder(const QString &folder, const std::function<bool(const QString &name)> &carry)
    : folder_(QDir::cleanPath(folder))
{
    if (!QFileInfo(folder_).isDir() && !QDir().mkpath(folder_))
        ThrowFileError(folder_, QStringLiteral("フォルダーを作成できません"));
    const struct stat folderStat = RequireWritableFolder(folder_);
    QByteArray pattern = Encoded(Join(folder_, kStagingPrefix + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(pattern.data()))
        ThrowFileErrno(folder_, errno);
    root_ = QFile::decodeName(pattern);
    try {
        const std::optional<struct stat> rootStat = LinkStat(root_);
        if (!rootStat || !WriteSynced(Join(root_, kMarkName), MarkText(*rootStat)))
            ThrowFileErrno(Join(root_, kMarkName), errno);
        staged_ = Join(root_, QFileInfo(folder_).fileName());
        if (::mkdir(Encoded(staged_).constData(), 0777) != 0)
            ThrowFileErrno(staged_, errno);
        // The new files take the folder's group (a shared group, its setgid bit)
        // from the folders they are written in. Where this user may not set them,
        // the folders keep what they were given.
        for (const QString &made : {root_, staged_}) {
            [[maybe_unused]] const int grouped = ::chown(Encoded(made).constData(), uid_t(-1), folderStat.st_gid);
            ::chmod(Encoded(made).constData(), folderStat.st_mode & 07777);
        }
        const QDir old(folder_);
        for (const QString &name : RegularFilesIn(folder_)) {
            if (IsWriterTempName(name) || !carry || !carry(name))
                continue;
            const QString from = old.filePath(name);
            const QString to = Join(staged_, name);
            if (::link(Encoded(from).constData(), Encoded(to).constData()) == 0)
                continue;
            if (!QFile::copy(from, to))
                ThrowFileError(to, QStringLiteral("コピーできません"));
        }
    } catch (...) {
        QStringList ignored;
        DropStagingRoot(root_, ignored);
        throw;
    }
}

StagedFolder::~StagedFolder()
{
    if (committed_)
        return;
    QStringList ignored;
    DropStagingRoot(root_, ignored);
}

void StagedFolder::commit(const std::function<bool(const QString &name)> &obsolete)
{
    // Everything is checked before the first change, so a refusal leaves the
    // data folder as it was.
    const struct stat folderStat = RequireWritableFolder(folder_);
    const FolderNames names(folder_);
    QSet<QString> placed;
    for (const QString &name : RegularFilesIn(staged_)) {
        if (IsWriterTempName(name))
            continue;
        const QString place = names.placeOf(name);
        placed.insert(place);
        if (const QString refusal = ReplaceRefusal(folder_, folderStat, place); !refusal.isEmpty())
            throw PlatformError(refusal + kUnchanged);
    }
    QStringList removed;
    QByteArray journal = kJournalHead;
    if (obsolete) {
        for (const QString &name : names.all) {
            // A name holding a line break cannot stand in the journal's lines: kept.
            if (placed.contains(name) || IsWriterTempName(name) || name.contains(QLatin1Char('\n'))
                || name.contains(QLatin1Char('\r')) || !obsolete(name))
                continue;
            const std::optional<struct stat> st = LinkStat(Join(folder_, name));
            if (!st || !S_ISREG(st->st_mode))
                continue;
            if (!MayReplace(folderStat, *st))
                throw PlatformError(NoRightText(Join(folder_, name)) + kUnchanged);
            removed.append(name);
            journal += kRemoveWord + name.toUtf8() + '\n';
        }
    }
    journal += "end\n";
    // The journal is complete and durable before the first rename: from here on
    // the next start finishes the commit.
    const QString part = Join(root_, kJournalName + QStringLiteral(".part"));
    const QString done = Join(root_, kJournalName);
    if (!WriteSynced(part, journal) || ::rename(Encoded(part).constData(), Encoded(done).constData()) != 0)
        ThrowFileErrno(done, errno);
    SyncFolder(root_);
    committed_ = true;
    QStringList problems;
    FinishCommitted(folder_, root_, removed, problems);
    if (!problems.isEmpty())
        throw PlatformError(problems.join(QLatin1Char('\n'))
                            + QStringLiteral("\n残りは次の起動で書き換えます。"));
}

void RequireReplaceable(const QString &folder, const QStringList &names)
{
    if (!QFileInfo(folder).isDir())
        return;  // made anew by the command
    const struct stat folderStat = RequireWritableFolder(folder);
    const FolderNames present(folder);
    for (const QString &name : names) {
        if (const QString refusal = ReplaceRefusal(folder, folderStat, present.placeOf(name)); !refusal.isEmpty())
            throw PlatformError(refusal + kUnchanged);
    }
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

QStringList StagingFoldersIn(const QString &folder)
{
    QStringList roots;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({kStagingPrefix + QLatin1Char('*')},
                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (IsOurStagingRoot(dir.filePath(name)))
            roots.append(dir.filePath(name));
    }
    return roots;
}

bool FinishStagedFolders(const QString &folder, QStringList &problems)
{
    const QStringList roots = StagingFoldersIn(folder);
    for (const QString &root : roots) {
        if (const std::optional<QStringList> removed = ReadJournal(root))
            FinishCommitted(folder, root, *removed, problems);
        else
            DropStagingRoot(root, problems);
    }
    return !roots.isEmpty();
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
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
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
    QStringList problems;
    for (const QString &name : {names::DaysData, names::WeekData, names::MonthData})
        FinishStagedFolders(ResolvePath(f.DataRoot, name), problems);
    QStringList folders{f.RootFolder, ResolvePath(f.RootFolder, names::Zaimu), ResolvePath(f.RootFolder, names::Divin)};
    if (f.DataRoot != f.RootFolder)
        folders.append(f.DataRoot);
    for (const QString &name : {names::DaysData, names::WeekData, names::MonthData})
        folders.append(ResolvePath(f.DataRoot, name));
    for (const QString &folder : folders)
        RemoveWriterTempFiles(folder);
    if (!problems.isEmpty())
        throw PlatformError(QStringLiteral("前回中断したデータの書き換えを終えられませんでした。次の起動でもう一度試みます。\n")
                            + problems.join(QLatin1Char('\n')));
}

}  // namespace tilm
