#pragma once
// Moving one file the way the Windows programs did: a move never replaces an
// existing file, and a name already taken in any letter case counts as taken
// (data carried over from Windows may spell "Allist.dat" as "ALLIST.DAT").
#include <QString>

namespace tilm {

// Moves the regular file `source` to `target`. Returns false and leaves both
// places as they were when the target name is taken, the source is not a regular
// file (a symbolic link, a folder, a device ...) or it cannot be moved. Across
// file systems the file is copied with its permissions (a program stays
// executable), the copy is checked and only then the source removed; a copy that
// fails leaves no partial target.
bool MoveFileNoReplace(const QString &source, const QString &target);

// Copies the regular file `source` to `target`, a name not taken: a block at a
// time (never the whole file in memory) into a temporary beside the target, with
// the source's permission bits, on the disk before it takes the target's name, so
// no partial target is ever seen, and never over a file that took the name
// meanwhile. Throws PlatformError naming the file and the system's cause; the
// temporary is then gone.
void CopyFileNoReplace(const QString &source, const QString &target);

}  // namespace tilm
