#include <gtest/gtest.h>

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
    EXPECT_EQ(ticks, 48);
    setFrameRate(24);
    ticks = 0;
    h.ms(1000);
    EXPECT_EQ(ticks, 24);
    setFrameRate(0);
    ticks = 0;
    h.ms(1000);
    EXPECT_EQ(ticks, 0);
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
    delay(250, [&] { delayed = true; });
    Tween::start(n, Prop::X, ease::Linear, 0, 100, 1.0, [&] { tweenDone = true; });
    h.ms(500);
    EXPECT_EQ(timerFired, 3);
    EXPECT_FALSE(t->running());
    EXPECT_TRUE(delayed);
    EXPECT_NEAR(n->x(), 50, 1e-9);
    h.ms(500);
    EXPECT_TRUE(tweenDone);
    EXPECT_DOUBLE_EQ(n->x(), 100);
}

TEST_F(Time, DueItemsComeInDueOrderTiesInStartOrder) {
    std::vector<int> order;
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
    t->setDelay(500);  // restarts the wait
    h.ms(400);
    EXPECT_EQ(fired, 0);
    h.ms(100);
    EXPECT_EQ(fired, 1);
    t.reset();  // destroying cancels
    h.ms(5000);
    EXPECT_EQ(fired, 1);

    auto owner = make<Node>();
    bool ran = false;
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
    Tween::start(n, Prop::X, ease::Linear, 0, -10, 1.0);  // replaces the first x tween
    h.ms(500);
    EXPECT_DOUBLE_EQ(n->scaleX(), 2);
    EXPECT_DOUBLE_EQ(n->scaleY(), 3);
    EXPECT_NEAR(n->x(), -5, 1e-9);
    h.ms(600);
    EXPECT_FALSE(firstDone);
    EXPECT_DOUBLE_EQ(n->x(), -10);
}

TEST_F(Time, EasesStartAndEndInPlace) {
    const std::vector<Ease> eases = {ease::StrongIn,  ease::StrongOut, ease::StrongInOut, ease::BackIn,
                                     ease::BackOut,   ease::BackInOut, ease::ExpoIn,      ease::ExpoOut,
                                     ease::ExpoInOut, ease::SineIn,    ease::SineOut,     ease::SineInOut};
    for (const Ease& e : eases) {
        EXPECT_DOUBLE_EQ(e(0), 0);
        EXPECT_DOUBLE_EQ(e(1), 1);
    }
    EXPECT_LT(ease::BackIn(0.2), 0);   // overshoots backwards first
    EXPECT_GT(ease::BackOut(0.8), 1);  // and past the end
    EXPECT_GT(ease::StrongOut(0.5), 0.9);
    EXPECT_LT(ease::StrongIn(0.5), 0.1);
    EXPECT_NEAR(ease::SineInOut(0.5), 0.5, 1e-12);
    EXPECT_GT(ease::back(EaseDir::Out, 3)(0.7), ease::BackOut(0.7));
}

TEST_F(Time, AlphaStepsAreNeverQuantised) {
    auto n = make<Node>();
    n->setAlpha(0.5);
    int steps = 0;
    while (n->alpha() > 0) {
        n->setAlpha(n->alpha() - 0.025);
        ++steps;
        ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(steps, 20);
}

TEST_F(Time, LateTicksAreCappedWithoutJumping) {
    auto c = h.stage()->addChild(Clip::make("t_labels"));
    const int ran = h.runtime().runUntil(h.now() + 1000, 4);
    EXPECT_EQ(ran, 4);
    EXPECT_EQ(c.cast<Clip>()->currentFrame(), 5);  // one frame per tick
}

}  // namespace
