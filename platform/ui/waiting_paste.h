#pragma once
// A paste of another program's copy on the X display, read off the window's
// thread (ReadForAPaste on a reader's thread of its own, with an X connection
// of its own) while the window goes on with its events, one at a time in the
// program, with a note and a stop while it waits; it ends with its window
// (WaitingPaste, waiting_paste.cpp).
#include "platform/ui/clipboard.h"
#include "platform/ui/x_selection.h"

#include <functional>
#include <optional>

class QWidget;

namespace tilm {

// What a paste of another program's copy on the X display asks for: the
// display, the copy, and what it goes into: a memo (`way`: the window's own
// way to take a longer text) or a field of `most` characters.
struct CopyAsk {
    QByteArray display;
    QClipboard::Mode mode;
    bool memo;
    qint64 most;
    QString way;
    WaitForAnotherProgram waits;
    // A drop's data in place of the copy.
    std::optional<XDragOffer> drop = std::nullopt;
};

// Reads another program's copy for a paste from `copy`, on the reader's
// thread: the text that goes in, or none and the words that say why (none
// either when the read was stopped, no program holds a copy, or the copy is
// an empty text). A memo learns a copy of the suite's size before any text;
// the text is read till it is known to be too long for a memo, or a field has
// what it holds.
MemoTake ReadForAPaste(XCopy &copy, const CopyAsk &ask);

using PasteSaid = std::function<void(const QString &)>;
// Pastes another program's copy (`mode`'s) on the X display into `target`, a
// memo (`memo`, `way` its way to a longer text) or a field of `most`
// characters, as WaitingPaste says: `putIn` puts the text in where the paste
// was asked; a refusal is said over the target. A paste asked while one reads
// shows that one's note and starts no second read.
void PasteOffTheWindowsThread(QWidget *target, QClipboard::Mode mode, bool memo, qint64 most, const QString &way, PasteSaid putIn);
// The same for a drop from another program's drag (`drop`) onto `target`;
// `over` is told once, whatever ends it, whether its text went in, before any
// word of it (the dragging program is told so).
void DropOffTheWindowsThread(QWidget *target, const XDragOffer &drop, bool memo, qint64 most, const QString &way, PasteSaid putIn,
                             std::function<void(bool)> over);

namespace testing {
struct PasteSeam;
}
class WaitingPaste;

// The paste that reads another program's copy now, if any: one at a time in
// the program.
class PasteReading {
    friend class WaitingPaste;
    friend struct testing::PasteSeam;
    static inline WaitingPaste *now_ = nullptr;
};

}  // namespace tilm
