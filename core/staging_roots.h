#pragma once
// Which `.tilm-new-*` folders of a data folder are the program's staging folders
// (by their mark, never by their name alone), and their removal once nothing is
// left to do in them.
#include <QString>
#include <QStringList>

namespace tilm {

// The staging folders of the program in `folder` (recognised by their mark).
QStringList StagingFoldersIn(const QString &folder);

namespace staging {

// What a `.tilm-new-*` folder is to the program.
enum class Staging {
    NotOurs,   // the user's, or of a form the program cannot vouch for: left alone
    Ours,      // a staging folder with the program's complete mark
    Leftover,  // empty, or holding only an empty or partial mark of the program
};

// What the staging folder `root` (a `.tilm-new-*` entry of the data folder named
// `folderName`) is: the program's while its mark says so where it stands.
Staging ClassifyRoot(const QString &root, const QString &folderName);

// The `.tilm-new-*` entries of a folder that are real folders (not links).
QStringList StagingNamedIn(const QString &folder);

// The token of the staging folder `root`, from its name.
QString TokenOf(const QString &root);

// The single folder a staging root holds: the staged one (empty when there is
// not exactly one).
QString StagedIn(const QString &root);

// The regular files of `folder` itself (no links), by name.
QStringList RegularFilesIn(const QString &folder);

// Removes what the program staged in `root` (its files and the staged folder's
// files, never anything below them) and the root itself. What cannot be removed
// is added to `leftovers`; the mark goes last, so a root that could not be
// emptied is still known as the program's at the next start.
void DropStagingRoot(const QString &root, const QString &folderName, QStringList &leftovers);

}  // namespace staging

}  // namespace tilm
