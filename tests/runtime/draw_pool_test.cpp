// The drawing threads: every job of a run is done exactly once, on the
// pool's threads and the caller's, before the run returns; runs follow one
// another without a job of one leaking into the next; a pool of one thread
// runs everything on the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "runtime/backend/draw_pool.hpp"

namespace {

TEST(DrawPool, EveryJobOnceAndDoneBeforeTheRunReturns) {
    for (int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        rt::DrawPool pool(threads);
        EXPECT_EQ(pool.threads(), threads);
        std::vector<std::atomic<int>> done(64);
        for (int run = 0; run < 500; ++run) {
            const int n = 1 + run % 17;
            for (auto& d : done) d = 0;
            auto job = [&](int i) { done[static_cast<size_t>(i)].fetch_add(1); };
            pool.run(n, job);
            for (int i = 0; i < 64; ++i) ASSERT_EQ(done[static_cast<size_t>(i)].load(), i < n ? 1 : 0) << "run " << run << ", job " << i;
        }
    }
}

// A fresh pool hands its first run out: each job waits (a few seconds at
// the most) until two threads have taken jobs where the pool has two, so a
// second thread shows however late the machine gives it its turn.
TEST(DrawPool, JobsGoToSeveralThreadsOrOnlyTheCallers) {
    auto threadsUsed = [](rt::DrawPool& pool) {
        const size_t wanted = pool.threads() > 1 ? 2 : 1;
        std::mutex m;
        std::set<std::thread::id> ids;
        auto job = [&](int) {
            {
                std::lock_guard<std::mutex> lock(m);
                ids.insert(std::this_thread::get_id());
            }
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            for (;;) {
                {
                    std::lock_guard<std::mutex> lock(m);
                    if (ids.size() >= wanted) return;
                }
                if (std::chrono::steady_clock::now() > until) return;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        };
        pool.run(4, job);
        return ids;
    };
    rt::DrawPool one(1);
    const auto alone = threadsUsed(one);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(*alone.begin(), std::this_thread::get_id());
    rt::DrawPool four(4);
    EXPECT_GT(threadsUsed(four).size(), 1u);
    four.resize(1);
    EXPECT_EQ(four.threads(), 1);
    EXPECT_EQ(threadsUsed(four).size(), 1u);
}

// The caller takes jobs from the last back, the pool's threads from the
// first on: what the caller did is the run's tail, so jobs put in order of
// falling cost leave it the cheapest. Jobs of a run no pool takes (more
// than kMostJobs) are all the caller's, in order.
TEST(DrawPool, TheCallerTakesTheLastJobs) {
    rt::DrawPool pool(4);
    const std::thread::id caller = std::this_thread::get_id();
    for (int run = 0; run < 50; ++run) {
        std::vector<std::thread::id> by(24);
        auto job = [&](int i) {
            by[static_cast<size_t>(i)] = std::this_thread::get_id();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        };
        pool.share(24, job);
        size_t first = by.size();
        while (first > 0 && by[first - 1] == caller) --first;
        for (size_t i = 0; i < first; ++i) ASSERT_NE(by[i], caller) << "run " << run << ": job " << i << " of the caller's is not in the tail";
    }
    std::vector<int> order;
    auto many = [&](int i) {
        if (order.size() < 3 || i >= rt::DrawPool::kMostJobs) order.push_back(i);
    };
    pool.run(rt::DrawPool::kMostJobs + 2, many);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, rt::DrawPool::kMostJobs, rt::DrawPool::kMostJobs + 1}));
}

// A job may ask for a run of its own (a stretch inside a text's raster
// job): it is done there, on the job's thread, and both runs finish whole.
TEST(DrawPool, ARunAskedForInsideAJobIsDoneOnThatJobsThread) {
    rt::DrawPool pool(4);
    std::atomic<int> inner{0}, elsewhere{0};
    auto job = [&](int) {
        const std::thread::id mine = std::this_thread::get_id();
        auto nested = [&](int) {
            inner.fetch_add(1);
            if (std::this_thread::get_id() != mine) elsewhere.fetch_add(1);
        };
        pool.run(5, nested);
    };
    for (int run = 0; run < 50; ++run) pool.run(8, job);
    EXPECT_EQ(inner.load(), 50 * 8 * 5);
    EXPECT_EQ(elsewhere.load(), 0);
    // The pool still hands out runs after them.
    std::atomic<int> after{0};
    auto count = [&](int) { after.fetch_add(1); };
    pool.run(16, count);
    EXPECT_EQ(after.load(), 16);
}

}  // namespace

// Handing out stops once three of the last eight runs that could tell
// lost (a thread given its turn late held a job), not at the first; a
// probe that pays starts it again with the losses forgotten.
TEST(DrawPool, HandingOutStopsAfterRepeatedLossesAndAProbeThatPaysStartsItAgain) {
    struct Case {
        const char* runs;  // w: paid, l: lost
        bool handing;
    };
    const Case cases[] = {
        {"", true},
        {"l", true},
        {"ll", true},
        {"lll", false},
        {"lwlwl", false},
        {"lwwwwwwlwl", true},    // the first loss no longer among the last eight
        {"lwwwwlwl", false},     // three in the last eight
        {"llll" "w", true},      // a probe that paid
        {"llll" "wl", true},     // ... forgot the losses before it
        {"llll" "wll", true},
        {"llll" "wlll", false},
        {"llll" "l", false},     // a probe that lost
    };
    for (const Case& c : cases) {
        rt::DrawPool::Choice choice;
        for (const char* r = c.runs; *r; ++r) choice.record(*r == 'w');
        EXPECT_EQ(choice.handing(), c.handing) << c.runs;
    }
}

// A run tells only when handing it out changed its time by a wake's time
// or more: small runs the threads come late to, taking as long either way,
// leave the choice as it was; so a large run (a whole screen's bands) is
// still handed out after a stretch of them.
TEST(DrawPool, ARunAsLongEitherWayTellsNothing) {
    struct Case {
        const char* what;
        double alone, whole;  // ms
        int times;
        bool handing;
    };
    const Case cases[] = {
        {"small bands a shade slower handed out", 0.48, 0.52, 8, true},
        {"the caller did every job, the threads late", 0.60, 0.61, 8, true},
        {"a thread given its turn late held a band", 0.48, 2.5, 3, false},
        {"a whole screen's bands", 4.2, 1.1, 8, true},
    };
    for (const Case& c : cases) {
        rt::DrawPool::Choice choice;
        for (int i = 0; i < c.times; ++i) choice.record(c.alone / 1000, c.whole / 1000);
        EXPECT_EQ(choice.handing(), c.handing) << c.what;
    }
    // After runs that lost, one that paid by a clear margin starts it again.
    rt::DrawPool::Choice choice;
    for (int i = 0; i < 3; ++i) choice.record(0.5e-3, 3e-3);
    ASSERT_FALSE(choice.handing());
    choice.record(0.5e-3, 0.45e-3);
    EXPECT_FALSE(choice.handing()) << "a run as long either way";
    choice.record(4e-3, 1e-3);
    EXPECT_TRUE(choice.handing());
}
