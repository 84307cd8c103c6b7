// The scope on its own: the rifle values it copies, the breathing sway and
// the rangefinder.
#include <gtest/gtest.h>

#include <memory>

#include "play/rifle_table.hpp"
#include "play/scope.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/testing/harness.hpp"
#include "state/global_state.hpp"

namespace {

// The rifle and item choices are globals that outlive a test, so they are reset on both sides of
// it.
class ScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        globalVar::resetForTests();
        // The harness member is built before SetUp runs, so the recorder goes in with the runtime
        // already there. audio() casts to this type and would throw std::bad_cast on another
        // backend.
        rt::setAudioBackend(std::make_unique<rt::RecordingAudio>());
    }
    void TearDown() override { globalVar::resetForTests(); }

    // The globals come first because a scope copies its rifle's values while it is being made;
    // changing gunSelect afterwards would not reach it.
    rt::Ptr<scope> place(int rifle, bool item1 = false) {
        globalVar::gunSelect = rifle;
        globalVar::item1o = item1;
        auto s = rt::make<scope>();
        s->showFrame(rifle);
        h.stage()->addChild(s);
        return s;
    }
    rt::RecordingAudio& audio() { return dynamic_cast<rt::RecordingAudio&>(rt::audio()); }
    void ticks(int n) { h.ms(scope::kSwayMs * n); }

    rt::testing::Harness h;
};

TEST_F(ScopeTest, CopiesTheRiflesValuesFromTheTable) {
    for (int r = 1; r <= play::kRifleCount; ++r) {
        globalVar::gunSelect = r;
        auto t = rt::make<scope>();
        const play::RifleStats& want = play::rifle(r);
        EXPECT_EQ(t->distNumber, want.distNumber) << r;
        EXPECT_EQ(t->magCap, want.magCap) << r;
        EXPECT_EQ(t->recoil, want.recoil) << r;
        EXPECT_EQ(t->accuracy, want.accuracy) << r;
        EXPECT_EQ(t->frameShot, want.frameShot) << r;
        EXPECT_EQ(t->frameBolt, want.frameBolt) << r;
        EXPECT_EQ(t->frameReload, want.frameReload) << r;
    }
    // Spot checks against the rifle table itself.
    EXPECT_EQ(play::rifle(16).distNumber, 2);
    // The loop above compares the scope with the same table it copies from, so a wrong entry would
    // pass there. These literal values pin a few entries down.
    EXPECT_EQ(play::rifle(17).frameReload, 313);
    EXPECT_EQ(play::rifle(7).accuracy, 2);
    EXPECT_EQ(play::shotSound(9, false), "gun9");
    EXPECT_EQ(play::shotSound(9, true), "supp308a");
}

TEST_F(ScopeTest, TheSwayNeverExceedsItsAmplitude) {
    struct Case {
        int rifle;
        bool item1;
        int amplitude;
    };
    // Item 1 takes rifle 1 from 16 down to 10, the amplitude that rifles 15 and 16 have without
    // it.
    const Case cases[] = {{1, false, 16}, {1, true, 10}, {15, false, 10}, {16, false, 10}, {21, false, 16}};
    for (const Case& c : cases) {
        auto s = place(c.rifle, c.item1);
        EXPECT_EQ(s->shakeMax, c.amplitude) << c.rifle;
        int lo = 0, hi = 0;
        // 200 ticks are ten times the length of a held breath, so the extremes are gathered both
        // inside and outside the holds.
        for (int i = 0; i < 200; ++i) {
            ticks(1);
            lo = std::min(lo, s->shakeX);
            hi = std::max(hi, s->shakeX);
            EXPECT_LE(s->shakeMax, c.amplitude) << c.rifle;
        }
        EXPECT_GE(lo, -c.amplitude) << c.rifle;
        // The range is half open: an amplitude of 16 gives offsets from -16 to 15.
        EXPECT_LE(hi, c.amplitude - 1) << c.rifle;
        // Ended and removed here so that this scope does not go on swaying during the next case.
        s->endCode();
        s->removeFromParent();
    }
}

TEST_F(ScopeTest, ABreathIsHeldTwentyTicksAndTheSwayDiesDownInIt) {
    auto s = place(1);
    ticks(2);
    EXPECT_FALSE(s->breatheUp);
    ticks(1);  // the third tick breathes out
    EXPECT_TRUE(s->breatheUp);
    EXPECT_EQ(s->breatheMax, 20);
    EXPECT_EQ(audio().plays("breatheOutSound"), 1);
    // A held breath puts the vertical target near the middle, -3 to 2; the breath in further down
    // moves it to between -20 and -6.
    EXPECT_GE(s->shakeY, -3);
    EXPECT_LE(s->shakeY, 2);
    ticks(8);  // 16 down by 2 per held tick
    EXPECT_EQ(s->shakeMax, 0);
    // The reticle holds still until the breath in.
    auto main = s->main();
    const double x = main->x(), y = main->y();
    h.frames(30);
    EXPECT_EQ(main->x(), x);
    EXPECT_EQ(main->y(), y);
    // Stops one tick short of the change. With breatheMark at 12, for example, 20 - 12 - 1 = 7
    // ticks bring it to 19.
    ticks(20 - s->breatheMark - 1);  // (the frames took time too)
    EXPECT_TRUE(s->breatheUp);
    ticks(1);  // the twentieth held tick breathes in
    EXPECT_FALSE(s->breatheUp);
    EXPECT_EQ(s->breatheMax, 6);
    EXPECT_EQ(s->shakeMax, 16);
    EXPECT_EQ(audio().plays("breatheInSound"), 1);
    EXPECT_GE(s->shakeY, -20);
    EXPECT_LE(s->shakeY, -6);
}

// Turning breathing off freezes the count, so the first tick after it is turned on again is number
// 1.
TEST_F(ScopeTest, WithoutBreathingTheTicksCountNothing) {
    auto s = place(1);
    s->breathing = false;
    ticks(10);
    EXPECT_EQ(s->breatheMark, 0);
    EXPECT_FALSE(s->breatheUp);
    s->breathing = true;
    ticks(1);
    EXPECT_EQ(s->breatheMark, 1);
}

TEST_F(ScopeTest, TheReticleEasesTowardsTheSwayTarget) {
    auto s = place(1);
    // With breathing off, no tick replaces the two targets set by hand below.
    s->breathing = false;
    s->shakeX = 10;
    s->shakeY = -20;
    auto main = s->main();
    h.frames(1);
    // One frame covers a twenty-fifth of the way from 0: 10 / 25 = 0.4 across and -20 / 25 = -0.8
    // down the other axis.
    EXPECT_DOUBLE_EQ(main->x(), 10.0 / 25);
    EXPECT_DOUBLE_EQ(main->y(), -20.0 / 25);
}

TEST_F(ScopeTest, TheRangefinderCountsInFivesUpToTheRange) {
    // Each frame adds 5 until the range is reached or passed. 100 takes 20 frames; 123 stands at
    // 120 after 24 and ends on 125 after 25; 0 never starts.
    const std::pair<int, int> cases[] = {{100, 20}, {123, 25}, {0, 0}};
    for (auto [range, frames] : cases) {
        auto s = place(1);
        s->dist = range;
        auto text = s->at<rt::TextField>("distMeasure.dist");
        EXPECT_EQ(text->text(), "0");
        if (frames > 0) {
            h.frames(frames - 1);
            EXPECT_LT(s->distNum, range) << range;
            h.frames(1);
        }
        // Ten spare frames show that the count stays at its end. The expected value is the range
        // rounded up to a five: (123 + 4) / 5 * 5 = 125.
        h.frames(10);
        EXPECT_EQ(s->distNum, (range + 4) / 5 * 5) << range;
        EXPECT_EQ(text->text(), std::to_string((range + 4) / 5 * 5)) << range;
        s->endCode();
        s->removeFromParent();
    }
}

TEST_F(ScopeTest, EndCodeStopsTheSwayAndTheStepForGood) {
    auto s = place(1);
    // A range of 100 would have the readout at 50 after ten frames, so a 0 below means that the
    // step really stopped.
    s->dist = 100;
    s->endCode();
    ticks(10);
    h.frames(10);
    EXPECT_EQ(s->breatheMark, 0);
    EXPECT_EQ(s->distNum, 0);
    s->endCode();  // a second call does nothing more
}

}  // namespace
