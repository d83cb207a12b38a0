#include "core/date_list.h"

#include "core/bar_files.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFileInfo>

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
    return int(RoundHalfAway(double(QDate(1983, 1, 4).daysTo(state.clock->today()))));
}

QString ListLine(const QString &date, const QString &kind, int32_t traded)
{
    return date + QLatin1Char(',') + kind + QLatin1Char(',') + QString::number(traded);
}

}  // namespace

QString DateListPath(const ProgramState &state)
{
    if (state.barKind.DailyFlag == 1)
        return ListPath(state, names::DaysData, QStringLiteral("Days.dat"));
    if (state.barKind.CalcMode == 0)
        return ListPath(state, names::WeekData, QStringLiteral("Week.dat"));
    return ListPath(state, names::MonthData, QStringLiteral("Month.dat"));
}

bool LoadDateList(ProgramState &state)
{
    const QString path = DateListPath(state);
    if (!QFileInfo::exists(path)) {
        state.host->message(NotFoundMessage(path));
        return false;
    }
    const QStringList lines = ReadCp932Lines(path);
    const int32_t count = TextToInt(lines.value(0));
    DateList &d = state.dates;
    d.resize(std::max(count, DateListCapacity(state)) + 10);
    d.DateCount = count;
    const bool daily = state.barKind.DailyFlag == 1;
    for (int r = 1; r <= count; ++r) {
        const FieldArray f = SplitCsvFields(3, lines.value(r));
        d.DateTexts[r] = StripQuotes(f[1]);
        d.DateKinds[r] = daily ? QStringLiteral("1") : StripQuotes(f[2]);
        if (!f[3].isEmpty())
            d.TradedCount[r] = TextToInt(f[3]);
    }
    d.LastRealDay = count > 0 && d.DateTexts[count].startsWith(kTrialDate) ? count - 1 : count;
    return true;
}

void SaveDateList(ProgramState &state)
{
    const DateList &d = state.dates;
    QStringList lines{QString::number(d.DateCount)};
    for (int r = 1; r <= d.DateCount; ++r)
        lines.append(ListLine(d.DateTexts.value(r), d.DateKinds.value(r), d.TradedCount.at(r)));
    WriteCp932Lines(DateListPath(state), lines);
}

void SavePeriodDateList(ProgramState &state)
{
    const PeriodTables &t = state.period;
    const QString path = state.barKind.MonthlyFlag == 1
                             ? ListPath(state, names::MonthData, QStringLiteral("Month.dat"))
                             : ListPath(state, names::WeekData, QStringLiteral("Week.dat"));
    QStringList lines{QString::number(t.PeriodCount)};
    for (int p = 1; p <= t.PeriodCount; ++p)
        lines.append(ListLine(t.PeriodDates.value(p), t.PeriodDayCounts.value(p), t.PeriodTraded.at(p)));
    WriteCp932Lines(path, lines);
}

}  // namespace tilm
