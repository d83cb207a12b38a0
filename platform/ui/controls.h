#pragma once
// Small helpers for building windows the way the system lays them out: controls
// at fixed places, fonts named by family and pixel height.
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
