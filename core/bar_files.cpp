/*
 * Moves bars between the calculation tables and per-code files of 36-byte little-endian records.
 * ReadBarRecords reads one run of records with a single seek and read, swaps bytes on a big-endian
 * host, and rejects the whole run when any record is out of range; FillBarRows then copies the run
 * into table rows. The writers build records from table rows (RecordOfRow) or period tables
 * (RecordOf) through AppendRecord. WriteStockBars patches one record in place, and the others
 * rewrite a whole file through WriteFileAtomically. Every writer calls RequireStoreWritable first,
 * and every path goes through BarFilePath.
 */
#include "core/bar_files.h"
#include "core/store_lock.h"

#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>
#include <QtEndian>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tilm {

namespace {

// Every file offset is (record index - 1) * kRecordSize, which bar_record.h's static_assert pins
// to 36.
constexpr qint64 kRecordSize = sizeof(TBarRecord);

// Keeps a float's IEEE bit pattern, so Volume, Value3 and Value4 are stored bit for bit; a plain
// uint32_t conversion would truncate them to integers.
uint32_t FloatBits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

// The record as it lies on disk.
void AppendRecord(QByteArray &out, const TBarRecord &rec)
{
    // Nine words in the field order of TBarRecord, stored little-endian whatever the host's order.
    // The int32 to uint32 casts keep every bit.
    const uint32_t words[9] = {uint32_t(rec.DateTag), uint32_t(rec.Open), uint32_t(rec.High),
                               uint32_t(rec.Low), uint32_t(rec.Close), uint32_t(rec.SidewaysLine),
                               FloatBits(rec.Volume), FloatBits(rec.Value3), FloatBits(rec.Value4)};
    char bytes[kRecordSize];
    for (int w = 0; w < 9; ++w)
        qToLittleEndian<uint32_t>(words[w], bytes + 4 * w);
    out.append(bytes, kRecordSize);
}

// Records read straight into memory are already in host order on a little-endian machine.
void RecordsFromLittleEndian(TBarRecord *records, int count)
{
    // Compiled out on little-endian hosts. The in-place view as nine uint32 words relies on the
    // record having no padding.
    if constexpr (std::endian::native != std::endian::little) {
        for (int r = 0; r < count; ++r) {
            auto *words = reinterpret_cast<uint32_t *>(&records[r]);
            for (int w = 0; w < 9; ++w)
                words[w] = qFromLittleEndian(words[w]);
        }
    }
}

// A template so that both the calculation rows and the period table rows become records: price
// columns 1 to 4, the sideways line in column 8, and volume columns 1, 3 and 4.
template <typename IntRow, typename VolRow>
TBarRecord RecordOf(int32_t tag, const IntRow &ints, const VolRow &vols)
{
    return TBarRecord{tag, ints[1], ints[2], ints[3], ints[4], ints[8],
                      float(vols[1]), float(vols[3]), float(vols[4])};
}

// Only the columns RecordOf reads are filled; ctx's readers give 0 for a row outside the tables.
TBarRecord RecordOfRow(const CalcContext &ctx, int row, int32_t tag)
{
    const std::array<int32_t, 14> ints{0, ctx.open(row), ctx.high(row), ctx.low(row), ctx.close(row),
                                       0, 0, 0, ctx.line(row)};
    const std::array<double, 6> vols{0, ctx.Vol(row, 1), 0, ctx.Vol(row, 3), ctx.Vol(row, 4)};
    return RecordOf(tag, ints, vols);
}

// The return after the switch covers a value outside the three enumerators.
QString DataFolderName(BarKind kind)
{
    switch (kind) {
    case BarKind::Daily: return names::DaysData;
    case BarKind::Weekly: return names::WeekData;
    case BarKind::Monthly: return names::MonthData;
    }
    return names::DaysData;
}

}  // namespace

// DailyFlag 1 wins over CalcMode. For example, DailyFlag 0 with CalcMode -1 gives Monthly, and
// DailyFlag 0 with CalcMode 2 gives Weekly.
BarKind CurrentBarKind(const ProgramState &state)
{
    if (state.barKind.DailyFlag == 1)
        return BarKind::Daily;
    return state.barKind.CalcMode == -1 ? BarKind::Monthly : BarKind::Weekly;
}

// An empty code passes because the loop never runs. Non-ASCII letters and digits fail, since only
// the three ASCII ranges are accepted.
bool IsSafeStockCode(const QString &code)
{
    for (QChar c : code) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        if (!ok)
            return false;
    }
    return true;
}

namespace {

// Weekly and monthly files share the C prefix and are kept apart only by their folders. For
// example, code "1234" gives "A1234.rnd" for daily bars.
QString BarFileName(BarKind kind, const QString &code)
{
    const QString prefix = kind == BarKind::Daily ? QStringLiteral("A") : QStringLiteral("C");
    return prefix + code + QStringLiteral(".rnd");
}

}  // namespace

// The code is checked before any path is built, so a separator, dot or blank never becomes part of
// a file name.
QString BarFilePath(const ProgramState &state, BarKind kind, const QString &code)
{
    if (!IsSafeStockCode(code))
        throw PlatformError(QStringLiteral("'%1' は銘柄コードとして使えません ('%1' is not a stock code)").arg(code));
    const QString folder = ResolvePath(state.folders.DataRoot, DataFolderName(kind));
    return ResolvePath(folder, BarFileName(kind, code));
}

// Daily files differ from the others in both prefix and folder, so each kind is tested; the first
// kind that does not fit gives false.
bool BarFileNamesFit(const ProgramState &state, const QString &code)
{
    for (const BarKind kind : {BarKind::Daily, BarKind::Weekly, BarKind::Monthly}) {
        if (!FileNameFits(ResolvePath(state.folders.DataRoot, DataFolderName(kind)), BarFileName(kind, code)))
            return false;
    }
    return true;
}

// The product is formed in 64 bits so that an oversized date throws instead of wrapping. For
// example, "12345678" with flag 3 gives 123456783.
int32_t DateTagOf(const QString &date, int32_t flag)
{
    if (date == kTrialDate || date == kTrialDate + QLatin1Char(' '))
        return kTrialDateTag + flag;
    const int64_t tag = int64_t(TextToInt(date)) * 10 + flag;
    if (tag < INT32_MIN || tag > INT32_MAX)
        ThrowNotANumber(date);
    return int32_t(tag);
}

// The tag is divided as unsigned, so a negative tag prints as a large number rather than with a
// minus sign. Any flag digit on the trial tag maps back to kTrialDate, and 16 chars hold the at
// most 10 digits of a uint32.
void SetDateOfTag(QString &text, int32_t tag)
{
    const uint32_t date = uint32_t(tag) / 10;
    if (date == uint32_t(kTrialDateTag / 10)) {
        text = kTrialDate;
        return;
    }
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, date).ptr;
    const int length = int(end - digits);
    text.resize(length);
    QChar *out = text.data();
    for (int k = 0; k < length; ++k)
        out[k] = QLatin1Char(digits[k]);
}

// For example, a file of 100 records read with first 95 and count 10 gives wanted = min(10, 100 -
// 94) = 6. Starting past the end, or with first or count below 1, gives 0.
int ReadBarRecords(const QString &path, int first, int count, std::vector<TBarRecord> &into)
{
    if (first < 1 || count < 1)
        return 0;
    QFile file(path);
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        ThrowFileError(path, file);
    const qint64 stored = file.size() / kRecordSize;
    const qint64 wanted = std::min<qint64>(count, stored - (first - 1));
    if (wanted <= 0)
        return 0;
    // `into` only ever grows, so callers must use the returned count and not into.size().
    if (into.size() < size_t(wanted))
        into.resize(wanted);
    if (!file.seek((first - 1) * kRecordSize))
        ThrowFileError(path, file);
    const qint64 got = file.read(reinterpret_cast<char *>(into.data()), wanted * kRecordSize);
    if (got < 0)
        ThrowFileError(path, file);
    // A short read gives fewer records, and a partial record at the end is dropped by the
    // division.
    const int records = int(got / kRecordSize);
    RecordsFromLittleEndian(into.data(), records);
    // A damaged record (a price below 0 or beyond any market, a volume or count
    // that is no number or beyond any market) makes the run unreadable: no
    // calculation or rewrite ever sees it.
    for (int r = 0; r < records; ++r) {
        const TBarRecord &rec = into[r];
        const bool sound = std::abs(rec.Volume) < kMaxBarVolume && std::abs(rec.Value3) < kMaxBarVolume
                           && std::abs(rec.Value4) < kMaxBarVolume  // false for NaN too
                           && IsBarPrice(rec.Open) && IsBarPrice(rec.High) && IsBarPrice(rec.Low)
                           && IsBarPrice(rec.Close) && IsBarPrice(rec.SidewaysLine);
        // One bad record makes the call return 0 even though `into` already holds the run.
        if (!sound)
            return 0;
    }
    return records;
}

// The tables must already have at least count + 1 rows, because BarDates and BarFlags are indexed
// unchecked. Zeroing each row whole is what lets clearAndResize skip rows 1..filled.
void FillBarRows(CalcContext &ctx, const TBarRecord *records, int count)
{
    BarTables &t = ctx.bars;
    for (int r = 1; r <= count; ++r) {
        const TBarRecord &rec = records[r - 1];
        SetDateOfTag(t.BarDates[r], rec.DateTag);
        t.BarFlags[r] = 1;
        // Whole rows: a load leaves these rows to be written here, not cleared first.
        auto &ints = t.BarInts[r];
        ints = {};
        ints[1] = rec.Open;
        ints[2] = rec.High;
        ints[3] = rec.Low;
        ints[4] = rec.Close;
        ints[8] = rec.SidewaysLine;
        auto &vols = t.BarVols[r];
        vols = {};
        vols[1] = rec.Volume;
        vols[3] = rec.Value3;
        vols[4] = rec.Value4;
    }
}

// CurStockIdx and CurDay are set before the checks, so they change even when the call returns
// false. Entry i must lie in 1..size-1. The date and flag come from row n. A seek to the file's
// end followed by the write extends the file.
bool WriteStockBars(ProgramState &state, CalcContext &ctx, int i, int p, int n)
{
    RequireStoreWritable(state);
    ctx.CurStockIdx = i;
    state.dates.CurDay = p;
    if (i < 1 || i >= state.registered.StockCodes.size() || p < 1)
        return false;
    const QString path = BarFilePath(state, CurrentBarKind(state), state.registered.StockCodes[i]);
    QFile file(path);
    if (!file.exists())
        return false;
    QByteArray bytes;
    AppendRecord(bytes, RecordOfRow(ctx, n, DateTagOf(ctx.date(n), ctx.flag(n))));
    // Unbuffered, so a record the disk refuses (a full disk when a day is appended)
    // fails here instead of being lost in a flush nobody checks.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || !file.seek((p - 1) * kRecordSize)
        || file.write(bytes) != kRecordSize)
        ThrowFileError(path, file);
    return true;
}

// Dates come from the state's date list and flags from the table rows. The rewrite leaves exactly
// DateCount records, so a longer old file is cut.
void WriteStockFile(const ProgramState &state, CalcContext &ctx, const QString &code)
{
    RequireStoreWritable(state);
    ctx.CurCode = code;
    const QString path = BarFilePath(state, CurrentBarKind(state), code);
    const DateList &dates = state.dates;
    QByteArray bytes;
    bytes.reserve(qsizetype(dates.DateCount) * kRecordSize);
    for (int r = 1; r <= dates.DateCount; ++r)
        AppendRecord(bytes, RecordOfRow(ctx, r, DateTagOf(dates.DateTexts.value(r), ctx.flag(r))));
    WriteFileAtomically(path, bytes);
}

// The kind follows MonthlyFlag, not CurrentBarKind. Only CurCode is taken from ctx; every bar
// comes from state.period.
void WritePeriodStockFile(const ProgramState &state, CalcContext &ctx, const QString &code)
{
    RequireStoreWritable(state);
    ctx.CurCode = code;
    const BarKind kind = state.barKind.MonthlyFlag == 1 ? BarKind::Monthly : BarKind::Weekly;
    const QString path = BarFilePath(state, kind, code);
    const PeriodTables &t = state.period;
    QByteArray bytes;
    bytes.reserve(qsizetype(t.PeriodCount) * kRecordSize);
    for (int p = 1; p <= t.PeriodCount; ++p)
        AppendRecord(bytes, RecordOf(DateTagOf(t.PeriodDates.value(p), t.PeriodFlags.at(p)),
                                     t.PeriodInts.at(p), t.PeriodVols.at(p)));
    WriteFileAtomically(path, bytes);
}

// Every record of the vector is written, in order; the caller decides the length.
void WriteBarRecords(const QString &path, const std::vector<TBarRecord> &records)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(records.size()) * kRecordSize);
    for (const TBarRecord &rec : records)
        AppendRecord(bytes, rec);
    WriteFileAtomically(path, bytes);
}

// Row CurBar must exist, since IntRef throws std::out_of_range otherwise. AS8 receives the
// carried-over line before it moves, so it holds the start value and not the result.
void UpdateSidewaysLine(CalcContext &ctx)
{
    const int K = ctx.CurBar;
    if (ctx.volume(K) == 0) {
        const int32_t previous = ctx.close(K - 1);
        for (int c = 1; c <= 4; ++c)
            ctx.IntRef(K, c) = previous;
    }
    int32_t &line = ctx.IntRef(K, 8);
    line = ctx.line(K - 1);
    if (ctx.line(K - 1) == 0 && ctx.open(K) > 0)
        line = ctx.open(K);
    ctx.AS8 = line;
    const int32_t f = line;
    if (f <= 0)
        return;
    const double low = ctx.low(K);
    const double high = ctx.high(K);
    // Falling side: the smallest tenth-step at or above the low.
    if (low <= std::trunc(0.9 * f + 0.9999)) {
        // Products are formed in 64 bits because f can reach kMaxBarPrice and f * t would overflow
        // 32 bits.
        const int64_t t = int64_t(std::trunc(10 * low / f + 0.9999));
        line = int32_t(std::trunc(double(int64_t(f) * t) / 10));
        // If truncation still leaves the line under the low, the low itself becomes the line.
        if (line < ctx.low(K))
            line = ctx.low(K);
    }
    // Rising side: the largest tenth-step at or below the high; decides when both apply.
    if (high >= std::trunc(1.1 * f + 0.9999)) {
        const int64_t t = int64_t(std::trunc(10 * high / f));
        line = int32_t(std::trunc(double(int64_t(f) * t) / 10 + 0.9999));
        if (line > ctx.high(K))
            line = ctx.high(K);
    }
}

}  // namespace tilm
