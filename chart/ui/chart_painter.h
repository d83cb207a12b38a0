#pragma once
// Paints the drawing steps of a chart (core/chart_layout.h) onto an image: the
// one place where chart colours become screen colours.
#include "chart/chart_layout.h"

#include <QColor>
#include <QImage>

namespace tilm {

// The colour behind the chart and the captions: the scroll-bar grey of the window.
inline const QColor kChartBackground{200, 200, 200};

QColor ChartQColor(ChartColour colour);
// A `width` x `height` image filled with the background, then every step in order.
QImage PaintChartPicture(const ChartPicture &picture, int width, int height);

}  // namespace tilm
