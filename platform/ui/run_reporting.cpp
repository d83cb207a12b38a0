/*
 * Runs a command, showing a PlatformError's text through the host and ending quietly on
 * RunStopped; either way it returns false.
 */
#include "platform/ui/run_reporting.h"

#include "platform/errors.h"

namespace tilm {

bool RunReporting(Host &host, const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const PlatformError &e) {
        host.message(e.text());
        return false;
    } catch (const RunStopped &) {
        // Any other exception is not caught here and goes on to the caller.
        return false;
    }
}

}  // namespace tilm
