#include "runtime/backend/draw_pool.hpp"

#include <algorithm>
#include <chrono>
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
// A worker spins this often for the next run before it sleeps: the phases
// of one frame follow each other within microseconds. The caller spins
// less for the last jobs (its time is the game thread's).
constexpr int kSpins = 500;
constexpr int kCallerSpins = 300;
// While handing out costs more than it saves (a machine whose cores are
// all busy gives the threads their turn late: DrawPool::Choice), runs are
// done on the caller alone, and handed out again every this many runs to
// see.
constexpr int kProbeEvery = 32;
// Set while this thread runs a job: a run asked for inside a job is done
// there, on that thread alone (the pool runs one run at a time).
thread_local bool tInJob = false;
struct InJob {
    bool was = tInJob;
    InJob() { tInJob = true; }
    ~InJob() { tInJob = was; }
};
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
    // A worker waits for the run after this one, however late it starts.
    const uint32_t now = gen_.load(std::memory_order_relaxed);
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this, now] { work(now); });
}

void DrawPool::stop() {
    {
        std::lock_guard<std::mutex> lock(m_);
        quit_ = true;
    }
    gen_.fetch_add(1, std::memory_order_release);
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
}

void DrawPool::runJobs(int n, Fn fn, void* arg, bool choose) {
    if (n <= 0) return;
    if (n == 1 || n > kMostJobs || workers_.empty() || tInJob || (choose && !choice_.handing() && ++sinceProbe_ % kProbeEvery != 0)) {
        for (int i = 0; i < n; ++i) fn(arg, i);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now();
    uint32_t gen;
    bool sleeping;
    {
        std::lock_guard<std::mutex> lock(m_);
        fn_ = fn;
        arg_ = arg;
        gen = gen_.load(std::memory_order_relaxed) + 1;
        left_.store(n, std::memory_order_relaxed);
        next_.store(static_cast<uint64_t>(gen) << 32 | static_cast<uint64_t>(n) << 16, std::memory_order_relaxed);
        gen_.store(gen, std::memory_order_release);
        sleeping = sleepers_ > 0;
    }
    if (sleeping) wake_.notify_all();
    const int mine = take(gen, fn, arg, true);
    const Clock::time_point t1 = Clock::now();
    for (int spin = 0; spin < kCallerSpins && left_.load(std::memory_order_acquire) > 0; ++spin) ORR_PAUSE();
    if (left_.load(std::memory_order_acquire) > 0) {
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [&] { return left_.load(std::memory_order_acquire) == 0; });
    }
    if (!choose) return;
    // The run alone would have taken about the caller's time per job times
    // the jobs; handing out pays while the whole run took less.
    const double own = std::chrono::duration<double>(t1 - t0).count();
    const double whole = std::chrono::duration<double>(Clock::now() - t0).count();
    const double alone = mine > 0 ? own / mine * n : 0;
    if (mine == 0)
        choice_.record(true);
    else
        choice_.record(alone, whole);
    sinceProbe_ = 0;
}

int DrawPool::take(uint32_t gen, Fn fn, void* arg, bool fromBack) {
    const InJob inJob;
    int done = 0;
    uint64_t v = next_.load(std::memory_order_acquire);
    for (;;) {
        // Another run's counter, or none left: this run needs no more hands.
        const uint32_t front = static_cast<uint32_t>(v & 0xFFFF), back = static_cast<uint32_t>(v >> 16 & 0xFFFF);
        if (static_cast<uint32_t>(v >> 32) != gen || front >= back) return done;
        const uint64_t taken = fromBack ? v - (uint64_t{1} << 16) : v + 1;
        if (!next_.compare_exchange_weak(v, taken, std::memory_order_acq_rel)) continue;
        fn(arg, static_cast<int>(fromBack ? back - 1 : front));
        ++done;
        if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard<std::mutex> lock(m_);  // the caller is asleep or sees 0 before it sleeps
            done_.notify_one();
        }
        v = next_.load(std::memory_order_acquire);
    }
}

void DrawPool::work(uint32_t seen) {
    for (;;) {
        for (int spin = 0; spin < kSpins && gen_.load(std::memory_order_acquire) == seen; ++spin) ORR_PAUSE();
        Fn fn;
        void* arg;
        {
            std::unique_lock<std::mutex> lock(m_);
            ++sleepers_;
            wake_.wait(lock, [&] { return quit_ || gen_.load(std::memory_order_relaxed) != seen; });
            --sleepers_;
            if (quit_) return;
            seen = gen_.load(std::memory_order_relaxed);
            fn = fn_;
            arg = arg_;
        }
        take(seen, fn, arg, false);
    }
}

}  // namespace rt
