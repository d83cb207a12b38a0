#pragma once
// Many items worked on several threads whose results are still taken strictly
// in the order 1, 2, ...: the stocks of a pass over the market (each worked in a
// calculation context of its own, calc/ordered_loads.h), the blocks of a list
// of millions of lines, the pieces of a file shown in a memo. Sums, files and
// memos come out as those of a serial run, and only the taking thread talks to
// the person at the screen.
//
// With one thread the taker's thread works each item when it asks for it. With
// more, worker threads work ahead into a ring of slots (twice as many as the
// threads unless told), each with a scratch of its own (`Scratch`: a context, or
// nothing), and a slot is reused once the taker has released the item in it, so
// a slow item holds the others up less and memory stays bounded.
//
// The taker waits in steps (waitFor) between which it can let events run and
// read a stop; dropped, the pool lets no worker start another item and waits
// only for those under way, so an item's work that can last (a block of a
// list) reads the stop itself now and then. Given the run's stop (`Stopped`),
// no worker starts an item once it is set: a stop in the first moments of a
// run waits for no item that had not begun, and take(k) of an item that was
// never begun throws RunStopped.
#include "platform/host.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tilm {

// The one cap on the threads of a pass, for memory: a pass holds twice as many
// items as its threads (its ring), and a stock's item is a calculation context
// with the stock's whole history, about 1 KB a bar (10 MB for 10,000 bars), so
// 32 threads hold some 0.6 GB at most however many cores the machine has.
inline constexpr int kMaxLoadThreads = 32;

// The number of threads a pass uses when asked for `threads`: for 0 or less all
// cores the process may use (Qt's count, which honours its affinity: 2 under
// `taskset -c 4-5` on a machine of 8), never more than kMaxLoadThreads.
inline int LoadThreadsFor(int threads)
{
    if (threads <= 0)
        threads = QThread::idealThreadCount();
    return std::clamp(threads, 1, kMaxLoadThreads);
}

// The scratch of a pool whose items need none.
struct NoScratch {};

template <typename Result, typename Scratch = NoScratch>
class OrderedWork {
public:
    // Works item k (1..count) with the slot's scratch; runs on a worker thread,
    // so it may read shared data only.
    using Work = std::function<Result(Scratch &scratch, int item)>;

    // Whether the run was asked to stop; read from every worker.
    using Stopped = std::function<bool()>;

    // `ring`: the items worked and not yet released at most (at least the threads;
    // 0: twice as many), which bounds the memory their results hold. `stopped`:
    // read before each item is begun (none: every item is worked).
    OrderedWork(int count, int threads, Work work, int ring = 0, Stopped stopped = {})
        : count_(count), work_(std::move(work)), stopped_(std::move(stopped))
    {
        const int workers = threads > 1 ? std::min(threads, count) : 0;
        ring = ring > 0 ? std::max(ring, workers) : 2 * workers;
        slots_.resize(size_t(workers > 0 ? std::min(ring, count) : 1));
        for (int t = 0; t < workers; ++t)
            workers_.emplace_back([this] { run(); });
    }
    ~OrderedWork()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread &worker : workers_)
            worker.join();
    }
    OrderedWork(const OrderedWork &) = delete;
    OrderedWork &operator=(const OrderedWork &) = delete;

    int count() const { return count_; }

    // Item k, asked for in the order 1, 2, ...: its result. A work that threw
    // rethrows here, on the taker's thread; an item not begun for the stop throws
    // RunStopped. The result and scratch(k) stay valid until release(k).
    Result &take(int k)
    {
        Slot &slot = slotOf(k);
        if (workers_.empty()) {
            if (stopped_ && stopped_())
                throw RunStopped{};
            slot.result = work_(slot.scratch, k);
            return slot.result;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return answered(slot, k); });
        if (!(slot.ready && slot.item == k))
            throw RunStopped{};
        if (slot.error)
            std::rethrow_exception(slot.error);
        return slot.result;
    }
    // Waits up to `ms` for item k (asked for in the same order); whether take(k)
    // would now return (or throw) at once. With one thread, take(k) works the
    // item itself.
    bool waitFor(int k, int ms)
    {
        if (workers_.empty())
            return true;
        Slot &slot = slotOf(k);
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return answered(slot, k); });
    }
    // The scratch item k was worked with (after take(k)).
    Scratch &scratch(int k) { return slotOf(k).scratch; }

    // The taker is done with item k: its slot may take a later item.
    void release(int k)
    {
        if (workers_.empty())
            return;
        {
            std::lock_guard lock(mutex_);
            slotOf(k).ready = false;
            released_ = k;
        }
        changed_.notify_all();
    }

private:
    struct Slot {
        Scratch scratch;
        int item = 0;
        Result result{};
        bool ready = false;
        std::exception_ptr error;
    };

    Slot &slotOf(int k) { return slots_[size_t(k - 1) % slots_.size()]; }

    // Item k is worked, or will never be: the stop came before it was begun.
    bool answered(const Slot &slot, int k) const { return (slot.ready && slot.item == k) || (halted_ && k >= halt_); }

    void run()
    {
        const int ring = int(slots_.size());
        std::unique_lock lock(mutex_);
        while (!stopping_ && !halted_ && next_ <= count_) {
            const int k = next_++;
            // The slot is free once the taker has released the item a ring earlier.
            changed_.wait(lock, [&] { return stopping_ || halted_ || released_ >= k - ring; });
            if (stopping_)
                return;
            // Items are claimed in order, so every item from the first one found
            // stopped on stays unworked: later workers see halted_ and begin none.
            if (halted_ || (stopped_ && stopped_())) {
                if (!halted_ || k < halt_)
                    halt_ = k;
                halted_ = true;
                changed_.notify_all();
                return;
            }
            Slot &slot = slotOf(k);
            lock.unlock();
            Result result{};
            std::exception_ptr error;
            try {
                result = work_(slot.scratch, k);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            slot.item = k;
            slot.result = std::move(result);
            slot.error = error;
            slot.ready = true;
            changed_.notify_all();
        }
    }

    const int count_;
    const Work work_;
    const Stopped stopped_;
    std::vector<Slot> slots_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int next_ = 1;      // the next item a worker works
    int released_ = 0;  // the taker is done with items 1..released_
    bool stopping_ = false;
    bool halted_ = false;  // the stop was seen: items from halt_ on are never begun
    int halt_ = 0;
};

}  // namespace tilm
