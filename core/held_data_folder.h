#pragma once
// A data folder of another edition that a command writes into (the send of daily
// files, the high win-rate export): held for the command as the edition's own
// program holds it, and its rewrites that a kill or a failed rename left
// unfinished finished first, so that no later finishing puts older files over
// the ones the command writes. The start of this process never tidied that
// edition, so the command does it for the folder it writes.
#include "core/store_lock.h"

#include <QString>

namespace tilm {

class HeldDataFolder {
public:
    // Takes the lock of the edition `dataFolder` belongs to (the folder above it,
    // EditionWriteLock) for as long as this lives, then finishes the folder's
    // journaled rewrites that fit its data. Throws PlatformError, with nothing
    // changed, naming the program that holds the edition or what keeps a rewrite
    // from being finished.
    explicit HeldDataFolder(const QString &dataFolder);

private:
    EditionWriteLock lock_;
};

}  // namespace tilm
