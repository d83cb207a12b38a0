#pragma once
// The name of the display an Xlib connection was opened to (Xlib's
// XDisplayString), from a file of its own: Xlib's header defines macros (None,
// Bool, Status, KeyPress, ...) that Qt's headers must never meet.

namespace tilm {

// The name `display` (an Xlib Display, as Qt's native interface gives it) was
// opened with, as another connection would name it; null where there is none.
const char *XlibDisplayName(void *display);

}  // namespace tilm
