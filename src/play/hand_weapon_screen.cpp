/*
 * Moves a held weapon through the states in `action`: "idle", "aiming", "shot" and "reload". The
 * pad and reload handlers change that state and the touch flags, and the frame steps act on them:
 * raiseStep lifts the weapon and makes it "aiming", cycleStep times shots and reloads. Both cycles
 * share the one counter shotTiming, so cycleStep must run once per frame or the timing changes.
 * The HUD and the scene have to exist before placeControls and listenControls look up their parts.
 */
#include "play/hand_weapon_screen.hpp"

#include <algorithm>

#include "runtime/sound/sound.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
const char* const kPadBegin = "hand.pad.begin";
const char* const kPadMove = "hand.pad.move";
const char* const kPadEnd = "hand.pad.end";
const char* const kPadOut = "hand.pad.out";
const char* const kFire = "hand.fire";
const char* const kReload = "hand.reload";
constexpr double kAnchorMs = 100;
constexpr int kLoadScreenEnd = 175;
}  // namespace

// magCap and shotTimer are declared ahead of cycle_, so they are read before the argument is moved
// into it.
HandWeaponScreen::HandWeaponScreen(the_game* main, Traits traits, Cycle cycle)
    : PlayScreenBase(main, std::move(traits)),
      magCap(cycle.magCap),
      shotTimer(cycle.shotTimer),
      cycle_(std::move(cycle)) {
    action = "idle";
    mag = magCap;
    gamePlay = true;
}

// Static, so a derived constructor can build the traits before the object exists.
PlayScreenBase::Traits HandWeaponScreen::handTraits(Weapon weapon, std::string className, double pauseDelayMs,
                                                     bool resumeCancelsPause) {
    Traits t;
    t.weapon = weapon;
    t.className = std::move(className);
    t.hudFrame = 2;
    t.menuEvent = rt::Ev::TouchTap;
    t.pauseDelayMs = pauseDelayMs;
    t.pauseNeedsCanPause = false;
    t.resumeCancelsPause = resumeCancelsPause;
    t.removesEveryChild = true;
    return t;
}

double HandWeaponScreen::height() const {
    auto m = weaponMain();
    return m ? m->y() : 0;
}

void HandWeaponScreen::setHeight(double h) {
    if (auto m = weaponMain()) m->setY(h);
}

// ---------------------------------------------------------------------------
// building

void HandWeaponScreen::placeSceneAndFlags(bool resetScale) {
    invertX = globalVar::invertXp;
    invertY = globalVar::invertYp;
    placeScene(resetScale);
}

void HandWeaponScreen::placeControls() {
    if (auto buttons = hudClipAt("buttons")) buttons->setX(globalVar::buttonRight ? 440 : -440);
    // The screen has set the display's frame by now; it keeps it.
    magBullets_ = hudClipAt("magDisplay.bullets");
    // Kept for magDisplayStep, which then needs no search of the HUD each frame; it stays null if
    // the field is missing.
    magText_ = hud->find<rt::TextField>("magDisplay.txt_mag");
    if (auto t = hud->find<rt::TextField>("loadScreen.objective.txt")) t->setText(bg->objective);
}

void HandWeaponScreen::listenControls() {
    listen(hud, rt::Ev::EnterFrame, updateKey(), [this](rt::Event&) { update(); });
    listenHudMenu();
    if (auto fireButton = hudClipAt("buttons.fire"))
        listen(fireButton, rt::Ev::TouchBegin, kFire, [this](rt::Event&) { fire(); });
    if (auto reloader = hudClipAt("buttons.reloader"))
        listen(reloader, rt::Ev::TouchBegin, kReload, [this](rt::Event&) { reload(); });
    if (auto pad = hud->find("touchPad")) {
        listen(pad, rt::Ev::TouchBegin, kPadBegin, [this](rt::Event& e) { padBegin(e); });
        listen(pad, rt::Ev::TouchMove, kPadMove, [this](rt::Event& e) { padMove(e); });
        listen(pad, rt::Ev::TouchEnd, kPadEnd, [this](rt::Event&) { padEnd(); });
        // Sliding off the pad ends the hold just as lifting the finger does.
        listen(pad, rt::Ev::TouchOut, kPadOut, [this](rt::Event&) { padEnd(); });
    }
    anchorTimer_ = makeTimer(kAnchorMs, [this] { anchorTick(); });
}

// ---------------------------------------------------------------------------
// the touch pad and the reload button

void HandWeaponScreen::padBegin(rt::Event& e) {
    // A touch during a reload or outside play does not set touchActive here, but its start point
    // and the anchor timer are still set.
    if (!reloading() && gamePlay) touchActive = true;
    touchStartX = static_cast<int>(e.stageX);
    touchStartY = static_cast<int>(e.stageY);
    if (anchorTimer_ && !removed()) anchorTimer_->start();
}

void HandWeaponScreen::padMove(rt::Event& e) { trackTouch(e); }

void HandWeaponScreen::padEnd() {
    // Only "aiming" falls back to "idle"; a shot or reload in progress keeps its state, so
    // cycleStep can finish it.
    if (action == "aiming") action = "idle";
    drawSoundPlayed = false;
    clearTouch();
    if (anchorTimer_) anchorTimer_->stop();
}

// Throws the rounds left away; the counter carries on from where it is.
void HandWeaponScreen::reload() {
    // Once the magazine is full again, a tap during the rest of the reload is ignored. An earlier
    // tap sets the same values again and does not restart the counter.
    if (!gamePlay || mag >= magCap) return;
    action = "reload";
    mag = 0;
}

// ---------------------------------------------------------------------------
// per-frame steps

void HandWeaponScreen::cycleStep() {
    if (action == "shot" && mag > 0) {
        shotTiming = std::min(shotTiming + 1, shotTimer);
        // With shotTimer 15 the limit is 7.5, so the weapon aims again on the eighth frame.
        if (shotTiming >= shotTimer / 2.0) {
            shotTiming = 0;
            action = "aiming";
        }
    }
    if (action == "shot" && mag <= 0) {
        shotTiming = std::min(shotTiming + 1, shotTimer);
        // An empty magazine waits out the full shotTimer while the pad is held, but reloads at
        // once when it is not. The block below then runs in this same frame.
        if (shotTiming == shotTimer || !touchActive) action = "reload";
    }
    if (action == "reload") {
        // The counter is not reset on entry: after an empty magazine held to 15, the reload begins
        // at 16. It rises by one per frame, so each equality test below matches on a single frame.
        shotTiming = std::min(shotTiming + 1, cycle_.readyAt);
        if (shotTiming == cycle_.reloadSoundAt) rt::Sound(cycle_.reloadSound).play();
        if (shotTiming == cycle_.fullAt) mag = magCap;
        if (shotTiming == cycle_.readyAt) {
            shotTiming = 0;
            drawSoundPlayed = false;
            // Passing through "shot" with a full magazine adds half a shot cycle before the weapon
            // aims; drawSoundPlayed is cleared so the raise can sound again.
            action = "shot";
        }
    }
}

void HandWeaponScreen::raiseStep(double divisor, double readyHeight) {
    if (!touchActive) return;
    double h = height();
    if (h > 0) {
        if (!drawSoundPlayed) {
            drawSoundPlayed = true;
            rt::Sound("gunDrawSound").play();
        }
        if (!reloading()) {
            // The added 1 makes the height head for -1, so it crosses 0 instead of only creeping
            // towards it. With divisor 5, 99 becomes 79, then 63.
            h -= (h + 1) / divisor;
            setHeight(h);
        }
    }
    // Tests the height just reached, so the weapon can become ready in the frame that lifts it far
    // enough.
    if (h <= readyHeight && action == "idle") action = "aiming";
}

void HandWeaponScreen::loadScreenEndStep() {
    auto ls = loadScreen();
    if (ls && ls->visible() && ls->currentFrame() >= kLoadScreenEnd) ls->setVisible(false);
}

void HandWeaponScreen::magDisplayStep() {
    // Frames count from 1, so an empty magazine is frame 1 and 17 rounds are frame 18.
    if (magBullets_) magBullets_->showFrame(mag + 1);
    if (magText_) magText_->setText("x " + std::to_string(mag));
}

// ---------------------------------------------------------------------------
// the shot

void HandWeaponScreen::shoot() {
    // The number of rounds is not tested here, so the caller must make sure one is loaded.
    shotAt(gun->x(), gun->y());
    --mag;
}

void HandWeaponScreen::joltView() {
    // x falls from 558 up to 578, ten either side of the middle of a stage 1136 wide; y falls from
    // 320 up to 350, so the view is only pushed down.
    const double x = 558 + rt::random() * 20;
    const double y = 320 + rt::random() * 30;
    main_class->setPosition(x, y);
}

void HandWeaponScreen::tearDownWeapon() {
    if (anchorTimer_) anchorTimer_->stop();
    if (auto w = weapon()) {
        w->remover();
        // The parent is checked after the weapon's own remover, in case the clip is no longer a
        // child of this screen.
        if (w->parentRaw() == this) removeChild(w);
    }
}
