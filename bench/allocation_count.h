#pragma once
// Counts every heap allocation of the process by replacing the global operator new, so a
// benchmark can report (and fail on) allocations inside its timed loop. Include it in exactly
// one file of a benchmark executable: the replacements must be defined once.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace sawline::bench {
inline std::atomic<std::size_t> heapAllocations{0};
}  // namespace sawline::bench

// Out of line, so the compiler does not pair a new expression with the free() inside.
[[gnu::noinline]] void* operator new(std::size_t size) {
    sawline::bench::heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
