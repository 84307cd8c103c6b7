/*
 * Drives a play screen with a hand-held weapon: the constructor stacks scene, weapon and HUD in
 * that order, then update() moves them on each frame. A touch offset pulls the weapon towards a
 * target, and the scene is placed from the weapon's new position, so the weapon has to move first.
 * fire() and aimDownSights() both need a finger down and action at "aiming". Once the screen is
 * inert, update() does nothing.
 */
#include "play/pistol_screen.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/sound/sound.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {

const char* const kOnStage = "pistol.onStage";
const char* const kZoom = "pistol.zoom";
constexpr double kKickFrom = 1.1, kKickSeconds = 0.15;
constexpr double kRecoil = 25;

// The 17th shot waits 15 frames, then the reload: its sound at 30, full at
// 45, "shot" again at 90.
const HandWeaponScreen::Cycle kPistolCycle{.magCap = the_game_itself2::kMagazine,
                                           .shotTimer = 15,
                                           .reloadSoundAt = 30,
                                           .fullAt = 45,
                                           .readyAt = 90,
                                           .reloadSound = "pistolReload"};

}  // namespace

the_game_itself2::Variant the_game_itself2::variant() {
    // Game type 4 is tested first, so with pistol at 2 it still gives frame 5; a pistol value
    // other than 2 or 3 falls through to frame 1.
    if (globalVar::gametype == 4 || globalVar::pistol == 3) return {5, 2, "ruger_fire"};
    if (globalVar::pistol == 2) return {3, 2, "credShot"};
    return {1, 14, "usp"};
}

the_game_itself2::the_game_itself2(the_game* main)
    : HandWeaponScreen(main, handTraits(Weapon::Pistol, "the_game_itself2", 20, true), kPistolCycle) {
    zoomNum = 1;
    sen = globalVar::senPistol / 10;

    // 1. the scene, at scale 1
    placeSceneAndFlags(true);

    // 2. the weapon, lowered, then the variant's frame
    auto g = rt::make<gunClip>();
    g->setName("gun");
    gun = g;
    g->showWeapon(3);
    // Set while frame 3 shows; showWeapon(v.frame) copies the drawing's y over, so each variant
    // starts at 450. That is past kLowered, so the lowering step leaves it there until the weapon
    // is raised.
    setHeight(kStartHeight);
    addChild(g);
    const Variant v = variant();
    g->showWeapon(v.frame);
    accuracy = v.accuracy;
    shotSound = v.sound;
    kickTweens();

    // 3. the HUD
    placeHud();
    if (globalVar::gametype == 4) {
        if (auto z = hudClipAt("buttons.zoomer")) z->setVisible(false);
    }
    for (const char* hidden : {"buttons.bullets", "buttons.zoomMark"})
        if (auto c = hud->find(hidden)) c->setVisible(false);
    placeControls();
    listenControls();
    if (auto z = hudClipAt("buttons.zoomer"))
        listen(z, rt::Ev::TouchBegin, kZoom, [this](rt::Event&) { aimDownSights(); });

    // 4. the back key
    addKeypress();

    // 5. on stage
    rt::onFirstAddedToStage(*this, kOnStage, [this] { onStageCommon(false); });
}

rt::Ptr<rt::Clip> the_game_itself2::weaponMain() const {
    auto g = pistolClip();
    return g ? g->main() : nullptr;
}

bool the_game_itself2::aimed() const {
    auto g = pistolClip();
    return g && (g->currentFrame() == 2 || g->currentFrame() == 4);
}

void the_game_itself2::kickTweens() {
    auto m = weaponMain();
    if (!m) return;
    rt::Tween::start(m, rt::Prop::ScaleX, rt::ease::StrongIn, kKickFrom, 1, kKickSeconds);
    rt::Tween::start(m, rt::Prop::ScaleY, rt::ease::StrongIn, kKickFrom, 1, kKickSeconds);
}

// ---------------------------------------------------------------------------
// per frame

void the_game_itself2::update() {
    if (inert()) return;
    auto g = pistolClip();
    // 1-3. shot cycle, empty magazine, reload
    cycleStep();
    // 4. raise
    raiseStep(5, 10);
    // 5. lower
    if (!touchActive || reloading()) {
        const double h = height();
        // Lowering speeds up as it goes: 0 becomes 25, then 56.25. The last step starts below 350
        // and may pass it, ending under 462.5.
        if (h < kLowered) setHeight(h + (h + 100) / 4);
        g->setX(g->x() - g->x() / 5);
        g->setY(g->y() - g->y() / 5);
    }
    // 6. aim: the weapon settles at the finger's offset x sen / 0.7
    if (touchActive) {
        const double dx = (invertX ? -1 : 1) * touchDiffX * sen;
        const double dy = (invertY ? -1 : 1) * touchDiffY * sen;
        // Covers a quarter of the remaining distance to -(gunX + dx) per frame. While anchorTick()
        // keeps gunX at the scene's x, which is -0.3 of the weapon's, a dx of -70 settles near
        // 100, since 0.3 * 100 + 70 = 100.
        g->setX(g->x() - (g->x() + gunX + dx) * 0.25);
        g->setY(g->y() - (g->y() + gunY + dy) * 0.25);
    }
    // 7. bounds, wider at the aimed scale
    const double s = bg->scaleX();
    g->setX(std::clamp(g->x(), -450 * s, 450 * s));
    g->setY(std::clamp(g->y(), -200 * s, 300 * s));
    // 8-10. death, win page, fail page
    pollDeath();
    pollWin();
    pollFail();
    if (inert()) return;
    // 11. the view: the scene moves against the weapon
    if (touchActive) bg->setPosition(-0.3 * g->x(), -0.3 * g->y());
    // With a finger down during a reload both lines apply, so the scene lands at 0.8 * -0.3 =
    // -0.24 of the weapon's offset.
    if (!touchActive || reloading()) bg->setPosition(bg->x() - bg->x() / 5, bg->y() - bg->y() / 5);
    // 12. magazine display
    magDisplayStep();
    // 13. the killed animation's end
    pollKilledEnd();
    // 14-15. the loading screen
    loadScreenFlourish();
    loadScreenEndStep();
    // 16-17. the end screen's credit animation and the picker's closed frame
    pollEndCredit();
    // 18. the leave countdown
    pollLeaveCountdown();
}

void the_game_itself2::loadScreenFlourish() {
    auto ls = loadScreen();
    if (!ls || ls->currentFrame() != 2) return;
    ls->stop();
    // Plays the firing animation and flash without a sound, a shot or a round spent; action then
    // goes to "idle", which fire() refuses.
    if (auto m = weaponMain()) m->playFrom(2);
    if (auto f = pistolClip()->gunFlash()) {
        f->playFrom(2);
        f->setRotation(-20 + std::floor(rt::random() * 40));
    }
    action = "idle";
    ls->play();
}

void the_game_itself2::anchorTick() {
    gunX = static_cast<int>(bg->x());
    gunY = static_cast<int>(bg->y());
}

// ---------------------------------------------------------------------------
// fire and aim down the sights

void the_game_itself2::fire() {
    if (action != "aiming" || mag <= 0 || !touchActive || !gamePlay) return;
    auto g = pistolClip();
    action = "shot";
    rt::Sound(shotSound).play();
    kickTweens();
    if (auto m = weaponMain()) m->playFrom(2);
    if (auto f = g->gunFlash()) {
        f->playFrom(2);
        f->setRotation(-20 + std::floor(rt::random() * 40));
    }
    shoot();
    // Moves by 25 - 50r for a random r, so up to 25 either way. It follows shoot(), so this kick
    // shifts the weapon only after the shot is taken.
    g->setY(g->y() + kRecoil - rt::random() * 2 * kRecoil);
    g->setX(g->x() + kRecoil - rt::random() * 2 * kRecoil);
    joltView();
}

void the_game_itself2::aimDownSights() {
    auto m = weaponMain();
    if (!gamePlay || !m || m->currentFrame() != 1 || !touchActive || action != "aiming") return;
    auto g = pistolClip();
    const int f = g->currentFrame();
    if (f == 1 || f == 3) {
        g->showWeapon(f + 1);
        // Floor then doubling restores even values only: 14 goes to 7 and back, 2 to 1 and back,
        // while 5 would return as 4. Frame 5 matches neither branch, so that weapon has no aimed
        // pose.
        accuracy = std::floor(accuracy / 2);
        bg->setScale(kAimedScale);
        rt::Sound("draw1").play();
    } else if (f == 2 || f == 4) {
        g->showWeapon(f - 1);
        accuracy *= 2;
        bg->setScale(1);
        rt::Sound("draw2").play();
    }
}

void the_game_itself2::removeFromManager() { main_class->remove_play2(); }
void the_game_itself2::resetOnManager() { main_class->reset_play2(); }
