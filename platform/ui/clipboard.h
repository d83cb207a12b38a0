#pragma once
// Copy and paste of the programs. Qt's own paste can crash on an empty
// clipboard, reads another program's whole copy to enable a menu's paste item
// and takes any text whole; here:
//
// - A memo (TextMemo, text_memo.h: every memo of the suite that can be typed
//   in) takes a paste or a drop whole or not at all, and says why not
//   (TextAMemoTakes); its copies offer their size (MemoCopy).
// - A line edit, spin box or editable combo box pastes through PasteText,
//   which reads no more of a copy of the suite than the field holds
//   (InstallCheckedPastes puts every field's paste keys, middle click and
//   standard menu there).
// - Another program's copy on the X display is read off the window's thread,
//   on a connection of the reader's own (XCopy, x_selection.h), bounded
//   whatever the copier does and stoppable by the user, so a copier that does
//   not answer, one that stops handing over and an empty copy are told apart,
//   a long text is counted as it comes, not held, and no window waits on
//   another program; the paste items ask no copier at all.
// - A long copy of a memo shown from a file is a promise of its text
//   (PromisedText), read only when a program asks for it.
#include "platform/ui/x_selection.h"

#include <QClipboard>
#include <QMimeData>
#include <atomic>
#include <functional>
#include <memory>

class QDropEvent;
class QLineEdit;
class QWidget;

namespace tilm {

class LineStore;

// Lines of a memo on the clipboard as a promise of their text: a snapshot of its
// store (LineStore::snapshot, a few bytes a line however many) and the part of
// its text copied, read and joined only when a program asks for the text, anew
// each time it asks, so a copy of a report of most of a gigabyte takes no time
// and no memory until it is pasted. Lines of a saved file that has changed in
// place meanwhile give the message that says so (ChangedFileMessage) as the
// whole text, never other lines; the snapshot keeps the file's lines readable
// after the memo has gone. A promise is made only of more than a memo takes
// (LineMemo::copy), so no memo ever reads one.
//
// Another program gets the text in UTF-8, the bytes the system asks for
// (QMimeData::data) and sends as they are: the lines are decoded on four
// threads a piece at a time, straight from the file's bytes into the bytes
// sent, with no QString of the whole text and no second copy of it. Beside the
// text it offers, under formats of the suite's own, its first kFieldMost
// characters (kFieldTextFormat: what a field of another program of the suite
// reads) and its size (kTextSizeFormat: what a memo asks about before a paste).
class PromisedText : public QMimeData {
    Q_OBJECT
public:
    PromisedText(std::unique_ptr<LineStore> lines, qint64 from, qint64 to);
    ~PromisedText() override;
    // The characters the text has, and its lines (one more than its "\n").
    qint64 length() const { return to_ - from_; }
    qint64 lineCount() const;
    QStringList formats() const override;
    bool hasFormat(const QString &type) const override;

    // The first `most` characters of the text, read from its lines (all of
    // them when `most` is negative); a field reads no more than it holds. Lines
    // of a saved file that has changed give the message that says so.
    QString textUpTo(qint64 most) const;

    // How often the text was read, and the characters read in all.
    int reads() const { return reads_; }
    qint64 charactersRead() const { return charactersRead_; }

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override;

private:
    QByteArray utf8() const;

    std::unique_ptr<LineStore> lines_;
    qint64 from_, to_;
    mutable std::atomic<int> reads_ = 0;
    mutable std::atomic<qint64> charactersRead_ = 0;
};

// The most characters a line edit holds (its largest maxLength()): a promise
// offers that many beside the whole text, under a format of the suite's own.
inline constexpr qint64 kFieldMost = 32767;
inline constexpr char kFieldTextFormat[] = "application/x-tilm-field-text";
// The size of a copy's text, "<characters> <lines>" in ASCII digits, under a
// format of the suite's own (a promise's and a memo's copies offer it):
// another program of the suite learns it without reading the text.
inline constexpr char kTextSizeFormat[] = "application/x-tilm-text-size";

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

// Whether a paste of another program's copy is waiting for that program now
// (one at a time in the program: a paste asked meanwhile reads nothing).
bool PasteWaits();
// A memo's paste of `data` where it is another program's copy on the X
// display: read off the window's thread (WaitingPaste, clipboard.cpp), it
// shows a note with a stop after half a second, and calls `putIn` with the
// text the memo takes once it has come (the memo unchanged meanwhile) or `say`
// with the words of why not. False where `data` is no such copy.
bool PasteFromAnotherProgram(QWidget *memo, const QMimeData &data, const QString &way, std::function<void(const QString &)> putIn,
                             std::function<void(const QString &)> say);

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

// Pastes into a line edit as Qt does, up to its maxLength() characters. Of a
// promise (this program's), or of another program of the suite's copy while
// the field holds no more than kFieldMost, only those first characters are
// read; any other copy is read as far as the field holds it, another
// program's off the window's thread as a memo's is (the text goes where the
// paste was asked, the field's selection then). An empty copy pastes nothing;
// a copier that does not answer, or a text that stops short of what the field
// takes, leaves the field as it was, its selection too, and says so.
void PasteText(QLineEdit *field, QClipboard::Mode mode = QClipboard::Clipboard);

// For every line edit, spin box and editable combo box of the program, those
// made later too (StartApplication installs it once): the paste keys and a
// middle click paste through PasteText, an editable field's standard pop-up
// menu, the items Qt gives it, enables its paste item from the clipboard's
// formats and pastes through PasteText, and a text dragged onto it from
// elsewhere is taken as a copy (TakeAsACopy).
void InstallCheckedPastes();

}  // namespace tilm
