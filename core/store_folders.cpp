#include "core/store_folders.h"

#include "core/finished_rewrites.h"
#include "core/pending_rewrites.h"
#include "core/program_state.h"
#include "core/staging_journal.h"
#include "core/staging_roots.h"
#include "core/store_changes.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_digest.h"
#include "platform/file_move.h"
#include "platform/ordered_work.h"
#include "platform/posix_files.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tilm {

namespace staging {

namespace {

QString NotAFileText(const QString &path)
{
    return QStringLiteral("%1 はファイルではないため置き換えられません").arg(Native(path));
}

QString NoRightText(const QString &path)
{
    return QStringLiteral("%1 を置き換える権限がありません").arg(Native(path));
}

const QString kUnchangedWords = QStringLiteral("データは変更していません");
const QString kUnchanged = QStringLiteral("。") + kUnchangedWords + QStringLiteral("。");

// `error`, met on a file of a rewrite the user never sees (its staging folder,
// the new record beside the data) while the data folder `folder` is unchanged:
// a lack of space is said of the data folder, whose disk lacks it, and that it
// is unchanged; any other error as it was.
PlatformError SaidOfFolder(const QString &folder, const PlatformError &error)
{
    if (!IsLackOfSpace(error.fileError()))
        return error;
    const SpaceShown shown{Native(folder), kUnchangedWords};
    return PlatformError(FileErrnoText(error.filePath(), error.fileError(), shown), error.filePath(), error.fileError());
}

// `error`, met on such a file, ended as a sentence that says the data are
// unchanged; a lack of space, said of `folder`, says so in its words.
PlatformError Unchanged(const QString &folder, const PlatformError &error)
{
    if (IsLackOfSpace(error.fileError()))
        return PlatformError(SaidOfFolder(folder, error).text() + QStringLiteral("。"));
    return PlatformError(error.text() + kUnchanged);
}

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
    if (const QString flagged = FlagRefusalText(Native(path), QStringLiteral("置き換えも削除もできません")); !flagged.isEmpty())
        return flagged;
    if (FlagsOf(path).mounted)
        return QStringLiteral("%1 には別のファイルがマウントされているため置き換えられません").arg(Native(path));
    return {};
}

struct stat RequireWritableFolder(const QString &folder)
{
    struct stat st {};
    if (::stat(Encoded(folder).constData(), &st) != 0)
        throw PlatformError(FileErrnoText(Native(folder), errno) + kUnchanged);
    // The system's cause is kept: a read-only disk or mount (EROFS) and a flag
    // (EPERM) are no matter of rights, and send the user elsewhere.
    if (::access(Encoded(folder).constData(), W_OK | X_OK) != 0) {
        const int error = errno;
        if (error == EACCES)
            throw PlatformError(QStringLiteral("%1 に書き込む権限がありません。このフォルダーの所有者とアクセス権を確かめてください")
                                    .arg(Native(folder))
                                + kUnchanged);
        throw PlatformError(FileErrnoText(Native(folder), error) + kUnchanged);
    }
    // An append-only folder lets files be made but none replaced or removed.
    if (const QString flagged = FlagRefusalText(Native(folder), QStringLiteral("その中のファイルを置き換えられません")); !flagged.isEmpty())
        throw PlatformError(flagged + kUnchanged);
    return st;
}

// A staging folder of `folder` could not be made, for `error` (met on a file of
// the staging folder).
PlatformError NoStagingFolder(const QString &folder, const PlatformError &error)
{
    if (IsLackOfSpace(error.fileError()))
        return Unchanged(folder, error);
    return PlatformError(QStringLiteral("%1 に作業用フォルダーを作れません: %2").arg(Native(folder), error.text()) + kUnchanged);
}

// The names `names` as a message lists them: the first few, and how many more.
QString FewNames(const QStringList &names)
{
    constexpr qsizetype kShown = 5;
    QString text = names.mid(0, kShown).join(QStringLiteral("、"));
    if (names.size() > kShown)
        text += QStringLiteral(" ほか %1 個").arg(names.size() - kShown);
    return text;
}

// What a commit of `folder` that stopped after its `journal` has done and what
// waits (the files named `waiting`), for the user: how far the data are the new
// ones (the calendar above all: the bar files are read by its dates), and when
// the rest is done.
QString StoppedRewriteText(const QString &folder, const Journal &journal, const QStringList &waiting)
{
    const qsizetype total = qsizetype(journal.entries.size());
    QString text = QStringLiteral("%1 の書き換えが途中で止まりました。").arg(Native(folder));
    if (waiting.isEmpty()) {
        text += QStringLiteral("書き換える %1 個のファイルはすべて書き換え済みですが、その後の処理 (下記) ができませんでした。"
                               "その処理は、このデータに次に書き込む前か、次の起動のときにやり直します。")
                    .arg(total);
    } else if (waiting.size() == total) {
        text += QStringLiteral("書き換える %1 個のファイル (%2) は、まだ書き換えていません。"
                               "このデータに次に書き込む前か、次の起動のときに書き換えます。")
                    .arg(total)
                    .arg(FewNames(waiting));
    } else {
        QStringList lists;  // the files done that are no bar files: the calendar
        for (const JournalEntry &e : journal.entries) {
            if (!waiting.contains(e.name) && !e.name.endsWith(QStringLiteral(".rnd"), Qt::CaseInsensitive))
                lists.append(e.name);
        }
        const QString including = lists.isEmpty() ? QString() : QStringLiteral(" (%1 を含む) ").arg(FewNames(lists));
        text += QStringLiteral("書き換える %1 個のファイルのうち %2 個%3は書き換え済みで、%4 個 (%5) が残っています。"
                               "残りは、このデータに次に書き込む前か、次の起動のときに書き換えます。")
                    .arg(total)
                    .arg(total - waiting.size())
                    .arg(including)
                    .arg(waiting.size())
                    .arg(FewNames(waiting));
    }
    return text + QStringLiteral("それまで、データを書き換える処理はしません。");
}

// What stands in the place of each entry of a commit in `folder`, and for the
// first `puts` entries what their staged file in `staged` is, on all cores the
// process may use: the journal is written from them. Throws PlatformError
// naming the first that cannot be read, with nothing changed.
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

}  // namespace staging

StagedFolder::StagedFolder(const QString &folder, const std::function<bool(const QString &name)> &carry)
    : folder_(QDir::cleanPath(folder))
{
    using namespace staging;
    if (!QFileInfo(folder_).isDir() && !QDir().mkpath(folder_)) {
        // Made again by hand for the system's cause, which Qt does not keep.
        const int error = ::mkdir(Encoded(folder_).constData(), 0777) == 0 ? 0 : errno;
        if (error != 0 && error != EEXIST)
            throw PlatformError(FileErrnoText(Native(folder_), error) + kUnchanged);
    }
    const struct stat folderStat = RequireWritableFolder(folder_);
    RequireEarlierRewritesFinished(folder_);
    // The record must take this rewrite's token at its end: a record that cannot
    // refuses the rewrite now, before anything is staged.
    if (const QString why = FinishedRecordRefusal(folder_); !why.isEmpty())
        throw PlatformError(why + kUnchanged);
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
            throw NoStagingFolder(folder_, FileErrnoError(Native(tried), error));
        }
    }
    try {
        try {
            WriteFileAtomically(Join(root_, kMarkName), MarkText(token, folderName));
        } catch (const PlatformError &e) {
            throw NoStagingFolder(folder_, e);
        }
        staged_ = Join(root_, folderName);
        if (::mkdir(Encoded(staged_).constData(), 0777) != 0)
            throw NoStagingFolder(folder_, FileErrnoError(Native(staged_), errno));
        // The new files take the folder's group (a shared group, its setgid bit)
        // from the folders they are written in. Where this user may not set them,
        // the folders keep what they were given.
        for (const QString &made : {root_, staged_}) {
            [[maybe_unused]] const int grouped = ::chown(Encoded(made).constData(), uid_t(-1), folderStat.st_gid);
            ::chmod(Encoded(made).constData(), folderStat.st_mode & 07777);
        }
        const QDir old(folder_);
        for (const QString &name : RegularFilesIn(folder_)) {
            if (IsWriterTempName(name) || name == kFinishedName || !carry || !carry(name))
                continue;
            const QString from = old.filePath(name);
            const QString to = Join(staged_, name);
            if (::link(Encoded(from).constData(), Encoded(to).constData()) == 0)
                continue;
            // A file system without hard links (FAT, exFAT).
            try {
                CopyFileNoReplace(from, to);
            } catch (const PlatformError &e) {
                throw Unchanged(folder_, e);
            }
        }
    } catch (...) {
        QStringList ignored;
        DropStagingRoot(root_, folderName, ignored);
        throw;
    }
}

void StagedFolder::write(const std::function<void()> &work) const
{
    try {
        work();
    } catch (const PlatformError &e) {
        const QString &path = e.filePath();
        if (!IsLackOfSpace(e.fileError()) || !(path == root_ || path.startsWith(root_ + QLatin1Char('/'))))
            throw;
        throw staging::SaidOfFolder(folder_, e);
    }
}

StagedFolder::~StagedFolder()
{
    using namespace staging;
    if (committed_ || root_.isEmpty())
        return;
    QStringList ignored;
    DropStagingRoot(root_, QFileInfo(folder_).fileName(), ignored);
}

void StagedFolder::commit(const std::function<bool(const QString &name)> &obsolete)
{
    using namespace staging;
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
            throw Unchanged(folder_, FileErrnoError(Native(staged), errno));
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
    // The record of finished rewrites takes this rewrite's token after the last
    // rename; it is read and the new one written beside it now, so a record that
    // cannot take it refuses the rewrite with nothing changed.
    FinishedRecordUpdate record;
    try {
        record.prepare(folder_, TokenOf(root_));
    } catch (const PlatformError &e) {
        throw Unchanged(folder_, e);
    }
    // A staged file the same as the one in its place changes nothing.
    std::vector<Step> steps;
    Journal journal{order, {}};
    for (JournalEntry &e : entries) {
        if (e.after && e.after == e.before)
            continue;
        steps.push_back({e.after ? Join(staged_, e.name) : QString(), Join(folder_, e.name)});
        journal.entries.push_back(std::move(e));
    }
    // The journal is complete and durable before the first rename: from here on a
    // finishing puts the rest in place, as long as the data are as it records.
    try {
        WriteFileAtomically(Join(root_, kJournalName), JournalText(journal));
    } catch (const PlatformError &e) {
        throw Unchanged(folder_, e);
    }
    committed_ = true;
    QStringList unfinished, leftovers, waiting;
    // A journal whose sync failed may not be on the disk: no rename before it is,
    // and the rewrite waits as one whose rename failed.
    if (SyncEntry(root_) != 0) {
        unfinished.append(FileErrnoText(Native(root_), errno));
        for (const JournalEntry &e : journal.entries)
            waiting.append(e.name);
    }
    if (unfinished.isEmpty() && ApplySteps(folder_, steps, unfinished, &waiting)) {
        // Recorded before the journal goes, so that it is never applied again.
        if (const QString why = record.commit(); !why.isEmpty())
            unfinished.append(why);
    }
    if (!unfinished.isEmpty()) {
        NotePending(folder_);
        throw PlatformError(StoppedRewriteText(folder_, journal, waiting) + QLatin1Char('\n') + unfinished.join(QLatin1Char('\n')));
    }
    DropStagingRoot(root_, QFileInfo(folder_).fileName(), leftovers);
    if (!leftovers.isEmpty())
        throw PlatformError(QStringLiteral("データは書き換えました。ただし作業用フォルダーを削除できませんでした。\n")
                            + leftovers.join(QLatin1Char('\n')));
}

void RequireReplaceable(const QString &folder, const QStringList &names)
{
    using namespace staging;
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

}  // namespace tilm
