#include "input/index_making.h"

#include "core/bar_files.h"
#include "calc/bar_loaders.h"
#include "core/calc_context.h"
#include "core/date_list.h"
#include "core/index_sums.h"
#include "core/program_state.h"
#include "platform/host.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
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

// Loads the ordinary stocks 1..count whole, each in a calculation context of its
// own, and hands them to the caller strictly in list order. With one thread the
// caller's thread loads each stock when it asks for it; with more, worker threads
// load ahead into a ring of contexts, and a context is reused once the caller has
// released the stock in it.
class OrderedLoads {
public:
    OrderedLoads(const ProgramState &view, int count, int dayCount, int threads)
        : view_(view), count_(count), dayCount_(dayCount)
    {
        const int workers = threads > 1 ? std::min(threads, count) : 0;
        slots_.resize(workers > 0 ? std::min(2 * workers, count) : 1);
        for (int t = 0; t < workers; ++t)
            workers_.emplace_back([this] { work(); });
    }
    ~OrderedLoads()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread &worker : workers_)
            worker.join();
    }

    // Stock i, asked for in the order 1, 2, ...: its context, or null when its bars
    // could not be loaded. A load that threw rethrows here, on the caller's thread.
    const CalcContext *take(int i)
    {
        Slot &slot = slotOf(i);
        if (workers_.empty()) {
            slot.loaded = LoadStockBars(view_, slot.ctx, i, dayCount_, dayCount_);
            return slot.loaded > 0 ? &slot.ctx : nullptr;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return slot.ready && slot.stock == i; });
        if (slot.error)
            std::rethrow_exception(slot.error);
        return slot.loaded > 0 ? &slot.ctx : nullptr;
    }
    // The caller is done with stock i: its context may take a later stock.
    void release(int i)
    {
        if (workers_.empty())
            return;
        {
            std::lock_guard lock(mutex_);
            slotOf(i).ready = false;
            released_ = i;
        }
        changed_.notify_all();
    }

private:
    struct Slot {
        CalcContext ctx;
        int stock = 0;
        int loaded = 0;
        bool ready = false;
        std::exception_ptr error;
    };

    Slot &slotOf(int i) { return slots_[size_t(i - 1) % slots_.size()]; }

    void work()
    {
        const int ring = int(slots_.size());
        std::unique_lock lock(mutex_);
        while (!stopping_ && next_ <= count_) {
            const int i = next_++;
            // The slot is free once the caller has released the stock a ring earlier.
            changed_.wait(lock, [&] { return stopping_ || released_ >= i - ring; });
            if (stopping_)
                return;
            Slot &slot = slotOf(i);
            lock.unlock();
            int loaded = 0;
            std::exception_ptr error;
            try {
                loaded = LoadStockBars(view_, slot.ctx, i, dayCount_, dayCount_);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            slot.stock = i;
            slot.loaded = loaded;
            slot.error = error;
            slot.ready = true;
            changed_.notify_all();
        }
    }

    const ProgramState &view_;
    const int count_;
    const int dayCount_;
    std::vector<Slot> slots_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int next_ = 1;      // the next stock a worker loads
    int released_ = 0;  // the caller is done with stocks 1..released_
    bool stopping_ = false;
};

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
    if (ordinary > 0) {
        OrderedLoads loads(state, ordinary, dayCount, std::clamp(options.threads, 1, kMaxThreads));
        for (int i = 1; i <= ordinary; ++i) {
            if (const CalcContext *stock = loads.take(i)) {
                sums.add(*stock, dayCount, r.StockBT[i]);
            } else {
                host.message(UnreadableEntryMessage(r, i));
                ++result.skipped;
            }
            loads.release(i);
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
