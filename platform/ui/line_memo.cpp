/*
 * Implements LineMemo, a read-only scroll area that paints a LineStore's lines itself. The
 * vertical bar counts lines, and the horizontal bar counts pixels of the widest line measured so
 * far. Each paint reads only the lines from firstVisibleLine to endOfView and lays each out as one
 * unwrapped LaidLine. The selection is an anchor and a cursor, both character positions in the
 * joined text, moved by mouse, keys and double click through moveCursor, which clamps, scrolls
 * into view and repaints. The store calls linesChanged when lines come or go.
 */
#include "platform/ui/line_memo.h"

#include "platform/errors.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/line_in_view.h"
#include "platform/ui/promised_text.h"
#include "platform/ui/qt_host.h"
#include "platform/ui/run_reporting.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <cmath>

namespace tilm {

namespace {

// Room around the text, as a plain memo's document margin.
constexpr int kMargin = 4;
// While a selection is dragged past an edge, the memo scrolls a line this often.
constexpr int kDragScrollMs = 50;

// Splits on "\n", "\r\n" and the paragraph separator; "\r\n" is replaced first so no "\r" is left
// at a line's end. Empty text gives no lines, while "a\n" gives two, the second empty.
QStringList TextLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return plain.split(QLatin1Char('\n'));
}

}  // namespace

// One line laid out without wrapping, its baseline `ascent` below its top.
struct LaidLine {
    QTextLayout layout;
    QTextLine line;
    // One line with no wrap: the width of 1e7 pixels keeps all the text on one line.
    LaidLine(const QString &text, const QFont &font, int ascent, bool keepShaped = false) : layout(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        // With keepShaped the layout's cache keeps the shaped glyphs after a paint; otherwise they
        // are dropped.
        layout.setCacheEnabled(keepShaped);
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(1e7);
        layout.endLayout();
        // Placed so its baseline sits at ascent, whatever face draws the text, letting lines with
        // fallback glyphs share one baseline.
        line.setPosition(QPointF(0, ascent - line.ascent()));
    }
};

std::shared_ptr<const LaidLine> LineMemo::laidOut(const QString &text) const
{
    // Short lines are laid out afresh at every call.
    if (text.size() < kLongLine)
        return std::make_shared<const LaidLine>(text, font(), ascent_);
    // Only one long line is remembered; the y comparison catches a new ascent_ even where text and
    // font still match.
    if (!longLine_ || longLine_->layout.text() != text || longLine_->layout.font() != font() ||
        longLine_->line.y() != ascent_ - longLine_->line.ascent())
        longLine_ = std::make_shared<const LaidLine>(text, font(), ascent_, true);
    return longLine_;
}

LineMemo::LineMemo(QWidget *parent) : QAbstractScrollArea(parent), store_(std::make_shared<LineStore>())
{
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The callback captures this, so the destructor must unhook it.
    store_->setChanged([this] { linesChanged(); });
    fontChanged();
}

LineMemo::~LineMemo()
{
    // Unhooked first: another holder of the shared store may change it after this memo is gone.
    store_->setChanged(nullptr);
}

void LineMemo::clear()
{
    store_->clear();
    // The old positions may lie past the new text's end, so the selection collapses to 0.
    anchor_ = cursor_ = 0;
    verticalScrollBar()->setValue(0);
}

void LineMemo::setLines(const QStringList &lines)
{
    store_->setLines(lines);
    anchor_ = cursor_ = 0;
    verticalScrollBar()->setValue(0);
    // Unlike clear, this also scrolls back to the left edge.
    horizontalScrollBar()->setValue(0);
}

void LineMemo::setPlainText(const QString &text)
{
    setLines(TextLines(text));
}

void LineMemo::appendPlainText(const QString &text)
{
    // An empty string still appends one empty line, where TextLines would give none.
    store_->append(text.isEmpty() ? QStringList{QString()} : TextLines(text));
}

QString LineMemo::toPlainText() const
{
    return store_->text();
}

QStringList LineMemo::lines() const
{
    return store_->lines();
}

QString LineMemo::selectedText() const
{
    return store_->text(selectionStart(), selectionEnd());
}

QString LineMemo::shownLine(qsizetype i) const
{
    QString why;
    const std::optional<QString> line = store_->readLine(i, &why);
    // readLine fills why when the line cannot be read, and that message is shown in the line's
    // place.
    return line ? *line : why;
}

QStringList LineMemo::shownLines(qsizetype first, qsizetype last) const
{
    try {
        // One read for the whole range; if it throws, each line is read alone below, so readable
        // lines still show and only the failing ones show their message.
        return store_->lines(first, last);
    } catch (const PlatformError &) {
    }
    QStringList shown;
    for (qsizetype i = first; i < last; ++i)
        shown.append(shownLine(i));
    return shown;
}

qsizetype LineMemo::endOfView() const
{
    // One more than the lines that fit, so a partly shown last line is painted; e.g. first 100
    // with 20 visible gives 121, capped at the line count.
    return std::min<qsizetype>(store_->count(), firstVisibleLine() + visibleLines() + 1);
}

void LineMemo::setSelection(qint64 start, qint64 length)
{
    anchor_ = std::clamp<qint64>(start, 0, store_->length());
    // A negative length puts the cursor before the anchor; moveCursor clamps it and scrolls it
    // into view.
    moveCursor(start + length, true);
}

void LineMemo::selectAll()
{
    anchor_ = 0;
    moveCursor(store_->length(), true);
}

std::unique_ptr<QMimeData> LineMemo::selectionData() const
{
    const qint64 from = selectionStart(), to = selectionEnd();
    // A selection a memo could take is copied as its text; a longer one as a
    // promise of it (PromisedText), which takes no time until it is pasted and
    // which no memo reads.
    if (to - from <= kMemoPasteMost) {
        auto data = std::make_unique<QMimeData>();
        data->setText(store_->text(from, to));
        return data;
    }
    // The lines at both ends are read now: a file already cut, or found changed,
    // says so at the copy.
    store_->line(store_->place(from).line);
    store_->line(store_->place(to).line);
    // The promise holds a snapshot of the store and both positions, not the text.
    return std::make_unique<PromisedText>(store_->snapshot(), from, to);
}

void LineMemo::copy() const
{
    if (!hasSelection())
        return;
    std::unique_ptr<QMimeData> data;
    // QtHost needs a non-const widget to put its boxes over.
    QtHost boxes(const_cast<LineMemo *>(this));
    // A failed read is reported through the host and returns false, leaving the clipboard as it
    // was; on success the clipboard takes ownership of the released data.
    if (RunReporting(host_ ? *host_ : boxes, [&] { data = selectionData(); }))
        QApplication::clipboard()->setMimeData(data.release());
}

qsizetype LineMemo::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int LineMemo::visibleLines() const
{
    // Whole lines that fit below the top margin, at least 1; e.g. a 404-pixel viewport with
    // 20-pixel lines gives (404 - 4) / 20 = 20.
    return std::max(1, (viewport()->height() - kMargin) / lineHeight_);
}

// Lines came or went. A memo whose last line was in view keeps its end in view,
// as a plain memo does when text is appended.
void LineMemo::linesChanged()
{
    QScrollBar *bar = verticalScrollBar();
    // Taken before updateScrollBars moves the maximum; a hidden memo, or one with followsEnd_ off,
    // never follows.
    const bool atEnd = followsEnd_ && isVisible() && bar->value() >= bar->maximum();
    const qint64 length = store_->length();
    // Lines may have gone, so both ends are clamped to the new length.
    anchor_ = std::min(anchor_, length);
    cursor_ = std::min(cursor_, length);
    if (store_->count() <= bar->value())
        contentWidth_ = 0;  // replaced or cleared: widths are measured anew
    updateScrollBars();
    if (atEnd)
        bar->setValue(bar->maximum());
    measureVisibleLines();
    viewport()->update();
}

void LineMemo::updateScrollBars()
{
    QScrollBar *v = verticalScrollBar();
    const int page = visibleLines();
    // In lines, so the last page is full: e.g. 1000 lines with 20 in view gives 0..980.
    v->setRange(0, int(std::max<qsizetype>(0, store_->count() - page)));
    v->setPageStep(page);
    v->setSingleStep(1);
    QScrollBar *h = horizontalScrollBar();
    // In pixels: the widest measured line plus both margins, less what the viewport shows.
    h->setRange(0, std::max(0, contentWidth_ + 2 * kMargin - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
}

// The horizontal range covers the widest line measured so far: the lines come
// into view before they can be scrolled to, so measuring those is enough.
void LineMemo::measureVisibleLines()
{
    const QFontMetrics metrics(font());
    // Starting from contentWidth_, the width only grows here; it shrinks only through the resets
    // in linesChanged and fontChanged.
    int widest = contentWidth_;
    for (const QString &line : shownLines(firstVisibleLine(), endOfView()))
        widest = std::max(widest, int(std::ceil(laidOut(line)->line.naturalTextWidth())) + metrics.averageCharWidth());
    if (widest != contentWidth_) {
        contentWidth_ = widest;
        updateScrollBars();
    }
}

void LineMemo::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette &colours = palette();
    painter.setPen(colours.color(QPalette::Text));
    const qint64 from = selectionStart(), to = selectionEnd();
    const qreal x = kMargin - horizontalScrollBar()->value();
    const int lineEndWidth = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    int top = kMargin;
    const qsizetype first = firstVisibleLine();
    const QStringList shown = shownLines(first, endOfView());
    // Stops at the last line read or at the viewport's bottom, whichever comes first.
    for (qsizetype i = first; i - first < shown.size() && top < viewport()->height(); ++i, top += lineHeight_) {
        const qint64 start = store_->position(i);
        const qint64 end = start + store_->width(i);
        const std::shared_ptr<const LaidLine> laid = laidOut(shown[i - first]);
        QList<QTextLayout::FormatRange> selected;
        if (from < end && to > start) {
            QTextLayout::FormatRange range;
            // Relative to the line start; e.g. selection 15..30 over a line at 10 of width 12
            // gives start 5, length 7.
            range.start = int(std::max(from, start) - start);
            range.length = int(std::min(to, end) - start) - range.start;
            range.format.setBackground(colours.brush(QPalette::Highlight));
            range.format.setForeground(colours.brush(QPalette::HighlightedText));
            selected.append(range);
        }
        // Long lines are drawn only between the viewport's edges, with their cached shaping.
        if (laid->layout.text().size() >= kLongLine)
            DrawLineInView(painter, laid->layout, laid->line, QPointF(x, top), 0, viewport()->width(), selected);
        else
            laid->layout.draw(&painter, QPointF(x, top), selected);
        // from <= end lets a selection that starts right at the line end still mark that end, as
        // one space width.
        if (from <= end && to > end)  // the line end is selected too
            painter.fillRect(QRectF(x + laid->line.naturalTextWidth(), top, lineEndWidth, lineHeight_),
                             colours.brush(QPalette::Highlight));
        // The caret is drawn only with focus; the focus events repaint so it appears and goes.
        if (hasFocus() && cursor_ >= start && cursor_ <= end)
            laid->layout.drawCursor(&painter, QPointF(x, top), int(cursor_ - start));
    }
}

void LineMemo::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes the page, and newly shown lines may be wider.
    updateScrollBars();
    measureVisibleLines();
}

// The deltas are unused: paintEvent reads the scroll bar values itself, so a repaint after
// measuring the lines now in view is enough.
void LineMemo::scrollContentsBy(int, int)
{
    measureVisibleLines();
    viewport()->update();
}

void LineMemo::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fontChanged();
}

void LineMemo::fontChanged()
{
    // A face without Japanese draws it from another face, whose lines can be
    // taller: every line is given the height of the taller.
    LaidLine probe(QStringLiteral("Ag漢あ"), font(), 0);
    const QFontMetrics metrics(font());
    lineHeight_ = std::max(metrics.lineSpacing(), int(std::ceil(probe.line.height())));
    ascent_ = std::max(metrics.ascent(), int(std::ceil(probe.line.ascent())));
    // Widths measured in the old font no longer hold.
    contentWidth_ = 0;
    updateScrollBars();
    measureVisibleLines();
    viewport()->update();
}

qint64 LineMemo::positionAt(const QPoint &point) const
{
    if (store_->count() == 0)
        return 0;
    // A point above the top margin gives row -1, the line before the first in view, so a drag
    // upward reaches it.
    const int row = point.y() < kMargin ? -1 : (point.y() - kMargin) / lineHeight_;
    const qsizetype i = std::clamp<qsizetype>(firstVisibleLine() + row, 0, store_->count() - 1);
    const std::shared_ptr<const LaidLine> laid = laidOut(shownLine(i));
    const int column = laid->line.xToCursor(point.x() - kMargin + horizontalScrollBar()->value());
    // The column is capped at the stored width, since an unreadable line shows a message whose
    // length differs from the line's.
    return store_->position(i) + std::min<qsizetype>(column, store_->width(i));
}

void LineMemo::ensureVisible(qint64 position)
{
    const LineStore::Place place = store_->place(position);
    QScrollBar *v = verticalScrollBar();
    // Scrolls only as far as needed: up to put the line at the top, or down to put it at the
    // bottom.
    if (place.line < v->value())
        v->setValue(int(place.line));
    else if (place.line >= v->value() + visibleLines())
        v->setValue(int(place.line - visibleLines() + 1));
    // Measured before the horizontal move, so the line's width is in the range that setValue
    // clamps to.
    measureVisibleLines();
    const int at = int(laidOut(shownLine(place.line))->line.cursorToX(int(place.column)));
    QScrollBar *h = horizontalScrollBar();
    // Both margins are left out of the room.
    const int room = viewport()->width() - 2 * kMargin;
    if (at < h->value())
        h->setValue(at);
    else if (at > h->value() + room)
        h->setValue(at - room);
}

void LineMemo::moveCursor(qint64 position, bool keepAnchor)
{
    cursor_ = std::clamp<qint64>(position, 0, store_->length());
    if (!keepAnchor)
        anchor_ = cursor_;
    ensureVisible(cursor_);
    viewport()->update();
}

void LineMemo::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    moveCursor(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    // From here moves extend the selection until release.
    selecting_ = true;
}

void LineMemo::mouseMoveEvent(QMouseEvent *event)
{
    if (!selecting_)
        return QAbstractScrollArea::mouseMoveEvent(event);
    dragAt_ = event->position().toPoint();
    // Only the vertical position counts: the test point sits at mid width, so a drag past the
    // sides does not start the timer.
    if (viewport()->rect().contains(QPoint(viewport()->width() / 2, dragAt_.y())))
        dragScroll_.stop();
    else if (!dragScroll_.isActive())
        dragScroll_.start(kDragScrollMs, this);
    moveCursor(positionAt(dragAt_), true);
}

void LineMemo::mouseReleaseEvent(QMouseEvent *event)
{
    if (!selecting_)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    selecting_ = false;
    dragScroll_.stop();
    // A selection made by the mouse is offered once, at release, not at every move.
    offerSelection();
}

void LineMemo::offerSelection() const
{
    // A file changed under the selection (its lines say so) gives none,
    // without a box at every drag or key.
    if (hasSelection() && QApplication::clipboard()->supportsSelection()) {
        // Errors are swallowed: a failed read offers no selection and shows no box.
        try {
            QApplication::clipboard()->setMimeData(selectionData().release(), QClipboard::Selection);
        } catch (const PlatformError &) {
        }
    }
}

void LineMemo::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || store_->count() == 0)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const qint64 at = positionAt(event->position().toPoint());
    const LineStore::Place place = store_->place(at);
    // An unreadable line selects nothing.
    const std::optional<QString> read = store_->readLine(place.line);
    if (!read)
        return;
    const QString &text = *read;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(int(place.column));
    // At a boundary the word starts at the column itself; otherwise at the previous boundary.
    const qsizetype start = words.isAtBoundary() ? place.column : std::max<qsizetype>(words.toPreviousBoundary(), 0);
    // Reset because toPreviousBoundary moved the finder.
    words.setPosition(int(place.column));
    const qsizetype end = words.toNextBoundary();
    const qint64 lineStart = store_->position(place.line);
    anchor_ = lineStart + start;
    // toNextBoundary gives -1 where no boundary follows, and the selection then runs to the line
    // end.
    moveCursor(lineStart + (end < 0 ? text.size() : end), true);
}

bool LineMemo::cursorMoveKey(QKeyEvent *event)
{
    struct Move {
        QKeySequence::StandardKey move, select;
    };
    // Each plain move key paired with its shifted, selecting form; both are handled alike except
    // whether the anchor stays.
    static const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
    };
    for (const Move &m : moves) {
        const bool select = event->matches(m.select);
        if (!select && !event->matches(m.move))
            continue;
        const LineStore::Place place = store_->place(cursor_);
        const auto onLine = [&](qsizetype line) {
            line = std::clamp<qsizetype>(line, 0, std::max<qsizetype>(store_->count() - 1, 0));
            return store_->position(line) + std::min(place.column, store_->width(line));
        };
        qint64 to = cursor_;
        switch (m.move) {
        // Character moves step over "\n" as one position and rely on moveCursor to clamp at 0 and
        // the length.
        case QKeySequence::MoveToNextChar: to = cursor_ + 1; break;
        case QKeySequence::MoveToPreviousChar: to = cursor_ - 1; break;
        case QKeySequence::MoveToNextLine: to = onLine(place.line + 1); break;
        case QKeySequence::MoveToPreviousLine: to = onLine(place.line - 1); break;
        case QKeySequence::MoveToNextPage: to = onLine(place.line + visibleLines()); break;
        case QKeySequence::MoveToPreviousPage: to = onLine(place.line - visibleLines()); break;
        case QKeySequence::MoveToStartOfLine: to = store_->position(place.line); break;
        case QKeySequence::MoveToEndOfLine: to = store_->position(place.line) + store_->width(place.line); break;
        case QKeySequence::MoveToStartOfDocument: to = 0; break;
        // Only MoveToEndOfDocument reaches this.
        default: to = store_->length(); break;
        }
        moveCursor(to, select);
        if (select)
            offerSelection();
        return true;
    }
    return false;
}

void LineMemo::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
        offerSelection();
    } else if (!cursorMoveKey(event)) {
        // Keys not handled here go to the scroll area's own handling and are not accepted here.
        return QAbstractScrollArea::keyPressEvent(event);
    }
    event->accept();
}

// The standard pop-up menu of a memo that cannot be edited, in Qt's own words.
void LineMemo::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // Translated in Qt's own context, so Qt's translations of these words apply.
    QAction *copyItem = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this, &LineMemo::copy);
    copyItem->setShortcut(QKeySequence::Copy);
    copyItem->setEnabled(hasSelection());
    menu.addSeparator();
    QAction *all = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), this,
                                  &LineMemo::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    // Enabled only when there is text to select.
    all->setEnabled(store_->length() > 0);
    menu.exec(event->globalPos());
}

void LineMemo::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void LineMemo::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void LineMemo::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != dragScroll_.timerId())
        return QAbstractScrollArea::timerEvent(event);
    QScrollBar *v = verticalScrollBar();
    // One line toward the side the pointer has left, then the selection follows to the new line
    // under it.
    v->setValue(v->value() + (dragAt_.y() < 0 ? -1 : 1));
    moveCursor(positionAt(dragAt_), true);
}

}  // namespace tilm
