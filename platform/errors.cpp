#include "platform/errors.h"

namespace tilm {

void ThrowNotANumber(const QString &text)
{
    throw PlatformError(QStringLiteral("'%1' は有効な数値ではありません ('%1' is not a valid number)").arg(text));
}

void ThrowFileError(const QString &path, const QString &what)
{
    throw PlatformError(QStringLiteral("%1: %2").arg(path, what));
}

}  // namespace tilm
