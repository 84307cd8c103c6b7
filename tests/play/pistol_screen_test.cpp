// The pistol screen: its weapons by game type and choice, raising and
// firing, the 17th shot's reload, the manual reload, the aim law with
// sensitivity and inversion, aiming down the sights, the loading-screen
// flourish and the .22 rifle of game type 4.
#include <cmath>

#include "hand_fixture.hpp"
#include "play/end_screen.hpp"
#include "runtime/sound/synth.hpp"

namespace handtest {
namespace {

struct PistolScreen : HandScreens {
    the_game_itself2& p() { return pistol(); }
    rt::Ptr<gunClip> g() { return pistol().pistolClip(); }
};

struct WeaponRow {
    int gametype, choice;
    int frame;
    double accuracy;
    const char* sound;
};
const WeaponRow kWeapons[] = {
    {2, 1, 1, 14, "usp"},
    {2, 2, 3, 2, "credShot"},
    {2, 3, 5, 2, "ruger_fire"},  // the fence flashback's .22 on a pistol mission
    {4, 1, 5, 2, "ruger_fire"},  // game type 4 gives the .22 whatever `pistol` holds
    {4, 2, 5, 2, "ruger_fire"},
};

TEST_F(PistolScreen, TheWeaponComesFromTheGameTypeAndTheChoice) {
    for (const WeaponRow& w : kWeapons) {
        SCOPED_TRACE(std::to_string(w.gametype) + "/" + std::to_string(w.choice));
        restart();
        globalVar::pistol = w.choice;
        ready(Screen::Pistol, w.gametype);
        EXPECT_EQ(g()->currentFrame(), w.frame);
        EXPECT_EQ(p().accuracy, w.accuracy);
        EXPECT_EQ(p().mag, 17);
        EXPECT_EQ(p().zoomNum, 1);
        EXPECT_EQ(hudClip("buttons.zoomer")->visible(), w.gametype != 4);
        EXPECT_FALSE(hudClip("buttons.zoomMark")->visible());
        EXPECT_FALSE(screen->hud->at("buttons.bullets")->visible());
        ASSERT_LE(raise(), 200);
        fire();
        EXPECT_EQ(audio().plays(w.sound), 1);
        // A shot of its own, not the placeholder blip of a name the sounds lack.
        EXPECT_NE(rt::synth::familyOf(w.sound), rt::synth::Family::Generic) << w.sound;
        EXPECT_EQ(scene->points.size(), 1u);
    }
}

TEST_F(PistolScreen, BuildingPlacesTheSceneAtScaleOneBelowTheWeaponAndTheHud) {
    scene = rt::make<Scene>(main());
    scene->setScale(2);
    globalVar::missionArray = {scene};
    globalVar::gametype = 2;
    globalVar::buttonRight = false;
    main()->play_the_game2();
    the_game_itself2& s = pistol();
    EXPECT_EQ(s.getChildIndex(scene), 0);
    EXPECT_EQ(scene->scaleX(), 1);
    EXPECT_LT(s.getChildIndex(s.gun), s.getChildIndex(s.hud));
    EXPECT_EQ(s.hud->currentFrame(), 2);
    EXPECT_EQ(s.height(), the_game_itself2::kStartHeight);
    EXPECT_EQ(s.action, "idle");
    EXPECT_EQ(s.sen, globalVar::senPistol / 10);
    EXPECT_EQ(s.hud->at("buttons")->x(), -440);
    EXPECT_EQ(s.hud->at<rt::TextField>("loadScreen.objective.txt")->text(), "HOLD THE LINE");
    EXPECT_EQ(globalVar::currentMission, "[object bg_handtest]");
    EXPECT_EQ(rt::frameRate(), 48);
    EXPECT_TRUE(globalVar::missionAdd);
    // The scale tweens of the weapon drawing run from 1.1 to 1.
    h->ms(200);
    EXPECT_EQ(s.weaponMain()->scaleX(), 1);
}

TEST_F(PistolScreen, LoadingScreenFlourishesTheWeaponWithoutAShotAndHidesAt175) {
    open(Screen::Pistol);
    auto ls = hudClip("loadScreen");
    framesUntil([&] { return ls->currentFrame() == 3; }, 10);
    EXPECT_TRUE(g()->gunFlash()->isPlaying());
    EXPECT_GE(g()->main()->currentFrame(), 2);
    EXPECT_EQ(p().action, "idle");
    EXPECT_TRUE(scene->points.empty());
    EXPECT_EQ(globalVar::mshots, 0);
    framesUntil([&] { return !ls->visible(); }, 200);
    EXPECT_EQ(ls->currentFrame(), 175);
}

// Fire needs the weapon aiming: a finger on the pad, raised to 10 or less.
TEST_F(PistolScreen, FireDoesNothingWithoutAFingerWhileRisingOrReloading) {
    ready(Screen::Pistol);
    fire();
    EXPECT_TRUE(scene->points.empty());
    padDown();
    h->frames(1);
    EXPECT_GT(p().height(), 10);
    EXPECT_EQ(p().action, "idle");
    fire();
    EXPECT_TRUE(scene->points.empty());
    const int n = framesUntil([&] { return p().action == "aiming"; });
    EXPECT_LE(p().height(), 10);
    EXPECT_LT(n, 40);
    EXPECT_EQ(audio().plays("gunDrawSound"), 1);
    fire();
    EXPECT_EQ(scene->points.size(), 1u);
    framesUntil([&] { return p().action == "aiming"; });
    touchControl("hud.buttons.reloader");
    EXPECT_EQ(p().action, "reload");
    fire();
    EXPECT_EQ(scene->points.size(), 1u);
}

// The 17th shot empties the magazine: "shot" for 15 frames with the finger
// held, then the reload: its sound at counter 30, full at 45, back to
// "shot" at 90 and "aiming" 8 frames later.
TEST_F(PistolScreen, SeventeenthShotReloadsOnItsCounts) {
    ready(Screen::Pistol);
    ASSERT_LE(raise(), 200);
    fireShots(16);
    EXPECT_EQ(p().mag, 1);
    framesUntil([&] { return p().action == "aiming"; });
    fire();
    EXPECT_EQ(p().mag, 0);
    EXPECT_EQ(scene->points.size(), 17u);
    const int draws = audio().plays("gunDrawSound");
    int reloadAt = 0, soundAt = 0, fullAt = 0, shotAt = 0, aimingAt = 0, drawAt = 0;
    for (int f = 1; f <= 120 && !aimingAt; ++f) {
        h->frames(1);
        if (!reloadAt && p().action == "reload") reloadAt = f;
        if (!soundAt && audio().plays("pistolReload") == 1) soundAt = f;
        if (!fullAt && p().mag == 17) fullAt = f;
        if (reloadAt && !shotAt && p().action == "shot") shotAt = f;
        if (!drawAt && audio().plays("gunDrawSound") > draws) drawAt = f;
        if (shotAt && p().action == "aiming") aimingAt = f;
        if (f < 15) {
            EXPECT_EQ(p().action, "shot") << f;
        }
    }
    EXPECT_EQ(reloadAt, 15);   // counter 15, then 16 in the same frame
    EXPECT_EQ(soundAt, 29);    // counter 30
    EXPECT_EQ(fullAt, 44);     // counter 45
    EXPECT_EQ(shotAt, 89);     // counter 90
    EXPECT_EQ(aimingAt, 97);   // 8 frames of the shot cycle
    // The finger held through the reload raises the weapon again, with a fresh sound.
    EXPECT_EQ(drawAt, 89);
    EXPECT_EQ(audio().plays("pistolReload"), 1);
    fire();
    EXPECT_EQ(scene->points.size(), 18u);
}

TEST_F(PistolScreen, LiftingTheFingerWithAnEmptyMagazineReloadsAtOnce) {
    ready(Screen::Pistol);
    raise();
    fireShots(17);
    h->frames(3);
    EXPECT_EQ(p().action, "shot");
    padUp();
    h->frames(1);
    EXPECT_EQ(p().action, "reload");
    // A finger put down during the reload does not raise the weapon...
    padDown();
    EXPECT_FALSE(p().touchActive);
    framesUntil([&] { return p().action == "shot"; }, 120);
    EXPECT_FALSE(p().touchActive);
    // ...it must be lifted and put down again.
    padUp();
    EXPECT_LE(raise(), 100);
    EXPECT_TRUE(p().touchActive);
}

TEST_F(PistolScreen, ManualReloadNeedsRoundsMissingAndThrowsTheRestAway) {
    ready(Screen::Pistol);
    raise();
    touchControl("hud.buttons.reloader");
    EXPECT_EQ(p().action, "aiming");
    EXPECT_EQ(p().mag, 17);
    fireShots(3);
    framesUntil([&] { return p().action == "aiming"; });
    EXPECT_EQ(p().shotTiming, 0);
    touchControl("hud.buttons.reloader");
    EXPECT_EQ(p().action, "reload");
    EXPECT_EQ(p().mag, 0);
    EXPECT_EQ(framesUntil([&] { return p().mag == 17; }, 100), 45);
    EXPECT_EQ(audio().plays("pistolReload"), 1);
}

// Held off its start point, the finger sets the weapon at the offset x sen /
// 0.7 (inversion mirrors it), the scene standing at -0.3 x the weapon.
struct AimRow {
    bool invX, invY;
    double senPistol;
    double dx, dy;
};
const AimRow kAims[] = {
    {false, false, 10, 60, -40},
    {true, false, 10, 60, -40},
    {false, true, 10, 60, -40},
    {true, true, 22, 60, -40},
    {false, false, 4, -90, 50},
};

TEST_F(PistolScreen, AimSettlesAtTheFingerOffsetBySensitivityMirroredByInversion) {
    for (const AimRow& a : kAims) {
        SCOPED_TRACE(std::to_string(a.invX) + std::to_string(a.invY) + " sen " + std::to_string(a.senPistol));
        restart();
        globalVar::invertXp = a.invX;
        globalVar::invertYp = a.invY;
        globalVar::senPistol = a.senPistol;
        ready(Screen::Pistol);
        g()->remover();  // the weapon's own drift off: the aim law alone
        raise();
        padMove(a.dx, a.dy);
        h->frames(200);
        const double sen = a.senPistol / 10;
        const double wx = (a.invX ? -1 : 1) * a.dx * sen / 0.7;
        const double wy = (a.invY ? -1 : 1) * a.dy * sen / 0.7;
        EXPECT_NEAR(g()->x(), wx, 1.5);
        EXPECT_NEAR(g()->y(), wy, 1.5);
        EXPECT_DOUBLE_EQ(scene->x(), -0.3 * g()->x());
        EXPECT_DOUBLE_EQ(scene->y(), -0.3 * g()->y());
        // Lifted, the weapon and the scene ease back by a fifth per frame.
        padUp();
        const double sceneX = scene->x();
        h->frames(1);
        EXPECT_NEAR(scene->x(), sceneX * 0.8, 1e-9);
        h->frames(80);
        EXPECT_NEAR(g()->x(), 0, 0.01);
        EXPECT_NEAR(scene->x(), 0, 0.01);
    }
}

TEST_F(PistolScreen, WeaponIsHeldWithinBoundsThatGrowWhileAimingDownTheSights) {
    globalVar::senPistol = 22;
    ready(Screen::Pistol);
    g()->remover();
    raise();
    padMove(-150, -100);  // the finger left and up: the weapon follows it
    h->frames(200);
    EXPECT_EQ(g()->x(), -450);
    EXPECT_EQ(g()->y(), -200);
    touchControl("hud.buttons.zoomer");
    EXPECT_EQ(scene->scaleX(), 1.2);
    h->frames(200);
    EXPECT_NEAR(g()->x(), -150 * 2.2 / 0.7, 3);  // inside the wider bounds
    EXPECT_EQ(g()->y(), -240);
    padMove(200, 130);
    h->frames(200);
    EXPECT_EQ(g()->x(), 540);
    EXPECT_EQ(g()->y(), 360);
}

struct SightsRow {
    int gametype, choice;
    int frame, aimedFrame;
    double accuracy, aimedAccuracy;
};
const SightsRow kSights[] = {
    {2, 1, 1, 2, 14, 7},
    {2, 2, 3, 4, 2, 1},
    {2, 3, 5, 5, 2, 2},  // the .22 has no aimed frame: the button is inert
};

TEST_F(PistolScreen, AimingDownTheSightsHalvesTheSpreadAndMagnifiesTheScene) {
    for (const SightsRow& r : kSights) {
        SCOPED_TRACE(r.choice);
        restart();
        globalVar::pistol = r.choice;
        ready(Screen::Pistol, r.gametype);
        // Not while the weapon is down.
        touchControl("hud.buttons.zoomer");
        EXPECT_EQ(g()->currentFrame(), r.frame);
        raise();
        touchControl("hud.buttons.zoomer");
        EXPECT_EQ(g()->currentFrame(), r.aimedFrame);
        EXPECT_EQ(p().accuracy, r.aimedAccuracy);
        const bool aims = r.aimedFrame != r.frame;
        EXPECT_EQ(scene->scaleX(), aims ? 1.2 : 1);
        EXPECT_EQ(audio().plays("draw1"), aims ? 1 : 0);
        EXPECT_EQ(p().aimed(), aims);
        // The aimed state stays while the weapon is lowered.
        padUp();
        h->frames(20);
        EXPECT_EQ(g()->currentFrame(), r.aimedFrame);
        raise();
        touchControl("hud.buttons.zoomer");
        EXPECT_EQ(g()->currentFrame(), r.frame);
        EXPECT_EQ(p().accuracy, r.accuracy);
        EXPECT_EQ(scene->scaleX(), 1);
        EXPECT_EQ(audio().plays("draw2"), aims ? 1 : 0);
    }
}

// Each shot lands within the spread around the weapon's aim point, turned
// into the scene's own coordinates, then kicks the weapon and jolts the view.
TEST_F(PistolScreen, ShotLandsAroundTheWeaponInSceneCoordinatesAndJoltsTheView) {
    ready(Screen::Pistol);
    g()->remover();
    raise();
    padMove(50, 30);
    h->frames(100);
    touchControl("hud.buttons.zoomer");  // the scene at 1.2: the conversion counts
    const double acc = p().accuracy;
    for (int i = 0; i < 8; ++i) {
        framesUntil([&] { return p().action == "aiming"; });
        const rt::Point centre = scene->globalToLocal({568 + g()->x(), 320 + g()->y()});
        const double gx = g()->x(), gy = g()->y();
        fire();
        ASSERT_EQ(scene->points.size(), static_cast<size_t>(i + 1));
        const rt::Point hit = scene->points.back();
        EXPECT_LE(std::abs(hit.x - centre.x), acc / 1.2 + 1);
        EXPECT_LE(std::abs(hit.y - centre.y), acc / 1.2 + 1);
        EXPECT_LE(std::abs(g()->x() - gx), 25);
        EXPECT_LE(std::abs(g()->y() - gy), 25);
        EXPECT_GE(main()->x(), 558);
        EXPECT_LT(main()->x(), 578);
        EXPECT_GE(main()->y(), 320);
        EXPECT_LT(main()->y(), 350);
    }
    EXPECT_EQ(audio().plays("usp"), 8);
}

}  // namespace
}  // namespace handtest
