// The assault-rifle screen: its three variants, the rate of fire, the
// reload of an emptied magazine with the finger held, the optic and the aim
// law with sensitivity and inversion, the kick, the loading-screen
// flourish, and the weapon staying ready after the player's death.
#include <cmath>

#include "hand_fixture.hpp"

namespace handtest {
namespace {

struct RifleScreen : HandScreens {
    the_game_itself3& r() { return rifle(); }
    rt::Ptr<gunAR> g() { return rifle().rifleClip(); }
};

struct VariantRow {
    int m4;
    double accuracy, zoom;
    int shotTimer;
    int nextShotFrames;          // "shot" back to "aiming"
    int reloadAt, fullAt, aimingAt;  // after the last round, the finger held
};
const VariantRow kVariants[] = {
    {1, 9, 1.25, 8, 4, 8, 55, 123},
    {2, 7, 1.5, 6, 3, 6, 41, 92},
    {3, 3, 1.75, 6, 3, 6, 41, 92},
};

TEST_F(RifleScreen, VariantsSetSpreadOpticAndRateOfFire) {
    for (const VariantRow& v : kVariants) {
        SCOPED_TRACE(v.m4);
        restart();
        globalVar::m4 = v.m4;
        ready(Screen::Rifle);
        EXPECT_EQ(g()->main()->currentFrame(), v.m4);
        EXPECT_EQ(r().accuracy, v.accuracy);
        EXPECT_EQ(r().zoomNum, v.zoom);
        EXPECT_EQ(r().shotTimer, v.shotTimer);
        EXPECT_EQ(r().mag, 30);
        EXPECT_EQ(r().sen, globalVar::senM4 / 10);
        EXPECT_EQ(hudClip("magDisplay")->currentFrame(), 2);
        for (const char* hidden : {"buttons.zoomer", "buttons.zoomMark", "buttons.bullets"})
            EXPECT_FALSE(screen->hud->at(hidden)->visible()) << hidden;
        ASSERT_LE(raise(), 200);
        // Raised, the optic shows the scene magnified at once.
        EXPECT_EQ(scene->scaleX(), v.zoom);
        fire();
        EXPECT_EQ(r().action, "shot");
        EXPECT_EQ(g()->main()->scaleX(), the_game_itself3::kKick);
        // Holding the button fires nothing more; the next touch can fire
        // once the shot cycle ends.
        EXPECT_EQ(framesUntil([&] { return r().action == "aiming"; }), v.nextShotFrames);
        EXPECT_EQ(scene->points.size(), 1u);
        EXPECT_EQ(audio().plays("m4ShotSound"), 1);
        // The kick shrinks by 0.05 a frame, back to 1 after 8 frames from the shot.
        h->frames(8 - v.nextShotFrames);
        EXPECT_EQ(g()->main()->scaleX(), 1);
    }
}

// From the last round with the finger held: the empty magazine waits one
// shot timer, so the reload begins with the counter at 1 x shotTimer and
// plays no reload sound.
TEST_F(RifleScreen, EmptiedMagazineWithTheFingerHeldReloadsOnTheVariantsCounts) {
    for (const VariantRow& v : kVariants) {
        SCOPED_TRACE(v.m4);
        restart();
        globalVar::m4 = v.m4;
        ready(Screen::Rifle);
        raise();
        fireShots(30);
        EXPECT_EQ(r().mag, 0);
        int reloadAt = 0, fullAt = 0, aimingAt = 0;
        for (int f = 1; f <= 200 && !aimingAt; ++f) {
            h->frames(1);
            if (!reloadAt && r().action == "reload") reloadAt = f;
            if (!fullAt && r().mag == 30) fullAt = f;
            if (reloadAt && r().action == "aiming") aimingAt = f;
        }
        EXPECT_EQ(reloadAt, v.reloadAt);
        EXPECT_EQ(fullAt, v.fullAt);
        EXPECT_EQ(aimingAt, v.aimingAt);
        EXPECT_EQ(audio().plays("m4ReloadSound"), 0);
        EXPECT_EQ(scene->points.size(), 30u);
        // While reloading the scene is back at scale 1.
    }
}

TEST_F(RifleScreen, ReloadAfterAnEarlyReleaseOrAManualReloadPlaysItsSound) {
    ready(Screen::Rifle);
    raise();
    fireShots(30);
    padUp();
    h->frames(1);
    EXPECT_EQ(r().action, "reload");
    EXPECT_EQ(scene->scaleX(), 1);
    framesUntil([&] { return r().mag == 30; }, 100);
    EXPECT_EQ(audio().plays("m4ReloadSound"), 1);
    framesUntil([&] { return r().action != "reload"; }, 150);
    raise();
    fireShots(2);
    framesUntil([&] { return r().action == "aiming"; });
    touchControl("hud.buttons.reloader");
    EXPECT_EQ(r().action, "reload");
    EXPECT_EQ(r().mag, 0);
    framesUntil([&] { return r().mag == 30; }, 100);
    EXPECT_EQ(audio().plays("m4ReloadSound"), 2);
}

// The weapon settles at the finger's offset x (1 + sen), mirrored by
// inversion by the same amount; the scene takes the optic's scale and
// stands at -(zoom - 0.75) x the weapon.
struct AimRow {
    int m4;
    bool invX, invY;
    double senM4;
    int dx, dy;
};
const AimRow kAims[] = {
    {1, false, false, 10, 50, -30},
    {1, true, false, 10, 50, -30},
    {2, false, true, 22, 50, -30},
    {3, true, true, 22, 50, -30},
    {3, false, false, 4, -100, 50},
};

TEST_F(RifleScreen, AimSettlesAtTheFingerOffsetBySensitivityMirroredByInversion) {
    for (const AimRow& a : kAims) {
        SCOPED_TRACE(std::to_string(a.m4) + std::to_string(a.invX) + std::to_string(a.invY));
        restart();
        globalVar::m4 = a.m4;
        globalVar::invertXp = a.invX;
        globalVar::invertYp = a.invY;
        globalVar::senM4 = a.senM4;
        ready(Screen::Rifle);
        g()->remover();
        raise();
        padMove(a.dx, a.dy);
        h->frames(300);
        const double sen = a.senM4 / 10;
        const double wx = (a.invX ? -1 : 1) * a.dx * (1 + sen);
        const double wy = (a.invY ? -1 : 1) * a.dy * (1 + sen);
        EXPECT_NEAR(g()->x(), wx, 1.5);
        EXPECT_NEAR(g()->y(), wy, 1.5);
        const double z = r().zoomNum;
        EXPECT_EQ(scene->scaleX(), z);
        EXPECT_DOUBLE_EQ(scene->x(), -g()->x() * (z - 0.75));
        EXPECT_DOUBLE_EQ(scene->y(), -g()->y() * (z - 0.75));
        // Lifted: scale 1 at once, the anchor zeroed, the weapon lowered.
        padUp();
        h->frames(1);
        EXPECT_EQ(scene->scaleX(), 1);
        EXPECT_EQ(r().gunX, 0);
        h->frames(60);
        EXPECT_GE(r().height(), 899);
        EXPECT_NEAR(g()->x(), 0, 0.01);
    }
}

TEST_F(RifleScreen, WeaponIsHeldWithinItsBounds) {
    globalVar::senM4 = 22;
    ready(Screen::Rifle);
    g()->remover();
    raise();
    padMove(-200, -120);  // the finger left and up: the weapon follows it
    h->frames(300);
    EXPECT_EQ(g()->x(), -540);
    EXPECT_EQ(g()->y(), -300);
    padMove(200, 120);
    h->frames(300);
    EXPECT_EQ(g()->x(), 540);
    EXPECT_EQ(g()->y(), 300);
}

TEST_F(RifleScreen, LoadingScreenLowersTheWeaponWithAFlourishAndNoShot) {
    open(Screen::Rifle);
    auto ls = hudClip("loadScreen");
    framesUntil([&] { return ls->currentFrame() == 3; }, 10);
    EXPECT_TRUE(g()->gunFlash()->isPlaying());
    EXPECT_GE(r().height(), 899);
    EXPECT_LT(g()->main()->scaleX(), 1.2);  // shrinking back by the kick step
    EXPECT_GT(g()->main()->scaleX(), 1);
    EXPECT_TRUE(scene->points.empty());
    framesUntil([&] { return !ls->visible(); }, 200);
    EXPECT_EQ(ls->currentFrame(), 175);
}

// A shot's cycle that ends after the finger was lifted leaves the weapon
// "aiming" while it is lowered: a shot then lands where the weapon is.
TEST_F(RifleScreen, FireNeedsNoFingerOnThePadAndLandsAtTheWeapon) {
    ready(Screen::Rifle);
    g()->remover();
    raise();
    padMove(40, 20);
    h->frames(100);
    fire();
    padUp();
    EXPECT_EQ(r().action, "shot");
    framesUntil([&] { return r().action == "aiming"; }, 10);
    EXPECT_FALSE(r().touchActive);
    const rt::Point centre = scene->globalToLocal({568 + g()->x(), 320 + g()->y()});
    const double sceneY = scene->y();
    fire();
    ASSERT_EQ(scene->points.size(), 2u);
    EXPECT_LE(std::abs(scene->points[1].x - centre.x), 9 + 1);
    EXPECT_LE(std::abs(scene->points[1].y - centre.y), 9 + 1);
    EXPECT_GE(scene->y() - sceneY, 5);
    EXPECT_LT(scene->y() - sceneY, 10);
}

TEST_F(RifleScreen, AfterTheDeathTheWeaponStaysReadyUntilTheFailPage) {
    ready(Screen::Rifle);
    raise();
    scene->death = true;
    h->frames(1);
    EXPECT_EQ(r().action, "aiming");
    EXPECT_TRUE(hudClip("deathClip")->isPlaying());
    fire();
    EXPECT_EQ(scene->points.size(), 1u);
    framesUntil([&] { return hudClip("ender")->visible(); }, 300);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(hudClip("ender")->currentFrame(), 2);
    EXPECT_EQ(r().action, "idle");
    EXPECT_FALSE(r().gamePlay);
}

}  // namespace
}  // namespace handtest
