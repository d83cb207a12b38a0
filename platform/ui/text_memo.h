#pragma once
// The memo of every window that can be typed in (TextMemo; the chart's text
// area is CheckedMemo<QTextEdit>). Keys, its pop-up menu, a middle click and a
// drop all end in Qt's one seam for inserting a text given a memo
// (insertFromMimeData), where the text goes in whole as one undo step or not
// at all and the memo says why (TextAMemoTakes, clipboard.h); another
// program's copy on the X display is read off the window's thread and goes in
// when it has come (PasteFromAnotherProgram). Whether it could take one at all
// (its paste item, a drag over it) is judged without reading the text: a drag
// by its formats, the clipboard by ClipboardHoldsText. A text dragged in from
// elsewhere is taken as a copy, never a move, and a refused drop is ignored, so
// the window or program it came from keeps it; a drag within the memo is Qt's
// own. What it copies or drags away offers its size (MemoCopy).
#include "platform/ui/clipboard.h"

#include <QDropEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace tilm {

template <typename Edit>
class CheckedMemo : public Edit {
public:
    using Edit::Edit;
    // The window's own way to take a text longer than a memo takes, said after
    // the limit in the words of a refused paste or drop ("…データ読込で…").
    void setLongerTextWay(const QString &way) { way_ = way; }

protected:
    // A drag: the formats it carries; the clipboard (the paste item of the
    // memo's menu): whether a copy of text is held, another program never asked.
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return source && (dragged_ ? source->hasFormat(QStringLiteral("text/plain")) : OffersText(*source));
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source || this->isReadOnly())
            return;
        if (withinItself_)
            return Edit::insertFromMimeData(source);
        // Another program's copy is read off the window's thread and goes in
        // where the paste was asked, the memo unchanged meanwhile.
        if (given_ == Given::Paste &&
            PasteFromAnotherProgram(
                this, *source, way_,
                [this, asked = this->textCursor()](const QString &text) {
                    this->setTextCursor(asked);
                    putIn(text);
                },
                [this](const QString &refusal) { SayRefused(this, refusal, false); }))
            return;
        const MemoTake take = TextAMemoTakes(*source, given_, way_);
        if (!take.refusal.isEmpty()) {
            refused_ = true;
            SayRefused(this, take.refusal, given_ != Given::Paste);
        } else if (!take.text.isEmpty()) {
            putIn(take.text);
        }
    }

    QMimeData *createMimeDataFromSelection() const override
    {
        return MemoCopy(this->textCursor().selection().toPlainText());
    }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        dragged_ = true;
        Edit::dragEnterEvent(event);
        dragged_ = false;
        if (!withinItself(*event))
            TakeAsACopy(event);
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        dragged_ = true;
        Edit::dragMoveEvent(event);
        dragged_ = false;
        if (!withinItself(*event))
            TakeAsACopy(event);
    }

    void dropEvent(QDropEvent *event) override
    {
        dragged_ = true;
        if (withinItself(*event)) {
            // Its own text, moved or copied within it as Qt does.
            withinItself_ = true;
            Edit::dropEvent(event);
            withinItself_ = dragged_ = false;
            return;
        }
        given_ = event->source() ? Given::DropFromThisProgram : Given::DropFromAnotherProgram;
        refused_ = false;
        const QTextCursor before = this->textCursor();
        Edit::dropEvent(event);
        given_ = Given::Paste;
        dragged_ = false;
        if (refused_) {
            // The memo as it was, the caret too, and the drag told that nothing went in.
            this->setTextCursor(before);
            event->setDropAction(Qt::IgnoreAction);
            event->ignore();
        } else {
            TakeAsACopy(event);
        }
    }

private:
    // A text taken goes in at the memo's cursor, one undo step.
    void putIn(const QString &text)
    {
        this->insertPlainText(text);
        this->ensureCursorVisible();
    }

    bool withinItself(const QDropEvent &event) const
    {
        return event.source() == this || event.source() == this->viewport();
    }

    QString way_;
    Given given_ = Given::Paste;
    bool withinItself_ = false, refused_ = false, dragged_ = false;
};

class TextMemo : public CheckedMemo<QPlainTextEdit> {
public:
    using CheckedMemo::CheckedMemo;
};

}  // namespace tilm
