#include "acquisition/period_rebuild.h"
#include "core/store_folders.h"
#include "core/store_lock.h"

#include "acquisition/daily_mode.h"
#include "calc/ordered_loads.h"
#include "core/bar_files.h"
#include "core/date_list.h"
#include "core/helpers.h"
#include "core/index_sums.h"
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <array>
#include <cmath>

namespace tilm {

namespace {

// The Sunday the weeks are counted from, and the last day no period takes.
const QDate kFirstSunday(1983, 1, 2);
constexpr int32_t kBeforeFirstPeriod = 19830102;

QDate CalendarDate(int32_t yyyymmdd)
{
    const QDate date(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
    if (!date.isValid() || yyyymmdd < 10000000)
        ThrowNotANumber(QString::number(yyyymmdd));
    return date;
}

std::vector<CalendarPeriod> WeeksOf(const std::vector<int32_t> &dates)
{
    std::vector<CalendarPeriod> weeks;
    int64_t week = 0;  // runs from the Sunday 7 x week days after the first one to the next Sunday
    CalendarPeriod taken;
    const auto close = [&] {
        if (taken.days > 0)
            weeks.push_back(taken);
        taken = {};
    };
    for (size_t k = 1; k < dates.size(); ++k) {
        const int64_t day = kFirstSunday.daysTo(CalendarDate(dates[k]));
        if (day >= 7 * (week + 1)) {  // on or after the week's ending Sunday: a later week
            close();
            week = day / 7;
        }
        if (day <= 7 * week)  // on or before the week's starting Sunday
            continue;
        taken.date = dates[k];
        ++taken.days;
    }
    close();
    return weeks;
}

std::vector<CalendarPeriod> MonthsOf(const std::vector<int32_t> &dates)
{
    std::vector<CalendarPeriod> months;
    for (size_t k = 1; k < dates.size(); ++k) {
        if (months.empty() || months.back().date / 100 != dates[k] / 100)
            months.push_back({});
        months.back().date = dates[k];
        ++months.back().days;
    }
    return months;
}

// The daily dates 1..DateCount as numbers; a trial last day is today.
std::vector<int32_t> DailyDates(const ProgramState &state)
{
    const DateList &d = state.dates;
    std::vector<int32_t> dates(size_t(std::max(d.DateCount, 0)) + 1, 0);
    for (int k = 1; k <= d.DateCount; ++k) {
        const QString &text = d.DateTexts.at(k);
        const bool trial = k == d.DateCount && text.startsWith(kTrialDate);
        dates[k] = TextToInt(trial ? TodayYyyymmdd(*state.clock) : text);
    }
    return dates;
}

QString PeriodFolder(const ProgramState &state, PeriodKind kind)
{
    return ResolvePath(state.folders.DataRoot, kind == PeriodKind::Week ? names::WeekData : names::MonthData);
}

// The rebuild replaces the kind's bar files (whatever the letter case of their
// ending) and nothing else of the folder: a bar file it does not make again goes.
bool BarFileName(const QString &name)
{
    return name.endsWith(QStringLiteral(".rnd"), Qt::CaseInsensitive);
}

// The files the rebuild writes: the calendar and every entry's bar file.
QStringList RebuildFileNames(const ProgramState &state, PeriodKind kind)
{
    QStringList names{kind == PeriodKind::Week ? QStringLiteral("Week.dat") : QStringLiteral("Month.dat")};
    const RegisteredList &r = state.registered;
    for (int i = 1; i <= r.StockCount; ++i) {
        if (i == r.StockCount || IsSafeStockCode(r.StockCodes.value(i)))
            names.append(QStringLiteral("C") + r.StockCodes.value(i) + QStringLiteral(".rnd"));
    }
    return names;
}

// One entry's daily file folded into finished period bars; empty when the file
// is missing or holds fewer records than the calendar (the loader's rule).
struct FoldedEntry {
    std::vector<PeriodBar> bars;
};

// The all-stock average's sums of one period.
struct AverageSums {
    std::array<double, 4> prices{};  // open, high, low, close, each divided by BT
    double volume = 0;
};

}  // namespace

std::vector<CalendarPeriod> BuildPeriodCalendar(PeriodKind kind, const std::vector<int32_t> &dates)
{
    return kind == PeriodKind::Week ? WeeksOf(dates) : MonthsOf(dates);
}

std::vector<int> PeriodOfPositions(const std::vector<CalendarPeriod> &periods, const std::vector<int32_t> &dates)
{
    std::vector<int> periodOf(dates.size(), 0);
    const int count = int(periods.size());
    int m = 1;
    for (size_t k = 1; k < dates.size(); ++k) {
        while (m <= count && dates[k] > periods[size_t(m - 1)].date)
            ++m;
        if (m > count)
            break;
        const int32_t after = m == 1 ? kBeforeFirstPeriod : periods[size_t(m - 2)].date;
        if (dates[k] > after)
            periodOf[k] = m;
    }
    return periodOf;
}

void FinishPeriodBars(std::vector<PeriodBar> &bars, int count)
{
    if (count < 1)
        return;
    bars[0] = PeriodBar{};
    bars[0].line = bars[1].open;
    for (int m = 1; m <= count; ++m) {
        PeriodBar &bar = bars[size_t(m)];
        const PeriodBar &before = bars[size_t(m - 1)];
        if (bar.open == 0)
            bar.open = bar.high = bar.low = bar.close = before.close;
        int32_t f = before.line;
        if (f == 0 && bar.open > 0)
            f = bar.open;
        bar.line = f;
        if (f <= 0)
            continue;
        const double low = bar.low;
        const double high = bar.high;
        if (low <= std::trunc(0.9 * f + 0.9999)) {
            const int64_t tenths = int64_t(std::trunc(10 * low / f + 0.9999));
            bar.line = int32_t(std::trunc(double(int64_t(f) * tenths) / 10));
            if (bar.line < bar.low)
                bar.line = bar.low;
        }
        if (high >= 1.1 * f) {
            const int64_t tenths = int64_t(std::trunc(10 * high / f));
            bar.line = int32_t(std::trunc(double(int64_t(f) * tenths) / 10 + 0.9999));
            if (bar.line > bar.high)
                bar.line = bar.high;
        }
    }
}

PeriodMap MapDailyCalendar(const ProgramState &state, PeriodKind kind)
{
    const std::vector<int32_t> dates = DailyDates(state);
    PeriodMap map;
    map.periods = BuildPeriodCalendar(kind, dates);
    map.periodOf = PeriodOfPositions(map.periods, dates);
    return map;
}

void FoldEntries(const ProgramState &view, const PeriodMap &map, int last, int threads, const QString &folder,
                 const std::function<void(int entry, const std::vector<PeriodBar> &bars)> &take)
{
    if (last < 1)
        return;
    const int count = int(map.periods.size());
    const int dayCount = int(map.periodOf.size()) - 1;
    const auto fold = [&](CalcContext &ctx, int i) {
        FoldedEntry folded;
        const QString &code = view.registered.StockCodes.at(i);
        std::vector<TBarRecord> &records = ctx.bars.records;
        if (!IsSafeStockCode(code)
            || ReadBarRecords(BarFilePath(view, BarKind::Daily, code), 1, dayCount, records) < dayCount)
            return folded;
        folded.bars.resize(size_t(count) + 1);
        for (int k = 1; k <= dayCount; ++k) {
            if (const int m = map.periodOf[size_t(k)]) {
                const TBarRecord &rec = records[size_t(k - 1)];
                FoldDayIntoPeriod(folded.bars[size_t(m)], rec.Open, rec.High, rec.Low, rec.Close, rec.Volume);
            }
        }
        FinishPeriodBars(folded.bars, count);
        if (!folder.isEmpty()) {
            // The folder holds no bar file any more, so the name needs no looking up.
            records.resize(size_t(count));
            for (int m = 1; m <= count; ++m) {
                const PeriodBar &bar = folded.bars[size_t(m)];
                records[size_t(m - 1)] = TBarRecord{map.periods[size_t(m - 1)].date * 10 + 1, bar.open, bar.high,
                                                    bar.low, bar.close, bar.line, float(bar.volume), 0, 0};
            }
            WriteBarRecords(folder + QStringLiteral("/C") + code + QStringLiteral(".rnd"), records);
        }
        return folded;
    };
    OrderedLoads<FoldedEntry> loads(last, LoadThreadsFor(threads), fold);
    for (int i = 1; i <= last; ++i) {
        take(i, loads.take(i).bars);
        loads.release(i);
    }
}

namespace {

QString KindWord(PeriodKind kind)
{
    return kind == PeriodKind::Week ? QStringLiteral("週足") : QStringLiteral("月足");
}

// Everything once the daily calendar is in force; `rewritten` is set once the
// new files are in place.
PeriodRebuildResult RebuildInDailyMode(ProgramState &state, PeriodKind kind, const PeriodRebuildOptions &options,
                                       bool &rewritten)
{
    PeriodRebuildResult result;
    result.rebuilt = true;
    Host &host = *state.host;
    const auto step = [&](const QString &text) {
        if (options.progress)
            options.progress(text);
        host.processEvents();
    };

    // The calendar is worked out before anything is deleted, so a damaged daily
    // calendar stops the rebuild with the store as it was.
    RequireWholeDateList(state, QStringLiteral("作成"));
    const PeriodMap map = MapDailyCalendar(state, kind);
    const int count = int(map.periods.size());

    // The new files are written apart inside the folder and put in place at the
    // end: a kill or a failure leaves the old store whole. A name the rebuild must
    // write that stands there as a folder, a link or another user's file stops it
    // before anything changes.
    const QString folder = PeriodFolder(state, kind);
    RequireReplaceable(folder, RebuildFileNames(state, kind));
    step(QStringLiteral("現在のデータを削除しています。"));
    StagedFolder staging(folder, {});
    const QString staged = staging.path();
    const QString stagingRoot = staging.root();

    // A full disk met while the new files are written is said of the data folder.
    staging.write([&] {
        step(KindWord(kind) + QStringLiteral("データを作成しています。"));
        PeriodTables &t = state.period;
        t.reset(count);
        for (int m = 1; m <= count; ++m) {
            t.PeriodDates[m] = QString::number(map.periods[size_t(m - 1)].date);
            t.PeriodDayCounts[m] = QString::number(map.periods[size_t(m - 1)].days);
            t.PeriodFlags[m] = 1;
        }
        {
            DataRootRedirect into(state, stagingRoot);
            SavePeriodDateList(state);
        }

        // Every entry but the average, folded and written on worker threads; the
        // average's sums are added here in list order.
        const RegisteredList &r = state.registered;
        const int n = r.StockCount;
        std::vector<AverageSums> sums(size_t(count) + 1);
        FoldEntries(state, map, n - 1, options.threads, staged, [&](int i, const std::vector<PeriodBar> &bars) {
            step(KindWord(kind) + QStringLiteral("株価データを作成しています。") + QString::number(i));
            if (bars.empty()) {
                host.message(UnreadableEntryMessage(r, i));
                ++result.skipped;
                return;
            }
            if (i >= n - 2)
                return;  // the index series add nothing
            const double bt = r.StockBT.at(i) != 0 ? r.StockBT.at(i) : 1;
            for (int m = 1; m <= count; ++m) {
                const PeriodBar &bar = bars[size_t(m)];
                if (bar.close <= 0)
                    continue;
                AverageSums &s = sums[size_t(m)];
                s.prices[0] += bar.open / bt;
                s.prices[1] += bar.high / bt;
                s.prices[2] += bar.low / bt;
                s.prices[3] += bar.close / bt;
                s.volume += bar.volume;
                ++t.PeriodTraded[m];
            }
        });
        DataRootRedirect into(state, stagingRoot);
        SavePeriodDateList(state);

        // The all-stock average: the rounded means of the traded entries.
        if (n >= 1) {
            std::vector<PeriodBar> average(size_t(count) + 1);
            for (int m = 1; m <= count; ++m) {
                const int32_t traded = t.PeriodTraded[m];
                if (traded <= 0)
                    continue;
                const AverageSums &s = sums[size_t(m)];
                PeriodBar &bar = average[size_t(m)];
                bar.open = int32_t(RoundHalfAway(s.prices[0] / traded));
                bar.high = int32_t(RoundHalfAway(s.prices[1] / traded));
                bar.low = int32_t(RoundHalfAway(s.prices[2] / traded));
                bar.close = int32_t(RoundHalfAway(s.prices[3] / traded));
                bar.volume = double(RoundHalfAway(s.volume / traded));
            }
            FinishPeriodBars(average, count);
            for (int m = 1; m <= count; ++m) {
                const PeriodBar &bar = average[size_t(m)];
                t.PeriodInts[m] = {0, bar.open, bar.high, bar.low, bar.close, 0, 0, 0, bar.line};
                t.PeriodVols[m] = {0, bar.volume, 0, 0, 0};
            }
            WritePeriodStockFile(state, state.calc, r.StockCodes.at(n));
        }
    });
    staging.commit(BarFileName);
    rewritten = true;
    return result;
}

}  // namespace

PeriodRebuildResult RebuildPeriods(ProgramState &state, PeriodKind kind, const PeriodRebuildOptions &options)
{
    RequireStoreWritable(state);
    state.barKind.MonthlyFlag = kind == PeriodKind::Month ? 1 : 0;
    PeriodRebuildResult result;
    bool rewritten = false;
    try {
        InFirstDailyMode(state, [&] { result = RebuildInDailyMode(state, kind, options, rewritten); });
    } catch (const PlatformError &e) {
        // Only putting the bar kind back failed (its settings on a full disk):
        // the user must not take the new store for the old one.
        if (!rewritten)
            throw;
        throw FailedAfterRewrite(KindWord(kind) + QStringLiteral("データは書き換えました"), e);
    }
    return result;
}

void DaysToWeeksCal(ProgramState &state, const PeriodRebuildOptions &options)
{
    RebuildPeriods(state, PeriodKind::Week, options);
}

void DaysToMonthCal(ProgramState &state, const PeriodRebuildOptions &options)
{
    RebuildPeriods(state, PeriodKind::Month, options);
}

}  // namespace tilm
