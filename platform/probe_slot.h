#pragma once
// Where a test's probe of some system calls stands (AtomicFile's writes, the
// calls that give a new file its name): a writer asks for it by one atomic load
// while none is set, so production pays no lock for the tests' seam. A caller
// keeps the probe it was given, whatever a test sets after.
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace tilm {

template <typename Probe>
class ProbeSlot {
public:
    // Sets the probe; an empty pointer ends it.
    void set(std::shared_ptr<const Probe> probe)
    {
        std::lock_guard lock(mutex_);
        set_.store(bool(probe), std::memory_order_release);
        probe_ = std::move(probe);
    }

    std::shared_ptr<const Probe> current() const
    {
        if (!set_.load(std::memory_order_acquire))
            return nullptr;
        std::lock_guard lock(mutex_);
        return probe_;
    }

    // What the probe's `step` answers for its call, `args` passed on: 0 (the
    // call runs) where no probe or no such step is set, else an errno that
    // fails the call so.
    template <typename Step, typename... Args>
    int answer(Step Probe::*step, Args &&...args) const
    {
        const std::shared_ptr<const Probe> probe = current();
        return probe && (*probe).*step ? ((*probe).*step)(std::forward<Args>(args)...) : 0;
    }

private:
    std::atomic<bool> set_{false};
    mutable std::mutex mutex_;
    std::shared_ptr<const Probe> probe_;
};

}  // namespace tilm
