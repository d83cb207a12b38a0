/*
 * Finds and corrects share splits and consolidations in daily bar files. ScanForSplits reads each
 * registered stock's latest records on several threads, flags overnight jumps that pass both a
 * ratio test and the price-limit width, saves them to the SplitFailures file and returns the lines
 * for the memo. The corrections (one stock by hand through CorrectDaysUpTo, or a pasted split or
 * consolidation list) change the records up to a date, recompute the sideways line from day 1 and
 * rewrite the bar file. The list corrections check every line and read every listed stock before
 * they change any.
 */
#include "acquisition/split_corrections.h"
#include "core/store_lock.h"

#include "calc/calc_driver.h"
#include "calc/ordered_loads.h"
#include "core/bar_files.h"
#include "core/calc_context.h"
#include "core/price_limits.h"
#include "core/program_state.h"
#include "core/text_order.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QMap>
#include <functional>
#include <cmath>

namespace tilm {

namespace {

// Without `whole`, the scan reads only this many of the latest calendar dates.
constexpr int kRecentDays = 1280;
// Dates before this yyyymmdd text are neither accepted nor corrected.
const QString kEarliestDate = QStringLiteral("19830101");

// The jumps of one stock's records (the last n of the calendar).
QStringList JumpsOf(const PriceLimits &limits, const std::vector<TBarRecord> &records, const QString &code,
                    const QString &name)
{
    // Each entry starts with a three-character ratio key so that sorting groups the report by
    // ratio.
    QStringList found;
    const int n = int(records.size());
    QString date;
    // The record pair (before, day) runs from records[5]/records[6] to records[n-3]/records[n-2],
    // so the first records are never a "before".
    for (int j = 7; j <= n - 1; ++j) {
        const TBarRecord &before = records[j - 2];
        const TBarRecord &day = records[j - 1];
        // A record with no open is taken as an empty bar and is never the day before a jump.
        if (before.Open <= 0)
            continue;
        // The two ratios first: the limit width is looked up only for a candidate.
        const double c = before.Close;
        const double o = day.Open;
        if (c <= 0 || o <= 0 || !(o > 1.59 * c || o < 0.59 * c))
            continue;
        // The ratio alone is not enough: the open must also be beyond the close by more than the
        // day's limit width.
        if (!IsPriceJump(before.Close, day.Open, PriceLimitWidth(limits, before.Close)))
            continue;
        const double f = EstimatedSplitRatio(before.Close, day.Open);
        // A jump whose ratio estimate rounds to 1 is not reported, e.g. close 1000, open 580:
        // 1000/580 + 0.1 = 1.82, truncated to 1.
        if (f == 1)
            continue;
        // The reported date is that of the last record before the jump, i.e. the last trading day
        // with rights.
        SetDateOfTag(date, before.DateTag);
        found.append(SplitSortKey(f) + QStringLiteral(", ") + code + QStringLiteral(",　") + name +
                     QStringLiteral(",　権利付き最終売買日") + date + QStringLiteral(",　分割比率 1:") + GeneralForm(f));
    }
    return found;
}

// The correction of records 1..p in place.
template <typename Price, typename Volume>
void CorrectUpTo(std::vector<TBarRecord> &records, int p, Price price, Volume volume)
{
    // Only the first p records are changed, p being 1-based and clamped to the file's length; the
    // later records already use the new share count.
    for (int k = 0; k < p && k < int(records.size()); ++k) {
        TBarRecord &r = records[k];
        r.Open = price(r.Open);
        r.High = price(r.High);
        r.Low = price(r.Low);
        r.Close = price(r.Close);
        r.Volume = float(volume(double(r.Volume)));
    }
}

// Every stock of a checked list rewritten from its corrected records, the
// sideways line recomputed from day 1.
void WriteCorrected(ProgramState &state, const QStringList &codes, const QMap<QString, std::vector<TBarRecord>> &bars)
{
    // One context is reused for every code; FillWholeStock refills it each time.
    CalcContext ctx;
    for (const QString &code : codes) {
        FillWholeStock(ctx, code, bars.value(code));
        RecomputeSidewaysFromOpen(ctx, state.dates.DateCount);
        WriteStockFile(state, ctx, code);
        // Lets the window repaint between stock files.
        state.host->processEvents();
    }
}

// Bad lines refuse the list; otherwise every listed stock is read once. False
// (reported, then the closing refusal) when a line is bad or a stock cannot be
// read whole.
bool GoodAndRead(const ProgramState &state, int bad, const QStringList &codes,
                 QMap<QString, std::vector<TBarRecord>> &bars)
{
    // A single bad line refuses the whole list before any file is read.
    if (bad > 0) {
        ReportBadListLines(*state.host, bad);
        return false;
    }
    for (const QString &code : codes) {
        // operator[] creates the map entry that the correction later works on in place.
        if (!ReadWholeStock(state, code, bars[code])) {
            state.host->message(NothingDoneMessage());
            return false;
        }
    }
    return true;
}

// Field 2 of every line must be a registered ordinary stock's code.
bool AllCodesRegistered(const ProgramState &state, PasteCells cells, const QStringList &lines, bool skipEmpty)
{
    for (const QString &line : lines) {
        if (skipEmpty && line.isEmpty())
            continue;
        // The code is field 2 of the line split into 7 cells.
        const QString code = SplitPastedLine(cells, 7, line).value(2);
        if (!IsListedStockCode(state.registered, code)) {
            state.host->message(code + QStringLiteral("が登録されていません。終了します。"));
            state.host->message(NothingDoneMessage());
            return false;
        }
    }
    return true;
}

// One line of the consolidation list as its correction reads it.
struct Consolidation {
    QString code;
    double ratio = 0;  // b / a
    bool good = false;
};

// The line is taken as good only when a field among 3..8 reads "a株→b株" with positive numbers, the
// code has four characters and the next field's slash date is `date`. For example, "10株→1株" gives
// a = 10, b = 1 and ratio 0.1.
Consolidation ParseConsolidation(PasteCells cells, const QString &line, const QString &date)
{
    Consolidation c;
    const FieldArray f = SplitPastedLine(cells, 9, line);
    c.code = f.value(2);
    int at = 0;
    // The first field holding an arrow wins.
    for (int k = 3; k <= 8 && at == 0; ++k) {
        if (f.value(k).contains(QStringLiteral("→")))
            at = k;
    }
    if (at == 0 || c.code.size() != 4)
        return c;
    const QString change = f.value(at);
    const qsizetype arrow = change.indexOf(QStringLiteral("株→"));
    if (arrow < 1 || !change.endsWith(QStringLiteral("株")))
        return c;
    try {
        const double a = ReadReal(change.left(arrow));
        // b lies between "株→" (two characters) and the final "株".
        const double b = ReadReal(change.mid(arrow + 2, change.size() - arrow - 3));
        if (a <= 0 || b <= 0)
            return c;
        c.ratio = b / a;
    } catch (const PlatformError &) {
        return c;
    }
    c.good = PastedSlashDate(f.value(at + 1)) == date;
    return c;
}

}  // namespace

// Example: close 1000, open 400, width 300. Then 400 < 590 and 400 < 700, so it is a jump. A width
// of 700 would make it none.
bool IsPriceJump(int32_t close, int32_t open, int32_t limitWidth)
{
    if (close <= 0 || open <= 0)
        return false;
    const double c = close;
    const double o = open;
    return (o > 1.59 * c && o > c + limitWidth) || (o < 0.59 * c && o < c - limitWidth);
}

double EstimatedSplitRatio(int32_t close, int32_t open)
{
    const double c = close;
    const double o = open;
    // A fall means a split: close 1000, open 330 gives 3.03 + 0.1, truncated to 3.
    if (c / o > 1)
        return std::trunc(c / o + 0.1);
    // A rise means a consolidation: close 100, open 510 gives trunc(5.1) = 5, then 1000/5 = 200
    // and 200 × 0.001 = 0.2. An open less than twice the close gives 1.
    return std::trunc(1000 / std::trunc(o / c) + 0.05) * 0.001;
}

QString SplitSortKey(double ratio)
{
    // The small addend keeps values such as 2 in the form "2.0" (left 3 of "2.00001").
    return GeneralForm(ratio + 0.00001).left(3);
}

QStringList ScanForSplits(ProgramState &state, bool whole, int threads)
{
    // The scan always works on daily bars; SelectBarKind loads that calendar, and its failure ends
    // the scan with no lines.
    state.barKind.CalcMode = 1;
    if (!SelectBarKind(state))
        return {};
    state.host->processEvents();
    const int count = state.dates.DateCount;
    const int n = whole ? count : std::min(kRecentDays, count);
    const RegisteredList &r = state.registered;
    const ProgramState &view = state;
    QStringList report;
    if (n >= 1) {
        // Workers see the state only through a const reference. A code that cannot name a file, or
        // a file with fewer than n records, adds nothing.
        OrderedLoads<QStringList> loads(r.StockCount, LoadThreadsFor(threads), [&view, n, count](CalcContext &, int i) {
            const RegisteredList &list = view.registered;
            const QString code = list.StockCodes.value(i);
            std::vector<TBarRecord> records;
            if (!IsSafeStockCode(code) ||
                ReadBarRecords(BarFilePath(view, BarKind::Daily, code), count - n + 1, n, records) != n)
                return QStringList();
            return JumpsOf(view.limits, records, code, list.StockNames.value(i));
        });
        // take(i) in list order keeps the report in registered order whatever thread finished
        // first; release frees each result after use.
        for (int i = 1; i <= r.StockCount; ++i) {
            report += loads.take(i);
            loads.release(i);
        }
    }

    QStringList memo{QString()};
    if (!report.isEmpty()) {
        // The leading empty line is kept in the file and skipped after sorting (k starts at 1).
        const QStringList file = QStringList{QString()} + report;
        WriteCp932Lines(ResolvePath(state.folders.KorselFolder, exchange::SplitFailures), file);
        const QStringList sorted = SortTextLines(file);
        memo.append(QStringLiteral("分割・併合の可能性のある銘柄を検索しました。"));
        for (qsizetype k = 1; k < sorted.size(); ++k)
            memo.append(sorted[k].mid(4));
    }
    memo << QStringLiteral("検索終了") << QStringLiteral("値幅制限を超える株価変動をチェックしています。")
         << QStringLiteral("分割・併合の割合は必ずしも正確ではありません。")
         << QStringLiteral("必ずネットで分割比率を確認して修正してください。");
    return memo;
}

bool CorrectDaysUpTo(ProgramState &state, const QString &code, const QString &date,
                     const std::function<bool(CalcContext &ctx, int row)> &correct)
{
    RequireStoreWritable(state);
    std::vector<TBarRecord> records;
    if (!ReadWholeStock(state, code, records))
        return false;
    CalcContext ctx;
    FillWholeStock(ctx, code, records);
    const QString today = TodayYyyymmdd(*state.clock);
    const int count = state.dates.DateCount;
    for (int row = 1; row <= count; ++row) {
        QString day = ctx.date(row);
        // A row carrying the trial date stands for today, so it is corrected whenever `date` is
        // today or later.
        if (day.startsWith(kTrialDate))
            day = today;
        // If `correct` returns false, the function stops before anything is written.
        if (day >= kEarliestDate && day <= date && !correct(ctx, row))
            return false;
    }
    RecomputeSidewaysFromOpen(ctx, count);
    WriteStockFile(state, ctx, code);
    return true;
}

bool IsManualDate(const ProgramState &state, const QString &date)
{
    // Both bounds are compared as yyyymmdd text.
    return date <= TodayYyyymmdd(*state.clock) && date >= kEarliestDate;
}

bool ManualSplit(ProgramState &state, const QString &code, const QString &date, const QString &ratio)
{
    RequireStoreWritable(state);
    if (!IsManualDate(state, date) || !ratio.startsWith(QStringLiteral("1:")) || ratio.size() <= 2)
        return false;
    // A non-number after "1:" makes ReadReal throw, and the error is not caught here.
    const double n = ReadReal(ratio.mid(2));
    return CorrectDaysUpTo(state, code, date, [&](CalcContext &ctx, int row) {
        // A ratio of zero or less leaves every row as it is, but the file is still rewritten with
        // the sideways line recomputed.
        if (!(n > 0))
            return true;
        for (int c = 1; c <= 8; ++c) {
            // Columns 1..8 are divided and rounded half away from zero, and the volume is
            // multiplied. With n = 2, 1001 becomes 501 and a volume of 300 becomes 600.
            const double v = double(RoundHalfAway(ctx.IntRef(row, c) / n));
            if (!IsBarPrice(v)) {
                state.host->message(code + QStringLiteral("の株価が大きすぎます。"));
                return false;
            }
            ctx.IntRef(row, c) = int32_t(v);
        }
        ctx.VolRef(row, 1) = std::trunc(ctx.VolRef(row, 1) * n);
        return true;
    });
}

ListOutcome SplitListCorrection(ProgramState &state, PasteCells cells, const QString &date, const QStringList &lines)
{
    RequireStoreWritable(state);
    Host &host = *state.host;
    if (!ListInputReady(host, date, lines, QStringLiteral("権利落ち日前日の日付を20161227のように入力してください"),
                        QStringLiteral("カブドットコム証券の株式分割・併合予定銘柄のデータを貼り付けてください")))
        return {};
    // p is the last calendar position on or before `date`, or 0 when there is none.
    const int p = PositionOnOrBefore(state.dates, date);
    if (p == 0) {
        host.message(QStringLiteral("権利落ち日前日の日付を20161031のように入力してください"));
        return {};
    }
    for (const QString &line : lines) {
        if (!line.isEmpty() && SplitPastedLine(cells, 7, line).value(7).isEmpty()) {
            host.message(QStringLiteral("データが正しくありません。終了します。データの処理は行われていません。"));
            return {};
        }
    }
    if (!AllCodesRegistered(state, cells, lines, true))
        return {};

    const QString colon = QStringLiteral("：");
    struct Split {
        QString code;
        double n = 0;
    };
    QList<Split> splits;
    QStringList codes;
    int bad = 0;
    for (const QString &line : lines) {
        // A line without the full-width colon holds no split; it is skipped and not counted as
        // bad.
        const qsizetype at = line.indexOf(colon);
        if (at < 0)
            continue;
        Split s{SplitPastedLine(cells, 7, line).value(2), 0};
        const FieldArray after = SplitPastedLine(cells, 2, line.mid(at + 1));
        // After the colon, field 1 is the ratio n and field 2 the slash date, which must equal
        // `date`.
        bool good = s.code.size() == 4 && PastedSlashDate(after.value(2)) == date;
        try {
            s.n = ReadReal(after.value(1));
        } catch (const PlatformError &) {
            good = false;
        }
        if (!good || !(s.n > 0)) {
            ++bad;
            continue;
        }
        splits.append(s);
        if (!codes.contains(s.code))
            codes.append(s.code);
    }
    QMap<QString, std::vector<TBarRecord>> bars;
    if (!GoodAndRead(state, bad, codes, bars))
        return {};

    // Several lines for one code are applied in turn to the same records.
    for (const Split &s : splits) {
        const double n = s.n;
        CorrectUpTo(
            bars[s.code], p, [n](int32_t v) { return int32_t(std::trunc(v / n)); },
            [n](double v) { return n > 1 ? std::trunc(v * n) : v; });
    }
    WriteCorrected(state, codes, bars);
    return {true, {QString::number(splits.size()) + QStringLiteral("銘柄分割修正終了")}};
}

ListOutcome ConsolidationListCorrection(ProgramState &state, PasteCells cells, const QString &date,
                                        const QStringList &lines)
{
    RequireStoreWritable(state);
    Host &host = *state.host;
    if (!ListInputReady(host, date, lines, QStringLiteral("権利付最終日の日付を20161231のように入力してください"),
                        QStringLiteral("カブドットコム証券の株式併合銘柄のデータを貼り付けてください")))
        return {};
    const int p = PositionOnOrBefore(state.dates, date);
    if (p == 0) {
        host.message(QStringLiteral("権利付最終日の日付を20161031のように入力してください"));
        return {};
    }
    if (!AllCodesRegistered(state, cells, lines, false))
        return {};

    QList<Consolidation> changes;
    QStringList codes;
    int bad = 0;
    for (const QString &line : lines) {
        const Consolidation c = ParseConsolidation(cells, line, date);
        if (!c.good) {
            ++bad;
            continue;
        }
        changes.append(c);
        if (!codes.contains(c.code))
            codes.append(c.code);
    }
    QMap<QString, std::vector<TBarRecord>> bars;
    if (!GoodAndRead(state, bad, codes, bars))
        return {};
    for (const Consolidation &c : changes) {
        const double ratio = c.ratio;
        bool fits = true;
        CorrectUpTo(
            bars[c.code], p,
            [ratio, &fits](int32_t v) {
                // Rounds up except for a fraction under 0.001, which absorbs floating error. With
                // ratio 0.1, a price of 75 gives 749.99… + 0.999, truncated to 750.
                const double x = std::trunc(v / ratio + 0.999);
                fits = fits && IsBarPrice(x);
                // A price out of range is left unchanged and marks the list as failed.
                return IsBarPrice(x) ? int32_t(x) : v;
            },
            [ratio](double v) { return v * ratio; });
        // The failure ends the run before WriteCorrected, so stocks already corrected in memory
        // are not written.
        if (!fits) {
            host.message(c.code + QStringLiteral("の株価が大きすぎます。"));
            host.message(NothingDoneMessage());
            return {};
        }
    }
    WriteCorrected(state, codes, bars);
    return {true, {QStringLiteral("併合修正終了")}};
}

}  // namespace tilm
