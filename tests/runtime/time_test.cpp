/*
 * Moves time by hand through the harness `h` and checks what the runtime ran, in what order and at
 * which moment. A test queues timers, delays, tweens or listeners, steps the clock with `h.ms()`
 * or `h.frames()`, then compares what the callbacks wrote into locals or a trace. Frame ticks
 * depend on the frame rate while timed items run on milliseconds, which is why some tests set the
 * rate to 0 first. The later tests look at the work around a frame: delayed releases, a cap on
 * late ticks and the hooks a watcher can set.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fixtures.hpp"

using namespace rt;

namespace {

struct Time : ::testing::Test, fixtures::Fixture {};

TEST_F(Time, FrameClockReadsBackExactlyAndTicksAtItsPace) {
    for (double fps : {48.0, 24.0, 0.0}) {
        setFrameRate(fps);
        EXPECT_EQ(frameRate(), fps);
    }
    setFrameRate(48);
    int ticks = 0;
    h.stage()->addEventListener(Ev::EnterFrame, [&](Event&) { ++ticks; });
    h.ms(1000);
    // The tick due exactly at the end of the step is counted: at 48 a second the last one falls on
    // 1000 ms itself.
    EXPECT_EQ(ticks, 48);
    setFrameRate(24);
    ticks = 0;
    h.ms(1000);
    EXPECT_EQ(ticks, 24);
    setFrameRate(0);
    ticks = 0;
    h.ms(1000);
    EXPECT_EQ(ticks, 0);
    // At rate 0 no amount of time reaches a next frame, so asking for one has to throw.
    EXPECT_THROW(h.frames(1), Error);
}

TEST_F(Time, TimersDelaysAndTweensRunAtFrameClockZero) {
    setFrameRate(0);
    auto n = h.stage()->addChild(make<Node>());
    int timerFired = 0;
    bool delayed = false, tweenDone = false;
    auto t = Timer::create(100, 3);
    t->onTimer([&] { ++timerFired; });
    t->start();
    // The returned Delay is dropped here and the call still runs, so the handle serves for
    // cancelling and does not keep the call alive.
    delay(250, [&] { delayed = true; });
    // The length is in seconds, unlike the milliseconds of Timer and delay: 1.0 is half done after
    // `h.ms(500)`, which puts x at 50.
    Tween::start(n, Prop::X, ease::Linear, 0, 100, 1.0, [&] { tweenDone = true; });
    h.ms(500);
    EXPECT_EQ(timerFired, 3);
    EXPECT_FALSE(t->running());
    EXPECT_TRUE(delayed);
    EXPECT_NEAR(n->x(), 50, 1e-9);
    h.ms(500);
    EXPECT_TRUE(tweenDone);
    // The midpoint above may carry rounding error, but a finished tween has to land on its end
    // value.
    EXPECT_DOUBLE_EQ(n->x(), 100);
}

TEST_F(Time, DueItemsComeInDueOrderTiesInStartOrder) {
    std::vector<int> order;
    // The numbers pushed are the expected positions. 3 and 4 are both due at 30 ms and keep their
    // start order, although the item due at 20 was queued after them.
    delay(30, [&] { order.push_back(3); });
    delay(10, [&] { order.push_back(1); });
    delay(30, [&] { order.push_back(4); });
    delay(20, [&] { order.push_back(2); });
    h.ms(100);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Time, TimerPeriodChangeAndCancellation) {
    setFrameRate(0);
    int fired = 0;
    auto t = Timer::create(1000);
    t->onTimer([&] { ++fired; });
    t->start();
    h.ms(900);
    // At 900 ms the old wait had 100 ms left. The new one runs from now to 1400, so nothing has
    // fired at 1300. Counting the 500 from the timer's start would have made it overdue at once.
    t->setDelay(500);  // restarts the wait
    h.ms(400);
    EXPECT_EQ(fired, 0);
    h.ms(100);
    EXPECT_EQ(fired, 1);
    // This handle is the sole owner, so the runtime must not keep a started timer alive by itself.
    // Without a count the timer would otherwise have gone on firing within the next 5000 ms.
    t.reset();  // destroying cancels
    h.ms(5000);
    EXPECT_EQ(fired, 1);

    auto owner = make<Node>();
    bool ran = false;
    // The handle `d` stays in scope, so what drops the call is the owner's end and not the
    // handle's.
    Delay d = delay(10, [&] { ran = true; }, owner.get());
    owner.reset();  // the owner is gone: the call is dropped
    h.ms(20);
    EXPECT_FALSE(ran);
    Delay c = delay(10, [&] { ran = true; });
    c.cancel();
    h.ms(20);
    EXPECT_FALSE(ran);
}

TEST_F(Time, TweensPerPropertyRunTogetherAndReplace) {
    auto n = h.stage()->addChild(make<Node>());
    Tween::start(n, Prop::ScaleX, ease::Linear, 1, 2, 1.0);
    Tween::start(n, Prop::ScaleY, ease::Linear, 1, 3, 1.0);
    bool firstDone = false;
    Tween::start(n, Prop::X, ease::Linear, 0, 100, 1.0, [&] { firstDone = true; });
    h.ms(500);
    // Starts at 500 ms, so at 1000 it is halfway from 0 to -10, while both scale tweens have just
    // ended. Replacement goes by node and property, which leaves those two alone.
    Tween::start(n, Prop::X, ease::Linear, 0, -10, 1.0);  // replaces the first x tween
    h.ms(500);
    EXPECT_DOUBLE_EQ(n->scaleX(), 2);
    EXPECT_DOUBLE_EQ(n->scaleY(), 3);
    EXPECT_NEAR(n->x(), -5, 1e-9);
    // Reaches 1600 ms, past the second tween's end at 1500 and the first one's former end at 1000.
    // The first one's completion must still not have run.
    h.ms(600);
    EXPECT_FALSE(firstDone);
    EXPECT_DOUBLE_EQ(n->x(), -10);
}

TEST_F(Time, EasesStartAndEndInPlace) {
    const std::vector<Ease> eases = {ease::StrongIn,  ease::StrongOut, ease::StrongInOut, ease::BackIn,
                                     ease::BackOut,   ease::BackInOut, ease::ExpoIn,      ease::ExpoOut,
                                     ease::ExpoInOut, ease::SineIn,    ease::SineOut,     ease::SineInOut};
    for (const Ease& e : eases) {
        // Comparing with 0 this way leaves practically no slack. A bare exponential curve such as
        // 2^(10(t-1)) gives about 0.001 at 0 and would fail, and a tween would then visibly jump
        // at its start.
        EXPECT_DOUBLE_EQ(e(0), 0);
        EXPECT_DOUBLE_EQ(e(1), 1);
    }
    EXPECT_LT(ease::BackIn(0.2), 0);   // overshoots backwards first
    EXPECT_GT(ease::BackOut(0.8), 1);  // and past the end
    EXPECT_GT(ease::StrongOut(0.5), 0.9);
    EXPECT_LT(ease::StrongIn(0.5), 0.1);
    EXPECT_NEAR(ease::SineInOut(0.5), 0.5, 1e-12);
    // A larger second argument to `back` overshoots further, so its curve lies above the default
    // one here.
    EXPECT_GT(ease::back(EaseDir::Out, 3)(0.7), ease::BackOut(0.7));
}

TEST_F(Time, AlphaStepsAreNeverQuantised) {
    auto n = make<Node>();
    n->setAlpha(0.5);
    int steps = 0;
    // 0.5 / 0.025 is 20 steps. Rounding to 1/256 would turn each step into 6 of 128 and take 22.
    // The assertion inside ends the test if alpha stops falling, where the loop would otherwise
    // run on.
    while (n->alpha() > 0) {
        n->setAlpha(n->alpha() - 0.025);
        ++steps;
        ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(steps, 20);
}

// Timed items added, cancelled or replaced from inside another's callback.
// Each case writes what ran as "what@ms" (a tween's value through a delay
// that reads it), in ms from the case's start; time moves in one step, so every item runs at its own due
// time, ties in start order.
struct Timed {
    // The cases share one clock, which each moves on by 3000 ms, so logged times are relative to
    // this. It is read on construction, so a Timed must be made just before its case is set up.
    double t0 = now();  // the case's start
    Ptr<Node> n;
    std::vector<std::string> trace;
    // Keeps the timers alive once `setUp` returns and its local handles are gone. Clearing it
    // destroys a timer that nothing else holds.
    std::vector<std::shared_ptr<Timer>> timers;
    // Indexed by the cases in the order of their `after` calls, so `delays[1]` is the second one
    // made.
    std::vector<Delay> delays;
    int count = 0;  // for a case's own use
    void log(const std::string& what) {
        char at[32];
        // `%g` prints six significant digits without trailing zeros, so 10 gives "@10" and a tiny
        // rounding error in the clock does not show.
        std::snprintf(at, sizeof at, "@%g", now() - t0);
        trace.push_back(what + at);
    }
    std::function<void()> logs(const std::string& what) {
        return [this, what] { log(what); };
    }
    // The reference is good until the next `after`, which may reallocate the vector.
    Delay& after(double ms, std::function<void()> fn) { return delays.emplace_back(delay(ms, std::move(fn))); }
    std::shared_ptr<Timer> timer(double ms, int count, const std::string& name) {
        auto t = timers.emplace_back(Timer::create(ms, count));
        // A default that a case may replace: a later `onTimer` takes its place, so a tick is
        // logged once. The completion logger stays.
        t->onTimer(logs(name));
        t->onComplete(logs(name + " done"));
        return t;
    }
    // A reader due at the same moment as a tween sees what the tween wrote, provided the tween was
    // started first.
    void readX(double at) {
        after(at, [this] {
            char v[32];
            std::snprintf(v, sizeof v, "x=%g", n->x());
            log(v);
        });
    }
};

TEST_F(Time, ItemsAddedCancelledOrReplacedFromAnothersCallback) {
    struct Case {
        const char* what;
        // A plain function pointer, so the set-up lambdas capture nothing and reach all their
        // state through the Timed passed in.
        void (*setUp)(Timed&);
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {"a delay cancels one due at the same moment",
         [](Timed& t) {
             t.after(10, [&t] {
                 t.log("a");
                 // The second delay does not exist yet when this lambda is made. It is looked up
                 // when the lambda runs, at 10 ms.
                 t.delays[1].cancel();
             });
             t.after(10, t.logs("b"));
             t.after(20, t.logs("c"));
         },
         {"a@10", "c@20"}},
        {"a delay cancels a later one",
         [](Timed& t) {
             t.after(10, [&t] {
                 t.log("a");
                 t.delays[1].cancel();
             });
             t.after(30, t.logs("b"));
         },
         {"a@10"}},
        {"a delay adds one at once: after those already due, before later ones",
         [](Timed& t) {
             t.after(10, [&t] {
                 t.log("a");
                 // Due at 10 + 0 = 10 but started after "b", so it loses the tie to "b" and still
                 // comes before "c" at 11, all within the same step of time.
                 t.after(0, t.logs("now"));
             });
             t.after(10, t.logs("b"));
             t.after(11, t.logs("c"));
         },
         {"a@10", "b@10", "now@10", "c@11"}},
        {"a delay adds one due before a queued one",
         [](Timed& t) {
             t.after(10, [&t] {
                 t.log("a");
                 t.after(5, t.logs("added"));
             });
             t.after(20, t.logs("b"));
         },
         {"a@10", "added@15", "b@20"}},
        {"a timer stops another due at the same moment",
         [](Timed& t) {
             auto a = t.timer(100, 2, "a");
             auto b = t.timer(100, 2, "b");
             a->onTimer([&t, b = b] {
                 t.log("a");
                 // Loses its tick at 100 and the one at 200, and logs no "b done": stopping short
                 // of the count does not complete a timer. The second call, at 200, finds it
                 // stopped already and changes nothing.
                 b->stop();
             });
             a->start();
             b->start();
         },
         {"a@100", "a@200", "a done@200"}},
        {"a timer sets another's period: its wait starts again",
         [](Timed& t) {
             auto a = t.timer(100, 1, "a");
             auto b = t.timer(150, 1, "b");
             a->onTimer([&t, b = b] {
                 t.log("a");
                 // Called at 100, so the tick due at 150 is given up and the next is at 100 + 300
                 // = 400.
                 b->setDelay(300);
             });
             a->start();
             b->start();
         },
         {"a@100", "a done@100", "b@400", "b done@400"}},
        {"a delay destroys a timer due at the same moment",
         [](Timed& t) {
             t.after(100, [&t] {
                 t.log("a");
                 t.timers.clear();
             });
             t.timer(100, 0, "b")->start();
         },
         {"a@100"}},
        {"a timer restarted from its last tick runs its count again before it completes",
         [](Timed& t) {
             auto a = t.timer(100, 2, "a");
             // Captures a raw pointer because a shared one would let the timer own itself through
             // its callback and keep it from being destroyed.
             a->onTimer([&t, a = a.get()] {
                 t.log("a");
                 // The count is 2 at 200 ms and, after the reset, again at 400. The counter lets
                 // just the first of these restart, otherwise the timer would never complete. No
                 // "a done@200" appears, since the timer is running afresh when its callback
                 // returns.
                 if (a->currentCount() == 2 && t.count++ == 0) {
                     a->reset();
                     a->start();
                 }
             });
             a->start();
         },
         {"a@100", "a@200", "a@300", "a@400", "a done@400"}},
        {"a timer stopped from its last tick still completes",
         [](Timed& t) {
             auto a = t.timer(100, 2, "a");
             a->onTimer([&t, a = a.get()] {
                 t.log("a");
                 if (a->currentCount() == 2) a->stop();
             });
             a->start();
         },
         {"a@100", "a@200", "a done@200"}},
        {"a timer starts a tween: it runs from the timer's moment",
         [](Timed& t) {
             auto a = t.timer(100, 1, "a");
             a->onTimer([&t] {
                 t.log("a");
                 // Although the test moves 3000 ms at once, the clock reads 100 inside this
                 // callback. The tween therefore is halfway at 600 and ends at 1100.
                 Tween::start(t.n, Prop::X, ease::Linear, 0, 100, 1.0, t.logs("tween"));
             });
             a->start();
             t.readX(600);
         },
         {"a@100", "a done@100", "x=50@600", "tween@1100"}},
        {"a tween's completion chains another on the same property",
         [](Timed& t) {
             Tween::start(t.n, Prop::X, ease::Linear, 0, 100, 1.0, [&t] {
                 t.log("first");
                 // The finished tween must already be out of the way here, so that it neither
                 // blocks nor overwrites its successor, which runs from 1000 to 2000.
                 Tween::start(t.n, Prop::X, ease::Linear, 100, 0, 1.0, t.logs("second"));
             });
             t.readX(1500);
             t.readX(2100);
         },
         {"first@1000", "x=50@1500", "second@2000", "x=0@2100"}},
        {"a delay replaces a running tween: the first never completes nor jumps to its end",
         [](Timed& t) {
             Tween::start(t.n, Prop::X, ease::Linear, 0, 100, 1.0, t.logs("first"));
             t.after(500, [&t] {
                 t.log("a");
                 // Half a second in at 1000 ms, it reads -15. The first tween would have ended at
                 // that moment, and must leave x alone.
                 Tween::start(t.n, Prop::X, ease::Linear, -10, -20, 1.0, t.logs("second"));
             });
             t.readX(1000);
         },
         {"a@500", "x=-15@1000", "second@1500"}},
        {"a tween's completion replaces another ending at the same moment",
         [](Timed& t) {
             Tween::start(t.n, Prop::Alpha, ease::Linear, 1, 0.5, 1.0, [&t] {
                 t.log("alpha");
                 // Runs before "first x", which is due at the same moment but started later, and
                 // so removes it. The reader at 1000 finds 7, the new tween's start value, and not
                 // 100.
                 Tween::start(t.n, Prop::X, ease::Linear, 7, 9, 1.0, t.logs("second x"));
             });
             Tween::start(t.n, Prop::X, ease::Linear, 0, 100, 1.0, t.logs("first x"));
             t.readX(1000);
         },
         {"alpha@1000", "x=7@1000", "second x@2000"}},
        {"a tween's completion cancels a delay due at the same moment",
         [](Timed& t) {
             Tween::start(t.n, Prop::X, ease::Linear, 0, 1, 1.0, [&t] {
                 t.log("tween");
                 t.delays[0].cancel();
             });
             t.after(1000, t.logs("b"));
         },
         {"tween@1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timed t;
        t.n = h.stage()->addChild(make<Node>());
        c.setUp(t);
        // Long enough for the latest expected entry, at 2100. Callbacks point into `t`, so a case
        // must not leave items queued that would run after it is gone.
        h.ms(3000);
        EXPECT_EQ(t.trace, c.trace);
        h.stage()->removeChild(t.n);
    }
}

// What the runtime lets go of later stays until the harness's next frame or
// step of time (the window's wait once a frame is shown), then goes oldest
// first, with what a destructor hands over in the same pass; the runtime's
// end lets go of the rest.
TEST_F(Time, ReleasedLaterGoesBeforeTheNextFrameOldestFirst) {
    struct Noted {
        std::vector<std::string>* gone = nullptr;
        std::string name;
        std::shared_ptr<Noted> handsOver;
        ~Noted() {
            gone->push_back(name);
            // Runs while the runtime is letting this object go, so the queue grows in the middle
            // of the pass. Here "b" hands over "c", which gives a, b, c.
            if (handsOver) Runtime::get().releaseLater(std::move(handsOver));
        }
    };
    std::vector<std::string> gone;
    auto noted = [&](const std::string& name) {
        auto n = std::make_shared<Noted>();
        n->gone = &gone;
        n->name = name;
        return n;
    };
    Runtime& r = h.runtime();
    for (const char* step : {"frame", "time"}) {
        SCOPED_TRACE(step);
        gone.clear();
        auto a = noted("a"), b = noted("b");
        b->handsOver = noted("c");
        // Watches "a" without holding it. The moves below leave the runtime as its sole owner, as
        // a strong reference kept here would prevent the release.
        std::weak_ptr<Noted> kept = a;
        r.releaseLater(std::move(a));
        r.releaseLater(std::move(b));
        r.releaseLater(nullptr);  // nothing to keep
        // Null is not queued, and "c" does not count yet because "b" still holds it.
        EXPECT_EQ(r.pendingReleases(), 2u);
        int ticks = 0;
        const uint64_t id = h.stage()->addEventListener(Ev::EnterFrame, [&](Event&) {
            ++ticks;
            EXPECT_TRUE(kept.expired()) << "released before the frame runs";
        });
        EXPECT_FALSE(kept.expired());
        EXPECT_TRUE(gone.empty());
        if (std::string(step) == "frame")
            h.frames(1);
        else
            h.ms(1);  // no frame due: released all the same
        EXPECT_EQ(gone, (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(r.pendingReleases(), 0u);
        EXPECT_EQ(ticks, std::string(step) == "frame" ? 1 : 0);
        // The listener refers to `kept` and `ticks` of this round, so it must go before they do.
        h.stage()->removeEventListenerId(id);
    }
    gone.clear();
    {
        Runtime other(RuntimeOptions{7, false, false});
        // Nothing moves time on this runtime, so its destruction is the one thing that can release
        // the object.
        other.releaseLater(noted("at the end"));
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"at the end"}));
}

TEST_F(Time, LateTicksAreCappedWithoutJumping) {
    auto c = h.stage()->addChild(Clip::make("t_labels"));
    // The second argument caps the ticks run in this call and the return value tells how many ran.
    // The clip goes from frame 1 to 5, so ticks over the cap do not make it skip ahead.
    const int ran = h.runtime().runUntil(h.now() + 1000, 4);
    EXPECT_EQ(ran, 4);
    EXPECT_EQ(c.cast<Clip>()->currentFrame(), 5);  // one frame per tick
}

// A benchmark watching the harness sees each stretch of the game's own work
// bracketed (each tick and each input delivered, input told apart), and
// every frame ms() runs shown as frames() shows it, each after its own tick.
TEST_F(Time, AWatchedHarnessBracketsTheGamesWorkAndShowsEveryFrame) {
    setFrameRate(48);
    std::vector<std::string> seen;
    int open = 0, ticks = 0;
    h.stage()->addEventListener(Ev::EnterFrame, [&](Event&) {
        EXPECT_EQ(open, 1) << "a tick outside a bracket";
        ++ticks;
    });
    h.stage()->addEventListener(Ev::MouseDown, [&](Event&) { EXPECT_EQ(open, 1) << "input outside a bracket"; });
    h.setGameWork([&](bool begins, bool input) {
        // Listeners expect exactly 1, so nested brackets fail as well as missing ones.
        open += begins ? 1 : -1;
        seen.push_back(std::string(begins ? "(" : ")") + (input ? "input" : "tick"));
    });
    h.setAfterFrame([&] {
        EXPECT_EQ(open, 0);
        seen.push_back("shown " + std::to_string(ticks));
    });
    h.frames(1);
    // Gives two bracketed inputs and no "shown" entry: input by itself does not show a frame.
    h.tap(10, 10);
    h.ms(1000.0 / 48 * 2);
    // The hooks refer to this test's locals, which go before the fixture's harness does, so both
    // are taken off first.
    h.setGameWork(nullptr);
    h.setAfterFrame(nullptr);
    // Two frames fall within the `ms()` call. The last bracket has no "shown" after it: that call
    // ends with a stretch of work that shows no frame.
    const std::vector<std::string> want = {"(tick", ")tick", "shown 1",  "(input", ")input", "(input",  ")input",
                                           "(tick", ")tick", "shown 2", "(tick",  ")tick",  "shown 3", "(tick", ")tick"};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(open, 0);
}

}  // namespace
