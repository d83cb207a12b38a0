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
// A rewrite never lands before an earlier one: before a rewrite stages, and
// again before its journal, the journaled rewrites of the data folder are
// finished in the order they were committed (held in their journals); when one
// cannot be finished, the new rewrite is refused before it changes anything.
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
    // for which `obsolete(name)` holds and that were not staged. Refuses, with
    // the data folder unchanged, an entry it would replace or remove that is not a
    // regular file (a folder, a link), that this user may not replace, that a
    // flag keeps from changing (immutable, append-only) or that has something
    // mounted over it, and a journaled rewrite of the folder that it cannot
    // finish first; throws PlatformError naming it. Once the journal is written, a
    // rename that fails leaves the rest for the next start to finish; when only
    // the staging folder could not be removed afterwards, the message says that
    // the data were rewritten.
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

// What a look at a data folder's staging folders could not do, in Japanese.
struct StagingReport {
    // Journaled rewrites that could not be finished: the next start tries again.
    QStringList unfinished;
    // Staging folders that could not be removed once nothing was left to do in
    // them; the data are whole.
    QStringList leftovers;
    // Folders named as staging folders, holding a journal, whose mark is not the
    // program's or whose journal is damaged: left alone, but the data folder may
    // be half rewritten.
    QStringList foreign;
};

// Finishes what killed rewrites left in `folder`: the staging folders whose
// journal was written are put in place in the order they were committed (a later
// one waits while an earlier one cannot be finished), those without one are
// dropped, and an empty `.tilm-new-*` folder or one holding only an empty or
// partial mark of the program is removed. Adds what it cannot do to `report`.
void FinishStagedFolders(const QString &folder, StagingReport &report);

// The staging folders of the program in `folder` (recognised by their mark).
QStringList StagingFoldersIn(const QString &folder);

// Removes the writers' temporary files in `folder` (not below it): every file of
// their form ("<name>.tmp-tilm-XXXXXX"), and one of the earlier form
// ("<name>.tmpXXXXXX") only when it was made after `interruptedSince`, by the
// killed run whose lock file was left (a user's file of such a name, made at any
// other time, is kept). Returns how many were removed.
int RemoveWriterTempFiles(const QString &folder, std::optional<qint64> interruptedSince = std::nullopt);

// At start, by the program that holds the edition: finishes interrupted rewrites
// of DaysData, WeekData and MonthData and removes the writers' temporary files in
// the edition's own folders (the edition folder, Zaimu, Divin and the three data
// folders). The exchange folder is shared with KorselV24 and left alone. Throws
// PlatformError listing, in Japanese, what it could not finish or remove, and
// the folders of a half rewritten look that are not the program's, once it has
// done the rest.
void TidyStore(const ProgramState &state);

}  // namespace tilm
