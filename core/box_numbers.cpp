#include "core/box_numbers.h"

#include "core/helpers.h"

namespace tilm {

int32_t BoxInt(const QString &text, const QString &caption)
{
    return ReadBox(text, caption, [](const QString &t) { return TextToInt(t); });
}

double BoxFloat(const QString &text, const QString &caption)
{
    return ReadBox(text, caption, [](const QString &t) { return TextToFloatNoCommas(t); });
}

}  // namespace tilm
