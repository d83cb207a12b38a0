#pragma once
// Bar files: one file per registered entry and bar kind, an array of 36-byte
// records, record r belonging to position r of the bar kind's date list.
//
//   daily    DaysData/A<code>.rnd
//   weekly   WeekData/C<code>.rnd
//   monthly  MonthData/C<code>.rnd
//
// all under DataRoot. The all-stock average has an empty code (A.rnd).
// The loaders that fill a calculation context are in core/bar_loaders.h; this
// file holds the record conversions, the paths, the writers and the sideways line.
#include "core/bar_record.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tilm {

struct CalcContext;
struct ProgramState;

inline constexpr int32_t kTrialDateTag = 300000000;
inline constexpr int kMaxBarRecords = 19000;
// The trial bar: a day input before the close, replaced by the next input.
inline const QString kTrialDate = QStringLiteral("nissoku");

enum class BarKind { Daily, Weekly, Monthly };

// The kind the writers and loaders use: daily while DailyFlag is 1, else monthly
// in CalcMode -1 and weekly otherwise.
BarKind CurrentBarKind(const ProgramState &state);

// A code that may become part of a file name: ASCII letters and digits only
// (empty for the all-stock average).
bool IsSafeStockCode(const QString &code);
// The bar file of a code; throws PlatformError for a code that is not safe.
QString BarFilePath(const ProgramState &state, BarKind kind, const QString &code);
// Whether the code's bar file names fit the data folders of every bar kind, so a
// command can refuse a code too long for a file name before it changes a list.
bool BarFileNamesFit(const ProgramState &state, const QString &code);

// The DateTag of a bar: date * 10 + flag, or 300,000,000 + flag for "nissoku"
// (with or without a trailing blank). Throws PlatformError when the date is not a number.
int32_t DateTagOf(const QString &date, int32_t flag);
// Writes the date of a tag into `text` in place (its buffer is reused):
// the decimal text of tag / 10 of the unsigned tag, "nissoku" for the trial bar.
void SetDateOfTag(QString &text, int32_t tag);

// Reads `count` records starting at record `first` (1-based) into `into` with one
// seek and one read; returns how many whole records were read, 0 when the file
// does not exist or a record read is damaged (a price below 0 or above
// kMaxBarPrice, a volume or count that is not a number or of kMaxBarVolume or more). Throws PlatformError on a read error.
int ReadBarRecords(const QString &path, int first, int count, std::vector<TBarRecord> &into);

// Fills rows 1..count of the tables from records: date, flag 1, open, high, low,
// close, sideways line, volume, Value3, Value4, and 0 in every other column of
// BarInts and BarVols (rows a load need not clear first).
void FillBarRows(CalcContext &ctx, const TBarRecord *records, int count);

// Writes bar row n of the tables as record p of registered entry i's file of
// the current bar kind, in place (p = DateCount + 1 appends). Sets CurStockIdx
// and CurDay. Returns false and writes nothing when the file does not exist.
bool WriteStockBars(ProgramState &state, CalcContext &ctx, int i, int p, int n);
// Rewrites the code's file of the current bar kind whole: records 1..DateCount
// from rows 1..DateCount, dates from the date list. Sets CurCode.
void WriteStockFile(const ProgramState &state, CalcContext &ctx, const QString &code);
// Rewrites C<code>.rnd in MonthData (MonthlyFlag 1) or WeekData from the period tables.
void WritePeriodStockFile(const ProgramState &state, CalcContext &ctx, const QString &code);
// Rewrites a bar file whole with these records, through a temporary file beside it.
void WriteBarRecords(const QString &path, const std::vector<TBarRecord> &records);

// Moves the sideways line of row CurBar (BarInts column 8) and sets AS8; a bar
// without volume first takes the previous close as its four prices.
void UpdateSidewaysLine(CalcContext &ctx);

}  // namespace tilm
