#pragma once
// The memo of every window that can be typed in (TextMemo; the chart's text
// area is CheckedMemo<QTextEdit>). Keys, its pop-up menu, a middle click and a
// drop all end in Qt's one seam for inserting a text given a memo
// (insertFromMimeData), where the text goes in whole as one undo step or not
// at all and the memo says why (TextAMemoTakes, clipboard.h); whether it could
// take one at all (its paste item, a drag over it) is judged on the formats
// offered alone, never by reading the text. A text dragged in from elsewhere
// is taken as a copy, never a move, and a refused drop is ignored, so the
// window or program it came from keeps it; a drag within the memo is Qt's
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
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return source && source->hasFormat(QStringLiteral("text/plain"));
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source || this->isReadOnly())
            return;
        if (withinItself_)
            return Edit::insertFromMimeData(source);
        const MemoTake take = TextAMemoTakes(*source, given_, way_);
        if (!take.refusal.isEmpty()) {
            refused_ = true;
            SayRefused(this, take.refusal, given_ != Given::Paste);
        } else if (!take.text.isEmpty()) {
            this->insertPlainText(take.text);
            this->ensureCursorVisible();
        }
    }

    QMimeData *createMimeDataFromSelection() const override
    {
        return MemoCopy(this->textCursor().selection().toPlainText());
    }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        Edit::dragEnterEvent(event);
        if (!withinItself(*event))
            TakeAsACopy(event);
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        Edit::dragMoveEvent(event);
        if (!withinItself(*event))
            TakeAsACopy(event);
    }

    void dropEvent(QDropEvent *event) override
    {
        if (withinItself(*event)) {
            // Its own text, moved or copied within it as Qt does.
            withinItself_ = true;
            Edit::dropEvent(event);
            withinItself_ = false;
            return;
        }
        given_ = event->source() ? Given::DropFromThisProgram : Given::DropFromAnotherProgram;
        refused_ = false;
        const QTextCursor before = this->textCursor();
        Edit::dropEvent(event);
        given_ = Given::Paste;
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
    bool withinItself(const QDropEvent &event) const
    {
        return event.source() == this || event.source() == this->viewport();
    }

    QString way_;
    Given given_ = Given::Paste;
    bool withinItself_ = false, refused_ = false;
};

class TextMemo : public CheckedMemo<QPlainTextEdit> {
public:
    using CheckedMemo::CheckedMemo;
};

}  // namespace tilm
