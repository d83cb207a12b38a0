#pragma once
// The high win-rate export: the stocks whose buy signs in the buy list of the
// bar kind in force won more often than a threshold, over at least a number of
// decided signs, have their daily bar files copied into the DaysData folder of
// a receiving edition beside this one, whose bar files are cleared first.
#include "verification/verification_lines.h"

#include <QString>
#include <QStringList>

namespace tilm {

struct ProgramState;

// The receiving edition of an edition: "VoskIV" for every "Vosk..." edition,
// "UlI" for "Ul", none (empty) for the others.
QString HighWinTarget(const QString &editionName);
// "回以上の銘柄を<target>に送ります。"
QString HighWinNotice(const QString &target);
// DriveRoot()/<target>/DaysData
QString HighWinTargetFolder(const QString &target);

// The bar files of the receiving folder an export never deletes.
inline const QStringList kKeptBarFiles{QStringLiteral("A.rnd"), QStringLiteral("A998405.rnd"),
                                       QStringLiteral("A998407.rnd"), QStringLiteral("A1592.rnd")};

// The export: `winText` the win rate in percent (strictly exceeded), `countText`
// the fewest decided signs, `target` the receiving edition and `targetFolder`
// its DaysData folder. Returns the memo's lines: empty when this edition has no
// target or is "VoskIV" itself (nothing is touched then). Throws PlatformError
// before anything is deleted when a threshold is not a number, the list cannot
// be read or the receiving folder is missing, and while this edition's store or
// the receiving one holds a rewrite that stopped half way (RequireNoPendingRewrite,
// HeldDataFolder). A file that cannot be deleted or
// copied is named in the memo as failed.
//
// The list is read a block at a time (`progress` told how far it has come) and
// the copies are written beside their names before the folder's bar files are
// deleted; the host's stop flag is read until then (RunStopped), so a stop leaves
// the receiving folder as it was.
QStringList ExportHighWin(const ProgramState &state, const QString &winText, const QString &countText,
                          const QString &target, const QString &targetFolder, const ProgressNote &progress = {});

}  // namespace tilm
