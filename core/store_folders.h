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
//
// The pieces: the mark's and the journal's form (core/staging_journal.h), which
// folders are the program's staging folders (core/staging_roots.h), the changes
// made in a data folder (core/store_changes.h), the record of the rewrites
// finished in it, which are never applied again (core/finished_rewrites.h), the
// finishing of journaled rewrites (core/rewrite_finishing.h), the rewrites this
// process waits for
// (core/pending_rewrites.h), and the start's tidying (core/store_tidy.h).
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
    // refuses a record of finished rewrites that could not take this rewrite's
    // token (core/finished_rewrites.h), then makes a fresh staging folder inside `folder` (of its group and mode, so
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

    // Runs `work`, which writes the new files under root(), and lets its failure
    // through as the command says it: a lack of space met under root() is said of
    // the data folder, whose disk lacks it, never of the hidden staging folder,
    // with the word that the data are unchanged (no sentence end, as every file
    // error); any other failure as it was.
    void write(const std::function<void()> &work) const;

    // Puts every staged file in place of the data folder's file of the same name
    // (of whatever case it has there) and removes the data folder's regular files
    // for which `obsolete(name)` holds and that were not staged, under a journal
    // that records what each of them replaces (a staged file the same as the one
    // it replaces is left out). Refuses, with
    // the data folder unchanged, an entry it would replace or remove that is not a
    // regular file (a folder, a link), that this user may not replace, that a
    // flag keeps from changing (immutable, append-only) or that has something
    // mounted over it, a journaled rewrite of the folder that it cannot finish
    // first, and a record of finished rewrites that cannot be read or cannot take
    // its token (the new record is written beside it before the journal, and put
    // in place after the last rename); throws PlatformError naming it, with what
    // to do. Until the journal, a full disk is said of the data folder, never of
    // the hidden staging folder or the new record beside it. Once the journal is written, a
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

}  // namespace tilm
