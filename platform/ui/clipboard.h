#pragma once
// Pasting into a memo. Qt's own paste hands the clipboard's data to the memo
// whole, and with an empty clipboard that path can crash; every paste of the
// programs goes through PasteText, which inserts plain text and does nothing
// when there is none.
//
// Copying a long text: the clipboard holds a promise of it (PromisedText),
// which reads it only when a program asks for it.
#include <QMimeData>
#include <memory>

class QPlainTextEdit;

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
class PromisedText : public QMimeData {
    Q_OBJECT
public:
    PromisedText(std::unique_ptr<LineStore> lines, qint64 from, qint64 to);
    ~PromisedText() override;
    // The characters the text has.
    qint64 length() const { return to_ - from_; }
    QStringList formats() const override;
    bool hasFormat(const QString &type) const override;

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override;

private:
    std::unique_ptr<LineStore> lines_;
    qint64 from_, to_;
};

// True while the clipboard holds text: the paste items are enabled only then. A
// promise of text is not read for it.
bool ClipboardHoldsText();
// Inserts the clipboard's text at the memo's cursor; nothing without text.
void PasteText(QPlainTextEdit *memo);
// Sends the memo's own paste keys (Ctrl+V, Shift+Insert) and the paste item of
// its standard pop-up menu through PasteText; the item is enabled only while
// the clipboard holds text.
void UseCheckedPaste(QPlainTextEdit *memo);

}  // namespace tilm
