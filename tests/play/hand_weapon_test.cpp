// What the pistol and assault-rifle screens share, for both: the magazine
// display, leaving (every child goes, the scene too), retry, statistics
// folding into the weapon's totals, the end screen's medal lists and picker,
// and a tear-down that leaves no timer or delay behind.
#include "hand_fixture.hpp"
#include "play/end_screen.hpp"
#include "play/kill_photo.hpp"

namespace handtest {
namespace {

struct ScreenRow {
    const char* what;
    Screen screen;
    int gametype;
    int magCap;
    int& weaponShots;
    int& weaponHits;
    const char* accList;
    const char* winAction;
    int pickerFrame;   // the end screen's closed picker once armed
    int blockerFrame;  // the bonus-replay cover's picture
    double photoMaxMs; // the first kill photo comes 50 ms to this after the headshot
};
const ScreenRow kScreens[] = {
    {"pistol", Screen::Pistol, 2, 17, globalVar::pistolShots, globalVar::pistolHits, "bonusAcc_2", "idle", 100, 1, 250},
    {".22", Screen::Pistol, 4, 17, globalVar::pistolShots, globalVar::pistolHits, "bonusAcc_4", "idle", 110, 3, 250},
    {"rifle", Screen::Rifle, 3, 30, globalVar::arShots, globalVar::arHits, "bonusAcc_3", "aiming", 105, 2, 100},
};

struct BothScreens : HandScreens {};

TEST_F(BothScreens, MagazineDisplayShowsTheRoundsLeft) {
    for (const ScreenRow& c : kScreens) {
        SCOPED_TRACE(c.what);
        restart();
        ready(c.screen, c.gametype);
        auto bullets = hudClip("magDisplay.bullets");
        auto txt = screen->hud->at<rt::TextField>("magDisplay.txt_mag");
        EXPECT_EQ(bullets->currentFrame(), c.magCap + 1);
        EXPECT_EQ(bullets->totalFrames(), c.magCap + 1);
        EXPECT_EQ(txt->text(), "x " + std::to_string(c.magCap));
        raise();
        fireShots(3);
        h->frames(1);
        EXPECT_EQ(bullets->currentFrame(), c.magCap - 2);
        EXPECT_EQ(txt->text(), "x " + std::to_string(c.magCap - 3));
    }
}

// The leave countdown from the side menu's home button: at its frame 100
// the screen leaves for the hub, its scene removed with every other child.
TEST_F(BothScreens, LeavingRemovesEveryChildTheSceneToo) {
    for (const ScreenRow& c : kScreens) {
        SCOPED_TRACE(c.what);
        restart();
        HandWeaponScreen& s = ready(c.screen, c.gametype);
        h->tap("touchOut");
        h->frames(20);
        h->tap("touchHome");
        EXPECT_FALSE(s.gamePlay);
        framesUntil([&] { return main()->level_select_screen != nullptr; }, 150);
        ASSERT_TRUE(main()->level_select_screen);
        EXPECT_EQ(scene->removers, 1);
        EXPECT_FALSE(scene->onStage());
        EXPECT_EQ(s.numChildren(), 0);
        EXPECT_TRUE(s.removed());
        EXPECT_FALSE(main()->play_screen2);
        EXPECT_FALSE(main()->play_screen3);
        EXPECT_EQ(audio().plays("ui_click"), 1);
    }
}

TEST_F(BothScreens, LeavingFoldsTheAttemptIntoTheWeaponsTotals) {
    for (const ScreenRow& c : kScreens) {
        SCOPED_TRACE(c.what);
        restart();
        c.weaponShots = 7;
        c.weaponHits = 2;
        ready(c.screen, c.gametype);
        raise();
        fireShots(2);
        scene->hitting = true;
        fireShots(3);
        EXPECT_EQ(globalVar::mshots, 5);
        EXPECT_EQ(globalVar::mhits, 3);
        h->tap("touchOut");
        h->frames(20);
        h->tap("touchHome");
        framesUntil([&] { return main()->level_select_screen != nullptr; }, 150);
        EXPECT_EQ(c.weaponShots, 12);
        EXPECT_EQ(c.weaponHits, 5);
        EXPECT_EQ(globalVar::mshots, 0);
        EXPECT_EQ(globalVar::mhits, 0);
        EXPECT_EQ(globalVar::mheadshots, 0);
        // The other weapons' totals are left alone.
        EXPECT_EQ(globalVar::sniperShots, 0);
        EXPECT_EQ(&c.weaponShots == &globalVar::arShots ? globalVar::pistolShots : globalVar::arShots, 0);
    }
}

// A win of a bonus replay at 1 of 1: the weapon's own accuracy medal, the
// replay's cover over continue, the picker's closed frame of the screen and
// no bonus-video offer even from the second win of the run.
TEST_F(BothScreens, WinUsesTheWeaponsMedalListsCoverAndPicker) {
    for (const ScreenRow& c : kScreens) {
        SCOPED_TRACE(c.what);
        restart();
        globalVar::showBonusNum = 5;
        ready(c.screen, c.gametype);
        globalVar::playBonus = true;
        raise();
        scene->hitting = true;
        fireShots(1);
        h->frames(2);
        scene->win = true;
        h->frames(1);
        auto ender = hudClip("ender");
        EXPECT_TRUE(ender->visible());
        EXPECT_EQ(ender->currentFrame(), 1);
        EXPECT_EQ(screen->action, c.winAction);
        EXPECT_FALSE(screen->gamePlay);
        EXPECT_EQ(globalVar::list(c.accList)[3], 1);
        for (const char* other : {"bonusAcc", "bonusAcc_2", "bonusAcc_3", "bonusAcc_4"})
            if (std::string(other) != c.accList) {
                EXPECT_EQ(globalVar::list(other)[3], 0) << other;
            }
        EXPECT_EQ(hudClip("ender.blockerBonus.img")->currentFrame(), c.blockerFrame);
        EXPECT_EQ(hudClip("ender.blockerBonus")->y(), 0);
        h->frames(60);
        EXPECT_EQ(hudClip("ender.gunPick")->currentFrame(), c.pickerFrame);
        EXPECT_FALSE(hudClip("ender.img_bonus")->visible());
        EXPECT_EQ(globalVar::wins, 1);
    }
}

// The pistol end screen's picker (game type 2) and the rifle's: a variant
// picked there is the one the retry plays.
TEST_F(BothScreens, VariantPickedOnTheEndScreenIsTheOneTheRetryPlays) {
    struct Row {
        Screen screen;
        int& choice;
        const char* gun;
        int picked;
    };
    const Row rows[] = {{Screen::Pistol, globalVar::pistol, "gun2", 2}, {Screen::Rifle, globalVar::m4, "gun3", 3}};
    for (const Row& r : rows) {
        restart();
        ready(r.screen);
        scene->fail = true;
        h->frames(60);
        touchControl("gunPick.pick");
        h->frames(1);
        touchControl("gunPick." + std::string(r.gun));
        EXPECT_EQ(r.choice, r.picked);
        h->frames(80);  // the picker's closing animation
        touchControl("hud.ender.retry");
        throughLoading();
        if (r.screen == Screen::Pistol) {
            EXPECT_EQ(main()->play_screen2->pistolClip()->currentFrame(), 3);
        } else {
            EXPECT_EQ(main()->play_screen3->rifleClip()->main()->currentFrame(), 3);
        }
    }
}

TEST_F(BothScreens, HeadshotTakesTheKillPhotoAfterTheScreensDelay) {
    for (const ScreenRow& c : kScreens) {
        SCOPED_TRACE(c.what);
        restart();
        HandWeaponScreen& s = ready(c.screen, c.gametype);
        s.headshot();
        h->ms(49);
        EXPECT_FALSE(s.killPhoto()->photoTaken);
        h->ms(c.photoMaxMs - 49);
        EXPECT_TRUE(s.killPhoto()->photoTaken);
        EXPECT_FALSE(s.badge->visible());
        EXPECT_EQ(s.hud->alpha(), 1);
    }
}

TEST_F(BothScreens, RetryRebuildsTheScreenOnAFreshScene) {
    for (const ScreenRow& c : kScreens) {
        SCOPED_TRACE(c.what);
        restart();
        HandWeaponScreen& s = ready(c.screen, c.gametype);
        rt::Ptr<HandWeaponScreen> old = screen;
        scene->fail = true;
        h->frames(60);
        ASSERT_TRUE(hudClip("ender")->visible());
        EXPECT_EQ(hudClip("ender")->currentFrame(), 2);
        touchControl("hud.ender.retry");
        EXPECT_EQ(scene->endCodes, 1);
        EXPECT_FALSE(scene->onStage());
        EXPECT_EQ(s.numChildren(), 0);
        rt::Ptr<HandWeaponScreen> now =
            c.screen == Screen::Pistol ? rt::Ptr<HandWeaponScreen>(main()->play_screen2) : main()->play_screen3;
        ASSERT_TRUE(now);
        EXPECT_FALSE(now.is(old));
        EXPECT_TRUE(now->bg.is(globalVar::missionArray[0]));
        EXPECT_TRUE(now->onStage());
    }
}

// Every way off the end screen takes every child off the screen, the scene
// too, and folds the attempt: continue (the scene's next mission), the menu
// button and the back key (the hub).
TEST_F(BothScreens, EndScreenWaysOutEmptyTheScreen) {
    enum class Way { Continue, Menu, Back };
    for (const ScreenRow& c : kScreens) {
        for (Way way : {Way::Continue, Way::Menu, Way::Back}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(static_cast<int>(way)));
            restart();
            HandWeaponScreen& s = ready(c.screen, c.gametype);
            raise();
            fireShots(2);
            h->frames(2);
            (way == Way::Continue ? scene->win : scene->fail) = true;
            h->frames(60);
            ASSERT_TRUE(hudClip("ender")->visible());
            if (way == Way::Continue) touchControl("hud.ender.cont");
            if (way == Way::Menu) touchControl("hud.ender.mainMenu");
            if (way == Way::Back) {
                EXPECT_TRUE(h->back());
            }
            EXPECT_TRUE(s.removed());
            EXPECT_EQ(s.numChildren(), 0);
            EXPECT_FALSE(scene->onStage());
            EXPECT_EQ(scene->nexts, way == Way::Continue ? 1 : 0);
            EXPECT_EQ(way != Way::Continue, main()->level_select_screen != nullptr);
            EXPECT_EQ(c.weaponShots, 2);
            EXPECT_EQ(globalVar::mshots, 0);
        }
    }
}

// A pause step, a kill photo and the aim anchor pending when the screen is
// torn down come due on a dead screen: they must do nothing.
TEST_F(BothScreens, RemovalCancelsPendingTimersAndDelays) {
    for (const ScreenRow& c : kScreens) {
        SCOPED_TRACE(c.what);
        restart();
        HandWeaponScreen& s = ready(c.screen, c.gametype);
        raise();
        padMove(60, 0);
        s.headshot();
        EXPECT_TRUE(h->back());  // the pause step is pending
        s.goToMenu();
        ASSERT_TRUE(s.removed());
        const int gunX = s.gunX;
        h->ms(1000);
        h->frames(10);
        EXPECT_EQ(rt::frameRate(), 48);
        EXPECT_FALSE(s.killPhoto()->photoTaken);
        EXPECT_EQ(s.gunX, gunX);
        EXPECT_TRUE(main()->level_select_screen);
    }
}

// A screen the manager empties without its remover (another transition)
// stays inert: its update and its handlers do nothing more.
TEST_F(BothScreens, ScreenEmptiedByTheManagerIsInert) {
    for (const ScreenRow& c : kScreens) {
        SCOPED_TRACE(c.what);
        restart();
        HandWeaponScreen& s = ready(c.screen, c.gametype);
        raise();
        fire();
        const int mag = s.mag;
        const std::string action = s.action;
        main()->select_the_level();
        h->frames(30);
        EXPECT_EQ(s.numChildren(), 0);
        EXPECT_EQ(s.action, action);
        EXPECT_EQ(s.mag, mag);
        EXPECT_FALSE(h->logged("ERROR"));
    }
}

}  // namespace
}  // namespace handtest
