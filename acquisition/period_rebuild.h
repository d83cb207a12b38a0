#pragma once
// The weekly and monthly stores are derived data: they are rebuilt whole from
// the daily store, never edited. A rebuild puts the first daily mode in force,
// deletes every bar file of the period folder, builds the calendar of weeks
// (Monday to Saturday; a Sunday is in no week) or months, folds every entry's
// daily bars into period bars (the index series too), makes the all-stock
// average from the ordinary entries' period bars, and puts the bar kind it found
// back in force.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace tilm {

struct ProgramState;

enum class PeriodKind { Week, Month };

// One period bar while it is built: whole yen and the summed volume.
struct PeriodBar {
    int32_t open = 0, high = 0, low = 0, close = 0, line = 0;
    double volume = 0;
};

// A period of the calendar: its last daily date and how many daily dates it took.
struct CalendarPeriod {
    int32_t date = 0;  // yyyymmdd
    int32_t days = 0;
};

// The calendar of periods over daily dates (yyyymmdd, in calendar order).
// Weeks: counted from Sunday 1983-01-02 in steps of 7 days; a week's dates lie
// strictly between two Sundays, a week without dates is not listed. Months: each
// run of dates with the same yyyymm. Throws PlatformError for a date that is not
// a calendar date (weeks) or not a number.
std::vector<CalendarPeriod> BuildPeriodCalendar(PeriodKind kind, const std::vector<int32_t> &dates);

// For every daily position 1..n (index 0 unused) the period 1..P its bar goes
// into, 0 for none: the first period whose date is on or after the day's date,
// when the day lies after the period before it (after 1983-01-02 for period 1).
std::vector<int> PeriodOfPositions(const std::vector<CalendarPeriod> &periods, const std::vector<int32_t> &dates);

// Folds one day into its period bar: the first open that is not 0, the largest
// high, the smallest low above 0, the last close above 0, the volume summed.
// (Inline: it runs once per daily record of every entry.)
inline void FoldDayIntoPeriod(PeriodBar &bar, int32_t open, int32_t high, int32_t low, int32_t close, double volume)
{
    if (bar.open == 0)
        bar.open = open;
    if (high > bar.high)
        bar.high = high;
    if (low > 0 && (bar.low == 0 || low < bar.low))
        bar.low = low;
    if (close > 0)
        bar.close = close;
    bar.volume += volume;
}

// Carry and sideways line over periods 1..count of `bars` (row 0 is the
// predecessor of period 1, all zero): a period without an open takes the
// previous close as its four prices; the line starts from the previous line (or
// the period's open when that is 0), falls to the tenth-step at or above a low
// at or below 90 % of it, and rises to the tenth-step at or below a high at or
// above 110 % of it (the real product, not rounded up).
void FinishPeriodBars(std::vector<PeriodBar> &bars, int count);

// The daily calendar in force mapped to periods once per rebuild.
struct PeriodMap {
    std::vector<CalendarPeriod> periods;
    std::vector<int> periodOf;  // per daily position 1..DateCount (PeriodOfPositions)
};
// Throws PlatformError for a damaged calendar; a trial last day is today.
PeriodMap MapDailyCalendar(const ProgramState &state, PeriodKind kind);

// Registered entries 1..last, each daily file read once (raw, no signs) and
// folded into finished period bars on worker threads (0: every core), and
// written there as `folder`/C<code>.rnd unless `folder` is empty. `take` gets
// them in list order on the calling thread; the bars are empty for an entry
// whose daily file is missing or holds fewer records than the calendar.
void FoldEntries(const ProgramState &view, const PeriodMap &map, int last, int threads, const QString &folder,
                 const std::function<void(int entry, const std::vector<PeriodBar> &bars)> &take);

struct PeriodRebuildOptions {
    // Entries folded at the same time, each on a worker thread (0: every core);
    // the average is still summed in list order, so every file is that of a
    // serial run.
    int threads = 1;
    // Told each step's text ("週足株価データを作成しています。12"); the host's
    // pending events run after it.
    std::function<void(const QString &)> progress;
};

struct PeriodRebuildResult {
    bool rebuilt = false;  // false: the daily calendar could not be loaded, nothing changed
    int skipped = 0;       // entries whose daily file is missing or shorter than the calendar
};

// The whole rebuild of WeekData (Week) or MonthData (Month). Sets MonthlyFlag,
// which keeps its value. CalcMode and the date list in force are restored at the
// end, also when a file cannot be read or written (PlatformError). The new files
// are written into a staging folder inside the data folder (StagedFolder) and
// committed over the old ones at the end: a failure or a kill before the commit's
// journal leaves the old files whole, one after it is finished by the next start.
PeriodRebuildResult RebuildPeriods(ProgramState &state, PeriodKind kind, const PeriodRebuildOptions &options = {});

void DaysToWeeksCal(ProgramState &state, const PeriodRebuildOptions &options = {});
void DaysToMonthCal(ProgramState &state, const PeriodRebuildOptions &options = {});

}  // namespace tilm
