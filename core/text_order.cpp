/*
 * Orders text lines and stock codes. TextOrder compares with a case-insensitive collator for the
 * user's locale and breaks its ties by code point. StockCodeKey reduces a code to the key that
 * StockCodeKeyLess compares.
 */
#include "core/text_order.h"

#include "platform/errors.h"

#include <QLocale>
#include <algorithm>

namespace tilm {

TextOrder::TextOrder() : collator_(QLocale())
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

int TextOrder::compare(const QString &a, const QString &b) const
{
    const int r = collator_.compare(a, b);
    // "abc" and "ABC" collate as equal, and QString::compare then puts "ABC" first, which keeps
    // the order strict.
    return r != 0 ? r : QString::compare(a, b);
}

QStringList SortTextLines(QStringList lines)
{
    std::sort(lines.begin(), lines.end(), TextOrder());
    return lines;
}

QString StockCodeKey(const QString &code)
{
    const QString text = code.trimmed();
    const bool valid = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 128 && c.isLetterOrNumber();
    });
    if (!valid)
        ThrowNotANumber(code);
    QString key = text.toUpper();
    qsizetype zeros = 0;
    // Example: " 0130a " is trimmed and upper-cased to "0130A", then loses one zero to give
    // "130A". The code "000" gives an empty key.
    while (zeros < key.size() && key.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return key.mid(zeros);
}

bool StockCodeKeyLess(const QString &a, const QString &b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace tilm
