#pragma once
// Whole store folders replaced at once, and what killed writers leave behind.
//
// A command that rewrites a whole folder of the store (the weekly or monthly
// rebuild, the receive of another edition's daily files) builds the new folder
// beside the old one and swaps it in at the end: a kill leaves the old folder or
// the new one, never a mix. The new folder is "<root>/<name>.new/<name>" (inside a
// staging root, so the commands can point their data root at it); the swap
// exchanges the two folders in one step where the file system can, else renames
// the old one to "<name>.old" first, and the next start finishes a swap a kill
// interrupted.
//
// Only the files a command makes are replaced: the other files of the folder are
// carried into the new one, its subfolders are moved into it once it is in place
// (from the old folder, which is removed only when they are all across), and the
// new folder takes the old one's group and mode (a shared group, the setgid bit).
#include <QString>
#include <functional>

namespace tilm {

struct ProgramState;

// "<root>/<name>.new", the staging root of the folder `<root>/<name>`.
QString StagingRootOf(const QString &folder);

// Makes a fresh staging root (removing one a killed command left) holding an
// empty folder of the same name and of `folder`'s group and mode, and puts into
// it every file of `folder` for which `carry(name)` holds: hard-linked where the
// file system allows (the writers replace files whole, so the old folder's files
// are never changed through the link), copied otherwise. Returns the new folder. Throws
// PlatformError when it cannot be made.
QString StageFolder(const QString &folder, const std::function<bool(const QString &name)> &carry);

// Puts the staged folder in place of `folder`, moves the old one's subfolders
// into it and removes the old one. Throws PlatformError when the swap fails (the
// old folder then stays in place) or a subfolder cannot be moved (the old folder
// is then kept beside, for the next start to finish).
void SwapInStagedFolder(const QString &folder);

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

// Finishes or undoes what a killed swap or staging left for `folder`: a staged
// folder whose swap was cut short is put in place, and an old folder left beside
// hands its subfolders over before it goes; a staging root whose folder was never
// swapped in is removed. Returns whether anything was done.
bool FinishFolderSwap(const QString &folder);

// Whether a file name is one of the writers' temporary files ("<name>.tmpXXXXXX",
// six letters or digits, the form every atomic writer of the program uses).
bool IsWriterTempName(const QString &name);

// Removes the writers' temporary files in `folder` (not below it). Returns how
// many were removed.
int RemoveWriterTempFiles(const QString &folder);

// At start, by the program that holds the edition: finishes interrupted swaps of
// DaysData, WeekData and MonthData and removes the writers' temporary files in
// the edition's own folders (the edition folder, Zaimu, Divin and the three data
// folders). The exchange folder is shared with KorselV24 and left alone.
void TidyStore(const ProgramState &state);

}  // namespace tilm
