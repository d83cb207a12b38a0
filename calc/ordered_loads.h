#pragma once
// A pass over many stocks on several threads whose results are still taken in
// list order: each item (a stock) is worked in a calculation context of its own
// (typically a whole load and whatever is read from it), and the caller takes
// the items strictly in the order 1, 2, ..., so that sums and files come out the
// same as a serial run.
//
// With one thread the caller's thread works each item when it asks for it. With
// more, worker threads work ahead into a ring of twice as many contexts, and a
// context is reused once the caller has released the item in it, so a slow item
// holds the others up less and memory stays bounded.
#include "core/calc_context.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tilm {

// More contexts than this are never worked at once (each may hold a whole history).
inline constexpr int kMaxLoadThreads = 32;

// The number of threads a pass uses when asked for `threads`: all cores for 0 or
// less, never more than kMaxLoadThreads.
inline int LoadThreadsFor(int threads)
{
    if (threads <= 0)
        threads = int(std::thread::hardware_concurrency());
    return std::clamp(threads, 1, kMaxLoadThreads);
}

template <typename Result>
class OrderedLoads {
public:
    // Works item k (1..count) into the context; runs on a worker thread, so it
    // may read shared data only.
    using Work = std::function<Result(CalcContext &ctx, int item)>;

    OrderedLoads(int count, int threads, Work work) : count_(count), work_(std::move(work))
    {
        const int workers = threads > 1 ? std::min(threads, count) : 0;
        slots_.resize(workers > 0 ? std::min(2 * workers, count) : 1);
        for (int t = 0; t < workers; ++t)
            workers_.emplace_back([this] { run(); });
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
    OrderedLoads(const OrderedLoads &) = delete;
    OrderedLoads &operator=(const OrderedLoads &) = delete;

    // Item k, asked for in the order 1, 2, ...: its result. A work that threw
    // rethrows here, on the caller's thread. The result and context(k) stay valid
    // until release(k).
    Result &take(int k)
    {
        Slot &slot = slotOf(k);
        if (workers_.empty()) {
            slot.result = work_(slot.ctx, k);
            return slot.result;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return slot.ready && slot.item == k; });
        if (slot.error)
            std::rethrow_exception(slot.error);
        return slot.result;
    }
    // Waits up to `ms` for item k (asked for in the same order); whether take(k)
    // would now return at once. With one thread, take(k) works the item itself.
    bool waitFor(int k, int ms)
    {
        if (workers_.empty())
            return true;
        Slot &slot = slotOf(k);
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return slot.ready && slot.item == k; });
    }
    // The context item k was worked in (after take(k)).
    const CalcContext &context(int k) { return slotOf(k).ctx; }

    // The caller is done with item k: its context may take a later item.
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
        CalcContext ctx;
        int item = 0;
        Result result{};
        bool ready = false;
        std::exception_ptr error;
    };

    Slot &slotOf(int k) { return slots_[size_t(k - 1) % slots_.size()]; }

    void run()
    {
        const int ring = int(slots_.size());
        std::unique_lock lock(mutex_);
        while (!stopping_ && next_ <= count_) {
            const int k = next_++;
            // The slot is free once the caller has released the item a ring earlier.
            changed_.wait(lock, [&] { return stopping_ || released_ >= k - ring; });
            if (stopping_)
                return;
            Slot &slot = slotOf(k);
            lock.unlock();
            Result result{};
            std::exception_ptr error;
            try {
                result = work_(slot.ctx, k);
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
    std::vector<Slot> slots_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int next_ = 1;      // the next item a worker works
    int released_ = 0;  // the caller is done with items 1..released_
    bool stopping_ = false;
};

}  // namespace tilm
