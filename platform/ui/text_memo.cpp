#include "platform/ui/text_memo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace tilm {

namespace {

// The texts going into memos now (TextGoingIn's, alive).
int textsGoingIn = 0;

// A long text going into a memo a piece each turn of the window's events, as
// one undo step. The memo's document holds one edit block open till the last
// piece, so that Qt is told of the change and lays the text out once, at the
// end: a line laid out anew after each piece would cost the square of its
// length. Meanwhile the memo shows what it showed before (Qt's paint of a
// change it has not been told of would show the lines as they were), and
// whatever the person at the screen does, anywhere in the program, first puts
// the rest in at once: a key, a click, a drop or a close meets the whole text,
// and an undo takes all of it away. The memo's text set anew by its window
// meanwhile ends it there, the rest not put in.
class TextGoingIn : public QObject {
public:
    TextGoingIn(QAbstractScrollArea *memo, QTextCursor at, const QString &text, std::function<void(const QTextCursor &)> placeCaret)
        : QObject(memo), memo_(memo), at_(std::move(at)), text_(text), placeCaret_(std::move(placeCaret)),
          updating_(memo->viewport()->updatesEnabled())
    {
        ++textsGoingIn;
        at_.beginEditBlock();
        at_.removeSelectedText();
        // Where the text put in so far ends: what the window adds there
        // meanwhile stays after it.
        end_ = at_;
        end_.setKeepPositionOnInsert(true);
        memo_->viewport()->setUpdatesEnabled(false);
        // While the block is open the document tells of no change but one that
        // empties it (the memo's text set anew).
        connect(at_.document(), &QTextDocument::contentsChange, this, [this] { end(false); });
        QCoreApplication::instance()->installEventFilter(this);
        next();
    }

    ~TextGoingIn() override { --textsGoingIn; }

    // The rest put in at once, and the text's end.
    void finish()
    {
        if (over_)
            return;
        put(text_.size());
        end(true);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::Close:
            finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // One piece in, and the next once the window's other events have run.
    void next()
    {
        if (over_)
            return;
        qsizetype cut = std::min(done_ + kMemoPiece, text_.size());
        // "\r\n" is one line end and a pair of surrogates one letter: a piece
        // never ends inside either.
        if (cut < text_.size() && ((text_[cut - 1] == u'\r' && text_[cut] == u'\n') ||
                                   (text_[cut - 1].isHighSurrogate() && text_[cut].isLowSurrogate())))
            ++cut;
        put(cut);
        if (done_ < text_.size())
            QMetaObject::invokeMethod(this, [this] { next(); }, Qt::QueuedConnection);
        else
            end(true);
    }

    void put(qsizetype upTo)
    {
        if (upTo <= done_)
            return;
        at_.setPosition(end_.position());
        at_.insertText(text_.mid(done_, upTo - done_));
        end_.setPosition(at_.position());
        done_ = upTo;
    }

    // The block closed (Qt lays the text out here), the memo shown again and,
    // where the text went in whole, its caret put after it.
    void end(bool whole)
    {
        if (over_)
            return;
        over_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        disconnect(at_.document(), nullptr, this, nullptr);
        at_.endEditBlock();
        memo_->viewport()->setUpdatesEnabled(updating_);
        if (whole)
            placeCaret_(at_);
        deleteLater();
    }

    QAbstractScrollArea *memo_;
    QTextCursor at_, end_;
    const QString text_;
    qsizetype done_ = 0;
    std::function<void(const QTextCursor &)> placeCaret_;
    const bool updating_;
    bool over_ = false;
};

}  // namespace

bool AnyTextGoingIn()
{
    return textsGoingIn > 0;
}

void EndPuttingIn(QAbstractScrollArea *memo, bool whole)
{
    const QObjectList children = memo->children();
    for (QObject *child : children) {
        auto *going = dynamic_cast<TextGoingIn *>(child);
        if (going && whole)
            going->finish();
        else
            delete going;  // the memo goes: nothing of it is touched
    }
}

void PutIn(QAbstractScrollArea *memo, QTextCursor at, const QString &text, std::function<void(const QTextCursor &)> placeCaret)
{
    if (text.size() <= kMemoPiece) {
        at.insertText(text);
        return placeCaret(at);
    }
    new TextGoingIn(memo, std::move(at), text, std::move(placeCaret));
}

}  // namespace tilm
