#pragma once
// Date lists: the calendar of each bar kind. Position r is record r of every bar
// file of that kind.
//
//   daily    DaysData/Days.dat    (DailyFlag 1)
//   weekly   WeekData/Week.dat    (DailyFlag 0, CalcMode 0)
//   monthly  MonthData/Month.dat  (DailyFlag 0, any other CalcMode)
//
// Line 1 the count N, then N lines "date,kind,traded": date yyyymmdd or
// "nissoku", kind "1" for days or the trading days of a period, traded the
// number of registered stocks that had a bar.
#include <QString>

namespace tilm {

struct ProgramState;

QString DateListPath(const ProgramState &state);

// Reads the list of the current bar kind into state.dates and sets DateCount and
// LastRealDay. A missing file is reported ("<path>が見つかりません"), a damaged one
// (a count that is not the number of dates present, a line that is no date) by
// its path and line; either returns false, leaves the list loaded before whole,
// DateCount included, and clears ListRead.
bool LoadDateList(ProgramState &state);
// Throws PlatformError naming the list file unless the list in memory came whole
// from it (ListRead): a step that writes at positions of the list stops before
// anything is written. `what` names the step ("入力", "作成").
void RequireWholeDateList(const ProgramState &state, const QString &what);
// Rewrites the list file of the current bar kind from the tables.
void SaveDateList(ProgramState &state);
// Rewrites Month.dat (MonthlyFlag 1) or Week.dat from the period tables.
void SavePeriodDateList(ProgramState &state);

}  // namespace tilm
