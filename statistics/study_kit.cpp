/*
 * Shared helpers of the studies. The parameter text is parsed with the C locale and refused when
 * it is not finite. A typed decimal is split into its whole part and its digit text, so a second
 * parameter can be read from the digits. The other helpers find a stock entry by its code and zero
 * table rows. Division by zero, and truncating an infinity, a NaN or an out-of-range value, throw
 * PlatformError instead of producing a result.
 */
#include "statistics/study_kit.h"

#include "core/box_numbers.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace tilm {

const QString kDivisionByZero = QStringLiteral("0 による浮動小数点除算です");

double ReadNumber(const QString &text, const QString &caption)
{
    return ReadBox(text, caption, [](const QString &t) {
        bool ok = false;
        // The C locale takes only "." as the decimal point, whatever the system's language.
        const double v = QLocale::c().toDouble(t.trimmed(), &ok);
        if (!ok || !std::isfinite(v))
            ThrowNotANumber(t);
        return v;
    });
}

int32_t ReadWholeNumber(const QString &text, const QString &caption)
{
    return BoxInt(text, caption);
}

int DecimalText::decimalDigits(int first, int count) const
{
    // Padding is on the right: decimals "1" read with (1, 3) give "100", so 100, and a start past
    // the typed digits gives 0.
    const QString digits = decimals.mid(first - 1, count).leftJustified(count, QLatin1Char('0'));
    return digits.toInt();
}

DecimalText ReadDecimalText(const QString &text, const QString &caption)
{
    const double v = ReadNumber(text, caption);
    DecimalText d;
    static const QRegularExpression plain(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = plain.match(text.trimmed());
    if (m.hasMatch()) {
        d.negative = m.captured(1) == QLatin1String("-");
        d.whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
        d.decimals = m.captured(3);
        return d;
    }
    // An exponent form ("1.0503E2"): the digits of the value itself.
    d.negative = v < 0;
    // Ten fixed decimals: "1.0503E2" becomes "105.0300000000", so whole is 105 and the decimals
    // start "03".
    const QString fixed = QString::number(std::fabs(v), 'f', 10);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    d.whole = fixed.left(dot).toLongLong();
    d.decimals = fixed.mid(dot + 1);
    return d;
}

QStringList ReadCommaPair(const QString &text)
{
    return SplitCsvFields(2, text);
}

int FindStockEntry(const ProgramState &state, const QString &code, int first, int last)
{
    const QStringList &codes = state.registered.StockCodes;
    for (int i = std::max(first, 1); i <= last && i < codes.size(); ++i) {
        if (codes[i] == code)
            return i;
    }
    return 0;
}

QString CodeTextOf(double value)
{
    return QString::number(CheckedTrunc(value));
}

void StatTable::zero(int first, int last)
{
    for (int r = std::max(first, 0); r <= last && r < kRows; ++r)
        cells_[size_t(r)].fill(0.0);
}

double CheckedDivide(double a, double b)
{
    if (b == 0)
        throw PlatformError(kDivisionByZero);
    return a / b;
}

int64_t CheckedTrunc(double x)
{
    // The bound keeps the value inside int64_t before the cast, where a larger value would be
    // undefined behaviour.
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
        throw PlatformError(QStringLiteral("数値が無限大または非数です"));
    return int64_t(std::trunc(x));
}

QString NumberText(double v)
{
    return GeneralForm(v);
}

QString FirstFourText(double v)
{
    return GeneralForm(v).left(4);
}

QString FewerDatesMessage(int n, int dateCount)
{
    return QStringLiteral("%1本の足を読むには日付が足りません (%2本)").arg(n).arg(dateCount);
}

}  // namespace tilm
