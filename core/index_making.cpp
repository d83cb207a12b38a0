#include "core/index_making.h"

#include "core/bar_files.h"
#include "core/bar_loaders.h"
#include "core/calc_context.h"
#include "core/date_list.h"
#include "core/index_sums.h"
#include "core/program_state.h"
#include "platform/host.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>

namespace tilm {

namespace {

// At most this many stocks are loaded at once (each context holds a whole history).
constexpr int kMaxThreads = 32;

struct HistorySums {
    std::vector<IndexDaySums> days;
    std::vector<int32_t> traded;  // stocks with a volume above 0

    explicit HistorySums(int dayCount) : days(dayCount + 1), traded(dayCount + 1, 0) {}

    // One ordinary stock's whole history.
    void add(const CalcContext &ctx, int dayCount, int32_t bt)
    {
        for (int d = 1; d <= dayCount; ++d) {
            if (ctx.open(d) > 0) {
                days[d].addBar(ctx, d, bt);
                days[d].countSign(ctx.sign(d));
            }
            if (ctx.volume(d) > 0)
                ++traded[d];
        }
    }
};

// Loads the ordinary stocks `first` .. `first + count - 1` into contexts 0 .. count - 1,
// all but the first on threads of their own. Returns what each load returned; a
// load that threw rethrows here, on the caller's thread.
void LoadBatch(const ProgramState &view, std::vector<CalcContext> &contexts, std::vector<int> &loaded, int first,
               int count, int dayCount)
{
    std::vector<std::exception_ptr> errors(count);
    auto load = [&](int k) {
        try {
            loaded[k] = LoadStockBars(view, contexts[k], first + k, dayCount, dayCount);
        } catch (...) {
            loaded[k] = 0;
            errors[k] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(count);
    for (int k = 1; k < count; ++k)
        workers.emplace_back(load, k);
    load(0);
    for (std::thread &worker : workers)
        worker.join();
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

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
    IndexMakingResult result;
    Host &host = *state.host;
    host.requestStop(false);
    const RegisteredList &r = state.registered;
    const int n = r.StockCount;
    const int dayCount = state.dates.DateCount;
    if (n < 3 || dayCount < 1)
        return result;

    // Every ordinary stock once, summed in list order however many are loaded at once.
    HistorySums sums(dayCount);
    const int ordinary = n - 3;
    const int width = std::clamp(options.threads, 1, kMaxThreads);
    std::vector<CalcContext> contexts(std::min(width, std::max(ordinary, 1)));
    std::vector<int> loaded(contexts.size(), 0);
    for (int first = 1; first <= ordinary; first += width) {
        const int count = std::min(width, ordinary - first + 1);
        LoadBatch(state, contexts, loaded, first, count, dayCount);
        for (int k = 0; k < count; ++k) {
            const int i = first + k;
            if (loaded[k] == 0) {
                host.message(UnreadableEntryMessage(r, i));
                ++result.skipped;
            } else {
                sums.add(contexts[k], dayCount, r.StockBT[i]);
            }
            if (options.progress)
                options.progress(i);
            host.processEvents();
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
    ctx.IntRef(1, 8) = ctx.open(1);
    MoveSidewaysLines(ctx, dayCount);
    WriteStockFile(state, ctx, r.StockCodes[n]);
    DateList &dates = state.dates;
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
