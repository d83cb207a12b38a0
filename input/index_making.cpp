/*
 * Rebuilds the three index entries at the end of the registered list over the whole daily
 * calendar. Every ordinary stock (entries 1 to StockCount−3) is loaded in list order, and each
 * day's bars and sign counts are summed into HistorySums. The all-stock average goes into the last
 * entry's file and the traded counts into the date list. The two index series keep their prices
 * and get the day's average volume and breadth counts. A stop request returns before any file is
 * written.
 */
#include "input/index_making.h"
#include "core/store_lock.h"

#include "core/bar_files.h"
#include "calc/bar_loaders.h"
#include "calc/ordered_loads.h"
#include "core/calc_context.h"
#include "core/date_list.h"
#include "core/index_sums.h"
#include "core/program_state.h"
#include "platform/host.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tilm {

namespace {

struct HistorySums {
    std::vector<IndexDaySums> days;
    std::vector<int32_t> traded;  // stocks with a volume above 0

    BreadthBands bands;

    // Both vectors hold dayCount + 1 slots so day d is indexed directly; slot 0 is unused.
    HistorySums(int dayCount, const BreadthBands &bands) : days(dayCount + 1), traded(dayCount + 1, 0), bands(bands) {}

    // One ordinary stock's whole history.
    void add(const CalcContext &ctx, int dayCount, int32_t bt)
    {
        for (int d = 1; d <= dayCount; ++d) {
            // Only days the stock opened above 0 enter the average and the sign bands, while the
            // traded count goes by volume alone.
            if (ctx.open(d) > 0) {
                days[d].addBar(ctx, d, bt);
                days[d].countSign(ctx.sign(d), bands);
            }
            if (ctx.volume(d) > 0)
                ++traded[d];
        }
    }
};

// UpdateSidewaysLine works on ctx.CurBar, so bars are stepped from 2 upward in order; bar 1 is the
// line's start.
void MoveSidewaysLines(CalcContext &ctx, int dayCount)
{
    for (int K = 2; K <= dayCount; ++K) {
        ctx.CurBar = K;
        UpdateSidewaysLine(ctx);
    }
}

}  // namespace

IndexMakingResult RebuildIndexEntries(ProgramState &state, const IndexMakingOptions &options)
{
    RequireStoreWritable(state);
    IndexMakingResult result;
    Host &host = *state.host;
    // Every file is rewritten over the whole list: a list that is not the kind's
    // own would cut every file to another calendar.
    RequireWholeDateList(state, QStringLiteral("指数の作成"));
    const RegisteredList &r = state.registered;
    const int n = r.StockCount;
    const int dayCount = state.dates.DateCount;
    // With fewer than three entries there are no index entries, and nothing is done.
    if (n < 3 || dayCount < 1)
        return result;

    // Every ordinary stock once, summed in list order however many are loaded at once.
    HistorySums sums(dayCount, options.bands);
    const int ordinary = n - 3;
    if (ordinary > 0) {
        const ProgramState &view = state;
        OrderedLoads<int> loads(ordinary, LoadThreadsFor(options.threads),
                                [&](CalcContext &ctx, int i) { return LoadStockBars(view, ctx, i, dayCount, dayCount); });
        for (int i = 1; i <= ordinary; ++i) {
            // take returns the number of bars loaded; 0 means the entry could not be loaded and it
            // is skipped.
            if (loads.take(i) > 0) {
                sums.add(loads.context(i), dayCount, r.StockBT[i]);
            } else {
                host.message(UnreadableEntryMessage(r, i));
                ++result.skipped;
            }
            loads.release(i);
            if (options.progress)
                options.progress(i);
            host.processEvents();
            // A stop here leaves every file untouched, since nothing has been written yet.
            if (host.stopRequested()) {
                result.stopped = true;
                return result;
            }
        }
    }

    // The all-stock average, its sideways line moved from its first open.
    CalcContext &ctx = state.calc;
    ctx.resetRows(dayCount + kBarTableSlack);
    ctx.BarCount = dayCount;
    for (int d = 1; d <= dayCount; ++d) {
        ctx.bars.BarFlags[d] = 1;
        SetAverageRow(ctx, d, sums.days[d]);
    }
    // The average's sideways line starts at its first day's open.
    ctx.IntRef(1, 8) = ctx.open(1);
    MoveSidewaysLines(ctx, dayCount);
    WriteStockFile(state, ctx, r.StockCodes[n]);
    DateList &dates = state.dates;
    // The date list grows by ten spare slots when it is too short to hold every day.
    if (int(dates.TradedCount.size()) <= dayCount)
        dates.resize(dayCount + 10);
    for (int d = 1; d <= dayCount; ++d)
        dates.TradedCount[d] = sums.traded[d];
    SaveDateList(state);

    // The two index series keep their prices.
    for (int i : {n - 1, n - 2}) {
        if (LoadStockBars(state, ctx, i, dayCount, dayCount) == 0) {
            host.message(UnreadableEntryMessage(r, i));
            ++result.skipped;
            continue;
        }
        for (int d = 1; d <= dayCount; ++d) {
            const IndexDaySums &day = sums.days[d];
            if (ctx.open(d) > 0)
                ctx.VolRef(d, 1) = std::trunc(day.volume / day.divisor() * 10) / 10;
            ctx.VolRef(d, 3) = day.middle;
            ctx.VolRef(d, 4) = day.high;
        }
        MoveSidewaysLines(ctx, dayCount);
        WriteStockFile(state, ctx, r.StockCodes[i]);
    }
    return result;
}

}  // namespace tilm
