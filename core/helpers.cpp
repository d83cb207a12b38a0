#include "core/helpers.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/fullwidth.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace tilm {

namespace {

FieldArray SplitFields(int n, const QString &line, QChar separator)
{
    FieldArray fields;
    fields.reserve(n + 1);
    fields.append(QString());
    const QString text = line + separator;
    qsizetype start = 0;
    for (int i = 1; i <= n; ++i) {
        const qsizetype at = start < text.size() ? text.indexOf(separator, start) : -1;
        if (at < 0) {
            for (; i <= n; ++i)
                fields.append(QString());
            break;
        }
        fields.append(text.mid(start, at - start));
        start = at + 1;
    }
    return fields;
}

QString CutAtFirst(QString s, QChar blank)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == blank)
        ++i;
    s = s.mid(i);
    const qsizetype at = s.indexOf(blank);
    return at < 0 ? s : s.left(at);
}

QString TwoDigits(const QString &number)
{
    return QString::number(TextToInt(number) + 100).right(2);
}

QDate ParseYmd(const QString &s)
{
    const QDate date = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        throw PlatformError(QStringLiteral("'%1' は有効な日付ではありません ('%1' is not a valid date)").arg(s));
    return date;
}

QString RemoveCommas(QString s)
{
    s.remove(QLatin1Char(','));
    return s.trimmed();
}

}  // namespace

FieldArray SplitCsvFields(int n, const QString &line) { return SplitFields(n, line, QLatin1Char(',')); }
FieldArray SplitBlankFields(int n, const QString &line) { return SplitFields(n, line, QLatin1Char(' ')); }
FieldArray SplitTabFields(int n, const QString &line) { return SplitFields(n, line, QLatin1Char('\t')); }

QString StripQuotes(const QString &s)
{
    const qsizetype first = s.indexOf(QLatin1Char('"'));
    if (first < 0)
        return s;
    const qsizetype second = s.indexOf(QLatin1Char('"'), first + 1);
    return second < 0 ? s.mid(first + 1) : s.mid(first + 1, second - first - 1);
}

QString RemoveBlanks(const QString &s)
{
    return CutAtFirst(CutAtFirst(s, QLatin1Char(' ')), QChar(0x3000));
}

QString CopyTrimLeft(const QString &s, int index, int count)
{
    if (count <= 0)
        return QString();
    const qsizetype from = std::max(index, 1) - 1;
    QString part = s.mid(from, count);
    qsizetype i = 0;
    while (i < part.size() && part.at(i) == QLatin1Char(' '))
        ++i;
    return part.mid(i);
}

int PosFrom(int index, const QString &s, const QString &sub)
{
    const qsizetype at = s.indexOf(sub, std::max(index, 1) - 1);
    return at < 0 ? 0 : static_cast<int>(at + 1);
}

QString SpaceString(int n)
{
    return n <= 0 ? QString() : QString(n, QLatin1Char(' '));
}

QString ToFullWidth(const QString &s)
{
    return MapToFullWidth(s).left(255);
}

QString StripStockName(const QString &s)
{
    QString name;
    name.reserve(s.size());
    for (QChar c : s)
        name.append(c.unicode() < 128 ? c.toUpper() : c);
    for (const char *drop : {"・", "　", " ", "･", "、"})
        name.remove(QString::fromUtf8(drop));
    return name;
}

QString NormalizeStockName(Host &host, const QString &s)
{
    const QString name = StripStockName(s);
    if (name.contains(QLatin1Char('?')))
        host.message(name);
    return name;
}

void ThrowNotRoundable(double x)
{
    if (!std::isfinite(x))
        throw PlatformError(QStringLiteral("数値が無限大または非数です (invalid floating point value)"));
    throw PlatformError(QStringLiteral("数値が大きすぎます: %1").arg(x, 0, 'g', 17));
}

double TextToFloatNoCommas(const QString &s)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(RemoveCommas(s), &ok);
    if (!ok)
        ThrowNotANumber(s);
    return v;
}

int64_t TextToIntNoCommas(const QString &s)
{
    return RoundHalfAway(TextToFloatNoCommas(s));
}

int32_t TextToInt(const QString &s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok, 10);
    if (!ok)
        ThrowNotANumber(s);
    return v;
}

QString GeneralForm(double v)
{
    return QString::number(v, 'g', 15);
}

QString FloatToDecimals(int n, double v)
{
    if (n <= 0)
        return QString();
    const double t = std::trunc(v * std::pow(10.0, n));
    if (!std::isfinite(t))
        return QString::number(t);
    // The digits of the truncated scaled value, the point put n digits from the
    // right: exact for either sign, and a value cut to zero shows no minus.
    QString digits = QString::number(std::fabs(t), 'f', 0);
    if (digits.size() <= n)
        digits.prepend(QString(n + 1 - digits.size(), QLatin1Char('0')));
    digits.insert(digits.size() - n, QLatin1Char('.'));
    return t < 0 ? QLatin1Char('-') + digits : digits;
}

QString TodayYyyymmdd(const Clock &clock)
{
    return clock.today().toString(QStringLiteral("yyyyMMdd"));
}

QString TodayYymmdd(const Clock &clock)
{
    return clock.today().toString(QStringLiteral("yyMMdd"));
}

QString SlashDateToYmd(const QString &s)
{
    return s.mid(0, 4) + s.mid(5, 2) + s.mid(8, 2);
}

QString SlashDateToYmdPadded(const QString &s)
{
    const qsizetype monthEnd = s.indexOf(QLatin1Char('/'), 5);
    const QString month = monthEnd < 0 ? s.mid(5) : s.mid(5, monthEnd - 5);
    const QString day = monthEnd < 0 ? QString() : s.mid(monthEnd + 1);
    return s.left(4) + TwoDigits(month) + TwoDigits(day);
}

QString KanjiDateToYmd(const QString &s)
{
    const qsizetype monthEnd = s.indexOf(QChar(0x6708));  // 月
    const qsizetype dayEnd = s.indexOf(QChar(0x65E5));    // 日
    const QString month = monthEnd < 0 ? s.mid(5) : s.mid(5, monthEnd - 5);
    const QString day = monthEnd < 0 ? QString()
                        : dayEnd < 0 ? s.mid(monthEnd + 1)
                                     : s.mid(monthEnd + 1, dayEnd - monthEnd - 1);
    return s.left(4) + TwoDigits(month) + TwoDigits(day);
}

int DayOfWeekOfYmd(const QString &s)
{
    return ParseYmd(s).dayOfWeek() % 7 + 1;
}

QString NextFridayYmd(const QString &s)
{
    if (s.size() != 8)
        return QStringLiteral("0");
    QDate date = ParseYmd(s);
    while (date.dayOfWeek() != Qt::Friday)
        date = date.addDays(1);
    return date.toString(QStringLiteral("yyyyMMdd"));
}

int ClockHhmmss(const Clock &clock)
{
    const QTime t = clock.now();
    return t.hour() * 10000 + t.minute() * 100 + t.second();
}

void WriteTextValue(const QString &text, const QString &path)
{
    WriteCp932Lines(path, {text});
}

QString ReadTextValue(Host &host, const QString &path)
{
    if (!QFileInfo::exists(path)) {
        host.message(NotFoundMessage(path));
        return QStringLiteral("0");
    }
    const QStringList lines = ReadCp932Lines(path);
    return lines.isEmpty() ? QString() : lines.first();
}

bool IsMarketHoliday(const QString &rootFolder)
{
    // No holiday source exists: the tested text stays empty, so the market is open.
    const QString notice;
    WriteTextValue(notice, rootFolder + QStringLiteral("/Kyuujitu.txt"));
    return notice.contains(QStringLiteral("日本の証券市場はお休みです"));
}

QString NotFoundMessage(const QString &path)
{
    return path + QStringLiteral("が見つかりません");
}

QString DamagedLineMessage(const QString &path, int lineNumber, const QString &line)
{
    const QString shown = line.size() > 60 ? line.left(60) + QStringLiteral("…") : line;
    return QStringLiteral("%1 の %2 行目が壊れています: %3").arg(path).arg(lineNumber).arg(shown);
}

QString UnreadListMessage(const QString &path, const QString &what)
{
    return path + QStringLiteral(" が読めないため") + what + QStringLiteral("を中止しました");
}

QString StartsWithDefaultsMessage(const QString &path, int lineNumber, const QString &line)
{
    return DamagedLineMessage(path, lineNumber, line) + QStringLiteral("\n既定値で始め、このファイルは書き換えません。");
}

QString SkippedStocksMessage(const QStringList &skipped)
{
    constexpr int kShown = 20;
    QString text = QStringLiteral("足データを読み込めなかった銘柄を飛ばしました: ") + skipped.mid(0, kShown).join(QStringLiteral(", "));
    if (skipped.size() > kShown)
        text += QStringLiteral(" ほか%1銘柄").arg(skipped.size() - kShown);
    return text;
}

}  // namespace tilm
