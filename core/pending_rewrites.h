#pragma once
// The data folders of this process whose rewrite stopped after its journal (a
// rename failed, a start could not finish it), and the waiting for them: until
// such a rewrite is finished no command changes the store, lest the next
// finishing put the older files over newer ones; a command that finishes one in
// the session refuses to work from the lists read before it. Like the locks,
// this is kept per process (core/store_lock.h), not in the program state.
#include "core/rewrite_finishing.h"

#include <QString>

namespace tilm {

struct ProgramState;

// Finishes what killed rewrites left in `folder`: the staging folders whose
// journal was written and fits the data are put in place in the order they were
// committed (the rest wait while one cannot be finished; one that stays
// unfinished keeps every command from writing the store), the stale ones are
// left, those without a journal are dropped, and an empty `.tilm-new-*` folder or
// one holding only an empty or partial mark of the program is removed. Adds what
// it cannot do or left to `report`.
void FinishStagedFolders(const QString &folder, StagingReport &report);

// Before a command writes into `folder` of an edition it holds for the command
// (another edition's, which the start of this process never tidied): finishes the
// folder's journaled rewrites that fit its data, or throws PlatformError naming
// what stands in the way, with nothing changed.
void FinishPendingRewrites(const QString &folder);

// Throws PlatformError, with nothing changed, while a rewrite of one of the
// edition's data folders that stopped after its journal cannot be finished now,
// or once this process finished one behind the lists it had read (it must then
// be started again). Every command that writes the store calls it before its
// first change, through RequireStoreWritable, and every command that copies the
// store elsewhere (the send, the high win-rate export) before it copies, so that
// nothing half rewritten is copied.
void RequireNoPendingRewrite(const ProgramState &state);

namespace staging {

// A rewrite of `folder` stopped after its journal in this process.
void NotePending(const QString &folder);

// The program starts on `folder`: the lists it reads next are those of the
// store as it is now.
void NoteStart(const QString &folder);

// Before a rewrite of `folder` stages and before it commits: the rewrites
// committed earlier that fit the data are finished first, or the new one is
// refused (PlatformError). Returns the place in the commit order after theirs.
qint64 RequireEarlierRewritesFinished(const QString &folder, const QString &except = {});

}  // namespace staging

}  // namespace tilm
