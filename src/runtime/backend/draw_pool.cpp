#include "runtime/backend/draw_pool.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORR_PAUSE() _mm_pause()
#else
#define ORR_PAUSE() ((void)0)
#endif

namespace rt {

namespace {
// Spins this often for the next run or the last job before sleeping: the
// phases of one frame follow each other within microseconds.
constexpr int kSpins = 2000;
}  // namespace

int DrawPool::defaultThreads() {
    if (const char* env = std::getenv("ORR_DRAW_WORKERS")) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end != env && *end == 0 && n >= 1) return static_cast<int>(std::min<long>(n, kMostThreads));
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, kMostThreads);
}

DrawPool& DrawPool::shared() {
    static DrawPool pool(defaultThreads());
    return pool;
}

DrawPool::DrawPool(int threads) { start(threads); }

DrawPool::~DrawPool() { stop(); }

void DrawPool::resize(int threads) {
    stop();
    start(threads > 0 ? std::min(threads, kMostThreads) : defaultThreads());
}

void DrawPool::start(int threads) {
    quit_ = false;
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

void DrawPool::stop() {
    {
        std::lock_guard<std::mutex> lock(m_);
        quit_ = true;
    }
    gen_.fetch_add(1, std::memory_order_release);
    gen_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
}

void DrawPool::runJobs(int n, Fn fn, void* arg) {
    if (n <= 0) return;
    if (n == 1 || workers_.empty()) {
        for (int i = 0; i < n; ++i) fn(arg, i);
        return;
    }
    uint32_t gen;
    {
        std::lock_guard<std::mutex> lock(m_);
        fn_ = fn;
        arg_ = arg;
        n_ = n;
        gen = gen_.load(std::memory_order_relaxed) + 1;
        left_.store(n, std::memory_order_relaxed);
        next_.store(static_cast<uint64_t>(gen) << 32, std::memory_order_relaxed);
        gen_.store(gen, std::memory_order_release);
    }
    gen_.notify_all();
    take(gen, fn, arg, n);
    for (int spin = 0; left_.load(std::memory_order_acquire) > 0; ++spin) {
        if (spin < kSpins) {
            ORR_PAUSE();
            continue;
        }
        const int l = left_.load(std::memory_order_acquire);
        if (l > 0) left_.wait(l, std::memory_order_acquire);
    }
}

void DrawPool::take(uint32_t gen, Fn fn, void* arg, int n) {
    uint64_t v = next_.load(std::memory_order_acquire);
    for (;;) {
        // Another run's counter, or none left: this run needs no more hands.
        if (static_cast<uint32_t>(v >> 32) != gen || static_cast<int>(v & 0xFFFFFFFFu) >= n) return;
        if (!next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel)) continue;
        fn(arg, static_cast<int>(v & 0xFFFFFFFFu));
        if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) left_.notify_one();
        v = next_.load(std::memory_order_acquire);
    }
}

void DrawPool::work() {
    uint32_t seen = gen_.load(std::memory_order_acquire);
    for (;;) {
        for (int spin = 0; gen_.load(std::memory_order_acquire) == seen; ++spin) {
            if (spin < kSpins) {
                ORR_PAUSE();
                continue;
            }
            gen_.wait(seen, std::memory_order_acquire);
        }
        Fn fn;
        void* arg;
        int n;
        {
            std::lock_guard<std::mutex> lock(m_);
            if (quit_) return;
            seen = gen_.load(std::memory_order_relaxed);
            fn = fn_;
            arg = arg_;
            n = n_;
        }
        take(seen, fn, arg, n);
    }
}

}  // namespace rt
