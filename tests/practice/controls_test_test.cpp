// The controls test: the settings overlay with the live settings and its
// controls acting on the running sniper screen; the cans, their jump and
// the next row; the attempt's counts kept out of the lifetime statistics.
#include "support/game_fixture.hpp"

#include <cmath>

#include "play/sniper_screen.hpp"
#include "practice/controls_test.hpp"
#include "runtime/sound/sound.hpp"

namespace {

class Fence : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startToHub();
    }
    // The sniper screen on a fresh controls test, through its loading screen.
    rt::Ptr<bg_fence> openAndPlay() {
        auto scene = rt::make<bg_fence>(main());
        globalVar::missionArray = {scene};
        main()->play_the_game();
        h->frames(the_game_itself::kLoadingEnd);
        return scene;
    }
    rt::Ptr<the_game_itself> screen() const { return main()->play_screen; }
    rt::Ptr<rt::Clip> hud(const std::string& path) const { return screen()->hud->find<rt::Clip>(path); }
    std::string text(const std::string& path) const { return screen()->hud->find<rt::TextField>(path)->text(); }
    void tapSetup(const std::string& control) { h->tap("hud.setup." + control); }
    // One shot landing at the scene point (x, y).
    void shootAt(bg_fence& f, int x, int y) {
        f.tracerX = x;
        f.tracerY = y;
        f.bulletPlace();
        h->frames(f.distNumber + 1);
    }
    // The horizontal step of the scene on the first frame of a drag to the
    // right (the view moves against the finger).
    double aimStepRight() {
        auto scene = screen()->bg;
        h->touchBegin(1, 300, 420);
        h->touchMove(1, 340, 420);
        const double before = scene->x();
        h->frames(1);
        const double step = scene->x() - before;
        h->touchEnd(1, 340, 420);
        h->frames(10);
        return step;
    }
};

TEST_F(Fence, TheOverlayShowsTheLiveSettingsAndTheCansStandOnTheFence) {
    globalVar::invertX = true;
    globalVar::senSniper = 20;
    globalVar::buttonRight = false;
    auto f = openAndPlay();
    EXPECT_EQ(f->objective, "\xE2\x80\xA2  SHOOT SOME CANS");
    EXPECT_EQ(f->enemyCount, 200);
    EXPECT_DOUBLE_EQ(f->distActual, 1);
    EXPECT_DOUBLE_EQ(f->wind, 0);
    EXPECT_EQ(hud("setup")->currentFrame(), 2);
    EXPECT_EQ(text("setup.txt_invx"), "INVERT X");
    EXPECT_EQ(text("setup.txt_invy"), "INVERT Y");
    EXPECT_EQ(text("setup.txt_sen"), "SENSITIVITY");
    EXPECT_EQ(text("setup.txt_layout"), "BUTTON LAYOUT");
    EXPECT_EQ(hud("setup.invx")->currentFrame(), 2);
    EXPECT_EQ(hud("setup.invy")->currentFrame(), 3);
    EXPECT_EQ(text("setup.txt_num"), "2");
    EXPECT_EQ(hud("setup.img_mark")->currentFrame(), 20);
    EXPECT_EQ(hud("setup.img_layout")->currentFrame(), 1);
    // Twelve cans above the scene's two lowest layers, each later one below the earlier.
    ASSERT_EQ(f->targetArray.size(), 12u);
    EXPECT_EQ(f->targetArray.front().clip->x(), 393);
    EXPECT_EQ(f->targetArray.front().clip->y(), -21);
    EXPECT_EQ(f->getChildIndex(f->targetArray.back().clip), 2);
    EXPECT_EQ(f->getChildIndex(f->targetArray.front().clip), 13);
    // The warm-up shot landed beside every can and outside the fence: nothing.
    EXPECT_EQ(globalVar::mshots, 0);
    EXPECT_EQ(f->cansHit, 0);
    EXPECT_TRUE(f->tracerArray.empty());
    EXPECT_EQ(plays("impactSound1"), 0);
}

TEST_F(Fence, EveryOverlayControlActsOnTheRunningScreenAndTheGlobalState) {
    auto f = openAndPlay();
    auto s = screen();
    // Sensitivity: from 10 up to 22, then nothing; down to 4, then nothing.
    for (int i = 0; i < 6; ++i) tapSetup("btn_plus");
    EXPECT_DOUBLE_EQ(globalVar::senSniper, 22);
    EXPECT_DOUBLE_EQ(s->sen, 2.2);
    EXPECT_EQ(text("setup.txt_num"), "2.2");
    EXPECT_EQ(hud("setup.img_mark")->currentFrame(), 22);
    int taps = plays("ui_tap");
    tapSetup("btn_plus");
    EXPECT_DOUBLE_EQ(globalVar::senSniper, 22);
    EXPECT_EQ(plays("ui_tap"), taps);
    for (int i = 0; i < 9; ++i) tapSetup("btn_minus");
    EXPECT_DOUBLE_EQ(globalVar::senSniper, 4);
    EXPECT_DOUBLE_EQ(s->sen, 0.4);
    EXPECT_EQ(text("setup.txt_num"), "0.4");
    taps = plays("ui_tap");
    tapSetup("btn_minus");
    EXPECT_DOUBLE_EQ(globalVar::senSniper, 4);
    EXPECT_EQ(plays("ui_tap"), taps);
    // Inversions.
    tapSetup("btn_invx");
    EXPECT_TRUE(globalVar::invertX);
    EXPECT_EQ(s->invertXnum, -1);
    EXPECT_EQ(hud("setup.invx")->currentFrame(), 2);
    tapSetup("btn_invx");
    EXPECT_FALSE(globalVar::invertX);
    EXPECT_EQ(s->invertXnum, 1);
    EXPECT_EQ(hud("setup.invx")->currentFrame(), 1);
    tapSetup("btn_invy");
    EXPECT_TRUE(globalVar::invertY);
    EXPECT_EQ(s->invertYnum, -1);
    EXPECT_EQ(hud("setup.invy")->currentFrame(), 4);
    // Button side: the buttons stand as a screen built on that side places
    // them, the reload and zoom buttons on the group's inner edge, none of
    // them under the overlay.
    const char* const inner[] = {"buttons.reloader", "buttons.zoomer.zoomIn", "buttons.zoomer.zoomOut"};
    auto expectSide = [&](bool right) {
        EXPECT_DOUBLE_EQ(hud("buttons")->x(), right ? 440 : -440);
        const rt::Rect panel = hud("setup")->getBounds(nullptr);
        for (const char* p : inner) {
            EXPECT_DOUBLE_EQ(hud(p)->x(), right ? 66 : -46) << p;
            const rt::Rect b = hud(p)->getBounds(nullptr);
            EXPECT_TRUE(b.x + b.width <= panel.x || b.x >= panel.x + panel.width) << p << " lies under the overlay";
        }
    };
    tapSetup("layout");
    EXPECT_FALSE(globalVar::buttonRight);
    expectSide(false);
    EXPECT_EQ(hud("setup.img_layout")->currentFrame(), 1);
    tapSetup("layout");
    expectSide(true);
    tapSetup("layout");
    // The next play screen builds its HUD on the chosen side.
    openAndPlay();
    expectSide(false);
    EXPECT_EQ(screen()->invertYnum, -1);
    EXPECT_DOUBLE_EQ(screen()->sen, 0.4);
    (void)f;
}

// The aim follows the settings the overlay changes while the test runs.
TEST_F(Fence, TheAimRunsWithTheLiveInversionAndSensitivity) {
    openAndPlay();
    const double plain = aimStepRight();
    ASSERT_NE(plain, 0);
    tapSetup("btn_invx");
    // The view eases from where the last drag left it, so the steps are
    // compared by their direction and their size.
    const double inverted = aimStepRight();
    EXPECT_LT(inverted * plain, 0);
    EXPECT_NEAR(std::abs(inverted), std::abs(plain), 0.5);
    tapSetup("btn_invx");
    for (int i = 0; i < 5; ++i) tapSetup("btn_plus");  // 10 -> 20: twice as fast
    const double fast = aimStepRight();
    EXPECT_GT(fast * plain, 0);
    EXPECT_NEAR(std::abs(fast), 2 * std::abs(plain), 0.5);
}

TEST_F(Fence, AHitCanJumpsOffAndTheLastOneBringsANewRow) {
    auto f = openAndPlay();
    // Two cans that overlap go down together.
    f->targetArray[7].clip->setX(-132);
    shootAt(*f, -129, 10);
    EXPECT_EQ(f->cansHit, 2);
    EXPECT_EQ(globalVar::mhits, 2);
    EXPECT_EQ(globalVar::mshots, 1);
    EXPECT_EQ(plays("impact_can"), 2);
    EXPECT_EQ(f->targetArray[6].clip->currentLabel(), "death");
    EXPECT_TRUE(f->targetArray[7].dead);
    // It rises, falls and spins, then is gone below y 120.
    auto& can = f->targetArray[6];
    EXPECT_TRUE(can.setAccel);
    EXPECT_LT(can.clip->y(), 19);
    for (int i = 0; i < 200 && can.clip->visible(); ++i) h->frames(1);
    EXPECT_FALSE(can.clip->visible());
    EXPECT_GT(can.clip->y(), bg_fence::kFallenY);
    EXPECT_FALSE(can.setAccel);
    // A shot into the fence leaves an impact; one into the sky nothing.
    const int impacts = plays("impactSound1");
    shootAt(*f, 0, 100);
    EXPECT_EQ(plays("impactSound1"), impacts + 1);
    shootAt(*f, 0, -300);
    EXPECT_EQ(plays("impactSound1"), impacts + 1);
    EXPECT_EQ(f->cansHit, 2);
    // The other ten; the row stands again when the last falling can is gone.
    const auto oldFirst = f->targetArray.front().clip;
    for (size_t i = 0; i < f->targetArray.size(); ++i) {
        if (f->targetArray[i].dead) continue;
        const auto c = f->targetArray[i].clip;
        shootAt(*f, static_cast<int>(c->x()), static_cast<int>(c->y()) - 15);
    }
    EXPECT_EQ(globalVar::mhits, 12);
    for (int i = 0; i < 200 && f->targetArray.front().clip == oldFirst; ++i) h->frames(1);
    EXPECT_EQ(plays("ui_good"), 1);
    EXPECT_EQ(f->cansHit, 0);
    ASSERT_EQ(f->targetArray.size(), 12u);
    EXPECT_NE(f->targetArray.front().clip, oldFirst);
    EXPECT_FALSE(oldFirst->parent());
    for (const auto& c : f->targetArray) EXPECT_FALSE(c.dead);
    EXPECT_EQ(f->numChildren() - static_cast<int>(f->targetArray.size()) -
                  static_cast<int>(f->tracerArray.size()),
              3 + 1) << "the art's three layers and the fence's impact";
}

// The test counts the attempt (mshots, mhits) but never the lifetime
// statistics: leaving adds nothing to shots, hits, sniperShots, sniperHits.
TEST_F(Fence, LeavingAddsNothingToTheLifetimeStatistics) {
    globalVar::shots = 50;
    globalVar::hits = 40;
    globalVar::sniperShots = 30;
    globalVar::sniperHits = 20;
    auto f = openAndPlay();
    for (int i = 0; i < 3; ++i) {
        h->tap("hud.buttons.fire");
        for (int n = 0; n < 400 && screen()->action != "aiming"; ++n) h->frames(1);
    }
    EXPECT_EQ(globalVar::mshots, 3);
    const int hitsBefore = globalVar::mhits;
    const auto can = f->targetArray[0].clip;
    shootAt(*f, static_cast<int>(can->x()), static_cast<int>(can->y()) - 15);
    EXPECT_EQ(globalVar::mshots, 4);
    EXPECT_EQ(globalVar::mhits, hitsBefore + 1);
    h->tap("touchOut");
    h->ms(1000);
    h->tap("touchHome");
    h->ms(4000);
    ASSERT_TRUE(main()->level_select_screen) << "the side menu's home leads to the hub";
    EXPECT_EQ(globalVar::shots, 50);
    EXPECT_EQ(globalVar::hits, 40);
    EXPECT_EQ(globalVar::sniperShots, 30);
    EXPECT_EQ(globalVar::sniperHits, 20);
    EXPECT_EQ(globalVar::mshots, 0);
    EXPECT_EQ(globalVar::mhits, 0);
    EXPECT_TRUE(f->targetArray.empty());
    EXPECT_FALSE(f->win || f->fail || f->death);
}

TEST_F(Fence, RetryBuildsAFreshTest) {
    auto f = openAndPlay();
    f->endCode();
    EXPECT_TRUE(f->targetArray.empty());
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_NE(globalVar::missionArray[0], f);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_fence");
}

}  // namespace
