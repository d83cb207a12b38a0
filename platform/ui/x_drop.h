#pragma once
// A drop from another program on the X display onto a memo or a field, read as
// a paste of that program's copy is: off the window's thread (WaitingPaste),
// bounded, with its note and stop, whole or not at all with its word. Qt reads
// a drop on the window's thread once the widget asks for its text in its drop
// handling, 5 s for each format it asks, and tells the dragging program the
// drop has finished as soon as that handling returns.
//
// The drop's message (XdndDrop) is seen before Qt handles it (a native event
// filter). Where the drag's last answer came from a memo or field that takes it
// (TakesTheDrop), Qt is handed the message as a leave instead, so its drag
// state ends as that of a drag that went away and the widget has its
// DragLeave; the drag's data is read at the drop's time on the reader's own
// connection; and the dragging program is told the drop finished (taken as a
// copy, or not) when the read ends, however it ends, so it never waits on us
// past the read's own bounds. A drag within this program never reaches the
// display (Qt delivers it itself), and a drop on any other widget, or offscreen,
// keeps Qt's way.
#include "platform/ui/waiting_paste.h"

#include <functional>

class QWidget;

namespace tilm {

// What a memo or field does with another program's drop: `at` fixes where
// its text goes, at the drop, and gives what puts it in there. `memo`, `most`
// and `way` as for a paste; a refusal is said over the target, as a paste's.
struct DropTaker {
    bool memo = true;
    qint64 most = 0;
    QString way;
    std::function<PasteSaid()> at;
};

// The last answer of `target` to another program's drag over it, on each
// DragEnter and DragMove: it takes the drop (`taker`), or not.
void TakesTheDrop(QWidget *target, DropTaker taker);
void TakesNoDrop(QWidget *target);

// Installs the filter of drops once, where the program shows on an X display
// (InstallCheckedPastes does).
void InstallDropsOffTheWindowsThread();

}  // namespace tilm
