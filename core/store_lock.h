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
//
// What decides is an OS lock (flock) on an open descriptor of the edition folder:
// the kernel gives it to one process at a time and takes it back when that process
// ends, however it ends, and it cannot be lost when the lock file is removed or
// replaced. The lock file "<edition name>.lock" only names the holder to others
// (pid, program, machine); a holder whose file is gone is named as the kernel
// lists it. A lock file of another machine sharing the folder is still honoured;
// its refusal tells the user how to clear it when that machine is this one under
// a former name, or no longer uses the folder. A holder writes only while the
// folder at the edition's path is still the one it locked.
//
// A lock belongs to a process, so what this process holds or was refused is kept
// per lock file for the process's run (not in the program state).
#include <QString>
#include <memory>

namespace tilm {

struct ProgramState;

// The one file a program refused the edition still writes into its folder: the
// daily input the store refused, kept for the input after a restart
// (input/kept_input.h), which the refusal's words name.
inline const QString kKeptInputName = QStringLiteral("KeptInput.txt");

// The lock file of the edition: "<edition folder>/<edition name>.lock".
QString StoreLockPath(const ProgramState &state);

// Takes the edition's lock for the rest of this process's run. A lock file left
// by a program that no longer runs is replaced. When another running program holds
// it, this process stays a reader of that edition for its run: the message naming
// the holder is shown once and every writing command is refused with it. Returns
// whether this process may write. An edition folder that does not exist takes no
// lock (nothing is written there anyway).
bool TakeStoreLock(const ProgramState &state);

// Whether this process may write the store of the state's edition: it holds the
// lock, or it never tried to take it (a tool, a test) and no other running
// program holds it; never after TakeStoreLock was refused.
bool StoreWritable(const ProgramState &state);

// Gives up the locks this process holds: each lock file is removed when it is
// still the one this process made (one removed or replaced behind its back is
// left alone, without a word). TakeStoreLock arranges for it to run when the
// application object is destroyed, or at exit in a process without one; it is
// never left to the destruction of static objects.
void ReleaseStoreLocks();

// Throws PlatformError with the message naming the holder when the store may not
// be written, and while a rewrite of a data folder interrupted after its journal
// cannot be finished (RequireNoPendingRewrite). Every command that writes the
// store calls it before its first change, and so do the store's writers.
void RequireStoreWritable(const ProgramState &state);

// Another edition, which a command writes into (the send of daily files, the
// high win-rate export), held while the command runs: the flock of the edition
// folder `folder` and its lock file "<folder>/<folder's name>.lock", taken as
// TakeStoreLock takes them and given up at the end. Throws PlatformError naming
// the program that holds it (as the lock refusal does), with nothing changed.
// Nothing more is taken when this process holds that folder already.
class EditionWriteLock {
public:
    explicit EditionWriteLock(const QString &folder);
    ~EditionWriteLock();
    EditionWriteLock(const EditionWriteLock &) = delete;
    EditionWriteLock &operator=(const EditionWriteLock &) = delete;

private:
    std::shared_ptr<void> held_;  // what this lock took; null when it took nothing
};

}  // namespace tilm
