#pragma once
// One writer per edition. The program that starts first on an edition holds the
// lock file in the edition folder for as long as it runs; a second program on the
// same edition reads and charts, and every command of it that would write the
// store (bar files, date lists, registered and master lists) is refused with a
// message naming the program that holds the edition.
//
// The lock is held for the whole run, not per command: a program reads the date
// list, the registered list and the master list once and works from those copies,
// so a program that wrote after another had changed the files would write from a
// stale list (a day written twice or lost). Only the program that has held the
// edition since before it read anything may write.
#include <QString>
#include <memory>

class QLockFile;

namespace tilm {

struct ProgramState;

struct StoreLockState {
    std::shared_ptr<QLockFile> file;  // held while this program owns the edition
    QString refusal;                  // the message of a program that could not take it; empty otherwise
};

// The lock file of the edition: "<edition folder>/<edition name>.lock".
QString StoreLockPath(const ProgramState &state);

// Takes the edition's lock for this program's run. A lock left by a program that
// no longer runs is recovered. When another running program holds it, this
// program stays a reader: the message naming the holder is shown once and kept
// for every refused command. Returns whether this program may write. An edition
// folder that does not exist takes no lock (nothing is written there anyway).
bool TakeStoreLock(ProgramState &state);

// Whether this program may write the store: true unless TakeStoreLock was refused.
// (A state that never tried to take the lock, as in tools and tests, writes.)
bool StoreWritable(const ProgramState &state);

// Throws PlatformError with the refusal message when the store may not be written.
// Every command that writes the store calls it before its first change.
void RequireStoreWritable(const ProgramState &state);

}  // namespace tilm
