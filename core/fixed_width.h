#pragma once
// Fixed-width text lines: a field is padded with QString::leftJustified; a
// full-width name, whose characters take two columns each, with the blanks below.
#include "core/helpers.h"

#include <QString>

namespace tilm {

// The blanks that follow a full-width name so that it takes `columns` columns.
inline QString FullWidthPadding(const QString &name, int columns)
{
    return SpaceString(columns - 2 * int(name.size()));
}

}  // namespace tilm
