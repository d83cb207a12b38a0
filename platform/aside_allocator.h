#pragma once
// The allocator of the tables of a line each that a run over a whole market's
// list holds (hundreds of megabytes): a block of 16 MB or more is given back to
// the system on a thread of its own. Unmapping so much takes a good part of a
// second under load, and a run that stops frees its tables on the thread the
// window waits for before it can close; every other block is freed as usual.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace tilm {

inline constexpr std::size_t kFreedAsideBytes = std::size_t(16) << 20;

// The pages of a block about to be freed given back a few megabytes at a time.
// Unmapped at once, the block's pages are freed while the process's address
// space is locked against every other thread's page fault, mapping and thread
// start (a window's thread, a run's thread that ends); given back first, each
// step locks it only against mappings, and the unmapping after has nothing left
// to free.
inline void GivePagesBack(void *block, std::size_t bytes) noexcept
{
    const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t step = std::uintptr_t(8) << 20;
    std::uintptr_t from = (std::uintptr_t(block) + page - 1) / page * page;
    const std::uintptr_t to = (std::uintptr_t(block) + bytes) / page * page;
    for (; from < to; from += step)
        ::madvise(reinterpret_cast<void *>(from), std::min<std::uintptr_t>(step, to - from), MADV_DONTNEED);
}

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
        const auto freeAside = [p, n, free] {
            GivePagesBack(p, n * sizeof(T));
            free();
        };
        try {
            std::thread(freeAside).detach();
        } catch (...) {
            freeAside();  // no thread to be had: freed here
        }
    }

    template <typename U>
    bool operator==(const AsideAllocator<U> &) const noexcept
    {
        return true;
    }
};

}  // namespace tilm
