#pragma once
// Paints the drawing steps of a chart (core/chart_layout.h) onto an image: the
// one place where chart colours become screen colours.
#include "chart/chart_layout.h"

#include <QColor>
#include <QFont>
#include <QImage>

namespace tilm {

// The colour behind the chart and the captions: the scroll-bar grey of the window.
inline const QColor kChartBackground{200, 200, 200};

QColor ChartQColor(ChartColour colour);
// The font the picture's texts are painted in, `pixels` high.
QFont ChartFont(int pixels);
// How wide a text is painted in ChartFont(pixels).
int ChartTextWidth(const QString &text, int pixels);
// A `width` x `height` image filled with the background, then every step in order.
QImage PaintChartPicture(const ChartPicture &picture, int width, int height);

}  // namespace tilm
