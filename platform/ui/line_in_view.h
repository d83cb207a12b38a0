#pragma once
// A line of a text layout drawn only where it is in view. Qt's draw of a line
// handles every glyph of it, wherever the painter's clip lies, so a line of a
// million characters cost its whole length at every paint, each blink of the
// caret included (a memo that does not wrap, a report's memo).
#include <QList>
#include <QTextLayout>

class QPainter;

namespace tilm {

// A line of a memo at least this long keeps its shaped text between paints
// and is drawn only where it is in view. Qt throws a layout's shaped text
// away after each paint by default and draws a line whole, so a blink of the
// caret in a line of a million characters shaped and drew all of it again.
inline constexpr int kLongLine = 4096;

// Draws `line` of `layout` at `at` as QTextLayout::draw draws it with
// `selections`, but only its characters between the x positions `left` and
// `right` of the painter.
void DrawLineInView(QPainter &painter, const QTextLayout &layout, const QTextLine &line, QPointF at, qreal left, qreal right,
                    const QList<QTextLayout::FormatRange> &selections);

}  // namespace tilm
