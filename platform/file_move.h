#pragma once
// Moving one file the way the Windows programs did: a move never replaces an
// existing file, and a name already taken in any letter case counts as taken
// (data carried over from Windows may spell "Allist.dat" as "ALLIST.DAT").
#include <QString>

namespace tilm {

// Moves `source` to `target`. Returns false and leaves both places as they were
// when the target name is taken or the source cannot be moved. Across file
// systems the file is copied and the source removed.
bool MoveFileNoReplace(const QString &source, const QString &target);

}  // namespace tilm
