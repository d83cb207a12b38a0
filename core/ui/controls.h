#pragma once
// Small helpers for building windows the way the system lays them out: controls
// at fixed places, fonts named by family and pixel height.
#include <QColor>
#include <QFont>
#include <QString>

class QPushButton;
class QWidget;

namespace tilm {

QFont PixelFont(const QString &family, int pixels);
// A 75 x 25 button at (left, top) that never acts as the default button.
QPushButton *MakeButton(QWidget *parent, const char *name, int left, int top, const QString &caption);
void SetTextColour(QWidget *widget, const QColor &colour);

}  // namespace tilm
