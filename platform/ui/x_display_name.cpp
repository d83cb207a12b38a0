/*
 * Gives the display name of an Xlib connection passed untyped.
 */
#include "platform/ui/x_display_name.h"

#include <X11/Xlib.h>

namespace tilm {

const char *XlibDisplayName(void *display)
{
    // A null display yields null instead of reaching Xlib.
    return display ? XDisplayString(static_cast<Display *>(display)) : nullptr;
}

}  // namespace tilm
