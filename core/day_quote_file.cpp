#include "core/day_quote_file.h"

#include "core/bar_record.h"
#include "core/helpers.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QLocale>
#include <QRegularExpression>
#include <limits>

namespace tilm {

QString DayQuoteFileName(const QDate &day)
{
    return QStringLiteral("afdata") + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".dat");
}

bool IsDayQuoteNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^ *[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

bool FitsDayQuoteField(const QString &text, DayQuoteField field)
{
    if (!IsDayQuoteNumber(text))
        return false;
    const double limit = field == DayQuoteField::Volume ? kMaxBarVolume : double(std::numeric_limits<int32_t>::max());
    return QLocale::c().toDouble(text.trimmed()) < limit;
}

static double ReadNumber(const QString &text, DayQuoteField field)
{
    if (!FitsDayQuoteField(text, field))
        ThrowNotANumber(text);
    return QLocale::c().toDouble(text.trimmed());
}

std::optional<DayQuote> ReadDayQuoteLine(const QString &line)
{
    if (line.trimmed().isEmpty())
        return std::nullopt;
    const FieldArray raw = SplitCsvFields(8, line);
    QStringList f;
    for (const QString &field : raw)
        f.append(StripQuotes(field));
    DayQuote q;
    q.code = f[1];
    q.name = f[2];
    q.open = ReadNumber(f[3], DayQuoteField::Price);
    q.high = ReadNumber(f[4], DayQuoteField::Price);
    q.low = ReadNumber(f[5], DayQuoteField::Price);
    q.price = ReadNumber(f[6], DayQuoteField::Price);
    const bool index = q.code == QLatin1String("998405") || q.code == QLatin1String("998407");
    q.volume = index ? 1000 : ReadNumber(f[7], DayQuoteField::Volume);
    q.market = f[8];
    return q;
}

QList<DayQuote> ReadDayQuoteFile(const QString &path)
{
    QList<DayQuote> quotes;
    for (const QString &line : ReadCp932Lines(path)) {
        if (auto q = ReadDayQuoteLine(line))
            quotes.append(*q);
    }
    return quotes;
}

}  // namespace tilm
