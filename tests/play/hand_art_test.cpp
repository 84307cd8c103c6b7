// Every symbol, frame and child name the pistol and assault-rifle screens
// reach exists in the art.
#include <gtest/gtest.h>

#include "play/pistol_weapon.hpp"
#include "play/rifle_weapon.hpp"
#include "runtime/testing/harness.hpp"

namespace {

// Each test gets its own harness and builds clips straight from the art, without opening a play
// screen.
struct HandArt : ::testing::Test {
    rt::testing::Harness h;
};

TEST_F(HandArt, HudLayoutTwoHasEveryChildTheScreensReach) {
    auto hud = rt::Clip::make("hudClip");
    hud->showFrame(2);
    for (const char* path : {"buttons", "buttons.fire", "buttons.reloader", "buttons.zoomer", "buttons.zoomMark",
                             "buttons.bullets", "touchPad", "loadScreen", "deathClip", "count", "menuClip",
                             "menuClip.img", "pauser", "ender", "ender.anim", "ender.gunPick", "magDisplay",
                             "magDisplay.bullets"})
        EXPECT_TRUE(hud->find<rt::Clip>(path)) << path;
    EXPECT_TRUE(hud->find<rt::TextField>("loadScreen.objective.txt"));
    EXPECT_TRUE(hud->find<rt::TextField>("magDisplay.txt_mag"));
    // These are lower limits, so longer art still passes. The screens wait for set frames:
    // leaving, for one, happens at frame 100 of `count` and would never come in a shorter clip.
    EXPECT_GE(hud->at<rt::Clip>("loadScreen")->totalFrames(), 175);
    EXPECT_GE(hud->at<rt::Clip>("deathClip")->totalFrames(), 220);
    EXPECT_GE(hud->at<rt::Clip>("count")->totalFrames(), 100);
}

// magDisplay: frame 1 the pistol's 17 rounds, frame 2 the rifle's 30; its
// `bullets` shows rounds + 1.
TEST_F(HandArt, MagazineDisplayHoldsBothMagazines) {
    auto hud = rt::Clip::make("hudClip");
    hud->showFrame(2);
    auto md = hud->at<rt::Clip>("magDisplay");
    const int rounds[] = {17, 30};
    for (int f = 1; f <= 2; ++f) {
        md->showFrame(f);
        // Looked up again after each showFrame(), because the two frames hold different clips, of
        // 18 and 31 frames.
        auto bullets = md->find<rt::Clip>("bullets");
        // An ASSERT, because the next line dereferences the clip.
        ASSERT_TRUE(bullets) << f;
        // The extra frame is the empty magazine: 17 rounds left show frame 18, none left frame 1.
        EXPECT_EQ(bullets->totalFrames(), rounds[f - 1] + 1);
        EXPECT_TRUE(md->find<rt::TextField>("txt_mag")) << f;
    }
}

TEST_F(HandArt, WeaponClipsAreBoundToTheirSymbolsWithTheirChildren) {
    // The cast gives null unless the symbol builds an object of that C++ class, which the weapon
    // code depends on.
    EXPECT_TRUE(rt::Clip::make("gunClip").as<gunClip>());
    EXPECT_TRUE(rt::Clip::make("gunAR").as<gunAR>());
    for (const char* sound : {"usp", "credShot", "ruger_fire", "pistolReload", "gunDrawSound", "draw1", "draw2",
                              "m4ShotSound", "m4ReloadSound"})
        EXPECT_GT(rt::Sound(sound).length(), 0) << sound;
    EXPECT_TRUE(rt::art::validate().empty());
}

}  // namespace
