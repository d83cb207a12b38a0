#pragma once
// Work that would keep a window's thread from its events for long (a read of a
// list of millions of lines, a sort, a walk that loads bars for every trade)
// runs on a thread of its own while the window's thread waits for it with its
// events running: the window repaints, and a close reaches its LongRun, which
// sets the host's stop flag for the work to read.
//
// The work touches no widget. What it hands the window (memo lines) it leaves
// under a lock for `between`, which the window's thread runs every few tens of
// milliseconds and once more at the end; the host's messages and questions are
// shown by the window's thread (QtHost). `processEvents` from the work does nothing.
#include <functional>

namespace tilm {

// Runs `work` on a thread of its own and returns when it has ended; what it threw
// is thrown here, on the caller's thread.
void RunOffThread(const std::function<void()> &work, const std::function<void()> &between = {});

}  // namespace tilm
