/*
 * Shared pieces of the pattern studies: number and line formatting for reports, a counter and a
 * printer for the table of bars that follow a pattern, the stocks named by a "0 or a code" field,
 * and exact reading of typed decimals. CountOpeningGroup fills rows 0–12 of the table, and
 * OpeningGroupLines later reads them, so both must keep the same row layout and column 2 sums.
 * StocksOfField appends a hint and returns empty when the code is not registered.
 */
#include "statistics/pattern_kit.h"

#include "core/calc_context.h"
#include "core/program_state.h"
#include "statistics/study_kit.h"

namespace tilm {

namespace {

QString U(const char *text) { return QString::fromUtf8(text); }

}  // namespace

// The value is truncated before it is divided, so digits are cut and not rounded. For example, x =
// 1234.7 with divisor 100 gives 1234 / 100 = 12.34.
QString TruncOver(double x, double divisor)
{
    return NumberText(double(CheckedTrunc(x)) / divisor);
}

// Part 1 of whole 3 gives 33.33…, which is cut to 33.
QString Percent(double part, double whole)
{
    return NumberText(CheckedTrunc(CheckedDivide(part * 100, whole)));
}

// For example, 1 of 3 gives 33.333…, shown as its first four characters.
QString CutRate(double count, double total)
{
    return FirstFourText(CheckedDivide(count * 100, total));
}

QString ShareLine(const QString &word, double count, const QString &percent)
{
    return word + NumberText(count) + QStringLiteral("回で") + percent + QStringLiteral("％");
}

QString BodyLine(const QString &word, double count, const QString &percent, const QString &mean, const QString &unit)
{
    return ShareLine(word, count, percent) + QStringLiteral(" 平均値幅は ") + mean + unit;
}

QStringList OpeningGroupLines(const StatTable &t, const OpeningGroupTexts &texts)
{
    QStringList lines;
    // The average body is the column 2 sum × 100 / count, truncated, then / 100, which keeps two
    // decimals. A sum of 25 over 3 bars gives 833.33…, then 833, then 8.33.
    const auto group = [&](int g, const char *same) {
        const double n = t.at(g, 1);
        const auto candle = [&](int row, const char *word) {
            lines.append(BodyLine(U(word), t.at(row, 1), Percent(t.at(row, 1), n),
                                  TruncOver(CheckedDivide(t.at(row, 2) * 100, t.at(row, 1)), 100), U(texts.unit)));
        };
        // Up and down lines are written only when their count is nonzero.
        if (t.at(g + 1, 1) > 0)
            candle(g + 1, texts.up);
        if (t.at(g + 3, 1) > 0)
            candle(g + 3, texts.down);
        // With sameLineAlways set, group 0's unchanged line is always written, and group 5's only
        // when the group has any case. Otherwise the line is written only when some bar was
        // unchanged.
        if (texts.sameLineAlways ? (g == 0 || n > 0) : t.at(g + 2, 1) > 0)
            lines.append(ShareLine(U(same), t.at(g + 2, 1), Percent(t.at(g + 2, 1), n)));
    };
    lines.append(QStringLiteral("翌日高寄りの場合"));
    group(0, texts.same0);
    lines += {QStringLiteral("  "), QStringLiteral("翌日安寄りの場合")};
    group(5, texts.same5);
    lines.append(QStringLiteral("  "));
    // The close-to-close lines take their shares from the sum of rows 10–12, not from a group
    // count.
    const double m = t.at(10, 1) + t.at(11, 1) + t.at(12, 1);
    // Rows 11 and 12 sum fractional changes, and × 1000 / count, truncated, / 10 turns them into a
    // percent with one decimal. A sum of 0.15 over 2 bars gives 75, shown as 7.5％.
    const auto closeLine = [&](int row, const char *word, const char *mean) {
        lines.append(ShareLine(U(word), t.at(row, 1), Percent(t.at(row, 1), m)) + U(mean) +
                     TruncOver(CheckedDivide(t.at(row, 2) * 1000, t.at(row, 1)), 10) + QStringLiteral("％"));
    };
    if (t.at(11, 1) > 0)
        closeLine(11, texts.closeUp, " 平均上げ幅は ");
    if (t.at(12, 1) > 0)
        closeLine(12, texts.closeDown, " 平均下げ幅は ");
    if (t.at(10, 1) > 0)
        lines.append(ShareLine(U(texts.closeSame), t.at(10, 1), Percent(t.at(10, 1), m)));
    return lines;
}

bool CountOpeningGroup(StockEvents &out, const CalcContext &c, int k, int offset, bool bodyInPercent)
{
    // Group 0 also takes an opening equal to bar k's close. Bars k + 1 and k + offset must be
    // loaded.
    const int g = c.open(k + 1) >= c.close(k) ? 0 : 5;
    out.count(g);
    const int64_t bodyOpen = c.open(k + 1);
    const int64_t bodyClose = c.close(k + offset);
    // The percent body is (close − open) × 100 / open, so an open of 500 and a close of 510 gives
    // 2.
    const double body = bodyInPercent ? CheckedDivide(double((bodyClose - bodyOpen) * 100), double(bodyOpen))
                                      : double(bodyClose - bodyOpen);
    if (bodyClose > bodyOpen) {
        out.count(g + 1);
        out.add(g + 1, 2, body);
    } else if (bodyClose == bodyOpen) {
        out.count(g + 2);
    } else {
        out.count(g + 3);
        out.add(g + 3, 2, body);
    }
    const int64_t close = c.close(k);
    if (bodyClose == close) {
        out.count(10);
    } else {
        const int row = bodyClose > close ? 11 : 12;
        out.count(row);
        // The rise or fall is stored as a fraction of bar k's close, not as a percent.
        out.add(row, 2, CheckedDivide(double(bodyClose - close), double(close)));
    }
    // An unchanged candle returns false.
    return bodyClose > bodyOpen;
}

std::optional<FieldStocks> StocksOfField(StudyRun &run, const QString &hint)
{
    FieldStocks h;
    // Any value below 1, including 0 and negatives, selects all stocks.
    const double v = ReadNumber(run.edit1);
    if (v < 1) {
        h.stocks = run.rowStocks();
        return h;
    }
    h.codeText = CodeTextOf(v);
    // The search covers entries 1 to stockCount − 1, so the last entry is never matched.
    const int entry = FindStockEntry(run.state, h.codeText, 1, run.stockCount() - 1);
    if (entry == 0) {
        run.append(hint);
        return std::nullopt;
    }
    h.stocks = {run.entry(entry)};
    return h;
}

TypedFraction ReadTypedFraction(const QString &text)
{
    // Digits past the 9th decimal are dropped: no price tells them apart, and the
    // products with prices stay far inside 128 bits.
    static constexpr int kMostDecimals = 9;
    const DecimalText d = ReadDecimalText(text);
    TypedFraction f;
    f.numerator = d.whole;
    const QString decimals = d.decimals.left(kMostDecimals);
    for (const QChar digit : decimals) {
        // Each kept decimal shifts the numerator one place and multiplies the scale by 10. For
        // "12.345" this gives 12345 / 1000.
        f.numerator = f.numerator * 10 + digit.digitValue();
        f.scale *= 10;
    }
    // The sign is applied once, after all digits, so "-0.5" becomes −5 / 10.
    if (d.negative)
        f.numerator = -f.numerator;
    return f;
}

}  // namespace tilm
