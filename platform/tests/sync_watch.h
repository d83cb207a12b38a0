#pragma once
// A test's view of the thread that syncs an AtomicFile (SetFileWriteProbe): the
// pieces it began, its fsyncs and its end, with a gate that holds it at a piece
// until the test lets it go on. The waits are hang guards, never a bound on time.
#include "platform/atomic_file.h"
#include "platform/tests/hang_guard.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace tilm {

struct SyncWatch {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<qint64> pieces;
    int fsyncs = 0;
    bool ended = false, released = false;

    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    void waitReleased()
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, testing::kHangGuard, [&] { return released; });
    }
    bool waitEnded()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, testing::kHangGuard, [&] { return ended; });
    }
    // The probe: `heldAt` the piece whose start holds the thread (after `atHold`),
    // `fsyncError` what the fsync fails with (0: it runs).
    FileWriteProbe probe(qint64 heldAt, const std::function<void()> &atHold, int fsyncError)
    {
        FileWriteProbe p;
        p.pieceBegins = [this, heldAt, atHold](qint64 from) {
            {
                std::lock_guard lock(mutex);
                pieces.push_back(from);
            }
            if (from == heldAt) {
                atHold();
                waitReleased();
            }
        };
        p.fsync = [this, fsyncError](const QString &) {
            std::lock_guard lock(mutex);
            ++fsyncs;
            return fsyncError;
        };
        p.threadEnds = [this] {
            std::lock_guard lock(mutex);
            ended = true;
            changed.notify_all();
        };
        return p;
    }
};

// The probe set for a scope; none after it, however the test ends.
struct SyncProbed {
    explicit SyncProbed(FileWriteProbe probe) { SetFileWriteProbe(std::move(probe)); }
    ~SyncProbed() { SetFileWriteProbe({}); }
    SyncProbed(const SyncProbed &) = delete;
    SyncProbed &operator=(const SyncProbed &) = delete;
};

}  // namespace tilm
