#pragma once
// The allocator of the tables of a line each that a run over a whole market's
// list holds (hundreds of megabytes): a block of 16 MB or more is given back to
// the system on a thread of its own. Unmapping so much takes a good part of a
// second under load, and a run that stops frees its tables on the thread the
// window waits for before it can close; every other block is freed as usual.
#include <cstddef>
#include <new>
#include <thread>

namespace tilm {

inline constexpr std::size_t kFreedAsideBytes = std::size_t(16) << 20;

template <typename T>
struct AsideAllocator {
    using value_type = T;

    AsideAllocator() = default;
    template <typename U>
    AsideAllocator(const AsideAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n) { return static_cast<T *>(::operator new(n * sizeof(T), std::align_val_t(alignof(T)))); }
    void deallocate(T *p, std::size_t n) noexcept
    {
        const auto free = [p, n] { ::operator delete(p, n * sizeof(T), std::align_val_t(alignof(T))); };
        if (n * sizeof(T) < kFreedAsideBytes) {
            free();
            return;
        }
        try {
            std::thread(free).detach();
        } catch (...) {
            free();  // no thread to be had: freed here
        }
    }

    template <typename U>
    bool operator==(const AsideAllocator<U> &) const noexcept
    {
        return true;
    }
};

}  // namespace tilm
