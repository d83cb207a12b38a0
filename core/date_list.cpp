/*
 * Reads, checks, installs and rewrites the date-list files of the three bar kinds.
 * ReadDateListFile checks the whole file into a DateListFile, and PutDateListInto copies a checked
 * list into a DateList with spare room. LoadDateList joins the two for the list in force, so a bad
 * file never touches the DateList it had. The Require functions let writers refuse unless the list
 * in memory came whole from the file of the kind in force, and the Save functions write lines in
 * the same "date,kind,traded" form the reader checks.
 */
#include "core/date_list.h"
#include "core/store_lock.h"

#include "core/bar_files.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFileInfo>

#include <algorithm>

namespace tilm {

namespace {

QString ListPath(const ProgramState &state, const QString &folder, const QString &file)
{
    return ResolvePath(state.folders.DataRoot, folder + QLatin1Char('/') + file);
}

// Room for about one position per calendar day since the store's first day, so
// that windows can append days without resizing.
int DateListCapacity(const ProgramState &state)
{
    if (!state.clock)
        return 0;
    // Counts the days from the fixed start day to the clock's today. Without a clock the capacity
    // is 0 and the list gets only its own count plus ten.
    return int(RoundHalfAway(double(QDate(1983, 1, 4).daysTo(state.clock->today()))));
}

QString ListLine(const QString &date, const QString &kind, int32_t traded)
{
    return date + QLatin1Char(',') + kind + QLatin1Char(',') + QString::number(traded);
}

}  // namespace

QString DateListPath(const ProgramState &state)
{
    // The daily flag wins over CalcMode. With it clear, CalcMode 0 means weekly and any other
    // value means monthly.
    if (state.barKind.DailyFlag == 1)
        return DaysListPath(state);
    if (state.barKind.CalcMode == 0)
        return ListPath(state, names::WeekData, QStringLiteral("Week.dat"));
    return ListPath(state, names::MonthData, QStringLiteral("Month.dat"));
}

namespace {

// A date position as the list holds it: eight digits, or the trial bar.
bool IsListDate(const QString &text)
{
    if (text.startsWith(kTrialDate))
        return true;
    // Only exactly eight ASCII digits pass, so a blank line in the body, read as an empty date, is
    // rejected.
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

QString DaysListPath(const ProgramState &state)
{
    return ListPath(state, names::DaysData, QStringLiteral("Days.dat"));
}

std::optional<DateListFile> ReadDateList(const ProgramState &state)
{
    try {
        return ReadDateListFile(DateListPath(state), state.barKind.DailyFlag == 1);
    } catch (const PlatformError &e) {
        state.host->message(e.text());
        return std::nullopt;
    }
}

DateListFile ReadDateListFile(const QString &path, bool daily)
{
    if (!QFileInfo::exists(path))
        throw PlatformError(NotFoundMessage(path));
    const QStringList lines = ReadCp932Lines(path);
    // The whole file is read and checked before the list in memory changes: a
    // count that is not the number of dates present, or a line that is no date,
    // leaves the list as it was (a later input would otherwise write bar records
    // at made-up positions).
    qsizetype present = lines.size();
    while (present > 1 && lines[present - 1].trimmed().isEmpty())
        --present;
    bool countOk = false;
    const int count = lines.value(0).trimmed().toInt(&countOk);
    if (!countOk || count < 0 || count != present - 1)
        throw PlatformError(DamagedLineMessage(path, 1, lines.value(0)));
    DateListFile list;
    list.path = path;
    list.count = count;
    list.texts.resize(count + 1);
    list.kinds.resize(count + 1);
    list.traded.assign(count + 1, -1);
    for (int r = 1; r <= count; ++r) {
        const FieldArray f = SplitCsvFields(3, lines[r]);
        list.texts[r] = StripQuotes(f[1]);
        // Days.dat's kind is always "1", whatever its second field says.
        list.kinds[r] = daily ? QStringLiteral("1") : StripQuotes(f[2]);
        bool tradedOk = true;
        if (!f[3].isEmpty())
            list.traded[r] = f[3].trimmed().toInt(&tradedOk);
        // A third field that is not a number, or is negative, rejects the file. An empty one stays
        // -1.
        if (!IsListDate(list.texts[r]) || !tradedOk || (!f[3].isEmpty() && list.traded[r] < 0))
            throw PlatformError(DamagedLineMessage(path, r + 1, lines[r]));
    }
    return list;
}

namespace {

// Puts `list` into `d`, with room for `capacity` positions.
void PutDateListInto(DateList &d, const DateListFile &list, int capacity)
{
    const int count = list.count;
    // Ten positions beyond the larger of the count and the capacity.
    d.resize(std::max(count, capacity) + 10);
    d.DateCount = count;
    for (int r = 1; r <= count; ++r) {
        d.DateTexts[r] = list.texts[r];
        d.DateKinds[r] = list.kinds[r];
        // A line without its third field keeps the count the position had.
        if (list.traded[r] >= 0)
            d.TradedCount[r] = list.traded[r];
    }
    // A trial bar can only be the last position. LastRealDay stops one before it.
    d.LastRealDay = count > 0 && d.DateTexts[count].startsWith(kTrialDate) ? count - 1 : count;
    d.ListRead = true;
    d.ListFile = list.path;
}

}  // namespace

void PutDateListInForce(ProgramState &state, const DateListFile &list)
{
    PutDateListInto(state.dates, list, DateListCapacity(state));
}

DateList DateListOf(const DateListFile &list)
{
    DateList dates;
    PutDateListInto(dates, list, 0);
    return dates;
}

bool LoadDateList(ProgramState &state)
{
    // ListRead is cleared before reading, so a failed load leaves it false and the Require checks
    // then refuse to write.
    state.dates.ListRead = false;
    const std::optional<DateListFile> list = ReadDateList(state);
    if (!list)
        return false;
    PutDateListInForce(state, *list);
    return true;
}

void RequireWholeDateList(const ProgramState &state, const QString &what)
{
    // The list must also have come from the file of the kind now in force; a list read for another
    // kind fails.
    if (!state.dates.ListRead || state.dates.ListFile != DateListPath(state))
        throw PlatformError(UnreadListMessage(DateListPath(state), what));
}

void RequireDailyDateList(const ProgramState &state, const QString &what)
{
    if (state.barKind.DailyFlag != 1)
        throw PlatformError(UnreadListMessage(DaysListPath(state), what));
    RequireWholeDateList(state, what);
}

void SaveDateList(ProgramState &state)
{
    RequireStoreWritable(state);
    const DateList &d = state.dates;
    QStringList lines{QString::number(d.DateCount)};
    for (int r = 1; r <= d.DateCount; ++r)
        lines.append(ListLine(d.DateTexts.value(r), d.DateKinds.value(r), d.TradedCount.at(r)));
    WriteCp932Lines(DateListPath(state), lines);
}

void SavePeriodDateList(ProgramState &state)
{
    RequireStoreWritable(state);
    const PeriodTables &t = state.period;
    // The file is chosen by MonthlyFlag, not by CalcMode as in DateListPath.
    const QString path = state.barKind.MonthlyFlag == 1
                             ? ListPath(state, names::MonthData, QStringLiteral("Month.dat"))
                             : ListPath(state, names::WeekData, QStringLiteral("Week.dat"));
    QStringList lines{QString::number(t.PeriodCount)};
    for (int p = 1; p <= t.PeriodCount; ++p)
        lines.append(ListLine(t.PeriodDates.value(p), t.PeriodDayCounts.value(p), t.PeriodTraded.at(p)));
    WriteCp932Lines(path, lines);
}

}  // namespace tilm
