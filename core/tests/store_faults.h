#pragma once
// Faults of the store's rewrites as the tests make them: a process killed at a
// chosen step of a commit (no destructor runs, as with a kill), and renames or
// removals of a data folder that fail (a disk's I/O error, a file held for an
// instant), through the commit's probe.
#include "core/store_changes.h"

#include "platform/host.h"

#include <QString>

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tilm::testing {

// The exit status of a forked child whose work threw.
inline constexpr int kThrewInChild = 125;

// Runs `work` in a child process, which ends it with _exit (no destructor runs),
// as a kill would; returns the child's exit status. A throw out of `work` ends
// the child too (kThrewInChild), so that the child's copy of the test program
// never runs the later cases; the parent reports it, with what was thrown, once.
template <typename Work>
int InKilledProcess(Work work)
{
    int told[2];
    if (::pipe2(told, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for the forked child";
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(told[0]);
        const auto threw = [&](const std::string &what) {
            [[maybe_unused]] const ssize_t written = ::write(told[1], what.data(), what.size());
            ::_exit(kThrewInChild);
        };
        try {
            work();
        } catch (const std::exception &e) {
            threw(e.what());
        } catch (const RunStopped &) {
            threw("RunStopped");
        } catch (...) {
            threw("an exception of another type");
        }
        ::_exit(0);
    }
    ::close(told[1]);
    std::string what;
    char buffer[512];
    for (ssize_t n; (n = ::read(told[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            what.append(buffer, size_t(n));
        else if (errno != EINTR)
            break;
    }
    ::close(told[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (exit == kThrewInChild)
        ADD_FAILURE() << "the work in the forked child threw: " << what;
    return exit;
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
