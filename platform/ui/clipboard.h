#pragma once
// Pasting into a field. Qt's own paste hands the clipboard's data to a memo
// whole, and with an empty clipboard that path can crash; every paste of the
// programs goes through PasteText, which inserts plain text and does nothing
// when there is none.
//
// Copying a long text: the clipboard holds a promise of it (PromisedText),
// which reads it only when a program asks for it. No field's pop-up menu reads
// the clipboard's text, whichever program copied. A line edit reads no more of
// a copy of the suite (a promise, here or in another program) than it holds;
// another copy it reads whole and keeps what it holds. A memo takes a text
// whole or not at all (PasteText says when).
#include <QClipboard>
#include <QMimeData>
#include <atomic>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

namespace tilm {

class LineStore;

// Lines of a memo on the clipboard as a promise of their text: a snapshot of its
// store (LineStore::snapshot, a few bytes a line however many) and the part of
// its text copied, read and joined only when a program asks for the text (a
// paste, here or in another program), anew each time it asks, so a copy of a
// report of most of a gigabyte takes no time and no memory until it is pasted.
// Lines of a saved file that has changed in place meanwhile give the message
// that says so (ChangedFileMessage) as the whole text, never other lines; the
// snapshot keeps the file's lines readable after the memo has gone.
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
    // The whole text, read from its lines; throws PlatformError where they lie
    // in a saved file that has changed: a memo's paste takes nothing then.
    QString readText() const;

    // How often the text was read, and the characters read in all.
    int reads() const { return reads_; }
    qint64 charactersRead() const { return charactersRead_; }

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override;

private:
    QString read(qint64 most) const;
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
// The size of a promise's text, "<characters> <lines>" in ASCII digits, under a
// format of the suite's own: another program of the suite learns it without
// reading the text.
inline constexpr char kTextSizeFormat[] = "application/x-tilm-text-size";

// The most characters (UTF-16 units, as a QString counts them) a memo takes
// from a paste or a drop (PasteText). The memos are made for a day's quote
// lines or a list: every listed stock's line of a day, or a master list, is
// some 4,000 lines and 300,000 characters, and a memo takes a million in a
// fraction of a second (some ten megabytes) and gives it back with one undo as
// quickly.
inline constexpr qint64 kMemoPasteMost = 1000000;

// True while the clipboard holds text: the paste items are enabled only then.
// Only the clipboard's formats are asked, never its text: another program's
// copy is not read for it, nor a promise of text.
bool ClipboardHoldsText(QClipboard::Mode mode = QClipboard::Clipboard);
// Inserts the clipboard's text (or the selection's) at the memo's cursor, in
// place of its selection, whole as one undo step, or inserts nothing and says
// why in a message box over the memo; nothing without text. The size is learnt
// before any text is read where it can be: of a promise, its own; of another
// program of the suite's copy, the size it offers (kTextSizeFormat); of this
// program's own copy, its text. Any other copy's text/plain (UTF-8) is fetched
// once and counted, decoded only if it goes in. More than kMemoPasteMost
// characters go in nowhere; a promise whose file has changed gives its message;
// a fetch that comes back empty (the copying program did not answer within
// Qt's wait) or other than the size offered (the copy changed) is said, never
// pasted. The text is read and inserted with no events run between, so a copy
// made meanwhile changes nothing: the box comes after.
void PasteText(QPlainTextEdit *memo, QClipboard::Mode mode = QClipboard::Clipboard);
void PasteText(QTextEdit *memo, QClipboard::Mode mode = QClipboard::Clipboard);
// Pastes into a line edit as Qt does, up to its maxLength() characters. Of a
// promise (this program's), or of another program of the suite's copy while
// the field holds no more than kFieldMost, only those first characters are
// read; any other copy is read whole (its text/plain, as Qt's paste reads it)
// and cut to what the field holds.
void PasteText(QLineEdit *field, QClipboard::Mode mode = QClipboard::Clipboard);

// For every line edit, spin box, editable combo box and text widget of the
// program, those made later too (StartApplication installs it once): the paste
// keys and a middle click (a line edit's, an editable memo's) paste through
// PasteText, an editable field's standard pop-up menu, the items Qt gives it,
// enables its paste item from the clipboard's formats and pastes through
// PasteText, and a text dropped on an editable memo from elsewhere goes in at
// the drop as a paste does, or not at all with the message why.
void InstallCheckedPastes();

}  // namespace tilm
