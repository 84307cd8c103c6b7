#include "play/rifle_screen.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/sound/sound.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {

const char* const kOnStage = "ar.onStage";
constexpr double kKickStep = 0.05;
// Scale steps of 0.05 do not sum to exactly 1 in floating point.
constexpr double kScaleEpsilon = 1e-9;

// The reload steps are 1, 7 and 15 shot timers.
HandWeaponScreen::Cycle arCycle(int shotTimer) {
    return {.magCap = the_game_itself3::kMagazine,
            .shotTimer = shotTimer,
            .reloadSoundAt = shotTimer,
            .fullAt = 7 * shotTimer,
            .readyAt = 15 * shotTimer,
            .reloadSound = "m4ReloadSound"};
}

double shrink(double s) {
    if (s <= 1) return s;
    s -= kKickStep;
    return s < 1 + kScaleEpsilon ? 1 : s;
}

}  // namespace

the_game_itself3::Variant the_game_itself3::variant() {
    switch (globalVar::m4) {
        case 2: return {2, 7, 1.5, 6};
        case 3: return {3, 3, 1.75, 6};
        default: return {1, 9, 1.25, 8};
    }
}

the_game_itself3::the_game_itself3(the_game* main)
    : HandWeaponScreen(main, handTraits(Weapon::AssaultRifle, "the_game_itself3", 40, false),
                       arCycle(variant().shotTimer)) {
    rt::onFirstAddedToStage(*this, kOnStage, [this] { onStageCommon(true); });
    gamePlay = true;
    sen = globalVar::senM4 / 10;

    // 1. the scene, its scale as it is
    placeSceneAndFlags(false);

    // 2. the weapon in the variant's drawing
    auto g = rt::make<gunAR>();
    g->setName("gun");
    gun = g;
    addChild(g);
    mag = magCap = kMagazine;
    const Variant v = variant();
    if (auto m = weaponMain()) m->showFrame(v.frame);
    accuracy = v.accuracy;
    zoomNum = v.zoom;
    shotTimer = v.shotTimer;
    shotSound = "m4ShotSound";

    // 3. the HUD
    placeHud();
    if (auto md = hudClipAt("magDisplay")) md->showFrame(2);
    for (const char* hidden : {"buttons.bullets", "buttons.zoomer", "buttons.zoomMark"})
        if (auto c = hud->find(hidden)) c->setVisible(false);
    placeControls();
    listenControls();
}

rt::Ptr<rt::Clip> the_game_itself3::weaponMain() const {
    auto g = rifleClip();
    return g ? g->main() : nullptr;
}

// ---------------------------------------------------------------------------
// per frame

void the_game_itself3::update() {
    if (inert()) return;
    // 1. lowered without a finger or while reloading, else aimed
    aimStep();
    // 2. the kick of the weapon drawing
    kickStep();
    // 3-5. shot cycle, empty magazine, reload
    cycleStep();
    // 6. raise
    raiseStep(4, 20);
    // 7-9. death, win page, fail page
    pollDeath();
    pollWin();
    pollFail();
    if (inert()) return;
    // 10-11. the loading screen
    loadScreenFlourish();
    loadScreenEndStep();
    // 12. magazine display
    magDisplayStep();
    // 13. the killed animation's end
    pollKilledEnd();
    // 14-15. the end screen's credit animation and the picker's closed frames
    pollEndCredit();
    // 16. the leave countdown
    pollLeaveCountdown();
}

void the_game_itself3::aimStep() {
    auto g = rifleClip();
    if (!touchActive || reloading()) {
        bg->setScale(1);
        gunX = gunY = 0;
        const double h = height();
        if (h < kLowered) setHeight(h + (h + 100) / 2);
        g->setX(g->x() - g->x() / 5);
        g->setY(g->y() - g->y() / 5);
        bg->setPosition(bg->x() - bg->x() / 2, bg->y() - bg->y() / 2);
        return;
    }
    // The weapon settles at the finger's offset x (1 + sen), mirrored by inversion.
    const double sx = invertX ? -1 : 1, sy = invertY ? -1 : 1;
    g->setX(g->x() - (g->x() + sx * (gunX + touchDiffX)) / 8);
    g->setY(g->y() - (g->y() + sy * (gunY + touchDiffY)) / 8);
    g->setX(std::clamp(g->x(), -540.0, 540.0));
    g->setY(std::clamp(g->y(), -300.0, 300.0));
    bg->setScale(zoomNum);
    bg->setPosition(-g->x() * (zoomNum - 0.75), -g->y() * (zoomNum - 0.75));
}

void the_game_itself3::kickStep() {
    auto m = weaponMain();
    if (!m) return;
    if (m->scaleX() > 1) m->setScaleX(shrink(m->scaleX()));
    if (m->scaleY() > 1) m->setScaleY(shrink(m->scaleY()));
}

void the_game_itself3::loadScreenFlourish() {
    auto ls = loadScreen();
    if (!ls || ls->currentFrame() != 2) return;
    bg->setScale(1);
    setHeight(kLowered);
    if (auto m = weaponMain()) m->setScale(1.2);
    if (auto f = rifleClip()->gunFlash()) f->playFrom(2);
    ls->play();
}

void the_game_itself3::anchorTick() {
    gunX = static_cast<int>(touchDiffX * sen);
    gunY = static_cast<int>(touchDiffY * sen);
}

void the_game_itself3::onDeath() {
    // Shots can still be fired until the fail page shows.
    action = "aiming";
    rt::SoundMixer::stopAll();
}

// ---------------------------------------------------------------------------
// fire

void the_game_itself3::fire() {
    if (action != "aiming" || mag <= 0 || !gamePlay) return;
    auto g = rifleClip();
    action = "shot";
    rt::Sound(shotSound).play();
    if (auto m = weaponMain()) m->setScale(kKick);
    if (auto f = g->gunFlash()) f->playFrom(2);
    shoot();
    g->setY(g->y() - (5 + std::floor(rt::random() * 10)));
    g->setX(g->x() - (-20 + std::floor(rt::random() * 40)));
    bg->setY(bg->y() + 5 + rt::random() * 5);
    joltView();
}

void the_game_itself3::removeFromManager() { main_class->remove_play3(); }
void the_game_itself3::resetOnManager() { main_class->reset_play3(); }
