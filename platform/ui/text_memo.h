#pragma once
// The memo of every window that can be typed in (TextMemo; the chart's text
// area is CheckedMemo<QTextEdit>). Keys, its pop-up menu, a middle click and a
// drop all end in Qt's one seam for inserting a text given a memo
// (insertFromMimeData), where the text goes in whole as one undo step or not
// at all and the memo says why (TextAMemoTakes, clipboard.h); another
// program's copy on the X display is read off the window's thread and goes in
// when it has come (PasteFromAnotherProgram). Its lines wrap at a place to
// break, anywhere only in a block with a long run that has none, and a line of
// a million characters is laid out once per change, not at every blink of its
// caret, and drawn only where it is in view (SetUpMemoLayout,
// PaintLongLinesInView). Whether it could take one at all (its paste item, a
// drag over it) is judged without reading the text: a drag by its formats, the
// clipboard by ClipboardHoldsText. A text dragged in from elsewhere is taken
// as a copy, never a move, and a refused drop is ignored, so the window or
// program it came from keeps it; another program's drop on the X display is
// read off the window's thread as its copy is (x_drop.h); a drag within the
// memo is Qt's own. A text dragged out of it is a copy wherever it lands
// outside it (the memo starts its drags itself, dragOut). What it copies or
// drags away offers its size (MemoCopy).
#include "platform/ui/clipboard.h"
#include "platform/ui/line_in_view.h"
#include "platform/ui/x_drop.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <functional>
#include <optional>
#include <type_traits>

namespace tilm {

// The longest run of characters with no place to break (a number, a word, a
// list joined by commas) that a memo wraps at a place to break: a block
// holding a longer one breaks anywhere at the memo's edge. Qt's search for the
// place to break goes through the whole run for every line it shows, so a run
// of a million characters held the window for minutes.
inline constexpr qsizetype kLongestWrappedRun = 1000;

// Whether `text` holds a run of more than kLongestWrappedRun characters with
// no place to break a line.
bool HasLongRunWithoutBreak(QStringView text);

// The memo's layout of its text, set up before it holds any: lines laid out
// left to right, long blocks' shaped text kept, and wrapped at a place to break
// where a block has one near enough, anywhere else (a plain memo judges each
// block, the rich one its whole text).
void SetUpMemoLayout(QPlainTextEdit *memo);
void SetUpMemoLayout(QTextEdit *memo);

// What a plain memo's paint reads of the memo's protected parts.
struct MemoInView {
    QTextBlock first;  // the first block in view
    QPointF offset;    // where the first block's top left lies
    std::function<QRectF(const QTextBlock &)> bounds;
    std::function<QAbstractTextDocumentLayout::PaintContext()> context;
};
// Paints a plain memo that does not wrap as Qt paints it, but a block of
// kLongLine characters or more only where it is in view (DrawLineInView), and
// says so; where no such block is in view it paints nothing and says so.
bool PaintLongLinesInView(QPlainTextEdit *memo, QPaintEvent *event, const MemoInView &view);

template <typename Edit>
class CheckedMemo : public Edit {
public:
    explicit CheckedMemo(QWidget *parent = nullptr) : Edit(parent) { SetUpMemoLayout(this); }
    // The window's own way to take a text longer than a memo takes, said after
    // the limit in the words of a refused paste or drop ("…データ読込で…").
    void setLongerTextWay(const QString &way) { way_ = way; }

protected:
    // A drag: the formats it carries; the clipboard (the paste item of the
    // memo's menu): whether a copy of text is held, another program never asked.
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return source && (inDragEvent_ ? source->hasFormat(QStringLiteral("text/plain")) : OffersText(*source));
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source || this->isReadOnly())
            return;
        if (withinItself_)
            return Edit::insertFromMimeData(source);
        // Another program's copy is read off the window's thread and goes in
        // where the paste was asked, the memo unchanged meanwhile.
        if (given_ == Given::Paste && PasteFromAnotherProgram(this, *source, way_, [this, asked = this->textCursor()](const QString &text) {
                this->setTextCursor(asked);
                putIn(text);
            }))
            return;
        const MemoTake take = TextAMemoTakes(*source, given_, way_);
        if (!take.refusal.isEmpty()) {
            refused_ = true;
            SayRefused(this, take.refusal);
        } else if (!take.text.isEmpty()) {
            putIn(take.text);
        }
    }

    // Qt draws every glyph of a line it paints, and a memo that does not wrap
    // may hold a line of a million characters.
    void paintEvent(QPaintEvent *event) override
    {
        if constexpr (std::is_base_of_v<QPlainTextEdit, Edit>) {
            if (this->lineWrapMode() == QPlainTextEdit::NoWrap &&
                PaintLongLinesInView(this, event,
                                     {this->firstVisibleBlock(), this->contentOffset(),
                                      [this](const QTextBlock &block) { return this->blockBoundingRect(block); },
                                      [this] { return this->getPaintContext(); }}))
                return;
        }
        Edit::paintEvent(event);
    }

    QMimeData *createMimeDataFromSelection() const override
    {
        return MemoCopy(this->textCursor().selection().toPlainText());
    }

    // A press on the selection that Qt keeps for a drag: the moves after it
    // start the memo's own drag (dragOut) where Qt would start its own, and
    // go no further. A click there without a drag, and the release that ends
    // a drag, reach Qt, which puts the caret where it was let go.
    void mousePressEvent(QMouseEvent *event) override
    {
        dragFrom_ = startsADrag(*event) ? std::optional<QPoint>(event->position().toPoint()) : std::nullopt;
        dragged_ = false;
        Edit::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!dragFrom_ || !(event->buttons() & Qt::LeftButton))
            return Edit::mouseMoveEvent(event);
        if (!dragged_ && (event->position().toPoint() - *dragFrom_).manhattanLength() > QApplication::startDragDistance()) {
            dragged_ = true;
            dragOut();  // the memo may be gone once the drag has ended
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        dragFrom_.reset();
        Edit::mouseReleaseEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        dragFrom_.reset();
        if (event->button() == Qt::LeftButton) {
            doubleClickAt_ = event->position().toPoint();
            doubleClicked_.start();
        }
        Edit::mouseDoubleClickEvent(event);
    }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        inDragEvent_ = true;
        Edit::dragEnterEvent(event);
        inDragEvent_ = false;
        answered(event);
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        inDragEvent_ = true;
        Edit::dragMoveEvent(event);
        inDragEvent_ = false;
        answered(event);
    }

    void dragLeaveEvent(QDragLeaveEvent *event) override
    {
        TakesNoDrop(this);
        Edit::dragLeaveEvent(event);
    }

    void dropEvent(QDropEvent *event) override
    {
        inDragEvent_ = true;
        if (withinItself(*event)) {
            // Its own text, moved or copied within it as Qt does.
            withinItself_ = true;
            Edit::dropEvent(event);
            withinItself_ = inDragEvent_ = false;
            return;
        }
        given_ = event->source() ? Given::DropFromThisProgram : Given::DropFromAnotherProgram;
        refused_ = false;
        const QTextCursor before = this->textCursor();
        Edit::dropEvent(event);
        given_ = Given::Paste;
        inDragEvent_ = false;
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
    // Where a text the memo takes finally goes in: at its caret, in place of
    // its selection, as one undo step, at once, so that Qt's own handling of
    // the key or the drop that brought it goes on with a layout of the text
    // as it is.
    void putIn(const QString &text)
    {
        QTextCursor at = this->textCursor();
        at.insertText(text);
        this->setTextCursor(at);
        this->ensureCursorVisible();
    }

    // A drag from elsewhere taken as a copy; another program's, where the memo
    // takes it, dropped here next is read off the window's thread (x_drop.h)
    // and goes in where it was let go.
    void answered(QDragMoveEvent *event)
    {
        if (withinItself(*event))
            return;
        TakeAsACopy(event);
        if (event->source() || !event->isAccepted())
            return TakesNoDrop(this);
        const QPoint at = event->position().toPoint();
        TakesTheDrop(this, DropTaker{true, kMemoPasteMost, way_,
                                     [this, at] {
                                         return PasteSaid([this, there = this->cursorForPosition(at)](const QString &text) {
                                             this->setTextCursor(there);
                                             putIn(text);
                                         });
                                     }});
    }

    bool withinItself(const QDropEvent &event) const
    {
        return event.source() == this || event.source() == this->viewport();
    }

    // Whether Qt takes the press as the start of a drag of the selection, as Qt
    // judges it: the left button without Shift alone, on the selection, not the
    // third click of a triple one (which selects the line), in a memo that can
    // be typed in (Qt's drag out of one that cannot is a copy already). Qt's
    // rich text memo wants the press on the text, not beside a line's end.
    // Qt keeps its judgement to its text control and says it nowhere: the one
    // virtual it calls on the way, createMimeDataFromSelection, comes from
    // inside its own drag's start, which then runs that drag and takes the
    // text away after a move, too late for the memo's; and what its press
    // leaves (the selection kept) is what a Shift+click at the selection's end
    // or a triple click on a last line of one word leaves too. So the rule is
    // the memo's own, kept beside Qt's.
    bool startsADrag(const QMouseEvent &event) const
    {
        const Qt::TextInteractionFlags flags = this->textInteractionFlags();
        const QTextCursor selection = this->textCursor();
        const QPoint at = event.position().toPoint();
        if (event.button() != Qt::LeftButton || !(flags & Qt::TextEditable) || !selection.hasSelection() ||
            (event.modifiers() == Qt::ShiftModifier && (flags & Qt::TextSelectableByMouse)))
            return false;
        if (doubleClicked_.isValid() && doubleClicked_.elapsed() < QApplication::doubleClickInterval() &&
            (at - doubleClickAt_).manhattanLength() < QApplication::startDragDistance())
            return false;
        const int position = this->cursorForPosition(at).position();
        if (position < selection.selectionStart() || position > selection.selectionEnd())
            return false;
        if constexpr (std::is_base_of_v<QTextEdit, Edit>) {
            const QScrollBar *across = this->horizontalScrollBar();
            const QPoint scrolled(this->isRightToLeft() ? across->maximum() - across->value() : across->value(),
                                  this->verticalScrollBar()->value());
            return this->document()->documentLayout()->hitTest(at + scrolled, Qt::ExactHit) != -1;
        }
        return true;
    }

    // The selection dragged as Qt drags it, a move offered beside a copy so
    // that a drop within the memo moves it (Qt's own drop does), but never
    // taken away here: on X a drag ends with the action last accepted on its
    // way, the memo's own move too where the release comes before the window
    // under the pointer has answered, so Qt's drag took the text from a memo
    // whose drop had gone nowhere. Dropped outside the memo it is a copy.
    void dragOut()
    {
        auto *drag = new QDrag(this->viewport());  // the source a drop within the memo knows
        drag->setMimeData(createMimeDataFromSelection());
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    }

    QString way_;
    Given given_ = Given::Paste;
    // inDragEvent_: a drag is over the memo, so Qt asks what it offers, not
    // the clipboard.
    bool withinItself_ = false, refused_ = false, inDragEvent_ = false;
    // Where a press that Qt keeps for a drag was, and whether it has started one.
    std::optional<QPoint> dragFrom_;
    bool dragged_ = false;
    // The last double click, which a third click near it within the double
    // click's time turns into a triple one.
    QPoint doubleClickAt_;
    QElapsedTimer doubleClicked_;
};

class TextMemo : public CheckedMemo<QPlainTextEdit> {
public:
    using CheckedMemo::CheckedMemo;
};

}  // namespace tilm
