#pragma once
// What the candle, limit-up and run-length studies share with the sign studies:
// the report lines of a share and of an average candle body, the report of the
// bars after a pattern split by their opening, the stocks a "0 or a code" field
// names, and typed fractions compared exactly with prices.
#include "statistics/study_run.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace tilm {

class StatTable;
struct CalcContext;

// Trunc(x) / divisor: how the reports cut an average to its decimals.
QString TruncOver(double x, double divisor);
// The share of `part` in `whole` in whole percent, cut toward zero.
QString Percent(double part, double whole);
// The first four characters of count x 100 / total.
QString CutRate(double count, double total);

// word + count + "回で" + percent + "％".
QString ShareLine(const QString &word, double count, const QString &percent);
// The share line + " 平均値幅は " + mean + unit.
QString BodyLine(const QString &word, double count, const QString &percent, const QString &mean, const QString &unit);

// The table of the bars after a pattern bar, by the opening of the next bar:
// rows g (the group's count), g + 1 (up: count, column 2 the body sum), g + 2
// (unchanged), g + 3 (down: count, body sum) for g = 0 (opened at or above the
// pattern's close) and g = 5 (opened below), and rows 10, 11, 12 for the next
// close equal to, above and below the pattern's close (column 2: the sums of the
// rises and falls).
struct OpeningGroupTexts {
    const char *up, *down;         // "翌日陽線は ", "翌日陰線は "
    const char *same0, *same5;     // the unchanged line of each group
    const char *unit;              // of the average body
    const char *closeUp, *closeDown, *closeSame;
    bool sameLineAlways;  // the group's unchanged line whenever the group has a case (else when it has one unchanged)
};
// Counts the bars after pattern bar k into that table: bar k + 1's opening
// group, the candle from bar k + 1's open to bar k + offset's close (its body in
// yen, or in percent of that open) and that close against bar k's. True when the
// candle rose.
bool CountOpeningGroup(StockEvents &out, const CalcContext &c, int k, int offset, bool bodyInPercent);
// The lines from "翌日高寄りの場合" to the close-to-close lines.
QStringList OpeningGroupLines(const StatTable &t, const OpeningGroupTexts &texts);

// The stocks a "0 or a code" field names: all of the row's ordinary stocks for a
// number below 1, else the registered entry 1..N-1 whose code is the integer part.
struct FieldStocks {
    std::vector<StockChoice> stocks;
    QString codeText = QStringLiteral("0");  // the code's text; "0" for all stocks
    bool all() const { return codeText == QLatin1String("0"); }
};
// Empty, with `hint` appended to the memo, when the code is not registered.
// Throws PlatformError when the field is not a number.
std::optional<FieldStocks> StocksOfField(StudyRun &run, const QString &hint);

// A typed decimal as the exact fraction numerator / scale (scale a power of 10),
// so that "0.1" compares with prices without a binary fraction's error.
struct TypedFraction {
    __int128 numerator = 0;
    __int128 scale = 1;
};
// Throws PlatformError when the text is not a number.
TypedFraction ReadTypedFraction(const QString &text);

}  // namespace tilm
