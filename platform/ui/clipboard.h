#pragma once
// Pasting into a memo. Qt's own paste hands the clipboard's data to the memo
// whole, and with an empty clipboard that path can crash; every paste of the
// programs goes through PasteText, which inserts plain text and does nothing
// when there is none.
//
// Copying a long text: the clipboard holds a promise of it (PromisedText),
// which reads it only when a program asks for it, and a field of the program
// reads no more of it than the field holds (InstallCheckedPastes).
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
// sent, with no QString of the whole text and no second copy of it. This
// program reads it as a QString: whole, or as much as a ReadLimit allows.
class PromisedText : public QMimeData {
    Q_OBJECT
public:
    PromisedText(std::unique_ptr<LineStore> lines, qint64 from, qint64 to);
    ~PromisedText() override;
    // The characters the text has.
    qint64 length() const { return to_ - from_; }
    QStringList formats() const override;
    bool hasFormat(const QString &type) const override;

    // While one lasts, this program's reads of a promised text get at most its
    // first `most` characters: a field that holds no more reads no more.
    class ReadLimit {
    public:
        explicit ReadLimit(qint64 most);
        ~ReadLimit();
        ReadLimit(const ReadLimit &) = delete;
        ReadLimit &operator=(const ReadLimit &) = delete;

    protected:
        ReadLimit() = default;
        qint64 before_ = 0;
    };
    // While one lasts, they get a text of one character that says only that
    // there is text, read from nothing: what the standard menus ask to enable
    // their paste item. A menu shown ends it (reads from its items are pastes).
    class LengthOnly : public ReadLimit {
    public:
        LengthOnly();
    };

    // How often the text was read (LengthOnly's answers are no reads), and
    // the characters read in all.
    int reads() const { return reads_; }
    qint64 charactersRead() const { return charactersRead_; }

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override;

private:
    QString text(qint64 most) const;
    QByteArray utf8() const;

    std::unique_ptr<LineStore> lines_;
    qint64 from_, to_;
    mutable std::atomic<int> reads_ = 0;
    mutable std::atomic<qint64> charactersRead_ = 0;
};

// True while the clipboard holds text: the paste items are enabled only then. A
// promise of text is not read for it.
bool ClipboardHoldsText();
// Inserts the clipboard's text at the memo's cursor; nothing without text.
void PasteText(QPlainTextEdit *memo);
void PasteText(QTextEdit *memo);
// Pastes into a line edit as Qt does, reading no more of a promised text than
// the field holds (its maxLength()).
void PasteText(QLineEdit *field);
// Sends the memo's own paste keys (Ctrl+V, Shift+Insert) and the paste item of
// its standard pop-up menu through PasteText; the item is enabled only while
// the clipboard holds text.
void UseCheckedPaste(QPlainTextEdit *memo);

// For every line edit, spin box, editable combo box and text widget of the
// program, those made later too (StartApplication installs it once): the
// standard pop-up menu asks whether there is text without reading a promise,
// and its paste item, the paste keys and a line edit's middle click paste
// through PasteText, a line edit reading no more of a promise than it holds.
void InstallCheckedPastes();

}  // namespace tilm
