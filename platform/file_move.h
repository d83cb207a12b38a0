#pragma once
// Moving one file the way the Windows programs did: a move never replaces an
// existing file, and a name already taken in any letter case counts as taken
// (data carried over from Windows may spell "Allist.dat" as "ALLIST.DAT").
#include <QString>

namespace tilm {

// Moves the regular file `source` to `target`. Returns false and leaves both
// places as they were when the target name is taken, the source is not a regular
// file (a symbolic link, a folder, a device ...) or it cannot be moved. On one
// file system the file is renamed, never over a file that took the name
// meanwhile, but on one without links (FAT, exFAT), where the rename follows a
// look. Across file systems it is copied (CopyFileNoReplace) and only then the
// source removed.
bool MoveFileNoReplace(const QString &source, const QString &target);

// Copies the regular file `source` to `target`, a name not taken: a piece at a
// time (CopyFileContent, never the whole file in memory) into a writer's
// temporary beside the target (MakeWriterTemp's, locked while it is written),
// with the source's permission bits, on the disk before it takes the target's
// name, so no partial target is ever seen. The name is taken in one step where
// the file system can (MoveNoReplace), never over a file that took it
// meanwhile; on a file system without links (FAT, exFAT) by a rename after a
// look, which a file made between the two is renamed over. Throws PlatformError
// naming the file and the system's cause; the temporary is then gone.
void CopyFileNoReplace(const QString &source, const QString &target);

}  // namespace tilm
