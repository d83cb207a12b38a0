#include "core/store_folders.h"

#include "core/program_state.h"
#include "core/store_lock.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace tilm {

namespace {

// A staging folder's name is the prefix and a token, and it holds the mark and,
// once committed, the journal. The name only narrows the search: the mark decides.
const QString kStagingPrefix = QStringLiteral(".tilm-new-");
const QString kMarkName = QStringLiteral("tilm-staging");
const QString kJournalName = QStringLiteral("tilm-commit");
// The mark: the token of the folder's name and the data folder's name.
const QByteArray kMarkHead = "tilm staging folder 2\n";
// The mark of the earlier form: the staging folder's own device and inode. A
// staging folder left by that form is still the program's while they match.
const QByteArray kEarlierMarkHead = "tilm staging folder\n";
const QByteArray kJournalHead = "tilm commit\n";
const QByteArray kOrderWord = "order ";
const QByteArray kRemoveWord = "remove ";
constexpr int kTokenLength = 16;

QByteArray Encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString Join(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::optional<struct stat> LinkStat(const QString &path)
{
    struct stat st {};
    if (::lstat(Encoded(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

QString NewToken()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString token;
    for (int i = 0; i < kTokenLength; ++i)
        token += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return token;
}

QByteArray MarkText(const QString &token, const QString &folderName)
{
    return kMarkHead + "token " + token.toUtf8() + "\nfolder " + folderName.toUtf8() + "\nend\n";
}

QByteArray EarlierMarkText(const struct stat &st)
{
    return kEarlierMarkHead + QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino))
           + '\n';
}

// Writes `bytes` to a new file and syncs it; errno tells why when it fails.
bool WriteSynced(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(Encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    bool done = written == bytes.size();
    if (!done && written >= 0)
        errno = ENOSPC;  // a short write: the disk is full
    if (done && ::fsync(fd) != 0)
        done = false;
    const int error = errno;
    ::close(fd);
    errno = error;
    return done;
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

QStringList EntriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What a `.tilm-new-*` folder is to the program.
enum class Staging {
    NotOurs,   // the user's, or of a form the program cannot vouch for: left alone
    Ours,      // a staging folder with the program's complete mark
    Leftover,  // empty, or holding only an empty or partial mark of the program
};

// Whether `mark` is the complete mark of a staging folder named `.tilm-new-<token>`
// of the data folder named `folderName`.
bool IsOurMark(const QByteArray &mark, const QString &token, const QString &folderName)
{
    if (!mark.startsWith(kMarkHead))
        return false;
    const QList<QByteArray> lines = mark.mid(kMarkHead.size()).split('\n');
    return lines.size() == 4 && lines[0] == "token " + token.toUtf8() && lines[1].startsWith("folder ")
           && QString::fromUtf8(lines[1].mid(7)).compare(folderName, Qt::CaseInsensitive) == 0 && lines[2] == "end"
           && lines[3].isEmpty();
}

// What the staging folder `root` (a `.tilm-new-*` entry of the data folder named
// `folderName`) is: the program's while its mark says so where it stands.
Staging ClassifyRoot(const QString &root, const QString &folderName)
{
    const std::optional<struct stat> st = LinkStat(root);
    if (!st || !S_ISDIR(st->st_mode))
        return Staging::NotOurs;
    if (!QDir(root).isReadable())
        return Staging::NotOurs;
    const QStringList entries = EntriesOf(root);
    if (entries.isEmpty())
        return Staging::Leftover;  // removing an empty folder loses nothing
    if (!entries.contains(kMarkName))
        return Staging::NotOurs;
    const QByteArray mark = ReadSmallFile(Join(root, kMarkName), 4096);
    const QString token = QFileInfo(root).fileName().mid(kStagingPrefix.size());
    if (IsOurMark(mark, token, folderName) || mark == EarlierMarkText(*st))
        return Staging::Ours;
    if (entries.size() != 1)
        return Staging::NotOurs;
    // A mark cut short while it was written (a kill, a full disk) is a beginning
    // of the one the program writes there.
    for (const QByteArray &full : {MarkText(token, folderName), EarlierMarkText(*st)}) {
        if (mark.size() < full.size() && full.startsWith(mark))
            return Staging::Leftover;
    }
    return Staging::NotOurs;
}

// The `.tilm-new-*` entries of a folder that are real folders (not links).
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

// The entries of a folder, by their name folded to lower case: a file carried
// over from Windows may be spelt in any case, and a rewrite replaces it under
// the name it has.
struct FolderNames {
    QStringList all;
    QSet<QString> present;  // looked up once per file the rewrite writes
    QHash<QString, QString> byFolded;

    explicit FolderNames(const QString &folder)
        : all(EntriesOf(folder))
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

// The flags that keep an entry from being renamed over or removed, and whether
// something is mounted over it, as far as the file system tells.
struct Fixed {
    bool flagged = false;  // immutable or append-only
    bool mounted = false;
};

Fixed FixedOf(const QString &path)
{
    struct statx sx {};
    Fixed fixed;
    if (::statx(AT_FDCWD, Encoded(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &sx) != 0)
        return fixed;
    const auto has = [&](quint64 attribute) { return (sx.stx_attributes_mask & attribute) && (sx.stx_attributes & attribute); };
    fixed.flagged = has(STATX_ATTR_IMMUTABLE) || has(STATX_ATTR_APPEND);
    fixed.mounted = has(STATX_ATTR_MOUNT_ROOT);
    return fixed;
}

QString NotAFileText(const QString &path)
{
    return QStringLiteral("%1 はファイルではないため置き換えられません").arg(Native(path));
}

QString NoRightText(const QString &path)
{
    return QStringLiteral("%1 を置き換える権限がありません").arg(Native(path));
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
    const Fixed fixed = FixedOf(path);
    if (fixed.flagged)
        return QStringLiteral("%1 には変更を禁じる属性 (immutable または append-only) が付いているため置き換えられません")
            .arg(Native(path));
    if (fixed.mounted)
        return QStringLiteral("%1 には別のファイルがマウントされているため置き換えられません").arg(Native(path));
    return {};
}

struct stat RequireWritableFolder(const QString &folder)
{
    struct stat st {};
    if (::stat(Encoded(folder).constData(), &st) != 0)
        throw PlatformError(FileErrnoText(Native(folder), errno) + kUnchanged);
    if (::access(Encoded(folder).constData(), W_OK | X_OK) != 0)
        throw PlatformError(QStringLiteral("%1 に書き込む権限がありません").arg(Native(folder)) + kUnchanged);
    if (FixedOf(folder).flagged)
        throw PlatformError(
            QStringLiteral("%1 には変更を禁じる属性 (immutable または append-only) が付いているため、その中のファイルを置き換えられません")
                .arg(Native(folder))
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

// What a root that could not be removed means for the user: whether a start
// removes it, by what it is now.
QString LeftoverText(const QString &root, const QString &folderName, const QString &why)
{
    if (ClassifyRoot(root, folderName) != Staging::NotOurs)
        return why + QStringLiteral("。次の起動でもう一度削除を試みます。");
    return why + QStringLiteral("。%1 は手で削除してください。").arg(Native(root));
}

// Removes what the program staged in `root` (its files and the staged folder's
// files, never anything below them) and the root itself. What cannot be removed
// is added to `leftovers`; the mark goes last, so a root that could not be
// emptied is still known as the program's at the next start.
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

// A committed staging root: its place in the commit order and what to remove.
struct Journal {
    qint64 order = 0;  // 0: a journal of the earlier form, which held no order
    qint64 time = 0;   // when it was written, in nanoseconds: the order among equals
    QStringList removed;
};

// The journal of `root`; nullopt when there is no complete journal (the rewrite
// was never committed).
std::optional<Journal> ReadJournal(const QString &root)
{
    const QString path = Join(root, kJournalName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    if (!text.startsWith(kJournalHead) || !text.endsWith("end\n"))
        return std::nullopt;
    Journal journal;
    for (const QByteArray &line : text.mid(kJournalHead.size()).split('\n')) {
        // Only a name of the folder itself: a damaged or made-up journal reaches
        // nothing outside it.
        const QString name = QString::fromUtf8(line.mid(kRemoveWord.size()));
        if (line.startsWith(kRemoveWord) && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
            && name != QLatin1String(".") && name != QLatin1String(".."))
            journal.removed.append(name);
        else if (line.startsWith(kOrderWord))
            journal.order = line.mid(kOrderWord.size()).toLongLong();
    }
    if (const std::optional<struct stat> st = LinkStat(path))
        journal.time = Nanoseconds(st->st_mtim);
    return journal;
}

// Puts a committed staging root's files in place and removes the files its
// journal names; every step can be done again, so a kill part-way is finished by
// the next start. A rename or removal that fails goes to `unfinished` and leaves
// the root for the next start; once everything was done, the root goes (what
// cannot be removed then goes to `leftovers`). Returns whether the rewrite is
// complete.
bool FinishCommitted(const QString &folder, const QString &root, const QStringList &removed, QStringList &unfinished,
                     QStringList &leftovers)
{
    const qsizetype before = unfinished.size();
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
                unfinished.append(NotAFileText(to));
                continue;
            }
            if (::rename(Encoded(from).constData(), Encoded(to).constData()) != 0)
                unfinished.append(FileErrnoText(Native(to), errno));
        }
    }
    for (const QString &name : removed) {
        const QString path = Join(folder, name);
        const std::optional<struct stat> st = LinkStat(path);
        if (st && S_ISREG(st->st_mode) && ::unlink(Encoded(path).constData()) != 0 && errno != ENOENT)
            unfinished.append(FileErrnoText(Native(path), errno));
    }
    SyncFolder(folder);
    if (unfinished.size() != before)
        return false;
    DropStagingRoot(root, QFileInfo(folder).fileName(), leftovers);
    return true;
}

// The program's journaled staging roots of `folder` but `except`, in the order
// they were committed.
std::vector<std::pair<QString, Journal>> JournaledRoots(const QString &folder, const QString &except = {})
{
    std::vector<std::pair<QString, Journal>> roots;
    for (const QString &root : StagingFoldersIn(folder)) {
        if (root == except)
            continue;
        if (std::optional<Journal> journal = ReadJournal(root))
            roots.emplace_back(root, std::move(*journal));
    }
    std::sort(roots.begin(), roots.end(), [](const auto &a, const auto &b) {
        return std::tie(a.second.order, a.second.time, a.first) < std::tie(b.second.order, b.second.time, b.first);
    });
    return roots;
}

// Finishes the journaled rewrites of `folder` in their commit order. One that
// cannot be finished stops the later ones, which would otherwise land before it;
// they are named as waiting. Returns whether all were finished.
bool FinishJournaled(const QString &folder, const std::vector<std::pair<QString, Journal>> &roots,
                     StagingReport &report)
{
    for (size_t k = 0; k < roots.size(); ++k) {
        if (FinishCommitted(folder, roots[k].first, roots[k].second.removed, report.unfinished, report.leftovers))
            continue;
        for (size_t later = k + 1; later < roots.size(); ++later)
            report.unfinished.append(QStringLiteral("%1 の書き換えは、前の書き換えを終えるまで待ちます")
                                         .arg(Native(roots[later].first)));
        return false;
    }
    return true;
}

// Before a rewrite of `folder` stages and before it commits: the rewrites
// committed earlier are finished first, or the new one is refused. Returns the
// place in the commit order after theirs.
qint64 RequireEarlierRewritesFinished(const QString &folder, const QString &except = {})
{
    const std::vector<std::pair<QString, Journal>> roots = JournaledRoots(folder, except);
    StagingReport report;
    if (!FinishJournaled(folder, roots, report))
        throw PlatformError(QStringLiteral("%1 の前回中断した書き換えを終えられないため、新しい書き換えはしません。データは変更していません。\n")
                                .arg(Native(folder))
                            + report.unfinished.join(QLatin1Char('\n')));
    qint64 next = 1;
    for (const auto &[root, earlier] : roots)
        next = std::max(next, earlier.order + 1);
    return next;
}

// A staging folder of `folder` could not be made: `path` failed with `error`.
PlatformError NoStagingFolder(const QString &folder, const QString &path, int error)
{
    return PlatformError(QStringLiteral("%1 に作業用フォルダーを作れません: %2").arg(Native(folder), FileErrnoText(Native(path), error))
                         + kUnchanged);
}

}  // namespace

StagedFolder::StagedFolder(const QString &folder, const std::function<bool(const QString &name)> &carry)
    : folder_(QDir::cleanPath(folder))
{
    if (!QFileInfo(folder_).isDir() && !QDir().mkpath(folder_))
        ThrowFileError(folder_, QStringLiteral("フォルダーを作成できません"));
    const struct stat folderStat = RequireWritableFolder(folder_);
    RequireEarlierRewritesFinished(folder_);
    const QString folderName = QFileInfo(folder_).fileName();
    QString token;
    for (int attempt = 0;; ++attempt) {
        token = NewToken();
        root_ = Join(folder_, kStagingPrefix + token);
        if (::mkdir(Encoded(root_).constData(), 0700) == 0)
            break;
        if (errno != EEXIST || attempt == 9) {
            const int error = errno;
            const QString tried = root_;
            root_.clear();
            throw NoStagingFolder(folder_, tried, error);
        }
    }
    try {
        if (!WriteSynced(Join(root_, kMarkName), MarkText(token, folderName)))
            throw NoStagingFolder(folder_, Join(root_, kMarkName), errno);
        staged_ = Join(root_, folderName);
        if (::mkdir(Encoded(staged_).constData(), 0777) != 0)
            ThrowFileErrno(Native(staged_), errno);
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
        DropStagingRoot(root_, folderName, ignored);
        throw;
    }
}

StagedFolder::~StagedFolder()
{
    if (committed_ || root_.isEmpty())
        return;
    QStringList ignored;
    DropStagingRoot(root_, QFileInfo(folder_).fileName(), ignored);
}

void StagedFolder::commit(const std::function<bool(const QString &name)> &obsolete)
{
    // Everything is checked before the first change, so a refusal leaves the
    // data folder as it was.
    const struct stat folderStat = RequireWritableFolder(folder_);
    // The commit comes after every rewrite of the folder still journaled (there is
    // none but in a copy of another drive's leftovers, or one of the earlier form).
    const qint64 order = RequireEarlierRewritesFinished(folder_, root_);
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
    journal += kOrderWord + QByteArray::number(order) + '\n';
    if (obsolete) {
        for (const QString &name : names.all) {
            // A name holding a line break cannot stand in the journal's lines: kept.
            if (placed.contains(name) || IsWriterTempName(name) || name.contains(QLatin1Char('\n'))
                || name.contains(QLatin1Char('\r')) || !obsolete(name))
                continue;
            const std::optional<struct stat> st = LinkStat(Join(folder_, name));
            if (!st || !S_ISREG(st->st_mode))
                continue;
            if (const QString refusal = ReplaceRefusal(folder_, folderStat, name); !refusal.isEmpty())
                throw PlatformError(refusal + kUnchanged);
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
        throw PlatformError(FileErrnoText(Native(done), errno) + kUnchanged);
    SyncFolder(root_);
    committed_ = true;
    QStringList unfinished, leftovers;
    if (!FinishCommitted(folder_, root_, removed, unfinished, leftovers))
        throw PlatformError(unfinished.join(QLatin1Char('\n')) + QStringLiteral("\n残りは次の起動で書き換えます。"));
    if (!leftovers.isEmpty())
        throw PlatformError(QStringLiteral("データは書き換えました。ただし作業用フォルダーを削除できませんでした。\n")
                            + leftovers.join(QLatin1Char('\n')));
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

QStringList StagingFoldersIn(const QString &given)
{
    const QString folder = QDir::cleanPath(given);
    const QString folderName = QFileInfo(folder).fileName();
    QStringList roots;
    for (const QString &root : StagingNamedIn(folder)) {
        if (ClassifyRoot(root, folderName) == Staging::Ours)
            roots.append(root);
    }
    return roots;
}

void FinishStagedFolders(const QString &given, StagingReport &report)
{
    const QString folder = QDir::cleanPath(given);
    const QString folderName = QFileInfo(folder).fileName();
    for (const QString &root : StagingNamedIn(folder)) {
        switch (ClassifyRoot(root, folderName)) {
        case Staging::Ours:
            if (!QFileInfo::exists(Join(root, kJournalName)))
                DropStagingRoot(root, folderName, report.leftovers);  // never committed: the old store stands
            else if (!ReadJournal(root))
                report.foreign.append(Native(root));  // its journal damaged (a copy cut short): left alone
            break;
        case Staging::Leftover:
            DropStagingRoot(root, folderName, report.leftovers);
            break;
        case Staging::NotOurs:
            if (QFileInfo::exists(Join(root, kJournalName)))
                report.foreign.append(Native(root));
            break;
        }
    }
    FinishJournaled(folder, JournaledRoots(folder), report);
}

namespace {

// The name of a writer's temporary file of the earlier form ("<name>.tmpXXXXXX"),
// a form a user's file may have too.
bool IsEarlierWriterTempName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^.+\\.tmp[A-Za-z0-9]{6}$"));
    return form.match(name).hasMatch();
}

}  // namespace

int RemoveWriterTempFiles(const QString &folder, std::optional<qint64> interruptedSince)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        bool ours = IsWriterTempName(name);
        if (!ours && interruptedSince && IsEarlierWriterTempName(name)) {
            // Made while the killed run held the edition: its status change is no
            // earlier than that run's lock file.
            const std::optional<struct stat> st = LinkStat(dir.filePath(name));
            ours = st && Nanoseconds(st->st_ctim) >= *interruptedSince;
        }
        if (ours && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

void TidyStore(const ProgramState &state)
{
    const EditionFolders &f = state.folders;
    if (!StoreWritable(state) || f.EditionMissing || f.RootFolder.isEmpty())
        return;
    StagingReport report;
    for (const QString &name : {names::DaysData, names::WeekData, names::MonthData})
        FinishStagedFolders(ResolvePath(f.DataRoot, name), report);
    QStringList folders{f.RootFolder, ResolvePath(f.RootFolder, names::Zaimu), ResolvePath(f.RootFolder, names::Divin)};
    if (f.DataRoot != f.RootFolder)
        folders.append(f.DataRoot);
    for (const QString &name : {names::DaysData, names::WeekData, names::MonthData})
        folders.append(ResolvePath(f.DataRoot, name));
    const std::optional<qint64> interrupted = InterruptedRunStart(state);
    for (const QString &folder : folders)
        RemoveWriterTempFiles(folder, interrupted);
    QStringList parts;
    if (!report.unfinished.isEmpty())
        parts.append(QStringLiteral("前回中断したデータの書き換えを終えられませんでした。次の起動でもう一度試みます。\n")
                     + report.unfinished.join(QLatin1Char('\n')));
    if (!report.leftovers.isEmpty())
        parts.append(QStringLiteral("作業用フォルダーを削除できませんでした。データはそろっています。\n")
                     + report.leftovers.join(QLatin1Char('\n')));
    if (!report.foreign.isEmpty())
        parts.append(QStringLiteral("次のフォルダーには書き換えの記録がありますが、このプログラムが作った完全なものと確かめられないため、"
                                    "そのままにしました。その上のフォルダーのデータは、古いものと新しいものが混ざっているかもしれません。\n")
                     + report.foreign.join(QLatin1Char('\n')));
    if (!parts.isEmpty())
        throw PlatformError(parts.join(QStringLiteral("\n\n")));
}

}  // namespace tilm
