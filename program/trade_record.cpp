/*
 * Reads, checks, reshapes and writes the trading record, a CP932 text file whose first line is the
 * account header and whose other lines are trades of comma fields. FirstDamagedRecordLine is the
 * single gate that loading, sorting and saving pass before they change anything, and
 * ReportDamagedRecordLine names the line it found through the host. Parsed trades go into
 * state.account's TradeTable, where row 0 stays an empty placeholder so rows 1..TradeCount match
 * trade numbers. Display lines are rebuilt from that table, and LoadTradeRecord fills a copy of
 * the account that replaces it only after every step succeeded.
 */
#include "program/trade_record.h"

#include "core/fixed_width.h"
#include "core/helpers.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QCollator>
#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace tilm {

namespace {

// Field 5 of a header is a full-width space followed by this mark; when loading, only the exact
// yes text turns margin trading on.
const QString kMarginMark = QStringLiteral("信用取引");
const QString kMarginYes = QStringLiteral("　信用取引する");

// The number between a header field's fixed prefix and its last character ("円").
int32_t HeaderNumber(const QString &field, int prefixLength)
{
    // Drops the prefix and the final character: for "資本金1000000円" with prefix 3 the size is 11, so
    // mid(3, 7) yields "1000000". A remainder that is no integer makes TextToInt throw
    // PlatformError.
    return TextToInt(field.mid(prefixLength, field.size() - prefixLength - 1));
}

// Capital of a header line; 0 when the line is no account header.
int64_t CapitalOfHeader(const QString &line)
{
    return IsAccountHeader(line) ? HeaderNumber(SplitCsvFields(5, line)[1], 3) : 0;
}

bool IsBlankLine(const QString &line)
{
    return line.trimmed().isEmpty();
}

// Read as the account is read, so what passes here never fails there.
bool IsWholeNumber(const QString &text)
{
    // Validation runs the same TextToInt the readers use and turns its PlatformError into false.
    try {
        TextToInt(text);
        return true;
    } catch (const PlatformError &) {
        return false;
    }
}

bool IsHeaderNumber(const QString &field, int prefixLength)
{
    return IsWholeNumber(field.mid(prefixLength, field.size() - prefixLength - 1));
}

bool IsYmdDate(const QString &text)
{
    // The length check demands exactly eight characters; QDate then rejects impossible dates such
    // as a thirteenth month.
    return text.size() == 8 && QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid();
}

// A trade line as the reader takes it: the buy date, the sell date (0 while the
// position is open; the account report reads it as a number) and the profit the
// running total adds up.
bool IsReadableTradeLine(const QString &line)
{
    if (IsBlankLine(line))
        return true;
    const TradeRow row = ParseTradeLine(line);
    // Only fields 2, 7 and 9 are checked, since these are the ones later read as dates or numbers.
    return IsYmdDate(row[2]) && (row[7] == QLatin1String("0") || IsYmdDate(row[7])) && IsWholeNumber(row[9]);
}


// Dates and numbers compare as numbers, names as text without regard to case.
int CompareFields(const QCollator &collator, const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    // When both texts parse as integers they compare numerically, so "9" comes before "10"; if
    // either fails to parse, the pair goes to the collator as text.
    const qlonglong x = a.toLongLong(&okA);
    const qlonglong y = b.toLongLong(&okB);
    if (okA && okB)
        return x < y ? -1 : (x > y ? 1 : 0);
    return collator.compare(a, b);
}

}  // namespace

QString TradeRecordPath(const ProgramState &state)
{
    return ResolvePath(state.folders.RootFolder, names::Zaimu + QLatin1Char('/') + names::TradeRecord);
}

bool IsAccountHeader(const QString &line)
{
    // Fields are indexed from 1, and mid(1, 4) skips the leading full-width space, so both the する
    // and the しない form count as headers.
    return SplitCsvFields(5, line)[5].mid(1, 4) == kMarginMark;
}

QString AccountHeaderLine(const TradingAccount &a)
{
    // Only a MarginFactor of 3 is written as する. Loading reads する back as 3 and anything else as
    // 1, so any other factor comes back as 1.
    return QStringLiteral("資本金%1円,　売買単位%2円,　現金%3円, 買い残%4")
               .arg(a.Capital)
               .arg(a.TradingUnit)
               .arg(a.Cash)
               .arg(a.OpenAmount)
           + (a.MarginFactor == 3 ? QStringLiteral(",　信用取引する") : QStringLiteral(",　信用取引しない"));
}

int FirstDamagedRecordLine(const QStringList &lines)
{
    if (!lines.isEmpty() && IsAccountHeader(lines.first())) {
        const FieldArray f = SplitCsvFields(5, lines.first());
        if (!IsHeaderNumber(f[1], 3) || !IsHeaderNumber(f[2], 5))
            return 1;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!IsReadableTradeLine(lines[i]))
            return int(i) + 1;
    }
    return 0;
}

void ReportDamagedRecordLine(ProgramState &state, const QStringList &lines, int lineNumber, const QString &what)
{
    QString text = DamagedLineMessage(TradeRecordPath(state), lineNumber, lines.value(lineNumber - 1));
    if (!what.isEmpty())
        text += QLatin1Char('\n') + what;
    state.host->message(text);
}

TradeRow ParseTradeLine(const QString &line)
{
    const FieldArray f = SplitCsvFields(10, line);
    // Index 0 stays empty, so row[k] is field k.
    TradeRow row;
    for (int i = 1; i <= 10; ++i)
        row[i] = RemoveBlanks(f[i]);
    return row;
}

QString TradeDisplayLine(const TradeRow &f, int number)
{
    const QString m = QString::number(number);
    const auto padded = [](const QString &text, int width) { return text.leftJustified(width) + QLatin1Char(','); };
    // leftJustified pads without truncating, so an overlong field widens its column instead of
    // losing text; field 10 comes last and is not padded.
    return padded(m, 5) + padded(f[2], 9) + f[3] + FullWidthPadding(f[3], 25) + QLatin1Char(',') + padded(f[4], 5)
           + padded(f[5], 7) + padded(f[6], 8) + padded(f[7], 9) + padded(f[8], 8) + padded(f[9], 10) + f[10];
}

void CountTradeLines(TradingAccount &a, const QStringList &tradeLines, int64_t capital)
{
    a.TradeTable.assign(1, TradeRow{});
    a.TradeCount = 0;
    a.Cash = capital;
    for (const QString &line : tradeLines) {
        if (IsBlankLine(line))
            continue;
        TradeRow row = ParseTradeLine(line);
        // With capital 1000000 and profits 5000 then -2000, the rows get 1005000 and 1003000 and
        // Cash ends at 1003000. A profit that is no integer throws here, after the earlier rows
        // are already stored.
        a.Cash += TextToInt(row[9]);
        row[10] = QString::number(a.Cash);
        a.TradeTable.push_back(row);
        ++a.TradeCount;
    }
}

TradeRecordLoad LoadTradeRecord(ProgramState &state)
{
    TradingAccount &a = state.account;
    const QString path = TradeRecordPath(state);
    if (!QFileInfo::exists(path)) {
        state.host->message(QStringLiteral("ファイルがありません。終了します。"));
        return TradeRecordLoad::Missing;
    }
    const QStringList lines = ReadCp932Lines(path);
    const FieldArray f = SplitCsvFields(5, lines.value(0));
    if (!IsAccountHeader(lines.value(0))) {
        state.host->message(QStringLiteral("ファイルの形式が違います。終了します。"));
        return TradeRecordLoad::BadHeader;
    }
    // Every line is judged before the account changes; a damaged line is named.
    if (const int damaged = FirstDamagedRecordLine(lines)) {
        ReportDamagedRecordLine(state, lines, damaged, QString());
        // A damaged line also returns BadHeader, so callers cannot tell it apart from a wrong
        // first line.
        return TradeRecordLoad::BadHeader;
    }
    // OpenAmount and the other fields keep their previous values; Cash comes from the count, not
    // from the header's cash field.
    TradingAccount next = a;
    next.Capital = HeaderNumber(f[1], 3);
    next.TradingUnit = HeaderNumber(f[2], 5);
    next.MarginFactor = f[5] == kMarginYes ? 3 : 1;
    CountTradeLines(next, lines.mid(1), next.Capital);
    a = std::move(next);
    return TradeRecordLoad::Loaded;
}

void SaveAccountHeader(ProgramState &state)
{
    const QString path = TradeRecordPath(state);
    QStringList lines = QFileInfo::exists(path) ? ReadCp932Lines(path) : QStringList();
    const QString header = AccountHeaderLine(state.account);
    // A first line that is no header (and not empty) is a trade line: it stays below the new header.
    if (lines.isEmpty() || (!IsAccountHeader(lines.first()) && !IsBlankLine(lines.first())))
        lines.prepend(header);
    else
        lines[0] = header;
    WriteCp932Lines(path, lines);
}

QStringList RenumberRecordLines(ProgramState &state, const QStringList &lines)
{
    TradingAccount &a = state.account;
    if (lines.isEmpty())
        return lines;
    CountTradeLines(a, lines.mid(1), CapitalOfHeader(lines.first()));
    QStringList shown{lines.first()};
    for (int k = 1; k <= a.TradeCount; ++k)
        shown.append(TradeDisplayLine(a.TradeTable[k], k));
    return shown;
}

QStringList SortRecordLines(ProgramState &state, const QStringList &lines, RecordSort sort)
{
    TradingAccount &a = state.account;
    if (const int damaged = FirstDamagedRecordLine(lines)) {
        ReportDamagedRecordLine(state, lines, damaged, QStringLiteral("並べ替えできません"));
        return lines;
    }
    // The toggle flips even when the list is empty, as long as no line is damaged.
    a.RecordSortToggle = a.RecordSortToggle == 0 ? 1 : 0;
    if (lines.isEmpty())
        return lines;
    a.TradeTable.assign(1, TradeRow{});
    for (const QString &line : lines.mid(1)) {
        if (!IsBlankLine(line))
            a.TradeTable.push_back(ParseTradeLine(line));
    }
    a.TradeCount = static_cast<int32_t>(a.TradeTable.size()) - 1;

    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Key 0 sorts by buy date alone; 3 sorts by code and name, 7 by sell date, each with buy date
    // as the tiebreak. An open sell date of 0 compares as a number, so open trades sort before
    // settled ones.
    const int firstKey = a.RecordSortToggle == 0 ? 0 : (sort == RecordSort::ByStock ? 3 : 7);
    std::vector<int> order(a.TradeCount);
    // The order holds table indexes 1..TradeCount, so the stable sort moves indexes and keeps tied
    // trades in their file order.
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const TradeRow &rx = a.TradeTable[x];
        const TradeRow &ry = a.TradeTable[y];
        if (firstKey != 0) {
            if (const int c = CompareFields(collator, rx[firstKey], ry[firstKey]))
                return c < 0;
        }
        return CompareFields(collator, rx[2], ry[2]) < 0;
    });

    QStringList sorted{lines.first()};
    for (int k : order)
        sorted.append(TradeDisplayLine(a.TradeTable[k], k));
    return sorted;
}

bool SaveRecordLines(ProgramState &state, const QStringList &lines)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The header line is not scanned. This check runs before the header check, so its message
        // is the one shown when both apply.
        if (lines[i].contains(QChar(0xFF0C))) {  // full-width comma
            state.host->message(QStringLiteral("memoに漢字の\"，\"が含まています。保存できません"));
            return false;
        }
    }
    if (!IsAccountHeader(lines.value(0))) {
        state.host->message(QStringLiteral("1行目の形式が違います。保存できません"));
        return false;
    }
    // The memo's line n becomes the file's line n: named as the reader would name it.
    if (const int damaged = FirstDamagedRecordLine(lines)) {
        ReportDamagedRecordLine(state, lines, damaged, QStringLiteral("保存できません"));
        return false;
    }
    WriteCp932Lines(TradeRecordPath(state), lines);
    return true;
}

void AppendAccountReport(const TradingAccount &a, QStringList &memo)
{
    const auto padded = [](const QString &text, int width) { return text.leftJustified(width); };
    for (int k = 1; k <= a.TradeCount; ++k) {
        const TradeRow &f = a.TradeTable[k];
        // Only rows whose sell date reads as 0, the open positions, are listed.
        if (TextToInt(RemoveBlanks(f[7])) != 0)
            continue;
        memo.append(padded(f[1], 4) + QLatin1Char(',') + padded(f[2], 9) + QLatin1Char(',') + f[3]
                    + FullWidthPadding(f[3], 25) + QLatin1Char(',') + padded(f[4], 4) + QLatin1Char(',')
                    + padded(f[5], 5) + QLatin1Char(',') + padded(f[6], 7));
    }
    // 64-bit product and difference, the division in floating point truncated toward zero.
    // A trading unit of 0 (a damaged header) divides nothing: the count shows "---"
    // as every zero divisor of the program does.
    const int64_t power = a.Cash * a.MarginFactor - a.OpenAmount;
    // With Cash 1000000, factor 3 and open amount 500000, power is 2500000; with a unit of 300000
    // that is 8.33, shown as 8, and a power of -450000 gives -1.
    const QString times = a.TradingUnit > 0
                              ? QString::number(static_cast<int64_t>(std::trunc(static_cast<double>(power) / a.TradingUnit)))
                              : QStringLiteral("---");
    memo.append(QStringLiteral("資本金%1円  売買単位%2円　現在資金%3円").arg(a.Capital).arg(a.TradingUnit).arg(a.Cash));
    memo.append(QStringLiteral("買い残%1円　売買回数%2回　後%3回買えます。").arg(a.OpenAmount).arg(a.TradeCount).arg(times));
}

}  // namespace tilm
