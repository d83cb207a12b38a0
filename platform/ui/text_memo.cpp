#include "platform/ui/text_memo.h"

#include "platform/ui/line_in_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace tilm {

namespace {

// Lines left to right whatever their first letters: Qt's automatic direction
// looks for the first letter of a strong direction through the whole block at
// every move of the caret, and a line of digits and commas has none.
void LeftToRight(QTextDocument *document)
{
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document->setDefaultTextOption(option);
}

// A long block keeps its shaped text from one paint to the next.
void KeepShapedIfLong(const QTextBlock &block)
{
    if (block.length() >= kLongLine && !block.layout()->cacheEnabled())
        block.layout()->setCacheEnabled(true);
}

// A plain memo's layout: Qt's, laying each block out at the memo's edge
// anywhere (the document's option, which the memo sets), and then, where the
// block has a place to break near enough everywhere, again at those places.
// Qt lays a block out lazily in blockBoundingRect, which every paint, move of
// the caret and scroll asks first, and anew in documentChanged, which asks it
// right after: so every layout Qt makes is judged before it is shown. A block
// judged carries Qt::AlignAbsolute in its layout's option (left is left in
// lines laid out left to right), which Qt's own layout of it drops again. A
// block laid out again at places to break has as many lines as anywhere or
// more, so no line Qt counted meanwhile is gone.
class MemoLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        if (!block.isValid())
            return QRectF();
        KeepShapedIfLong(block);
        const QRectF laid = QPlainTextDocumentLayout::blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        if (layout->lineCount() == 0 || (layout->textOption().alignment() & Qt::AlignAbsolute) ||
            document()->defaultTextOption().wrapMode() != QTextOption::WrapAnywhere)
            return laid;
        if (!const_cast<MemoLayout *>(this)->judge(block))
            return laid;
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }

private:
    // Marks the block judged; lays it out again at places to break where it
    // has them near enough, as Qt's layoutBlock laid it out (the same width and
    // margin), and tells of a change in the document's lines. True where it
    // laid it out again.
    bool judge(const QTextBlock &block)
    {
        QTextLayout *layout = block.layout();
        QTextOption option = layout->textOption();
        option.setAlignment(option.alignment() | Qt::AlignAbsolute);
        if (HasLongRunWithoutBreak(block.text())) {
            layout->setTextOption(option);
            return false;
        }
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        // The width and margin Qt's layout of the block has just given its lines.
        const qreal width = layout->lineAt(0).width(), margin = layout->lineAt(0).position().x();
        qreal height = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(margin, height));
            height += line.height();
            if (line.leading() < 0)
                height += std::ceil(line.leading());
        }
        layout->endLayout();
        QTextDocument *document = this->document();
        const int before = document->lineCount();
        QTextBlock(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
        if (document->lineCount() != before)
            emit documentSizeChanged(documentSize());
        return true;
    }
};

// The rich memo's wrap, judged over its whole text (its layout is Qt's own):
// at places to break, anywhere while a block holds a long run without one.
// A text going in is judged before the memo lays it out (contentsChange comes
// before the layout hears of the change); a text going out may take the long
// run with it, so the whole text is judged again once the change is over.
class RichWrap : public QObject {
public:
    explicit RichWrap(QTextEdit *memo) : QObject(memo), memo_(memo)
    {
        again_.setSingleShot(true);
        again_.setInterval(0);
        connect(&again_, &QTimer::timeout, this, [this] { judge(memo_->document()->firstBlock(), QTextBlock()); });
        connect(memo->document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
            QTextDocument *document = memo_->document();
            const QTextBlock first = document->findBlock(from);
            const QTextBlock last = document->findBlock(from + added);
            for (QTextBlock block = first; block.isValid(); block = block.next()) {
                KeepShapedIfLong(block);
                if (block == last)
                    break;
            }
            if (memo_->wordWrapMode() != QTextOption::WrapAnywhere)
                judge(first, last.next());
            else if (removed > 0)
                again_.start();
        });
    }

private:
    // Anywhere where a block from `first` up to `end` holds a long run; at
    // places to break where none of the whole text's does.
    void judge(QTextBlock first, const QTextBlock &end)
    {
        bool longRun = false;
        for (QTextBlock block = first; block.isValid() && block != end && !longRun; block = block.next())
            longRun = HasLongRunWithoutBreak(block.text());
        const bool whole = !first.previous().isValid() && !end.isValid();
        if (longRun)
            memo_->setWordWrapMode(QTextOption::WrapAnywhere);
        else if (whole)
            memo_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    QTextEdit *memo_;
    QTimer again_;
};

}  // namespace

bool HasLongRunWithoutBreak(QStringView text)
{
    // From a place to break, the next one within the run's length is looked
    // for in a window a little longer, so a long text without a long run is
    // read about once and a long run is found in its first window.
    constexpr qsizetype window = kLongestWrappedRun + 64;
    qsizetype from = 0;
    while (text.size() - from > kLongestWrappedRun) {
        const qsizetype length = std::min(window, text.size() - from);
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text.mid(from, length).toString());
        qsizetype last = 0;
        for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < length && at <= kLongestWrappedRun; at = breaks.toNextBoundary())
            last = at;
        if (last == 0)
            return true;
        from += last;
    }
    return false;
}

bool PaintLongLinesInView(QPlainTextEdit *memo, QPaintEvent *event, const MemoInView &view)
{
    const QRect viewport = memo->viewport()->rect();
    const auto inView = [&](const std::function<bool(const QTextBlock &, const QRectF &)> &each) {
        QPointF offset = view.offset;
        for (QTextBlock block = view.first; block.isValid(); block = block.next()) {
            const QRectF bounds = view.bounds(block).translated(offset);
            if (block.isVisible() && each(block, bounds))
                return true;
            offset.ry() += bounds.height();
            if (offset.y() > viewport.height())
                break;
        }
        return false;
    };
    if (!inView([](const QTextBlock &block, const QRectF &) { return block.length() >= kLongLine; }))
        return false;
    // Qt's QPlainTextEdit::paintEvent, but for its draw of a long block.
    QPainter painter(memo->viewport());
    QRect clip = event->rect();
    const qreal widest = memo->document()->documentLayout()->documentSize().width();
    painter.setBrushOrigin(view.offset);
    clip.setRight(std::min(clip.right(), int(view.offset.x() + std::max(qreal(viewport.width()), widest) - memo->document()->documentMargin())));
    painter.setClipRect(clip);
    const QAbstractTextDocumentLayout::PaintContext context = view.context();
    const bool editable = !memo->isReadOnly();
    QTextBlock after;
    qreal bottom = view.offset.y();
    inView([&](const QTextBlock &block, const QRectF &bounds) {
        after = block.next();
        bottom = bounds.bottom();
        if (bounds.bottom() < clip.top() || bounds.top() > clip.bottom())
            return false;
        QTextLayout *layout = block.layout();
        const QPointF at = bounds.topLeft();
        const int position = block.position(), length = block.length();
        if (const QBrush back = block.blockFormat().background(); back != Qt::NoBrush)
            painter.fillRect(QRectF(bounds.left(), bounds.top(), std::max(bounds.width(), widest), bounds.height()), back);
        QList<QTextLayout::FormatRange> selections;
        for (const QAbstractTextDocumentLayout::Selection &range : context.selections) {
            const int start = range.cursor.selectionStart() - position, end = range.cursor.selectionEnd() - position;
            if (start < length && end > 0 && end > start) {
                selections.append({start, end - start, range.format});
            } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       block.contains(range.cursor.position())) {
                const QTextLine line = layout->lineForTextPosition(range.cursor.position() - position);
                selections.append({line.textStart(), line.textLength() + (line.textStart() + line.textLength() == length - 1),
                                   range.format});
            }
        }
        const bool caretHere = (editable || (memo->textInteractionFlags() & Qt::TextSelectableByKeyboard)) &&
                               context.cursorPosition >= position && context.cursorPosition < position + length;
        bool caretAsBlock = caretHere && memo->overwriteMode() && context.cursorPosition != position + length - 1;
        if (caretAsBlock) {
            QTextCharFormat block;
            block.setForeground(memo->palette().base());
            block.setBackground(memo->palette().text());
            selections.append({context.cursorPosition - position, 1, block});
        }
        if (length >= kLongLine) {
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                if (at.y() + line.y() + line.height() >= clip.top() && at.y() + line.y() <= clip.bottom())
                    DrawLineInView(painter, *layout, line, at, clip.left(), clip.right() + 1, selections);
            }
        } else {
            layout->draw(&painter, at, selections, clip);
        }
        if ((caretHere && !caretAsBlock) || (editable && context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty())) {
            const int caret = context.cursorPosition < -1 ? layout->preeditAreaPosition() - (context.cursorPosition + 2)
                                                          : context.cursorPosition - position;
            layout->drawCursor(&painter, at, caret, memo->cursorWidth());
        }
        return false;
    });
    if (memo->backgroundVisible() && !after.isValid() && bottom <= clip.bottom() &&
        (memo->centerOnScroll() || memo->verticalScrollBar()->maximum() == memo->verticalScrollBar()->minimum()))
        painter.fillRect(QRect(QPoint(clip.left(), int(bottom)), clip.bottomRight()), memo->palette().window());
    return true;
}

void SetUpMemoLayout(QPlainTextEdit *memo)
{
    // The memo's first document goes with the memo's control (setDocument).
    auto *document = new QTextDocument(memo);
    document->setDocumentLayout(new MemoLayout(document));
    memo->setDocument(document);
    LeftToRight(document);
    memo->setWordWrapMode(QTextOption::WrapAnywhere);
}

void SetUpMemoLayout(QTextEdit *memo)
{
    LeftToRight(memo->document());
    new RichWrap(memo);
}

}  // namespace tilm
