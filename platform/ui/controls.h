#pragma once
// Small helpers for building windows the way the system lays them out: controls
// at fixed places, fonts named by family and pixel height.
#include "platform/ui/text_memo.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QPushButton;

namespace tilm {

QFont PixelFont(const QString &family, int pixels);
// A 75 x 25 button at (left, top) that never acts as the default button.
QPushButton *MakeButton(QWidget *parent, const char *name, int left, int top, const QString &caption);
void SetTextColour(QWidget *widget, const QColor &colour);

// A memo for a list longer than itself that never shows a line cut at its bottom
// edge. A plain memo keeps its document margin above the first line only while
// it is scrolled to the top, so no height ends on a whole line both at the top
// and scrolled; here the margin is room around the text area instead, and the
// area is as tall as a whole number of lines. The horizontal bar stays, since a
// bar that comes and goes would uncover part of another line.
class WholeLineMemo : public TextMemo {
public:
    explicit WholeLineMemo(QWidget *parent = nullptr);
    // Gives the memo the tallest height up to `atMost` that shows whole lines of
    // its font (set the font first) and returns it. Japanese lines are taller
    // than Latin ones in a Latin face (the fallback face), so a face that draws
    // both keeps every line as tall as the next.
    int fitHeight(int atMost);
};

// A control at its fixed place in a window, under the object name the system
// gives it ("Button1", "Memo1"), so tests and people find it.
template <typename W>
W *PlaceControl(W *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

}  // namespace tilm
