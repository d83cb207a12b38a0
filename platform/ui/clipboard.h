#pragma once
// Copy and paste of the programs. Qt's own paste can crash on an empty
// clipboard, reads another program's whole copy to enable a menu's paste item
// and takes any text whole; here:
//
// - A memo (TextMemo, text_memo.h: every memo of the suite that can be typed
//   in) takes a paste or a drop whole or not at all, and says why not
//   (TextAMemoTakes); its copies offer their size (MemoCopy).
// - A line edit, spin box or editable combo box pastes through PasteText
//   (field_pastes.h), which reads no more of a copy of the suite than the
//   field holds.
// - Another program's copy on the X display is read off the window's thread,
//   on a connection of the reader's own (XCopy, x_selection.h; the paste
//   that waits for it, waiting_paste.h), bounded
//   whatever the copier does and stoppable by the user, so a copier that does
//   not answer, one that stops handing over and an empty copy are told apart,
//   a long text is counted as it comes, not held, and no window waits on
//   another program; the paste items ask no copier at all. Another
//   program's drop on a memo or field is read the same way (x_drop.h).
// - A long copy of a memo shown from a file is a promise of its text
//   (PromisedText, promised_text.h), read only when a program asks for it.
#include "platform/ui/copy_formats.h"

#include <QClipboard>
#include <QMimeData>
#include <functional>

class QDropEvent;
class QWidget;

namespace tilm {

// The most characters (UTF-16 units, as a QString counts them) a memo takes
// from a paste or a drop. The memos are made for a day's quote lines or a
// list: every listed stock's line of a day, or a master list, is some 4,000
// lines and 300,000 characters, and a memo takes a million in a fraction of a
// second (some ten megabytes) and gives it back with one undo as quickly.
inline constexpr qint64 kMemoPasteMost = 1000000;

// True while the clipboard may hold text: the paste items are enabled only
// then. No program that made a copy is asked: of this program's own copy its
// formats (a promise's length, never its text); of another program's on the X
// display only that one holds it, as the X server says at once (a copier may
// take seconds to answer, or never); elsewhere Qt's clipboard's formats.
bool ClipboardHoldsText(QClipboard::Mode mode = QClipboard::Clipboard);
// Whether a copy or a drag may give text, asked as ClipboardHoldsText asks.
bool OffersText(const QMimeData &data);

// A memo's paste of `data` where it is another program's copy on the X
// display: read off the window's thread (WaitingPaste, waiting_paste.h), it
// shows a note with a stop after half a second, and calls `putIn` with the
// text the memo takes once it has come (the memo unchanged meanwhile), or says
// over the memo why not. False where `data` is no such copy.
bool PasteFromAnotherProgram(QWidget *memo, const QMimeData &data, const QString &way, std::function<void(const QString &)> putIn);

// What a memo takes of a text given it: the whole text, or none and the words
// that say why (nothing and no words where no text was given: no copy, a copy
// of no text, an empty one).
struct MemoTake {
    QString text;
    QString refusal;
};
enum class Given { Paste, DropFromThisProgram, DropFromAnotherProgram };
// Up to kMemoPasteMost characters go in whole; a longer text goes in nowhere,
// and the words name its size, the limit and the ways on: in parts, or `way`,
// the window's own way to take a longer text, where it has one. The size is
// learnt before any text is read where it can be: of a promise, its own; of a
// copy of the suite, the size it offers (kTextSizeFormat); of this program's
// own copy, its text. Another program's text on the X display is counted as it
// arrives and read only till it is known to be too long (its size then
// unknown; PasteFromAnotherProgram). A copier that gives no formats in time, a
// text that does not arrive to its end, or one other than the size offered
// (the copy changed) is said, never pasted.
MemoTake TextAMemoTakes(const QMimeData &data, Given given, const QString &way);
// Says a memo's refusal in a message box over it once the paste or drop has
// returned (a dragging program waits for the drop's answer meanwhile), never
// inside it: the box's events would run inside the memo's own handling, and a
// window deleted under the box would take the memo from under it. The box is
// the memo's: a window deleted while it is up takes it along, a memo gone
// before it is shown says nothing.
void SayRefused(QWidget *memo, const QString &refusal);
// A memo's copy (or drag) of `text`: the text and its size (kTextSizeFormat).
QMimeData *MemoCopy(const QString &text);
// A drag or drop of a text from elsewhere that a memo or field has accepted,
// taken as a copy, or refused where the dragging program offers no copy: on X
// the dragging program carries out the action last accepted during the drag,
// even where the drop is then refused or the field keeps only part of it.
void TakeAsACopy(QDropEvent *event);

// Another program's copy on the X display, where this program is on one and
// does not hold the copy itself: read off the window's thread.
bool AnotherProgramsCopyOnX(QClipboard::Mode mode);

}  // namespace tilm
