// A small pool of drawing threads, made once per process, that fill the
// bands of a frame together with the thread that asks. Only pixels are
// touched on them: the game, its tree and every cache stay on the one game
// thread, which waits until each band is done.
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace rt {

class DrawPool {
public:
    // The process's pool. Its size: the setting below, else the environment
    // variable ORR_DRAW_WORKERS (1 draws on the game thread alone), else
    // the machine's cores, at most kMostThreads.
    static DrawPool& shared();
    static constexpr int kMostThreads = 8;
    // The least work a job is worth, in pixels: waking the threads costs them
    // more in all than a smaller share saves the calling thread (a resting
    // screen's small changes every frame would take twice the CPU).
    static constexpr int64_t kLeastPixelsPerJob = 65536;
    static constexpr int kMostJobs = 0xFFFF;

    explicit DrawPool(int threads);
    ~DrawPool();
    DrawPool(const DrawPool&) = delete;
    DrawPool& operator=(const DrawPool&) = delete;

    // Threads that draw, the caller's included.
    int threads() const { return static_cast<int>(workers_.size()) + 1; }
    // Makes the pool again with `threads` (0: the default above); for
    // comparisons and tests. Not while a run is going.
    void resize(int threads);

    // job(i) for every i in [0, n), on the pool's threads and the caller's
    // (on the caller's alone while handing out does not pay: every job
    // must give the same result on any thread); returns when every one has
    // returned. The pool's threads take the jobs from the first on, the
    // caller from the last back: jobs put in order of falling cost leave
    // the caller the cheapest. Allocates nothing. Asked for inside a job,
    // the run is done on that job's thread alone; so is a run of more than
    // kMostJobs.
    template <class Job>
    void run(int n, Job& job) {
        runJobs(n, [](void* j, int i) { (*static_cast<Job*>(j))(i); }, &job, true);
    }
    // The same, always handed out, and leaving the choice above as it was:
    // for jobs of uneven cost each far above a hand-out's (rasterising a
    // text), whose timing tells nothing of the bands'.
    template <class Job>
    void share(int n, Job& job) {
        runJobs(n, [](void* j, int i) { (*static_cast<Job*>(j))(i); }, &job, false);
    }

    static int defaultThreads();

    // Whether runs are handed out, from how the last runs that could tell
    // went. A run lost when it took longer than the caller alone would
    // have: a thread the machine gave its turn late while it held a job.
    // One such run says little (on a busy machine it comes now and then,
    // while most runs still take a fraction of the time alone); the caller
    // draws alone once kLossesToStop of the last eight lost, and hands out
    // again after a probe that paid.
    class Choice {
    public:
        static constexpr int kLossesToStop = 3;
        // A run whose time handing out changed by less than this, either
        // way, tells nothing of whether it pays (seconds): waking the
        // threads takes about as long, so a short run comes to them for its
        // last jobs only, and a run just longer takes as long either way.
        static constexpr double kLeastTelling = 0.3e-3;
        bool handing() const { return handing_; }
        // A run the caller alone would have done in `alone` seconds, done
        // in `whole` handed out.
        void record(double alone, double whole) {
            if (std::abs(whole - alone) >= kLeastTelling) record(whole < alone);
        }
        void record(bool paid) {
            recent_ = static_cast<uint8_t>(recent_ << 1 | (paid ? 0 : 1));
            if (paid && !handing_) recent_ = 0;
            handing_ = std::popcount(recent_) < kLossesToStop;
        }

    private:
        bool handing_ = true;
        uint8_t recent_ = 0;  // a bit a run, the latest lowest: 1 lost
    };

private:
    using Fn = void (*)(void*, int);
    void runJobs(int n, Fn fn, void* arg, bool choose);
    void work(uint32_t seen);
    // Takes job indices of generation `gen` until none is left, from the
    // back or the front; how many.
    int take(uint32_t gen, Fn fn, void* arg, bool fromBack);
    void start(int threads);
    void stop();

    std::vector<std::thread> workers_;
    std::mutex m_;  // guards the job below while it is handed over, and the sleeps
    std::condition_variable wake_, done_;
    Fn fn_ = nullptr;
    void* arg_ = nullptr;
    int sleepers_ = 0;  // workers asleep on wake_
    Choice choice_;  // the caller's own
    int sinceProbe_ = 0;
    bool quit_ = false;
    std::atomic<uint32_t> gen_{0};   // moves with every run; the workers watch it
    // generation << 32 | one past the last job not taken << 16 | the first not taken
    std::atomic<uint64_t> next_{0};
    std::atomic<int> left_{0};       // jobs of the run not yet finished
};

}  // namespace rt
