/*
 * Draws one line of a QTextLayout limited by character range rather than by pixel clip. It maps
 * the left and right x bounds to character positions, with a small overlap. It cuts that range at
 * every selection boundary and fills the selection backgrounds. Then it draws the glyph runs of
 * each piece with the pen of the selection covering it, so only the characters in view are shaped
 * and drawn.
 */
#include "platform/ui/line_in_view.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>

namespace tilm {

void DrawLineInView(QPainter &painter, const QTextLayout &layout, const QTextLine &line, QPointF at, qreal left, qreal right,
                    const QList<QTextLayout::FormatRange> &selections)
{
    const int start = line.textStart(), end = start + line.textLength();
    // A character or two more on each side, for a glyph that reaches over.
    const int from = std::max(start, line.xToCursor(left - at.x()) - 2);
    const int to = std::min(end, line.xToCursor(right - at.x()) + 2);
    // A view lying wholly before or after the line leaves from at or past to after the clamps, and
    // nothing is drawn.
    if (from >= to)
        return;
    // Where the text's colour may change: the view's ends and each selection's.
    QList<int> cuts{from, to};
    for (const QTextLayout::FormatRange &range : selections) {
        const int first = std::clamp(range.start, from, to), last = std::clamp(range.start + range.length, from, to);
        if (first >= last)
            continue;
        cuts << first << last;
        if (range.format.background().style() != Qt::NoBrush) {
            const qreal x1 = line.cursorToX(first), x2 = line.cursorToX(last);
            painter.fillRect(QRectF(at.x() + x1, at.y() + line.y(), x2 - x1, line.height()), range.format.background());
        }
    }
    std::sort(cuts.begin(), cuts.end());
    // Duplicate cuts would make empty pieces; e.g. one selection 10..20 in a view of 0..50 gives
    // cuts 0, 10, 20, 50 and three pieces.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const QPen pen = painter.pen();
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        QPen text = pen;
        for (const QTextLayout::FormatRange &range : selections) {
            // A piece takes a selection's colour only if that selection covers all of it; a later
            // matching selection overrides an earlier one.
            if (range.start <= cuts[i] && cuts[i + 1] <= range.start + range.length && range.format.foreground().style() != Qt::NoBrush)
                text.setBrush(range.format.foreground());
        }
        painter.setPen(text);
        for (const QGlyphRun &run : layout.glyphRuns(cuts[i], cuts[i + 1] - cuts[i]))
            painter.drawGlyphRun(at + layout.position(), run);
    }
    // The caller's pen is restored, since each piece replaced it.
    painter.setPen(pen);
}

}  // namespace tilm
