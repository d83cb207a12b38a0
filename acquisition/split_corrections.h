#pragma once
// Stock splits and consolidations: the scan of every registered stock for price
// jumps beyond the day's limit, the manual correction of one stock, and the
// corrections driven by the broker's pasted lists of splits and consolidations.
// A correction divides the prices up to the last day with rights by the ratio,
// multiplies the volumes by it and rewrites the stock's file whole.
#include "acquisition/pasted_lists.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tilm {

struct CalcContext;
struct ProgramState;

// One jump of the scan: the report line with its three-character sort key in
// front ("0.5, 7203,　name,　権利付き最終売買日20240301,　分割比率 1:0.5").
struct SplitJump {
    double ratio = 0;
    QString line;
};

// The ratio estimated from the close before a jump and the open after it, and
// whether the pair is a jump at all (both above 0 and beyond the ratios and the
// limit width). A jump whose ratio is 1 is not reported.
bool IsPriceJump(int32_t close, int32_t open, int32_t limitWidth);
double EstimatedSplitRatio(int32_t close, int32_t open);
// The first three characters of the ratio written with 0.00001 added.
QString SplitSortKey(double ratio);

// The scan: the first daily mode is put in force (and stays), every registered
// entry's last 1,280 dates (all of them when `whole`, or when the calendar is
// shorter) are read, and the jumps are listed. When there is one, the report is
// written to joujouhaisi2.csv in the exchange folder. Returns the memo's lines.
// Stocks are read on `threads` threads; the report is the same on any number.
QStringList ScanForSplits(ProgramState &state, bool whole, int threads = 1);

// The file of the code read whole, `correct` run on each day dated from
// 19830101 to `date` (a trial day counts as dated today), the sideways line
// recomputed from day 1 and the file written. False, with nothing written, when
// the file cannot be read whole (reported) or `correct` refuses a day.
bool CorrectDaysUpTo(ProgramState &state, const QString &code, const QString &date,
                     const std::function<bool(CalcContext &ctx, int row)> &correct);

// A typed last day for the manual corrections: not later than today, not before 19830101.
bool IsManualDate(const ProgramState &state, const QString &date);

// The manual correction of one stock's days up to `date` by the ratio "1:N".
// Returns false, with nothing written, when the date is later than today or
// before 19830101, when the ratio does not begin with "1:" or when the file
// cannot be read whole (reported). Throws the conversion error for a ratio that
// is no number.
bool ManualSplit(ProgramState &state, const QString &code, const QString &date, const QString &ratio);

// The outcome of a pasted-list command: whether files were changed, and the
// memo's new text when it was (the memo keeps the list otherwise).
struct ListOutcome {
    bool done = false;
    QStringList memo;
};

// The split list with the last day with rights.
ListOutcome SplitListCorrection(ProgramState &state, PasteCells cells, const QString &date, const QStringList &lines);

// The consolidation list ("a株→b株") with the last day with rights.
ListOutcome ConsolidationListCorrection(ProgramState &state, PasteCells cells, const QString &date,
                                        const QStringList &lines);

}  // namespace tilm
