/*
 * Builds controls at fixed places and sizes. WholeLineMemo moves the memo's padding out of its
 * document into the viewport margins, so the room stays the same when the memo scrolls. fitHeight
 * measures one sample line in the memo's font to size the memo to whole lines.
 */
#include "platform/ui/controls.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

namespace tilm {

QFont PixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

QPushButton *MakeButton(QWidget *parent, const char *name, int left, int top, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, 75, 25);
    // The button does not become the default button when it takes focus.
    button->setAutoDefault(false);
    return button;
}

void SetTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

namespace {

// The room between the memo's frame and its text.
constexpr int kMemoPadding = 4;

}  // namespace

WholeLineMemo::WholeLineMemo(QWidget *parent) : TextMemo(parent)
{
    document()->setDocumentMargin(0);
    // The bottom margin is zero because the always-shown horizontal bar sits below the text area.
    setViewportMargins(kMemoPadding, kMemoPadding, kMemoPadding, 0);
    setBackgroundRole(QPalette::Base);  // the room around the text is the text's white
    setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

int WholeLineMemo::fitHeight(int atMost)
{
    ensurePolished();
    // A line laid out the way the memo lays out its own.
    QTextDocument sample;
    sample.setDocumentLayout(new QPlainTextDocumentLayout(&sample));
    sample.setDocumentMargin(0);
    sample.setDefaultFont(font());
    // The sample mixes Japanese with a tall and a descending Latin letter, so the measured line
    // covers both scripts.
    sample.setPlainText(QStringLiteral("銘柄Ag"));
    const qreal line = sample.documentLayout()->blockBoundingRect(sample.firstBlock()).height();
    // The room around the lines: the frame on both sides, the top padding and the scroll bar.
    const int around = 2 * frameWidth() + kMemoPadding + horizontalScrollBar()->sizeHint().height();
    const int lines = std::max(1, int(std::floor((atMost - around) / line)));
    const int height = around + int(std::ceil(lines * line));
    resize(width(), height);
    return height;
}

}  // namespace tilm
