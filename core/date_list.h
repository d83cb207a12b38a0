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
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tilm {

struct DateList;
struct ProgramState;

QString DateListPath(const ProgramState &state);
// Days.dat, the daily calendar, whichever bar kind is in force.
QString DaysListPath(const ProgramState &state);

// A list file read whole and checked, not yet in force (1-based like DateList;
// traded -1 where a line has no third field).
struct DateListFile {
    QString path;
    int count = 0;
    QStringList texts, kinds;
    std::vector<int32_t> traded;
};

// Reads and checks the list of the current bar kind without changing the list in
// memory; a missing or damaged file is reported as LoadDateList says.
std::optional<DateListFile> ReadDateList(const ProgramState &state);
// Reads and checks the list file at `path` as ReadDateList does (`daily`: its
// kinds read "1", as Days.dat's), for a reader that tells no one: throws
// PlatformError with the words ReadDateList reports.
DateListFile ReadDateListFile(const QString &path, bool daily);
// A list read by ReadDateListFile as a calendar of its own, apart from the
// program's: DateCount, LastRealDay, ListRead.
DateList DateListOf(const DateListFile &list);
// Puts a list read by ReadDateList in memory: DateCount, LastRealDay, ListRead.
void PutDateListInForce(ProgramState &state, const DateListFile &list);

// Reads the list of the current bar kind into state.dates and sets DateCount and
// LastRealDay. A missing file is reported ("<path>が見つかりません"), a damaged one
// (a count that is not the number of dates present, a line that is no date) by
// its path and line; either returns false, leaves the list loaded before whole,
// DateCount included, and clears ListRead.
bool LoadDateList(ProgramState &state);
// Throws PlatformError naming the list file of the bar kind in force unless the
// list in memory came whole from that file (ListRead, ListFile): a step that
// writes at positions of the list stops before anything is written. `what` names
// the step ("入力", "作成").
void RequireWholeDateList(const ProgramState &state, const QString &what);
// The same for a step that writes the daily store: the daily kind must be in
// force (a refused switch to it leaves another kind) with Days.dat read whole.
void RequireDailyDateList(const ProgramState &state, const QString &what);
// Rewrites the list file of the current bar kind from the tables.
void SaveDateList(ProgramState &state);
// Rewrites Month.dat (MonthlyFlag 1) or Week.dat from the period tables.
void SavePeriodDateList(ProgramState &state);

}  // namespace tilm
