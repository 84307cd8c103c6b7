// The hand-held weapon clips: their frames and children, the carried pose of
// the pistol's per-frame drawings, the firing and flash timelines ending at
// the frames the screens test, and the drift and its end.
#include <gtest/gtest.h>

#include <cmath>

#include "play/pistol_weapon.hpp"
#include "play/rifle_weapon.hpp"
#include "runtime/testing/harness.hpp"

namespace {

struct WeaponClips : ::testing::Test {
    rt::testing::Harness h;
};

TEST_F(WeaponClips, PistolClipStopsAtItsFirstFrameWithFiveWeaponFrames) {
    auto g = rt::Clip::make("gunClip").cast<gunClip>();
    EXPECT_EQ(g->totalFrames(), gunClip::kFrames);
    EXPECT_EQ(g->currentFrame(), 1);
    h.stage()->addChild(g);
    h.frames(3);
    EXPECT_EQ(g->currentFrame(), 1);
    for (int f = 1; f <= gunClip::kFrames; ++f) {
        g->showWeapon(f);
        SCOPED_TRACE(f);
        ASSERT_TRUE(g->main());
        ASSERT_TRUE(g->gunFlash());
        ASSERT_TRUE(g->headshot());
        EXPECT_EQ(g->main()->currentFrame(), 1);
    }
}

TEST_F(WeaponClips, ChangingThePistolFrameKeepsTheRaiseHeightAndScale) {
    auto g = rt::make<gunClip>();
    g->showWeapon(3);
    g->main()->setY(450);
    g->main()->setScale(1.1);
    auto before = g->main();
    g->showWeapon(4);
    EXPECT_FALSE(g->main().is(before));
    EXPECT_EQ(g->main()->y(), 450);
    EXPECT_EQ(g->main()->scaleX(), 1.1);
    EXPECT_EQ(g->main()->scaleY(), 1.1);
}

// The firing animation and the flash play from frame 2 and come back to
// frame 1 by themselves, where they stop.
TEST_F(WeaponClips, FiringAnimationsReturnToTheirFirstFrameAndStop) {
    auto pistol = rt::make<gunClip>();
    auto rifle = rt::make<gunAR>();
    h.stage()->addChild(pistol);
    h.stage()->addChild(rifle);
    for (auto clip : {pistol->main(), pistol->gunFlash(), pistol->headshot(), rifle->gunFlash(), rifle->headshot()}) {
        clip->playFrom(2);
        int n = 0;
        while (clip->currentFrame() != 1 && n < 200) {
            h.frames(1);
            ++n;
        }
        EXPECT_EQ(clip->currentFrame(), 1) << clip->name();
        EXPECT_LT(n, 200);
        h.frames(2);
        EXPECT_EQ(clip->currentFrame(), 1) << clip->name();
        EXPECT_FALSE(clip->isPlaying()) << clip->name();
    }
}

TEST_F(WeaponClips, AssaultRifleDrawingHoldsTheThreeVariants) {
    auto g = rt::make<gunAR>();
    ASSERT_TRUE(g->main());
    EXPECT_EQ(g->main()->totalFrames(), 3);
    h.stage()->addChild(g);
    h.frames(2);
    EXPECT_EQ(g->main()->currentFrame(), 1);
    auto flash = g->gunFlash();
    for (int v = 1; v <= 3; ++v) {
        g->main()->showFrame(v);
        EXPECT_TRUE(g->main()->find("art")) << v;
        EXPECT_TRUE(g->gunFlash().is(flash)) << "the flash spans every variant";
    }
}

// Every frame the clip's x and y lose (2v - target) / divisor: a pull
// towards half of the target, which is redrawn every 800 ms in -25..25.
TEST_F(WeaponClips, DriftPullsTowardsHalfItsTargetUntilRemoved) {
    auto g = rt::make<gunAR>();
    EXPECT_FALSE(g->drifting());
    g->setPosition(100, -60);
    h.stage()->addChild(g);
    EXPECT_TRUE(g->drifting());
    EXPECT_EQ(g->divisor(), DriftingWeapon::kFirstDivisor);
    const double tx = g->targetX(), ty = g->targetY();
    EXPECT_GE(tx, -25);
    EXPECT_LT(tx, 25);
    h.frames(1);
    EXPECT_DOUBLE_EQ(g->x(), 100 - (200 - tx) / 50);
    EXPECT_DOUBLE_EQ(g->y(), -60 - (-120 - ty) / 50);

    h.ms(800);
    EXPECT_GE(g->divisor(), 120);
    EXPECT_LT(g->divisor(), 170);
    const double x = g->x(), y = g->y();
    h.frames(1);
    EXPECT_DOUBLE_EQ(g->x(), x - (2 * x - g->targetX()) / g->divisor());
    EXPECT_DOUBLE_EQ(g->y(), y - (2 * y - g->targetY()) / g->divisor());

    g->remover();
    EXPECT_FALSE(g->drifting());
    g->setPosition(40, 40);
    h.ms(2000);
    EXPECT_EQ(g->x(), 40);
    EXPECT_EQ(g->y(), 40);
}

TEST_F(WeaponClips, DriftThatWasRemovedBeforeArrivalNeverStarts) {
    auto g = rt::make<gunClip>();
    g->remover();
    g->setPosition(30, 30);
    h.stage()->addChild(g);
    h.ms(1000);
    EXPECT_FALSE(g->drifting());
    EXPECT_EQ(g->x(), 30);
}

}  // namespace
