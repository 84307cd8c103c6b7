#include "runtime/heap.hpp"

#include <cstdlib>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rt::heap {

bool keepFreed() {
#if defined(__GLIBC__)
    // A buffer up to the largest the library takes from its heap comes from
    // the heap, and so returns to it; the heap's top is handed back only
    // past what a session uses at most.
    constexpr int kLargestFromHeap = 32 << 20;
    constexpr int kKeptAtTop = 256 << 20;
    return mallopt(M_MMAP_THRESHOLD, kLargestFromHeap) == 1 && mallopt(M_TRIM_THRESHOLD, kKeptAtTop) == 1;
#else
    return false;
#endif
}

void warm(size_t bytes) {
    if (bytes == 0) return;
    std::unique_ptr<char, decltype(&std::free)> block(static_cast<char*>(std::malloc(bytes)), &std::free);
    if (!block) return;
    volatile char* p = block.get();
    constexpr size_t kPage = 4096;
    for (size_t i = 0; i < bytes; i += kPage) p[i] = 0;
    p[bytes - 1] = 0;
}

}  // namespace rt::heap
