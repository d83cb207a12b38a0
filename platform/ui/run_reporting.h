#pragma once
// The one way a window's entry point runs: its slots, event handlers, creation
// and activation. A platform error (a file that cannot be read or written, a
// field that is no number) ends the command with its message in a box; a stop
// (RunStopped, the host's stop flag found set) ends it quietly. No exception
// ever leaves a slot, where Qt would end the whole program, and no window
// writes a try of its own.
#include "platform/host.h"

#include <functional>

namespace tilm {

// Runs `command`; a PlatformError is shown through `host` and ends it, a
// RunStopped ends it without a word. True when the command ran to its end.
bool RunReporting(Host &host, const std::function<void()> &command);

}  // namespace tilm
