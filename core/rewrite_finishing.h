#pragma once
// The finishing of journaled rewrites: a staging folder whose journal was
// written is put in place while the data folder holds what the journal records
// (the old files, or already the new ones), in commit order with the folder's
// other journaled rewrites; one made against another state of the data is stale
// and never applied.
#include "core/staging_journal.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tilm {

// What a look at a data folder's staging folders could not do, in Japanese.
struct StagingReport {
    // Journaled rewrites that could not be finished: the next start tries again.
    QStringList unfinished;
    // Journaled rewrites made against another state of the data than the present
    // one: never applied, left for the user to delete.
    QStringList stale;
    // Staging folders that could not be removed once nothing was left to do in
    // them; the data are whole.
    QStringList leftovers;
    // Folders named as staging folders, holding a journal, whose mark is not the
    // program's or whose journal is damaged: left alone, but the data folder may
    // be half rewritten.
    QStringList foreign;
};

namespace staging {

// The program's journaled staging roots of `folder` but `except`, in the order
// they were committed (the folders' names among equals); roots whose journal is
// damaged go to `damaged`.
std::vector<std::pair<QString, Journal>> JournaledRoots(const QString &folder, QStringList *damaged = nullptr,
                                                        const QString &except = {});

// Finishes the journaled rewrites of `folder` that fit the data as it is now, in
// their commit order, until none is left that fits: a rewrite made against the
// state another one leaves fits once that one is done. Those that never fit are
// stale (`report.stale`): made against another state of the data (a copy of an
// earlier staging folder, one from another edition), never applied; so is one
// finished in the folder before (core/finished_rewrites.h). One that
// cannot be finished stops the rest, which are named as waiting. Returns whether
// none is left unfinished; `finished` counts those finished.
bool FinishJournaled(const QString &folder, std::vector<std::pair<QString, Journal>> roots, StagingReport &report,
                     int *finished = nullptr);

}  // namespace staging

}  // namespace tilm
