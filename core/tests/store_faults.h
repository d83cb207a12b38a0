#pragma once
// Faults of the store's rewrites as the tests make them: a process killed at a
// chosen step of a commit (no destructor runs, as with a kill), and renames or
// removals of a data folder that fail (a disk's I/O error, a file held for an
// instant), through the commit's probe.
#include "core/store_changes.h"

#include <QString>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace tilm::testing {

// Runs `work` in a child process, which ends it with _exit (no destructor runs),
// as a kill would; returns the child's exit status.
template <typename Work>
int InKilledProcess(Work work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// While it lives, the renames and removals of commits and finishings go through
// `probe` (SetStoreChangeProbe); none after it, however the test ends.
struct StoreChangeProbe {
    explicit StoreChangeProbe(std::function<int(const QString &path)> probe) { SetStoreChangeProbe(std::move(probe)); }
    ~StoreChangeProbe() { SetStoreChangeProbe({}); }
    StoreChangeProbe(const StoreChangeProbe &) = delete;
    StoreChangeProbe &operator=(const StoreChangeProbe &) = delete;
};

// While it lives, every rename onto a file named `name` (in any data folder)
// fails with an I/O error.
struct FailingRename : StoreChangeProbe {
    explicit FailingRename(const QString &name)
        : StoreChangeProbe([name](const QString &path) { return path.endsWith(QLatin1Char('/') + name) ? EIO : 0; })
    {
    }
};

// Runs `work` (which commits a rewrite) in a child process killed once `done` of
// the commit's renames and removals are made (0: right after its journal).
// Returns whether the kill came there.
template <typename Work>
bool KilledAfterChanges(int done, Work work)
{
    return InKilledProcess([&] {
               int made = 0;
               SetStoreChangeProbe([&made, done](const QString &) {
                   if (made++ == done)
                       ::_exit(42);
                   return 0;
               });
               work();
               ::_exit(1);  // the commit made fewer changes
           })
           == 42;
}

}  // namespace tilm::testing

namespace tilm::testing {

// While it lives, every sync of a commit or a finishing of a folder for which
// `fails(folder)` holds (the staging folder after its journal, the data folder
// after its renames) fails with an I/O error.
struct FailingSync {
    explicit FailingSync(std::function<bool(const QString &folder)> fails)
    {
        SetStoreSyncProbe([fails = std::move(fails)](const QString &folder) { return fails(folder) ? EIO : 0; });
    }
    ~FailingSync() { SetStoreSyncProbe({}); }
    FailingSync(const FailingSync &) = delete;
    FailingSync &operator=(const FailingSync &) = delete;
};

}  // namespace tilm::testing
