#pragma once
// Pasting into a field. Qt's own paste hands the clipboard's data to a memo
// whole, and with an empty clipboard that path can crash; every paste of the
// programs goes through PasteText, which inserts plain text and does nothing
// when there is none.
//
// Copying a long text: the clipboard holds a promise of it (PromisedText),
// which reads it only when a program asks for it. No field's pop-up menu reads
// the clipboard's text, whichever program copied, and a field of any program of
// the suite reads no more of it than the field holds (InstallCheckedPastes).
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
// text it offers its first kFieldMost characters under a format of the suite's
// own (kFieldTextFormat): what a field of another program of the suite reads.
class PromisedText : public QMimeData {
    Q_OBJECT
public:
    PromisedText(std::unique_ptr<LineStore> lines, qint64 from, qint64 to);
    ~PromisedText() override;
    // The characters the text has.
    qint64 length() const { return to_ - from_; }
    QStringList formats() const override;
    bool hasFormat(const QString &type) const override;

    // The first `most` characters of the text, read from its lines (all of
    // them when `most` is negative); a field reads no more than it holds.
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

// True while the clipboard holds text: the paste items are enabled only then.
// Only the clipboard's formats are asked, never its text: another program's
// copy is not read for it, nor a promise of text.
bool ClipboardHoldsText(QClipboard::Mode mode = QClipboard::Clipboard);
// Inserts the clipboard's text at the memo's cursor; nothing without text.
void PasteText(QPlainTextEdit *memo);
void PasteText(QTextEdit *memo);
// Pastes into a line edit as Qt does, reading no more of the clipboard's text
// than the field holds (its maxLength()): of a promise, or of another program
// of the suite's copy, its first characters only.
void PasteText(QLineEdit *field, QClipboard::Mode mode = QClipboard::Clipboard);

// For every line edit, spin box, editable combo box and text widget of the
// program, those made later too (StartApplication installs it once): the paste
// keys and a line edit's middle click paste through PasteText, and an editable
// field's standard pop-up menu, the items Qt gives it, enables its paste item
// from the clipboard's formats and pastes through PasteText.
void InstallCheckedPastes();

}  // namespace tilm
