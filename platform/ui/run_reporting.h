#pragma once
// The one way a window's entry point runs: its slots, event handlers, creation
// and activation. A platform error (a file that cannot be read or written, a
// field that is no number) ends the command with its message in a box; no
// exception ever leaves a slot, where Qt would end the whole program.
#include "platform/host.h"

#include <functional>

namespace tilm {

// Runs `command`; a PlatformError is shown through `host` and ends it.
// True when the command ran to its end.
bool RunReporting(Host &host, const std::function<void()> &command);

}  // namespace tilm
