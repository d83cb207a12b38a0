#include "core/rewrite_finishing.h"

#include "core/finished_rewrites.h"
#include "core/staging_roots.h"
#include "core/store_changes.h"
#include "platform/errors.h"
#include "platform/posix_files.h"

#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>
#include <tuple>

namespace tilm::staging {

namespace {

// How a committed rewrite stands against the data folder as it is now.
enum class Fit {
    Applies,  // every place holds what stood there when it was journaled, or already the new file
    Stale,    // a place holds something else: it was made against another state of the data
    Damaged,  // a staged file is missing or not the one journaled
    Blocked,  // a place cannot be looked at (named in `trouble`)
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
        // Its size first: a staged file of another size is not read at all.
        if (!st || !S_ISREG(st->st_mode) || st->st_size != e.after->size || ContentOf(from) != e.after)
            return Fit::Damaged;
        steps.push_back({from, place});
    }
    return stale ? Fit::Stale : Fit::Applies;
}

// How the finishing of one committed root ended.
enum class Finish {
    Done,        // finished now
    Cleared,     // finished before: only its folder was left, and went
    Unfinished,
    Stale,
    Damaged,
};

// Finishes the committed root `root` of `folder` when it fits the data folder as
// it is now: then the rewrite's token is made ready in the record of finished
// rewrites, every step that remains is done, the token recorded, and the root
// goes (what cannot be removed then goes to `leftovers`). One that no longer
// fits, or whose staged files are not the journaled ones, is left as it is; so is
// one finished in this folder before (`finishedBefore`), unless all it put in
// place still stands there, as a kill between its record and its folder's removal
// leaves it: its folder then goes.
Finish FinishCommitted(const QString &folder, const QString &root, const Journal &journal, bool finishedBefore,
                       QStringList &unfinished, QStringList &leftovers)
{
    std::vector<Step> steps;
    QString trouble;
    const Fit fit = FitOf(folder, StagedIn(root), journal, steps, trouble);
    if (finishedBefore) {
        if (fit != Fit::Applies || !steps.empty())
            return Finish::Stale;
        DropStagingRoot(root, QFileInfo(folder).fileName(), leftovers);
        return Finish::Cleared;
    }
    switch (fit) {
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
    // The record must take the token once the steps are done: a record that
    // cannot stops the finishing before its first step.
    FinishedRecordUpdate record;
    try {
        record.prepare(folder, TokenOf(root));
    } catch (const PlatformError &e) {
        unfinished.append(e.text());
        return Finish::Unfinished;
    }
    // The journal's sync may have failed at its commit: it is on the disk before
    // the first rename, as at the commit.
    if (SyncEntry(root) != 0) {
        unfinished.append(FileErrnoText(Native(root), errno));
        return Finish::Unfinished;
    }
    if (!ApplySteps(folder, steps, unfinished))
        return Finish::Unfinished;
    // Recorded before the journal goes, so that it is never applied again.
    if (const QString why = record.commit(); !why.isEmpty()) {
        unfinished.append(why);
        return Finish::Unfinished;
    }
    DropStagingRoot(root, QFileInfo(folder).fileName(), leftovers);
    return Finish::Done;
}

}  // namespace

std::vector<std::pair<QString, Journal>> JournaledRoots(const QString &folder, QStringList *damaged, const QString &except)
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

bool FinishJournaled(const QString &folder, std::vector<std::pair<QString, Journal>> roots, StagingReport &report,
                     int *finished)
{
    if (roots.empty())
        return true;
    // Without the record no rewrite can be told from one finished before: none is
    // applied until the record can be read.
    const FinishedRecord record = ReadFinishedRecord(folder);
    if (!record.unreadable.isEmpty()) {
        QString why = record.unreadable;
        if (record.putAside) {
            // Put aside, the file takes the tokens it may hold with it: the user
            // decides first about the rewrites waiting here.
            why += QStringLiteral("。\nこのフォルダーには、前回中断した書き換えが残っています (下記)。記録を新しく作ると、"
                                  "データがその書き換えを作ったときのままなら、それを適用します。バックアップから戻したなどで、"
                                  "前に終えた書き換えのものなら、先にその隠しフォルダーを削除してください");
            for (const auto &[root, journal] : roots)
                why += QLatin1Char('\n') + Native(root);
        }
        report.unfinished.append(why);
        return false;
    }
    const QStringList &finishedBefore = record.tokens;
    for (bool progress = true; progress && !roots.empty();) {
        progress = false;
        for (auto it = roots.begin(); it != roots.end();) {
            switch (FinishCommitted(folder, it->first, it->second, finishedBefore.contains(TokenOf(it->first)),
                                    report.unfinished, report.leftovers)) {
            case Finish::Done:
                if (finished)
                    ++*finished;
                it = roots.erase(it);
                progress = true;
                continue;
            case Finish::Cleared:
                it = roots.erase(it);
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

}  // namespace tilm::staging
