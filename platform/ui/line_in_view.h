#pragma once
// A line of a text layout drawn only where it is in view. Qt's draw of a line
// handles every glyph of it, wherever the painter's clip lies, so a line of a
// million characters cost its whole length at every paint, each blink of the
// caret included (a memo that does not wrap, a report's memo).
#include <QList>
#include <QTextLayout>

class QPainter;

namespace tilm {

// Draws `line` of `layout` at `at` as QTextLayout::draw draws it with
// `selections`, but only its characters between the x positions `left` and
// `right` of the painter.
void DrawLineInView(QPainter &painter, const QTextLayout &layout, const QTextLine &line, QPointF at, qreal left, qreal right,
                    const QList<QTextLayout::FormatRange> &selections);

}  // namespace tilm
