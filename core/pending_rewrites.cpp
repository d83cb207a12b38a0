#include "core/pending_rewrites.h"

#include "core/program_state.h"
#include "core/staging_roots.h"
#include "core/store_changes.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <mutex>

namespace tilm {

namespace staging {

namespace {

// The data folders whose rewrite stopped after its journal, and those whose
// rewrite this process then finished behind the lists it had read, so that no
// command works from those lists.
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

// Nothing of `folder` is pending any more.
void NoteSettled(const QString &folder)
{
    Note(&PendingFolders::pending, folder, false);
}

// The refusal of a change to `folder` while a rewrite of it, interrupted after
// its journal, cannot be finished.
PlatformError UnfinishedRefusal(const QString &folder, const QStringList &why)
{
    return PlatformError(QStringLiteral("%1 の前回中断した書き換えを終えられないため、データを書き換える処理はしません。データは変更していません。\n")
                             .arg(Native(folder))
                         + why.join(QLatin1Char('\n')));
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

}  // namespace

void NotePending(const QString &folder)
{
    Note(&PendingFolders::pending, folder, true);
}

void NoteStart(const QString &folder)
{
    Note(&PendingFolders::finishedBehind, folder, false);
}

qint64 RequireEarlierRewritesFinished(const QString &folder, const QString &except)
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

}  // namespace staging

void FinishStagedFolders(const QString &given, StagingReport &report)
{
    using namespace staging;
    const QString folder = QDir::cleanPath(given);
    const QString folderName = QFileInfo(folder).fileName();
    for (const QString &root : StagingNamedIn(folder)) {
        switch (ClassifyRoot(root, folderName)) {
        case Staging::Ours:
            if (!HasJournal(root))
                DropStagingRoot(root, folderName, report.leftovers);  // never committed: the old store stands
            break;
        case Staging::Leftover:
            DropStagingRoot(root, folderName, report.leftovers);
            break;
        case Staging::NotOurs:
            if (HasJournal(root))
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
        staging::RequireEarlierRewritesFinished(folder);
}

void RequireNoPendingRewrite(const ProgramState &state)
{
    if (!state.folders.DataRoot.isEmpty())
        staging::RequireNothingPending(state.folders.DataRoot);
}

}  // namespace tilm
