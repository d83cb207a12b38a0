/*
 * Reads a stock's whole file into a CalcContext, and each import then overwrites the four prices
 * and the volume of every calendar row whose date a pasted line carries. PrepareImport runs the
 * checks first and takes the trading unit from the master list. Any line that fails a conversion
 * or a range check throws, and every throw comes before WriteStockFile. A bad line therefore
 * leaves the stored file as it was.
 */
#include "acquisition/price_table_import.h"
#include "core/store_lock.h"

#include "acquisition/pasted_lists.h"
#include "core/bar_record.h"
#include "core/bar_files.h"
#include "core/calc_context.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <cmath>

namespace tilm {

namespace {

// The stock checked and read, and its trading unit.
struct ImportTarget {
    // The stock's whole file as read; it is edited row by row and written back once at the end.
    CalcContext ctx;
    // Shares per trading unit, from field 5 of the stock's master line. Every stored volume is
    // divided by it, so it must be above 0.
    double unit = 0;
};

// The window's checks in their order; false (reported) when one refuses.
bool PrepareImport(ProgramState &state, const QString &code, const QStringList &lines, ImportTarget &target)
{
    Host &host = *state.host;
    if (code.isEmpty()) {
        host.message(QStringLiteral("株式コードを入力してください"));
        return false;
    }
    if (lines.isEmpty()) {
        host.message(QStringLiteral("Yahoo時系列データを貼り付けてください"));
        return false;
    }
    const RegisteredList &r = state.registered;
    bool registered = false;
    // Scans StockCodes 1..StockCount and stops at the first match.
    for (int i = 1; i <= r.StockCount && !registered; ++i)
        registered = r.StockCodes.value(i) == code;
    if (!registered) {
        host.message(QStringLiteral("指定された銘柄は登録されていません。登録を実行してから行ってください"));
        return false;
    }
    std::vector<TBarRecord> records;
    // A file that cannot be read ends the import with false, before anything is filled.
    if (!ReadWholeStock(state, code, records))
        return false;
    FillWholeStock(target.ctx, code, records);
    const int k = MasterLineOfCode(state.master, code);
    target.unit = 0;
    // When the code has no master line (k not above 0), or the field does not convert (the error
    // is swallowed), the unit stays 0 and is refused below.
    if (k > 0) {
        try {
            target.unit = TextToIntNoCommas(StripQuotes(state.master.AllistFields[size_t(k)][5]));
        } catch (const PlatformError &) {
        }
    }
    // Negated so that 0 and any negative unit are refused.
    if (!(target.unit > 0)) {
        host.message(code + QStringLiteral("の単元株数がおかしいです"));
        return false;
    }
    return true;
}

// The row of the date, searched from the last calendar day down; 0 for none.
int MatchingRow(const CalcContext &ctx, int count, const QString &date)
{
    // Searches downward, so when a date repeats the latest row wins. Rows above `count` are never
    // looked at.
    for (int row = count; row >= 1; --row) {
        if (ctx.bars.BarDates[size_t(row)] == date)
            return row;
    }
    return 0;
}

[[noreturn]] void RefuseLine(const QString &line)
{
    throw PlatformError(QStringLiteral("入力データが不正です: ") + line);
}

// Prices divided by r (rounded half up), refused when a record cannot hold them.
void StorePrices(CalcContext &ctx, int row, const double (&prices)[4], double r, const QString &line)
{
    int32_t stored[4];
    for (int j = 0; j < 4; ++j) {
        // Rounds half up for positive prices. With r = 2, 1235 becomes trunc(617.5 + 0.5) = 618
        // and 1234 becomes trunc(617 + 0.5) = 617.
        const double v = std::trunc(prices[j] / r + 0.5);
        if (!IsBarPrice(v))
            RefuseLine(line);
        stored[j] = int32_t(v);
    }
    // All four values are converted and checked before any is stored.
    for (int j = 0; j < 4; ++j)
        ctx.IntRef(row, j + 1) = stored[j];
}

// A volume a bar record cannot hold is refused.
void RefuseVolumeBeyond(double volume, const QString &line)
{
    // The negated form also refuses NaN. The upper bound kMaxBarVolume is exclusive.
    if (!(volume >= 0 && volume < kMaxBarVolume))
        RefuseLine(line);
}

// Close and adjusted close of a matched day give its ratio; 0 in either is refused.
double AdjustRatio(double close, double adjusted, const QString &line)
{
    // A zero adjusted close would divide by zero, and a zero close would make every adjusted price
    // 0.
    if (close == 0 || adjusted == 0)
        RefuseLine(line);
    // Example: close 1000 and adjusted close 500 give r = 2, so the prices are halved and the
    // volume is doubled.
    return close / adjusted;
}

}  // namespace

bool ImportDayTable(ProgramState &state, DayTableLayout layout, const QString &code, const QStringList &lines)
{
    RequireStoreWritable(state);
    ImportTarget target;
    if (!PrepareImport(state, code, lines, target))
        return false;
    CalcContext &ctx = target.ctx;
    // Only rows 1..DateCount of the calendar in force can be matched.
    const int count = state.dates.DateCount;
    if (layout == DayTableLayout::OneLine) {
        for (const QString &line : lines) {
            // Blank-separated fields 1..7 are the date, open, high, low, close, volume and
            // adjusted close.
            const FieldArray f = SplitBlankFields(7, line);
            const int row = MatchingRow(ctx, count, KanjiDateToYmd(f.value(1)));
            if (row == 0)
                continue;
            const double r = AdjustRatio(double(TextToIntNoCommas(f.value(5))), double(TextToIntNoCommas(f.value(7))), line);
            const double prices[4] = {double(TextToIntNoCommas(f.value(2))), double(TextToIntNoCommas(f.value(3))),
                                      double(TextToIntNoCommas(f.value(4))), double(TextToIntNoCommas(f.value(5)))};
            const double volume = double(TextToIntNoCommas(f.value(6)));
            StorePrices(ctx, row, prices, r, line);
            // The volume is checked before it is stored and is not rounded. Example: volume 3000,
            // r = 2 and unit 100 store 60.
            RefuseVolumeBeyond(volume * r / target.unit, line);
            ctx.VolRef(row, 1) = volume * r / target.unit;
        }
    } else {
        // Each group of seven lines is the date, four prices, the volume and a seventh line that
        // is not read. A trailing group of fewer than seven lines is ignored.
        for (qsizetype k = 0; k + 6 < lines.size(); k += 7) {
            const int row = MatchingRow(ctx, count, KanjiDateToYmd(lines[k]));
            if (row == 0)
                continue;
            double prices[4];
            for (int j = 0; j < 4; ++j)
                prices[j] = double(TextToIntNoCommas(lines[k + 1 + j]));
            const double volume = double(TextToIntNoCommas(lines[k + 5]));
            // Ratio 1: this layout's prices are stored without adjustment.
            StorePrices(ctx, row, prices, 1, lines[k]);
            RefuseVolumeBeyond(volume / target.unit, lines[k]);
            ctx.VolRef(row, 1) = volume / target.unit;
        }
    }
    // The day table keeps the stored sideways line.
    WriteStockFile(state, ctx, code);
    return true;
}

bool ImportBulkCsv(ProgramState &state, const QString &code, const QStringList &lines)
{
    RequireStoreWritable(state);
    ImportTarget target;
    if (!PrepareImport(state, code, lines, target))
        return false;
    CalcContext &ctx = target.ctx;
    const int count = state.dates.DateCount;
    // Starts at k = 1 to pass over the CSV's header line.
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const QString &line = lines[k];
        const FieldArray f = SplitCsvFields(7, line);
        const QString date = SlashDateToYmdPadded(f.value(1));
        const double close = TextToFloatNoCommas(f.value(5));
        const double adjusted = TextToFloatNoCommas(f.value(7));
        const int row = MatchingRow(ctx, count, date);
        if (row == 0)
            continue;
        const double r = AdjustRatio(close, adjusted, line);
        const double prices[4] = {TextToFloatNoCommas(f.value(2)), TextToFloatNoCommas(f.value(3)),
                                  TextToFloatNoCommas(f.value(4)), close};
        // Unlike the day table, the CSV volume is rounded half up to a whole number after the
        // adjustment.
        const double volume = std::trunc(r * TextToFloatNoCommas(f.value(6)) / target.unit + 0.5);
        StorePrices(ctx, row, prices, r, line);
        RefuseVolumeBeyond(volume, line);
        ctx.VolRef(row, 1) = volume;
    }
    // Every day's line again, row 1 against the empty row before the calendar.
    for (int row = 1; row <= count; ++row) {
        // UpdateSidewaysLine works on the row held in CurBar.
        ctx.CurBar = row;
        UpdateSidewaysLine(ctx);
    }
    WriteStockFile(state, ctx, code);
    return true;
}

}  // namespace tilm
