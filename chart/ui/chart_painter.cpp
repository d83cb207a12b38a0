/*
 * Turns chart colour tags into Qt colours, supplies the font and text-width measure used for the
 * picture, and renders a ChartPicture onto a fresh RGB image. Items are painted in list order on a
 * background fill, so a later item covers an earlier one; rectangles are normalised from their two
 * corners, and each text first gets its own filled box.
 */
#include "chart/ui/chart_painter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace tilm {

QColor ChartQColor(ChartColour colour)
{
    // Each listed tag maps to a fixed RGB value; Background shares the window grey from the
    // header.
    switch (colour) {
    case ChartColour::Background: return kChartBackground;
    case ChartColour::Black: return QColor(0, 0, 0);
    case ChartColour::White: return QColor(255, 255, 255);
    case ChartColour::Red: return QColor(255, 0, 0);
    case ChartColour::Blue: return QColor(0, 0, 255);
    case ChartColour::Green: return QColor(0, 128, 0);
    case ChartColour::Yellow: return QColor(255, 255, 0);
    case ChartColour::Purple: return QColor(128, 0, 128);
    case ChartColour::Teal: return QColor(0, 128, 128);
    }
    // A value outside the listed cases paints black.
    return QColor(0, 0, 0);
}

QFont ChartFont(int pixels)
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(pixels);
    return font;
}

// Measures with the same ChartFont the painter uses, so widths worked out before painting match
// the painted text.
int ChartTextWidth(const QString &text, int pixels)
{
    return QFontMetrics(ChartFont(pixels)).horizontalAdvance(text);
}

namespace {

// A rectangle as the system draws one: the far edges left out, outlined in the
// pen, filled with the brush; one or two pixels thick it is all outline.
void PaintRect(QPainter &p, const ChartItem &item)
{
    // The corners may come in either order; min and max sort them, and the -1 drops the far row
    // and column, so corners (10,10) and (20,14) cover x 10..19 and y 10..13, a 10 x 4 rectangle.
    const QRect r(QPoint(std::min(item.x1, item.x2), std::min(item.y1, item.y2)),
                  QPoint(std::max(item.x1, item.x2) - 1, std::max(item.y1, item.y2) - 1));
    // With a side of two pixels or less, an outline and fill could not both show, so the whole
    // area takes the pen colour.
    if (r.width() <= 2 || r.height() <= 2) {
        p.fillRect(r, ChartQColor(item.pen));
        return;
    }
    p.fillRect(r, ChartQColor(item.fill));
    p.setPen(ChartQColor(item.pen));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen's drawRect covers one pixel more than the width and height, so the rectangle
    // shrinks by one to keep the outline inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace

QImage PaintChartPicture(const ChartPicture &picture, int width, int height)
{
    // Sizes below 1 are raised to 1 so the image is never null.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(kChartBackground);
    QPainter p(&image);
    const QFont font = ChartFont(picture.textPixels);
    p.setFont(font);
    const QFontMetrics metrics(font);
    for (const ChartItem &item : picture.items) {
        switch (item.kind) {
        case ChartItem::Kind::Line:
            p.setPen(ChartQColor(item.pen));
            p.drawLine(item.x1, item.y1, item.x2, item.y2);
            break;
        case ChartItem::Kind::Rect:
            PaintRect(p, item);
            break;
        // The box is as wide and high as the text in the picture's font, so the fill covers
        // exactly the glyphs' area.
        case ChartItem::Kind::Text: {
            // Written on its own background, so it covers what stood there.
            const QRect box(item.x1, item.y1, metrics.horizontalAdvance(item.text), metrics.height());
            p.fillRect(box, ChartQColor(item.fill));
            p.setPen(ChartQColor(item.pen));
            p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item.text);
            break;
        }
        }
    }
    return image;
}

}  // namespace tilm
