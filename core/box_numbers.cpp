#include "core/box_numbers.h"

#include "core/helpers.h"
#include "platform/errors.h"

namespace tilm {

namespace {

// The platform's sentence about the text, after the box's caption.
template <typename Read>
auto ReadBox(const QString &text, const QString &caption, const Read &read)
{
    try {
        return read(text);
    } catch (const PlatformError &e) {
        const bool empty = text.trimmed().isEmpty();
        throw PlatformError(QStringLiteral("「%1」").arg(caption.trimmed()) +
                            (empty ? QStringLiteral("に") : QStringLiteral("の ")) + e.text());
    }
}

}  // namespace

int32_t BoxInt(const QString &text, const QString &caption)
{
    return ReadBox(text, caption, [](const QString &t) { return TextToInt(t); });
}

double BoxFloat(const QString &text, const QString &caption)
{
    return ReadBox(text, caption, [](const QString &t) { return TextToFloatNoCommas(t); });
}

}  // namespace tilm
