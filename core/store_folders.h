#pragma once
// Whole data folders rewritten at once, and what killed writers leave behind.
//
// A command that rewrites a data folder of the store (the weekly or monthly
// rebuild, the receive of another edition's daily files) writes its new files
// into a staging folder of its own inside the data folder, so on the data
// folder's own file system whatever the folder is (a real folder, a link to
// another disk, a mount point). At the end it writes a journal and renames the
// new files into place one by one, then removes the files it no longer makes; a
// kill before the journal leaves the old store (the next start drops the staging
// folder), a kill after it is finished by the next start from the journal.
//
// Nothing else of the data folder is touched: the user's subfolders, files,
// links and mounts stay where they are, and the folder itself is never replaced.
// A staging folder is known by the mark the program writes into it, never by its
// name alone: a random token that is also the end of its name, and the data
// folder's name. Both survive a copy of the drive, a remount and a disk that
// comes back under another device number (on FAT and exFAT, inode numbers are
// made up anew), so a copied or remounted drive with a killed rewrite is
// finished by its own next start. A folder of that name whose mark is not the
// program's is left alone.
//
// A journal binds its rewrite to the data it was made against: for every file it
// replaces or removes, what stood there (its size and a digest of its bytes) and
// what the staged file is. A finishing moves a file into place only while its
// place still holds the recorded old file or already the staged one; when any
// place holds something else (a newer store, after a staging folder came back
// from a backup or from another edition), the rewrite is stale: none of it is
// applied, and the start names it. A line of the journal that does not record
// what it changes is never acted on.
//
// While a rewrite interrupted after its journal is not finished, nothing else
// writes the folder: before a rewrite stages, and again before its journal, the
// folder's journaled rewrites are finished (those that fit the data, in their
// commit order), and every command that writes the store finishes the pending
// ones of its edition first or is refused (`RequireNoPendingRewrite`, which
// `RequireStoreWritable` calls), in the session in which a commit stopped as at
// the next start.
#include "platform/errors.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tilm {

struct ProgramState;

// A data folder's new files, written apart inside it until they are committed.
// Dropped (everything it staged removed) when it goes without a commit.
class StagedFolder {
public:
    // Finishes the journaled rewrites `folder` holds (throws PlatformError naming
    // what stands in the way, with nothing staged, when one cannot be finished),
    // then makes a fresh staging folder inside `folder` (of its group and mode, so
    // new files get the group its old files had) and puts into it every regular
    // file of `folder` for which `carry(name)` holds, hard-linked where the file
    // system allows (the writers replace files whole, so the folder's files are
    // never changed through the link), copied otherwise. Throws PlatformError when
    // it cannot be made; nothing is then left.
    StagedFolder(const QString &folder, const std::function<bool(const QString &name)> &carry);
    ~StagedFolder();
    StagedFolder(const StagedFolder &) = delete;
    StagedFolder &operator=(const StagedFolder &) = delete;

    // The staged folder, named as the data folder, and its staging root, which a
    // DataRootRedirect points the writers at.
    const QString &path() const { return staged_; }
    const QString &root() const { return root_; }

    // Puts every staged file in place of the data folder's file of the same name
    // (of whatever case it has there) and removes the data folder's regular files
    // for which `obsolete(name)` holds and that were not staged, under a journal
    // that records what each of them replaces (a staged file the same as the one
    // it replaces is left out). Refuses, with
    // the data folder unchanged, an entry it would replace or remove that is not a
    // regular file (a folder, a link), that this user may not replace, that a
    // flag keeps from changing (immutable, append-only) or that has something
    // mounted over it, and a journaled rewrite of the folder that it cannot
    // finish first; throws PlatformError naming it. Once the journal is written, a
    // rename that fails leaves the rest pending: the next command that writes the
    // store, or the next start, finishes it first; when only the staging folder
    // could not be removed afterwards, the message says that the data were
    // rewritten.
    void commit(const std::function<bool(const QString &name)> &obsolete = {});

private:
    QString folder_;
    QString root_;
    QString staged_;
    bool committed_ = false;
};

// Throws PlatformError naming the first of `names` that stands in `folder` as
// something a rewrite may not replace (a folder, a link, a file this user may not
// replace, one a flag or a mount keeps from changing), or the folder itself when
// this user may not write in it or a flag keeps it from changing. A command calls
// it before it changes anything.
void RequireReplaceable(const QString &folder, const QStringList &names);

// While it lives, the writers that name their files from the data root write
// under `root` (a staging root) instead; the data root is put back however the
// scope ends.
class DataRootRedirect {
public:
    DataRootRedirect(ProgramState &state, const QString &root);
    ~DataRootRedirect();
    DataRootRedirect(const DataRootRedirect &) = delete;
    DataRootRedirect &operator=(const DataRootRedirect &) = delete;

private:
    ProgramState &state_;
    QString saved_;
};

// The message of a failure after a command's rewrite was in place: `rewritten`
// says so ("週足データは書き換えました"), so the user never takes the new store for
// the old one.
PlatformError FailedAfterRewrite(const QString &rewritten, const PlatformError &error);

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
// first change, through RequireStoreWritable.
void RequireNoPendingRewrite(const ProgramState &state);

// Tests only: `probe` is asked before each rename and removal by which a commit or
// a finishing changes a data folder, with the path it changes; a non-zero return
// fails that call with that errno. An empty function ends it.
void SetStoreChangeProbe(std::function<int(const QString &path)> probe);

// The staging folders of the program in `folder` (recognised by their mark).
QStringList StagingFoldersIn(const QString &folder);

// Removes the writers' temporary files in `folder` (not below it): the files of
// their form ("<name>.tmp-tilm-XXXXXX"), which only the program makes; a file of
// any other name is the user's. Returns how many were removed.
int RemoveWriterTempFiles(const QString &folder);

// At start, by the program that holds the edition: finishes interrupted rewrites
// of DaysData, WeekData and MonthData and removes the writers' temporary files in
// the edition's own folders (the edition folder, Zaimu, Divin and the three data
// folders). The exchange folder is shared with KorselV24 and left alone. Throws
// PlatformError listing, in Japanese, what it could not finish or remove, and
// the folders of a half rewritten look that are not the program's, once it has
// done the rest.
void TidyStore(const ProgramState &state);

}  // namespace tilm
