#pragma once
// Small text, date and number helpers that every window uses: field splitters,
// date spellings of files, quote pages and pasted lists, rounding, one-line files.
// Positions are counted from 1, as in the files' own descriptions.
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>

namespace tilm {

class Clock;
class Host;

// Fields 1..n of a split line; entry 0 exists and is empty.
using FieldArray = QStringList;

// Cut `line` into n fields at the separator; missing fields are empty, text
// after field n is ignored, quotes are not special.
FieldArray SplitCsvFields(int n, const QString &line);
FieldArray SplitBlankFields(int n, const QString &line);
FieldArray SplitTabFields(int n, const QString &line);

QString StripQuotes(const QString &s);
QString RemoveBlanks(const QString &s);
QString CopyTrimLeft(const QString &s, int index, int count);
int PosFrom(int index, const QString &s, const QString &sub);
QString SpaceString(int n);
QString ToFullWidth(const QString &s);
// Upper-cased (ASCII letters) with "・", "　", " ", "･" and "、" removed.
QString StripStockName(const QString &s);
// StripStockName, and a result holding "?" is shown to the user.
QString NormalizeStockName(Host &host, const QString &s);

// Throws the PlatformError RoundHalfAway gives for x (inf, NaN, beyond 64 bits).
[[noreturn]] void ThrowNotRoundable(double x);

// Halves rounded away from zero. Throws PlatformError for inf and NaN. Inline:
// the per-bar steps round several averages a bar.
inline int64_t RoundHalfAway(double x)
{
    // Beyond 64 bits the conversion would be undefined; no count or price gets there.
    if (!(std::abs(x) < 9.2e18)) [[unlikely]]
        ThrowNotRoundable(x);
    return static_cast<int64_t>(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}
// Commas removed, read as a decimal number (then rounded half away for the int).
// Throws PlatformError naming the text when it is not a number.
int64_t TextToIntNoCommas(const QString &s);
double TextToFloatNoCommas(const QString &s);
// A plain integer ("12", " -3"); throws PlatformError naming the text otherwise.
int32_t TextToInt(const QString &s);
// v cut toward zero to n decimals, written with exactly n digits after the
// point, sign kept ("-0.5" for -0.55 and n 1); empty when n is not above 0.
QString FloatToDecimals(int n, double v);
// The general form of a number: the shortest text with up to 15 significant
// digits, a point, no thousands separators (100, 12.3, 1.05).
QString GeneralForm(double v);

QString TodayYyyymmdd(const Clock &clock);
QString TodayYymmdd(const Clock &clock);
QString SlashDateToYmd(const QString &s);
QString SlashDateToYmdPadded(const QString &s);
QString KanjiDateToYmd(const QString &s);
int DayOfWeekOfYmd(const QString &s);
QString NextFridayYmd(const QString &s);
int ClockHhmmss(const Clock &clock);

void WriteTextValue(const QString &text, const QString &path);
QString ReadTextValue(Host &host, const QString &path);

bool IsMarketHoliday(const QString &rootFolder);

// "<path>が見つかりません": how a missing file is reported everywhere.
QString NotFoundMessage(const QString &path);
// "<path> の 12 行目が壊れています: <line>": how a reader refuses a damaged file. The
// line is shown cut to 60 characters.
QString DamagedLineMessage(const QString &path, int lineNumber, const QString &line);
// "<path> が読めないため<what>を中止しました": a step stopped before writing because a
// list it works from did not load whole.
QString UnreadListMessage(const QString &path, const QString &what);
// The same for a file the program starts without: "... 既定値で始め、このファイルは書き換えません。"
QString StartsWithDefaultsMessage(const QString &path, int lineNumber, const QString &line);

// "足データを読み込めなかった銘柄を飛ばしました: 12:7203, ..." for the entries a loop skipped.
QString SkippedStocksMessage(const QStringList &skipped);

}  // namespace tilm
