// The heap kept for the frames: memory made resident in a wait is what the
// thread's next allocations get, with no page to fault in, and a large
// buffer freed is given again to the next one, not mapped afresh. Counted in
// the thread's page faults; where the allocator is a sanitizer's (the debug
// build's), the C library's settings do not apply and the tests are skipped.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "runtime/heap.hpp"

namespace {

long faults() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}

// Allocates `bytes` and writes each of its pages; the faults that took.
long touchNew(size_t bytes, std::unique_ptr<char, decltype(&std::free)>& out) {
    const long before = faults();
    out.reset(static_cast<char*>(std::malloc(bytes)));
    volatile char* p = out.get();
    for (size_t i = 0; i < bytes; i += 4096) p[i] = 1;
    return faults() - before;
}

constexpr size_t kMiB = size_t{1} << 20;
constexpr long kPagesPerMiB = 256;

TEST(Heap, WarmedMemoryServesTheNextSmallAllocationsWithoutFaults) {
    if (!rt::heap::keepFreed()) GTEST_SKIP() << "the allocator is not the C library's";
    rt::heap::warm(4 * kMiB);
    // A screen's worth of nodes: some 2 MB in small pieces, each written.
    const long before = faults();
    std::vector<std::unique_ptr<char[]>> nodes;
    for (size_t made = 0; made < 2 * kMiB; made += 320) {
        nodes.emplace_back(new char[320]);
        nodes.back()[0] = 1;
    }
    nodes.clear();
    EXPECT_LT(faults() - before, kPagesPerMiB / 8) << "2 MB of small allocations faulted their pages in";
}

TEST(Heap, ALargeBufferFreedIsGivenToTheNextOne) {
    if (!rt::heap::keepFreed()) GTEST_SKIP() << "the allocator is not the C library's";
    std::unique_ptr<char, decltype(&std::free)> raster(nullptr, &std::free);
    const long first = touchNew(6 * kMiB, raster);
    raster.reset();
    const long second = touchNew(6 * kMiB, raster);
    EXPECT_GT(first, 4 * kPagesPerMiB) << "the first buffer's pages were new";
    EXPECT_LT(second, kPagesPerMiB / 8) << "the second buffer was mapped afresh";
}

}  // namespace
