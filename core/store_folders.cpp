#include "core/store_folders.h"

#include "core/program_state.h"
#include "core/store_lock.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_digest.h"
#include "platform/ordered_work.h"
#include "platform/paths.h"
#include "platform/posix_files.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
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
// The journal: its place in the commit order, then a line per file the commit
// changes, each with what stood in its place when the journal was written, so
// that it is applied only to that state of the data folder:
//   "put <before> <after> <name>"  the staged file <name> (content <after>) put in
//                                  place of <before> ("-": nothing stood there)
//   "remove <before> <name>"       the file <name> removed
// and "end". A content is "<size>:<digest>" (FileContent).
const QByteArray kJournalHead = "tilm commit 2\n";
const QByteArray kOrderWord = "order ";
const QByteArray kPutWord = "put ";
const QByteArray kRemoveWord = "remove ";
const QByteArray kEndLine = "end";
const QByteArray kNothing = "-";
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

// Tests only: what a commit or a finishing asks before each rename and removal
// in a data folder (0: go on; an errno: that call fails with it).
std::function<int(const QString &path)> &ChangeProbe()
{
    static std::function<int(const QString &path)> probe;
    return probe;
}

// The renames and removals that change a data folder, through the tests' probe.
int RenameEntry(const QString &from, const QString &to)
{
    if (const auto &probe = ChangeProbe(); probe) {
        if (const int error = probe(to)) {
            errno = error;
            return -1;
        }
    }
    return ::rename(Encoded(from).constData(), Encoded(to).constData());
}

int RemoveEntry(const QString &path)
{
    if (const auto &probe = ChangeProbe(); probe) {
        if (const int error = probe(path)) {
            errno = error;
            return -1;
        }
    }
    return ::unlink(Encoded(path).constData());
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
    QStringList entries = EntriesOf(root);
    // The mark is written through a writer's temporary, which a kill can leave.
    entries.removeIf([](const QString &name) { return IsWriterTempName(name) && name.startsWith(kMarkName + QLatin1Char('.')); });
    if (entries.isEmpty())
        return Staging::Leftover;  // removing what holds nothing of the program's loses nothing
    if (!entries.contains(kMarkName))
        return Staging::NotOurs;
    const QByteArray mark = ReadSmallFile(Join(root, kMarkName), 4096);
    const QString token = QFileInfo(root).fileName().mid(kStagingPrefix.size());
    if (IsOurMark(mark, token, folderName))
        return Staging::Ours;
    // A mark cut short while it was written (a kill, a full disk) is a beginning
    // of the one the program writes there.
    const QByteArray full = MarkText(token, folderName);
    if (entries.size() == 1 && mark.size() < full.size() && full.startsWith(mark))
        return Staging::Leftover;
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
    const EntryFlags fixed = FlagsOf(path);
    if (fixed.flagged())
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
    if (FlagsOf(folder).flagged())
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

// One file a committed rewrite changes: what stood in its place when the journal
// was written, and what the rewrite puts there (nothing for a removal).
struct JournalEntry {
    QString name;
    std::optional<FileContent> before;
    std::optional<FileContent> after;
};

// A committed staging root's journal.
struct Journal {
    qint64 order = 0;
    std::vector<JournalEntry> entries;
};

enum class JournalRead { Missing, Damaged, Whole };

QByteArray ContentWord(const std::optional<FileContent> &content)
{
    return content ? content->text() : kNothing;
}

QByteArray JournalText(qint64 order, const std::vector<JournalEntry> &entries)
{
    QByteArray text = kJournalHead + kOrderWord + QByteArray::number(order) + '\n';
    for (const JournalEntry &e : entries) {
        if (e.after)
            text += kPutWord + ContentWord(e.before) + ' ' + e.after->text() + ' ' + e.name.toUtf8() + '\n';
        else
            text += kRemoveWord + ContentWord(e.before) + ' ' + e.name.toUtf8() + '\n';
    }
    return text + kEndLine + '\n';
}

// A name a journal may hold: a plain entry of the data folder itself, so a
// damaged or made-up journal reaches nothing outside it, and none of the
// program's own staging folders or temporaries.
bool IsJournalName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && !name.contains(QLatin1Char('\n'))
           && !name.contains(QLatin1Char('\r')) && !name.startsWith(kStagingPrefix) && !IsWriterTempName(name);
}

// The journal of `root`: Missing when there is none (the rewrite was never
// committed), Damaged when it is cut short or holds a line the program does not
// write (nothing of it is then acted on).
JournalRead ReadJournal(const QString &root, Journal &journal)
{
    QFile file(Join(root, kJournalName));
    if (!file.exists())
        return JournalRead::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return JournalRead::Damaged;
    const QByteArray text = file.readAll();
    if (!text.startsWith(kJournalHead) || !text.endsWith('\n'))
        return JournalRead::Damaged;
    QList<QByteArray> lines = text.mid(kJournalHead.size()).split('\n');
    lines.removeLast();  // after the last line end
    if (lines.size() < 2 || !lines.first().startsWith(kOrderWord) || lines.last() != kEndLine)
        return JournalRead::Damaged;
    bool ok = false;
    journal.order = lines.first().mid(kOrderWord.size()).toLongLong(&ok);
    if (!ok)
        return JournalRead::Damaged;
    QSet<QString> named;
    for (qsizetype k = 1; k + 1 < lines.size(); ++k) {
        const QByteArray &line = lines[k];
        const bool put = line.startsWith(kPutWord);
        if (!put && !line.startsWith(kRemoveWord))
            return JournalRead::Damaged;
        // The contents are single words; the name is the rest of the line.
        QByteArray rest = line.mid(put ? kPutWord.size() : kRemoveWord.size());
        const auto word = [&rest]() {
            const qsizetype space = rest.indexOf(' ');
            const QByteArray taken = space < 0 ? QByteArray() : rest.left(space);
            rest = space < 0 ? QByteArray() : rest.mid(space + 1);
            return taken;
        };
        JournalEntry entry;
        const QByteArray before = word();
        if (before != kNothing && !(entry.before = FileContent::parse(before)))
            return JournalRead::Damaged;
        if (put && !(entry.after = FileContent::parse(word())))
            return JournalRead::Damaged;
        if (!put && !entry.before)
            return JournalRead::Damaged;  // a removal names what it removes
        entry.name = QString::fromUtf8(rest);
        if (!IsJournalName(entry.name) || named.contains(entry.name))
            return JournalRead::Damaged;
        named.insert(entry.name);
        journal.entries.push_back(std::move(entry));
    }
    return JournalRead::Whole;
}

// What a place of the data folder holds now: a file's content, nothing, an entry
// that is no file (a folder, a link), or a file whose bytes cannot be read.
struct PlaceNow {
    std::optional<FileContent> content;
    bool notAFile = false;
    QString unreadable;  // why
};

PlaceNow LookAt(const QString &path)
{
    PlaceNow now;
    const std::optional<struct stat> st = LinkStat(path);
    if (!st)
        return now;
    if (!S_ISREG(st->st_mode)) {
        now.notAFile = true;
        return now;
    }
    now.content = ContentOf(path);
    if (!now.content)
        now.unreadable = FileErrnoText(Native(path), errno);
    return now;
}

// How a committed rewrite stands against the data folder as it is now.
enum class Fit {
    Applies,  // every place holds what stood there when it was journaled, or already the new file
    Stale,    // a place holds something else: it was made against another state of the data
    Damaged,  // a staged file is missing or not the one journaled
    Blocked,  // a place cannot be looked at (named in `trouble`)
};

// A step that remains of a committed rewrite.
struct Step {
    QString from;  // the staged file; empty for a removal
    QString to;    // the place in the data folder
};

// Looks at every place and staged file of the rewrite before anything changes;
// on Applies, `steps` are the renames and removals that remain.
Fit FitOf(const QString &folder, const QString &staged, const Journal &journal, std::vector<Step> &steps,
          QString &trouble)
{
    const FolderNames names(folder);
    bool stale = false;
    for (const JournalEntry &e : journal.entries) {
        const QString place = Join(folder, names.placeOf(e.name));
        const PlaceNow now = LookAt(place);
        if (!now.unreadable.isEmpty()) {
            trouble = now.unreadable;
            return Fit::Blocked;
        }
        if (now.notAFile) {
            stale = true;  // a folder or a link put there since: the user's
            continue;
        }
        if (e.after && now.content == e.after)
            continue;  // already in place
        if (!e.after && !now.content)
            continue;  // already removed
        if (now.content != e.before) {
            stale = true;
            continue;
        }
        if (!e.after) {
            steps.push_back({QString(), place});
            continue;
        }
        const QString from = staged.isEmpty() ? QString() : Join(staged, e.name);
        const std::optional<struct stat> st = from.isEmpty() ? std::nullopt : LinkStat(from);
        if (!st || !S_ISREG(st->st_mode) || ContentOf(from) != e.after)
            return Fit::Damaged;
        steps.push_back({from, place});
    }
    return stale ? Fit::Stale : Fit::Applies;
}

// Carries out the steps that remain; every step can be done again, so a kill
// part-way is finished by the next finishing. Adds what fails to `unfinished`;
// returns whether every step was done.
bool ApplySteps(const QString &folder, const std::vector<Step> &steps, QStringList &unfinished)
{
    const qsizetype before = unfinished.size();
    for (const Step &step : steps) {
        const int done = step.from.isEmpty() ? RemoveEntry(step.to) : RenameEntry(step.from, step.to);
        if (done != 0 && !(step.from.isEmpty() && errno == ENOENT))
            unfinished.append(FileErrnoText(Native(step.to), errno));
    }
    SyncFolder(folder);
    return unfinished.size() == before;
}

// How the finishing of one committed root ended.
enum class Finish { Done, Unfinished, Stale, Damaged };

// Finishes the committed root `root` of `folder` when it fits the data folder as
// it is now: then every step that remains is done and the root goes (what cannot
// be removed then goes to `leftovers`). One that no longer fits, or whose staged
// files are not the journaled ones, is left as it is.
Finish FinishCommitted(const QString &folder, const QString &root, const Journal &journal, QStringList &unfinished,
                       QStringList &leftovers)
{
    std::vector<Step> steps;
    QString trouble;
    switch (FitOf(folder, StagedIn(root), journal, steps, trouble)) {
    case Fit::Stale:
        return Finish::Stale;
    case Fit::Damaged:
        return Finish::Damaged;
    case Fit::Blocked:
        unfinished.append(trouble);
        return Finish::Unfinished;
    case Fit::Applies:
        break;
    }
    if (!ApplySteps(folder, steps, unfinished))
        return Finish::Unfinished;
    DropStagingRoot(root, QFileInfo(folder).fileName(), leftovers);
    return Finish::Done;
}

// The program's journaled staging roots of `folder` but `except`, in the order
// they were committed (the folders' names among equals); roots whose journal is
// damaged go to `damaged`.
std::vector<std::pair<QString, Journal>> JournaledRoots(const QString &folder, QStringList *damaged = nullptr,
                                                        const QString &except = {})
{
    std::vector<std::pair<QString, Journal>> roots;
    for (const QString &root : StagingFoldersIn(folder)) {
        if (root == except)
            continue;
        Journal journal;
        switch (ReadJournal(root, journal)) {
        case JournalRead::Missing:
            break;
        case JournalRead::Damaged:
            if (damaged)
                damaged->append(Native(root));
            break;
        case JournalRead::Whole:
            roots.emplace_back(root, std::move(journal));
            break;
        }
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const auto &a, const auto &b) { return std::tie(a.second.order, a.first) < std::tie(b.second.order, b.first); });
    return roots;
}

// Finishes the journaled rewrites of `folder` that fit the data as it is now, in
// their commit order, until none is left that fits: a rewrite made against the
// state another one leaves fits once that one is done. Those that never fit are
// stale (`report.stale`): made against another state of the data (a copy of an
// earlier staging folder, one from another edition), never applied. One that
// cannot be finished stops the rest, which are named as waiting. Returns whether
// none is left unfinished; `finished` counts those finished.
bool FinishJournaled(const QString &folder, std::vector<std::pair<QString, Journal>> roots, StagingReport &report,
                     int *finished = nullptr)
{
    for (bool progress = true; progress && !roots.empty();) {
        progress = false;
        for (auto it = roots.begin(); it != roots.end();) {
            switch (FinishCommitted(folder, it->first, it->second, report.unfinished, report.leftovers)) {
            case Finish::Done:
                if (finished)
                    ++*finished;
                it = roots.erase(it);
                progress = true;
                continue;
            case Finish::Damaged:
                report.foreign.append(Native(it->first));
                it = roots.erase(it);
                continue;
            case Finish::Stale:
                ++it;
                continue;
            case Finish::Unfinished:
                for (auto later = roots.begin(); later != roots.end(); ++later) {
                    if (later != it)
                        report.unfinished.append(QStringLiteral("%1 の書き換えは、前の書き換えを終えるまで待ちます")
                                                     .arg(Native(later->first)));
                }
                return false;
            }
        }
    }
    for (const auto &[root, journal] : roots)
        report.stale.append(Native(root));
    return true;
}

// The data folders of this process whose rewrite stopped after its journal (a
// rename failed, a start could not finish it): until it is finished, no command
// changes the store, lest the next finishing put the older files over newer ones.
// A folder whose rewrite this process then finished behind the lists it had read
// is marked, so that no command works from those lists.
struct PendingFolders {
    std::mutex mutex;
    QSet<QString> pending;
    QSet<QString> finishedBehind;
};

PendingFolders &Pending()
{
    static PendingFolders *folders = new PendingFolders;
    return *folders;
}

// Puts `folder` into one of the sets or takes it out.
void Note(QSet<QString> PendingFolders::*set, const QString &folder, bool in)
{
    PendingFolders &p = Pending();
    std::lock_guard guard(p.mutex);
    if (in)
        (p.*set).insert(QDir::cleanPath(folder));
    else
        (p.*set).remove(QDir::cleanPath(folder));
}

void NotePending(const QString &folder)
{
    Note(&PendingFolders::pending, folder, true);
}

// Nothing of `folder` is pending any more.
void NoteSettled(const QString &folder)
{
    Note(&PendingFolders::pending, folder, false);
}

// The program starts on `folder`: the lists it reads next are those of the
// store as it is now.
void NoteStart(const QString &folder)
{
    Note(&PendingFolders::finishedBehind, folder, false);
}

// The refusal of a change to `folder` while a rewrite of it, interrupted after
// its journal, cannot be finished.
PlatformError UnfinishedRefusal(const QString &folder, const QStringList &why)
{
    return PlatformError(QStringLiteral("%1 の前回中断した書き換えを終えられないため、データを書き換える処理はしません。データは変更していません。\n")
                             .arg(Native(folder))
                         + why.join(QLatin1Char('\n')));
}

// Before a rewrite of `folder` stages and before it commits: the rewrites
// committed earlier that fit the data are finished first, or the new one is
// refused. Returns the place in the commit order after theirs.
qint64 RequireEarlierRewritesFinished(const QString &folder, const QString &except = {})
{
    const std::vector<std::pair<QString, Journal>> roots = JournaledRoots(folder, nullptr, except);
    StagingReport report;
    if (!FinishJournaled(folder, roots, report))
        throw UnfinishedRefusal(folder, report.unfinished);
    NoteSettled(folder);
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

// What a command that writes the data folders of `dataRoot` must wait for: it
// finishes their pending rewrites (or throws the refusal naming what stands in
// the way), and refuses to work from lists read before one was finished.
void RequireNothingPending(const QString &dataRoot)
{
    PendingFolders &p = Pending();
    std::lock_guard guard(p.mutex);
    if (p.pending.isEmpty() && p.finishedBehind.isEmpty())
        return;
    for (const QString &name : {names::DaysData, names::WeekData, names::MonthData}) {
        const QString folder = QDir::cleanPath(ResolvePath(dataRoot, name));
        if (p.pending.contains(folder)) {
            StagingReport report;
            int finished = 0;
            if (!FinishJournaled(folder, JournaledRoots(folder), report, &finished))
                throw UnfinishedRefusal(folder, report.unfinished);
            p.pending.remove(folder);
            if (finished > 0)
                p.finishedBehind.insert(folder);
        }
        if (p.finishedBehind.contains(folder))
            throw PlatformError(QStringLiteral("%1 の前回中断した書き換えを終えました。このプログラムが読み込んだデータは古くなったため、"
                                               "この処理はしていません。プログラムを終了して起動し直してください。")
                                    .arg(Native(folder)));
    }
}

// What stands in the place of each entry of a commit in `folder`, and for the
// first `puts` entries what their staged file in `staged` is, on all cores: the
// journal is written from them. Throws PlatformError naming the first that
// cannot be read, with nothing changed.
void ReadContents(const QString &folder, const QString &staged, std::vector<JournalEntry> &entries, size_t puts)
{
    OrderedWork<QString> pool(int(entries.size()), LoadThreadsFor(0), [&](NoScratch &, int item) {
        JournalEntry &e = entries[size_t(item - 1)];
        const QString place = Join(folder, e.name);
        const PlaceNow now = LookAt(place);
        if (now.notAFile)
            return NotAFileText(place);
        if (!now.unreadable.isEmpty())
            return now.unreadable;
        e.before = now.content;
        if (size_t(item) <= puts && !(e.after = ContentOf(Join(staged, e.name))))
            return FileErrnoText(Native(Join(staged, e.name)), errno);
        return QString();
    });
    for (int item = 1; item <= pool.count(); ++item) {
        const QString failure = pool.take(item);
        pool.release(item);
        if (!failure.isEmpty())
            throw PlatformError(failure + kUnchanged);
    }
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
        try {
            WriteFileAtomically(Join(root_, kMarkName), MarkText(token, folderName));
        } catch (const PlatformError &e) {
            throw PlatformError(QStringLiteral("%1 に作業用フォルダーを作れません: ").arg(Native(folder_)) + e.text() + kUnchanged);
        }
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
    // none but where a commit stopped, or a copy of another drive's leftovers).
    const qint64 order = RequireEarlierRewritesFinished(folder_, root_);
    const FolderNames names(folder_);
    // The files put in place first, then those removed.
    std::vector<JournalEntry> entries;
    QSet<QString> placed;
    for (const QString &name : RegularFilesIn(staged_)) {
        if (IsWriterTempName(name))
            continue;
        const QString staged = Join(staged_, name);
        const QString place = names.placeOf(name);
        const std::optional<struct stat> source = LinkStat(staged);
        const std::optional<struct stat> target = LinkStat(Join(folder_, place));
        placed.insert(place);
        if (source && target && SameFile(*source, *target))
            continue;  // carried and unchanged
        if (const QString refusal = ReplaceRefusal(folder_, folderStat, place); !refusal.isEmpty())
            throw PlatformError(refusal + kUnchanged);
        if (!IsJournalName(place))
            throw PlatformError(NotAFileText(Join(folder_, place)) + kUnchanged);
        // Staged under the spelling of the file it replaces, so the journal names
        // one file in both folders.
        if (place != name && ::rename(Encoded(staged).constData(), Encoded(Join(staged_, place)).constData()) != 0)
            throw PlatformError(FileErrnoText(Native(staged), errno) + kUnchanged);
        entries.push_back({place, std::nullopt, std::nullopt});
    }
    const size_t puts = entries.size();
    if (obsolete) {
        for (const QString &name : names.all) {
            if (placed.contains(name) || !IsJournalName(name) || !obsolete(name))
                continue;
            const std::optional<struct stat> st = LinkStat(Join(folder_, name));
            if (!st || !S_ISREG(st->st_mode))
                continue;
            if (const QString refusal = ReplaceRefusal(folder_, folderStat, name); !refusal.isEmpty())
                throw PlatformError(refusal + kUnchanged);
            entries.push_back({name, std::nullopt, std::nullopt});
        }
    }
    ReadContents(folder_, staged_, entries, puts);
    // A staged file the same as the one in its place changes nothing.
    std::vector<Step> steps;
    std::vector<JournalEntry> journaled;
    for (JournalEntry &e : entries) {
        if (e.after && e.after == e.before)
            continue;
        steps.push_back({e.after ? Join(staged_, e.name) : QString(), Join(folder_, e.name)});
        journaled.push_back(std::move(e));
    }
    // The journal is complete and durable before the first rename: from here on a
    // finishing puts the rest in place, as long as the data are as it records.
    try {
        WriteFileAtomically(Join(root_, kJournalName), JournalText(order, journaled));
    } catch (const PlatformError &e) {
        throw PlatformError(e.text() + kUnchanged);
    }
    SyncFolder(root_);
    committed_ = true;
    QStringList unfinished, leftovers;
    if (!ApplySteps(folder_, steps, unfinished)) {
        NotePending(folder_);
        throw PlatformError(unfinished.join(QLatin1Char('\n'))
                            + QStringLiteral("\n残りは、このデータに次に書き込む前か、次の起動のときに書き換えます。"));
    }
    DropStagingRoot(root_, QFileInfo(folder_).fileName(), leftovers);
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

PlatformError FailedAfterRewrite(const QString &rewritten, const PlatformError &error)
{
    return PlatformError(rewritten + QStringLiteral("。ただし、その後の処理に失敗しました。\n") + error.text());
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
    if (FinishJournaled(folder, JournaledRoots(folder, &report.foreign), report))
        NoteSettled(folder);
    else
        NotePending(folder);
}

void FinishPendingRewrites(const QString &given)
{
    const QString folder = QDir::cleanPath(given);
    if (QFileInfo(folder).isDir())
        RequireEarlierRewritesFinished(folder);
}

void RequireNoPendingRewrite(const ProgramState &state)
{
    if (!state.folders.DataRoot.isEmpty())
        RequireNothingPending(state.folders.DataRoot);
}

void SetStoreChangeProbe(std::function<int(const QString &path)> probe)
{
    ChangeProbe() = std::move(probe);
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
    StagingReport report;
    for (const QString &name : {names::DaysData, names::WeekData, names::MonthData}) {
        NoteStart(ResolvePath(f.DataRoot, name));
        FinishStagedFolders(ResolvePath(f.DataRoot, name), report);
    }
    QStringList folders{f.RootFolder, ResolvePath(f.RootFolder, names::Zaimu), ResolvePath(f.RootFolder, names::Divin)};
    if (f.DataRoot != f.RootFolder)
        folders.append(f.DataRoot);
    for (const QString &name : {names::DaysData, names::WeekData, names::MonthData})
        folders.append(ResolvePath(f.DataRoot, name));
    for (const QString &folder : folders)
        RemoveWriterTempFiles(folder);
    QStringList parts;
    if (!report.unfinished.isEmpty())
        parts.append(QStringLiteral("前回中断したデータの書き換えを終えられませんでした。データを書き換える処理の前と次の起動のときに、もう一度試みます。"
                                    "終えるまで、データを書き換える処理はしません。\n")
                     + report.unfinished.join(QLatin1Char('\n')));
    if (!report.stale.isEmpty())
        parts.append(QStringLiteral("次のフォルダーの書き換えは、データが今とは違う以前の状態だったときに作られたものなので、適用しませんでした。"
                                    "データはそのままです。このフォルダーは削除してかまいません。\n")
                     + report.stale.join(QLatin1Char('\n')));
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
