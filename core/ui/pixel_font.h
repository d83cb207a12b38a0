#pragma once
// The windows name their fonts in pixels, as the system's forms do.
#include <QFont>

namespace tilm {

inline QFont PixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

}  // namespace tilm
