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
// A staging folder is known by the mark the program writes into it (its own
// device and inode), never by its name alone: a folder the user made, or a copy
// of a staging folder, is left alone.
#include <QString>
#include <QStringList>
#include <functional>

namespace tilm {

struct ProgramState;

// A data folder's new files, written apart inside it until they are committed.
// Dropped (everything it staged removed) when it goes without a commit.
class StagedFolder {
public:
    // Makes a fresh staging folder inside `folder` (of its group and mode, so new
    // files get the group its old files had) and puts into it every regular file
    // of `folder` for which `carry(name)` holds, hard-linked where the file system
    // allows (the writers replace files whole, so the folder's files are never
    // changed through the link), copied otherwise. Throws PlatformError when it
    // cannot be made; nothing is then left.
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
    // the data folder unchanged, an entry it would replace that is not a regular
    // file (a folder, a link) or that this user may not replace; throws
    // PlatformError naming it. Once the journal is written, a failure leaves the
    // rest for the next start to finish.
    void commit(const std::function<bool(const QString &name)> &obsolete = {});

private:
    QString folder_;
    QString root_;
    QString staged_;
    bool committed_ = false;
};

// Throws PlatformError naming the first of `names` that stands in `folder` as
// something a rewrite may not replace (a folder, a link, a file this user may not
// replace), or the folder itself when this user may not write in it. A command
// calls it before it changes anything.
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

// Finishes what killed rewrites left in `folder`: a staging folder whose journal
// was written is put in place, one without a journal is dropped. What cannot be
// finished is added to `problems` in Japanese and the rest is still done.
// Returns whether anything was done.
bool FinishStagedFolders(const QString &folder, QStringList &problems);

// The staging folders of the program in `folder` (recognised by their mark).
QStringList StagingFoldersIn(const QString &folder);

// Whether a file name is one of the writers' temporary files ("<name>.tmpXXXXXX",
// six letters or digits, the form every atomic writer of the program uses).
bool IsWriterTempName(const QString &name);

// Removes the writers' temporary files in `folder` (not below it). Returns how
// many were removed.
int RemoveWriterTempFiles(const QString &folder);

// At start, by the program that holds the edition: finishes interrupted rewrites
// of DaysData, WeekData and MonthData and removes the writers' temporary files in
// the edition's own folders (the edition folder, Zaimu, Divin and the three data
// folders). The exchange folder is shared with KorselV24 and left alone. Throws
// PlatformError listing, in Japanese, what it could not finish, once it has done
// the rest.
void TidyStore(const ProgramState &state);

}  // namespace tilm
