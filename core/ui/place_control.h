#pragma once
// A control at its fixed place in a window, under the object name the system
// gives it ("Button1", "Memo1"), so tests and people find it.
#include <QString>
#include <QWidget>

namespace tilm {

template <typename W>
W *PlaceControl(W *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

}  // namespace tilm
