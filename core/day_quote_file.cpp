#include "core/day_quote_file.h"

#include "core/bar_files.h"
#include "core/bar_record.h"
#include "core/helpers.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace tilm {

QString DayQuoteFileName(const QString &yymmdd)
{
    return QStringLiteral("afdata") + yymmdd + QStringLiteral(".dat");
}

QString DayQuoteFileName(const QDate &day)
{
    return DayQuoteFileName(day.toString(QStringLiteral("yyMMdd")));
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
    const double value = QLocale::c().toDouble(text.trimmed());
    return field == DayQuoteField::Volume ? value < kMaxBarVolume : IsBarPrice(value);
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

QString QuotedDayQuoteLine(const DayQuoteRow &row)
{
    if (!IsSafeStockCode(row.code) || row.code.isEmpty())
        throw PlatformError(QStringLiteral("コード「%1」は書き込めません").arg(row.code));
    QString name = row.name;
    name.remove(QLatin1Char('"'));
    QString line = QLatin1Char('"') + row.code + QStringLiteral("\",\"") + name.left(8) + QLatin1Char('"');
    const QString *values[] = {&row.open, &row.high, &row.low, &row.price, &row.volume};
    for (int i = 0; i < 5; ++i) {
        const QString &value = *values[i];
        const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (!digits || !FitsDayQuoteField(value, i == 4 ? DayQuoteField::Volume : DayQuoteField::Price))
            throw PlatformError(QStringLiteral("%1: 値「%2」は書き込めません").arg(row.code, value));
        line += QStringLiteral(",\" ") + value + QLatin1Char('"');
    }
    return line;
}

void WriteQuotedDayQuoteFile(const QString &path, const QList<DayQuoteRow> &rows, bool append)
{
    QString text;
    for (const DayQuoteRow &row : rows)
        text += QuotedDayQuoteLine(row) + QStringLiteral("\r\n");
    QByteArray bytes;
    if (append) {
        QFile old(path);
        if (!QFileInfo(path).isFile() || !old.open(QIODevice::ReadOnly))
            ThrowFileError(path, old);
        bytes = old.readAll();
        // Old lines that lack their last line end are closed first, so that no
        // new line joins them.
        if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
            bytes += "\r\n";
    }
    bytes += EncodeCp932(text);
    WriteFileAtomically(path, bytes);
}

}  // namespace tilm
