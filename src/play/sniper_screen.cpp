/*
 * Runs the sniper play screen: the constructor builds scene, scope and HUD, and a frame handler on
 * the HUD then drives play through update(). The scope image's timeline serves as the weapon's
 * clock: fire() and reload() start it, and weaponCycle() reads its frame to move action through
 * "shot" and "loading" back to "aiming". Aiming and recoil both move the scene behind a fixed
 * scope, with bgX and bgY as the anchors for aiming and ySpot as the point recoil returns to. Slow
 * motion is a further state, entered by holding the fire button and fired on release.
 */
#include "play/sniper_screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "play/kill_photo.hpp"
#include "play/rifle_table.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {

const char* const kAdded = "the_game_itself.added";
const char* const kZoom = "the_game_itself.zoom";
const char* const kReload = "the_game_itself.reload";
const char* const kFire = "the_game_itself.fire";
const char* const kPad = "the_game_itself.pad";
const char* const kPadMove = "the_game_itself.padMove";
const char* const kPadEnd = "the_game_itself.padEnd";

PlayScreenBase::Traits sniperTraits() {
    PlayScreenBase::Traits t;
    t.weapon = PlayScreenBase::Weapon::Sniper;
    t.className = "the_game_itself";
    t.hudFrame = 1;
    t.menuEvent = rt::Ev::TouchBegin;
    t.pauseDelayMs = 40;
    t.pauseNeedsCanPause = true;
    t.resumeCancelsPause = false;
    t.removesEveryChild = false;
    t.removerLog = "game_1_REMOVER()";
    return t;
}

// Runs the same tween on both axes to keep the scale uniform; a null node, such as an absent
// badge, is skipped.
void tweenScale(const rt::Ptr<rt::Node>& n, rt::Ease e, double from, double to, double seconds) {
    if (!n) return;
    rt::Tween::start(n, rt::Prop::ScaleX, e, from, to, seconds);
    rt::Tween::start(n, rt::Prop::ScaleY, e, from, to, seconds);
}

}  // namespace

the_game_itself::the_game_itself(the_game* main) : PlayScreenBase(main, sniperTraits()) {
    // 1. Silent behind the loading screen.
    rt::SoundMixer::setVolume(0);
    // startSlowMotion() replaces the 1000 ms with the range-based delay before fireEnd() can start
    // this timer.
    slowMoTimer_ = makeTimer(1000, [this] { endSlowMotion(); });
    gamePlay = true;
    action = "startup";
    sen = globalVar::senSniper / 10;

    // 2. The scene.
    invertXnum = globalVar::invertX ? -1 : 1;
    invertYnum = globalVar::invertY ? -1 : 1;
    placeScene(false);
    bgScaleX = bg->scaleX();
    bgScaleY = bg->scaleY();

    // 3. The scope.
    buildScope();

    // 4. The HUD.
    buildHud();
    if (auto* photo = killPhoto()) photo->frameShot = [this] { return viewAtShot(); };

    rt::onFirstAddedToStage(*this, kAdded, [this] { arrived(); });
}

the_game_itself::~the_game_itself() = default;

// ---------------------------------------------------------------------------
// building

void the_game_itself::buildScope() {
    gunSel = globalVar::gunSelect;
    scopeClip = rt::make<scope>();
    scopeClip->setName("gun");
    gun = scopeClip;
    // Must come before the lookups below, since main() is empty while the frame shown has no scope
    // image.
    scopeClip->showFrame(gunSel);
    // The scope stays at the rifle's frame: its image and its soft edge are
    // the same clips for the screen's life.
    scopeMain_ = scopeClip->main();
    blur_ = scopeClip->find("blur");
    if ((measure_ = scopeClip->find("distMeasure"))) measureHome_ = {measure_->x(), measure_->y()};
    if (auto m = scopeMain()) {
        m->showFrame(1);
        if (auto img = m->find<rt::Clip>("img")) img->showFrame(globalVar::scopeSelect);
    }
    addChild(scopeClip);

    // The screen works on its own copies, so applyItems() and zoom() can change recoil and frame
    // limits while the scope clip keeps the table's values.
    bg->distNumber = scopeClip->distNumber;
    magCap = scopeClip->magCap;
    recoil = scopeClip->recoil;
    accuracy = scopeClip->accuracy;
    frameShot = scopeClip->frameShot;
    frameBolt = scopeClip->frameBolt;
    frameReload = scopeClip->frameReload;
    applyItems();
    zoomMax = play::zoomLimit(globalVar::scopeSelect);
    mag = magCap;
    // The delay grows with range: a distActual of 1.5 gives 1200 ms.
    slowMoDelay = static_cast<int>(std::floor(800 * bg->distActual));
}

void the_game_itself::applyItems() {
    supp = globalVar::item2o;
    if (globalVar::item3o) {
        // The reload cut is taken from the span after the already shortened bolt. For rifle 1,
        // bolt 160 becomes 144, and reload 525 loses a tenth of 381, rounded down to 38, which
        // leaves 487.
        frameBolt -= static_cast<int>(std::floor(frameBolt * 0.1));
        frameReload -= static_cast<int>(std::floor((frameReload - frameBolt) * 0.1));
    }
    if (globalVar::item4o) recoil -= std::floor(recoil * 0.2);
}

void the_game_itself::buildHud() {
    placeHud();
    if (auto b = hudClipAt("buttons.bullets")) b->showFrame(mag);
    bulletMark_ = hudClipAt("buttons.bullets.mark");
    // Turns half steps of zoom into frames: a limit of 2 shows frame 2, 2.5 frame 3 and 3.5 frame
    // 5.
    if (auto dark = hudClipAt("buttons.zoomMark.dark")) dark->showFrame(static_cast<int>(2 * zoomMax - 2));

    placeButtons();
    auto buttons = hud->find("buttons");

    placeMarks();

    const double alpha = globalVar::hudAlpha / 10;
    if (buttons) buttons->setAlpha(alpha);
    if (auto n = hud->find("headshot")) n->setAlpha(alpha);
    if (auto n = scopeClip->find("distMeasure")) n->setAlpha(alpha);

    // Handlers.
    listen(hud, rt::Ev::EnterFrame, updateKey(), [this](rt::Event&) { update(); });
    listenHudMenu();
    listen(hud->find("buttons.zoomer"), rt::Ev::TouchBegin, kZoom, [this](rt::Event& e) {
        if (e.target) zoom(e.target->name());
    });
    listen(hud->find("buttons.reloader"), rt::Ev::TouchBegin, kReload, [this](rt::Event&) { reload(); });
    auto fireButton = hud->find("buttons.fire");
    // A release in slow motion also fires, through fireEnd(). Whichever handler shoots first sets
    // action to "shot", which blocks the other.
    listen(fireButton, rt::Ev::TouchTap, kFire, [this](rt::Event&) {
        if (action == "aiming") fire();
    });
    listen(fireButton, rt::Ev::TouchBegin, kFire, [this](rt::Event&) { fireBegin(); });
    listen(fireButton, rt::Ev::TouchEnd, kFire, [this](rt::Event&) { fireEnd(); });
    listen(fireButton, rt::Ev::TouchOut, kFire, [this](rt::Event&) { fireOut(); });
    listen(hud->find("touchPad"), rt::Ev::TouchBegin, kPad, [this](rt::Event& e) { padBegin(e); });

    // The loading screen.
    if (auto t = hud->find<rt::TextField>("loadScreen.objective.txt")) t->setText(bg->objective);
    if (globalVar::item9o && bg->enemyCount < 100) {
        if (auto t = hud->find<rt::TextField>("loadScreen.spotter.txt_num")) t->setText(std::to_string(bg->enemyCount));
        if (auto t = hud->find<rt::TextField>("loadScreen.spotter.txt_count")) t->setText(main_class->myXML.text("enemyCount", 0));
        if (auto n = hud->find("loadScreen.blocker")) n->setVisible(false);
    }
}

void the_game_itself::placeButtons() {
    // The group on the chosen side, and the reload and zoom buttons on its
    // inner edge, clear of the screen's edge and of what stands beside it.
    const double side = globalVar::buttonRight ? 440 : -440;
    const double inner = globalVar::buttonRight ? 66 : -46;
    if (auto buttons = hud->find("buttons")) buttons->setX(side);
    for (const char* p : {"buttons.reloader", "buttons.zoomer.zoomIn", "buttons.zoomer.zoomOut"})
        if (auto n = hud->find(p)) n->setX(inner);
}

void the_game_itself::placeMarks() {
    auto m = scopeMain();
    if (!m) return;
    // Range 1 is the zero point of the drop mark. With distNumber 8 and distActual 1.5 the drop is
    // 12 and the mark sits at 4; a wind of 0.5 puts the wind mark at 6. zoom() repeats these
    // formulas times the magnification, so the two places must change together.
    const double drop = bg->distNumber * bg->distActual;
    if (auto mark = m->find("mark_dist")) {
        const bool on = globalVar::item7o && bg->distActual > 1.2;
        mark->setVisible(on);
        if (on) mark->setY(drop - bg->distNumber);
    }
    if (auto mark = m->find("mark_wind")) {
        const bool on = globalVar::item8o && bg->distActual > 1.2 && (bg->wind > 0.06 || bg->wind < -0.06);
        mark->setVisible(on);
        if (on) {
            mark->setX(bg->wind * drop);
            if (bg->wind < 0) mark->setScaleY(-1);
        }
    }
}

void the_game_itself::arrived() {
    if (!removed()) onStageCommon(true);
}

// ---------------------------------------------------------------------------
// the per-frame update, in this order

void the_game_itself::update() {
    if (inert()) return;
    weaponCycle();
    easeOwnShake();
    keepHudSteady();
    pollDeath();
    pollWin();
    pollFail();
    // Checked again after the polls, because the steps below work on the scene and the scope.
    if (removed()) return;
    aimStep();
    if (yUp) recoilReturn();
    // Runs after aiming and recoil so that whatever either wrote this frame ends inside the
    // limits.
    clamps();
    slowMotionTrigger();
    warmUpShot();
    endOfLoading();
    pollEndCredit();
    // Frame 1 stands for an empty magazine, hence the offset of 1.
    if (bulletMark_) bulletMark_->showFrame(mag + 1);
    pollKilledEnd();
    pollLeaveCountdown();
}

// At frameShot the timeline jumps to the bolt segment if rounds remain, otherwise to the reload.
// With rounds left, reaching frameBolt makes the weapon ready; with none, that test is skipped and
// the clip plays on to frameReload, where the magazine is refilled. Rifle 1 without item 3 has
// these points at frames 75, 160 and 525.
void the_game_itself::weaponCycle() {
    auto m = scopeMain();
    if (!m) return;
    const int f = m->currentFrame();
    if (f == frameShot) {
        action = "loading";
        m->playFrom(mag > 0 ? "bolt" : "reload");
    }
    // Read again because the jump above may have moved the timeline.
    const int now = m->currentFrame();
    if (now >= frameBolt && mag > 0) {
        action = "aiming";
        m->showFrame(1);
        if (auto b = blur()) b->setVisible(true);
        setBreathing(true);
    }
    if (m->currentFrame() == frameReload) {
        action = "aiming";
        mag = magCap;
        m->showFrame(1);
        if (auto b = blur()) b->setVisible(true);
        setBreathing(true);
    }
    // Has the last word on the soft edge each frame, overriding what fire() and the branches above
    // set.
    if (auto b = blur()) b->setVisible(m->currentFrame() != 2);
}

void the_game_itself::aimStep() {
    auto b = blur();
    if (touchActive) {
        // Covers a tenth of the gap to bgX + touchDiffX * sen: with the scene and anchor at 0, a
        // finger offset of 100 and sen 0.5, the step is 5. Inversion takes the same step the other
        // way.
        bg->setX(bg->x() + -(bg->x() - bgX - touchDiffX * sen) / 10 * invertXnum);
        // Vertical aiming waits while yUp is set, because recoilReturn() is moving y toward ySpot
        // and the two would pull against each other.
        if (!yUp) bg->setY(bg->y() + -(bg->y() - bgY - touchDiffY * sen) / 10 * invertYnum);
        if (b) {
            b->setX(std::clamp(touchDiffX / 4.0, -150.0, 150.0));
            b->setY(std::clamp(touchDiffY / 4.0, -150.0, 150.0));
        }
    } else if (b) {
        // Without a finger the soft edge drifts back to the centre, losing a tenth of its offset
        // per frame.
        b->setX(b->x() - b->x() / 10);
        b->setY(b->y() - b->y() / 10);
    }
}

// Eases the scene toward ySpot by a tenth of the gap per frame, so a gap of 100 becomes 90, then
// 81. It ends when y is at most 10 units past the spot, or once yUpNum exceeds 34. That cap
// matters when the clamps keep the spot out of reach, since vertical aiming stays locked until yUp
// clears.
void the_game_itself::recoilReturn() {
    auto end = [this] {
        // Anchors aiming at the current position, so that it does not pull the view back to the
        // height of the kick.
        bgY = static_cast<int>(bg->y());
        yUp = false;
        yUpNum = 0;
    };
    if (ySpot > 360 * zoomNum && bg->y() > 300 * zoomNum) end();
    yUpNum += 1;
    if (yUpNum > 34) end();
    bg->setY(bg->y() - (bg->y() - ySpot) / 10);
    if (bg->y() >= ySpot && bg->y() < ySpot + 10) end();
}

void the_game_itself::clamps() {
    // The limits scale with the scene: at zoom 2, x may run from -1200 to 1200.
    bg->setX(std::clamp(bg->x(), -600 * zoomNum, 600 * zoomNum));
    if (bg->y() < -300 * zoomNum) bg->setY(-300 * zoomNum);
    if (bg->y() > 300 * zoomNum) bg->setY(299 * zoomNum);
}

void the_game_itself::slowMotionTrigger() {
    if (!rightTouching || slowMos <= 0) return;
    // The count stops at kSlowMoHold and keeps that value, so if the weapon is busy when the hold
    // is long enough, slow motion starts on the first frame it is aiming again.
    if (tapNum < kSlowMoHold) tapNum += 1;
    if (tapNum >= kSlowMoHold && !slowed && gamePlay && action == "aiming") startSlowMotion();
}

void the_game_itself::warmUpShot() {
    auto load = loadScreen();
    if (!load || load->currentFrame() != 1 || warmUpFired) return;
    warmUpFired = true;
    // What the scene counts for this shot is taken back when the loading ends.
    const int mshotsBefore = globalVar::mshots, shotsBefore = globalVar::shots;
    bg->tracerX = kWarmUpX;
    bg->tracerY = kWarmUpY;
    bg->bulletPlace();
    // Measured as a difference, because bulletPlace() decides how much each counter changes.
    warmUpMshots = globalVar::mshots - mshotsBefore;
    warmUpShots = globalVar::shots - shotsBefore;

    action = "shot";
    rt::Sound(play::shotSound(gunSel, false)).play();
    if (auto m = scopeMain()) {
        // The timeline enters the shot and returns to frame 1 at once, so weaponCycle() has no
        // shot to finish and action can go straight back to "aiming" below.
        m->playFrom(2);
        m->showFrame(1);
    }
    if (auto b = blur()) b->setVisible(false);
    if (auto f = hudClipAt("flasher")) f->playFrom(2);
    action = "aiming";
    load->play();
}

void the_game_itself::endOfLoading() {
    auto load = loadScreen();
    if (!load || loadingEnded || !load->visible() || load->currentFrame() < kLoadingEnd) return;
    // Makes this a one-time step and tells tearDownWeapon() that the volume has been dealt with.
    loadingEnded = true;
    globalVar::mshots -= warmUpMshots;
    globalVar::add(globalVar::shots, -warmUpShots);
    warmUpMshots = warmUpShots = 0;
    load->setVisible(false);
    // The scope counts up to this value by 5 per frame: a distActual of 1.5 gives 150, reached
    // after 30 frames.
    scopeClip->dist = static_cast<int>(std::floor(bg->distActual * 100));
    if (bg->wind != 0) {
        if (auto t = scopeClip->find<rt::TextField>("distMeasure.txt_wind")) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f", bg->wind * 10);
            t->setText(buf);
            t->setVisible(true);
        }
        if (auto n = scopeClip->find("distMeasure.windage")) n->setVisible(true);
        // A wind of 0.5 is shown as 5.0 and turns the needle 10 degrees per frame; a negative wind
        // turns it the other way.
        scopeClip->spin = bg->wind * 20;
    }
    if (globalVar::soundsOn) rt::SoundMixer::setVolume(1);
}

void the_game_itself::keepHudSteady() {
    // The view scales behind the HUD (1.3 in slow motion, the zoom's pulse);
    // the controls keep their size and place, so a finger held on the fire
    // button stays on it. The scope's range and wind box stays with them.
    // The scope's kick after a shot scales the scope itself (2 down to 1), so
    // the box undoes both scales or it leaves the screen.
    if (!(scaleX() > 0)) return;
    const double k = 1 / scaleX();
    if (hud->scaleX() != k) hud->setScale(k);
    if (!measure_ || !(scopeClip->scaleX() > 0)) return;
    // With the view at 1 and the scope kicked to 2, km is 0.5. Halving both the box's scale and
    // its home offset inside a parent twice as large leaves it at the same size and place.
    const double km = k / scopeClip->scaleX();
    if (measure_->scaleX() != km) {
        measure_->setScale(km);
        measure_->setPosition(measureHome_.x * km, measureHome_.y * km);
    }
}

// Puts the view back to the pose fire() kept and returns a function that restores the present one.
// The caller has to run that function or the view stays at the old pose, and must do so while this
// screen is alive, because it holds a plain this. Before the first shot the result is empty, so it
// needs a test before the call.
std::function<void()> the_game_itself::viewAtShot() {
    if (!shotViewKept_ || !bg) return nullptr;
    const ShotView now{bg->x(), bg->y(), x(), y(), scopeClip->scaleX()};
    auto place = [this](const ShotView& v) {
        bg->setPosition(v.bgX, v.bgY);
        setPosition(v.x, v.y);
        scopeClip->setScale(v.scopeScale);
        keepHudSteady();
    };
    place(shotView_);
    return [place, now] { place(now); };
}

// ---------------------------------------------------------------------------
// fire, zoom, reload

void the_game_itself::fire() {
    auto m = scopeMain();
    if (removed() || action != "aiming" || !m || m->currentFrame() != 1 || mag <= 0 || !gamePlay) return;
    action = "shot";
    rt::Sound(play::shotSound(gunSel, supp)).play();
    bg->ambTransform.volume = 0;
    if (bg->ambChannel) bg->ambChannel->setSoundTransform(bg->ambTransform);

    // Kept before the shot, recoil and jolt move anything, so viewAtShot() can show what was aimed
    // at.
    shotView_ = {bg->x(), bg->y(), x(), y(), scopeClip->scaleX()};
    shotViewKept_ = true;
    // The sway moves the scope image, so its position is the point of aim. The shot has to be
    // placed before the recoil below shifts the scene.
    shotAt(m->x(), m->y());

    mag -= 1;
    m->playFrom(2);
    if (auto b = blur()) b->setVisible(false);
    setBreathing(false);
    if (auto f = hudClipAt("flasher")) f->playFrom(2);

    // Recoil: the view flies up (the clamp catches it) and returns to ySpot.
    const double r = recoil / (1.25 * bg->scaleX());
    ySpot = static_cast<int>(bg->y() + r);
    yUp = true;
    bg->setY(bg->y() + recoil * 5);
    bgY = static_cast<int>(bg->y());
    bg->setX(bg->x() + r - std::floor(rt::random() * 2 * r));
    bgX = static_cast<int>(bg->x());

    // The screen jolts itself and eases home in the per-frame update.
    setX(x() + -20 + rt::random() * 40);
    setY(y() + 20 + rt::random() * 40);
    tweenScale(scopeClip, rt::ease::BackOut, 2, 1, 1.5);
}

void the_game_itself::zoom(const std::string& control) {
    auto m = scopeMain();
    // Frame 1 is the still aim, so zooming is refused during a shot, bolt or reload.
    if (removed() || !gamePlay || !m || m->currentFrame() != 1) return;
    const double old = zoomNum;
    double scale = 1;
    if (control == "zoomIn" && zoomNum < zoomMax) {
        rt::Sound("scopeInSound").play();
        zoomNum += 0.5;
        // Recoil grows with magnification: two steps in take 100 to 156.25, and zooming out
        // divides by the same factor to undo it.
        recoil *= 1.25;
        if (auto mark = hudClipAt("buttons.zoomMark")) mark->nextFrame();
        scale = 0.95;
    } else if (control == "zoomOut" && zoomNum > 1) {
        rt::Sound("scopeOutSound").play();
        recoil /= 1.25;
        if (auto mark = hudClipAt("buttons.zoomMark")) mark->prevFrame();
        zoomNum -= 0.5;
        scale = 1.05;
    } else {
        return;
    }
    // The point under the scope stays put.
    bg->setX(bg->x() / old * zoomNum);
    // Dividing by the old zoom gives the unscaled offset: a y of 90 at zoom 1 becomes 135 at 1.5.
    bg->setY(bg->y() / old * zoomNum);
    bg->setScale(zoomNum);
    // The anchors must follow the rescaled position, or aimStep() would drag the scene back toward
    // the old one.
    bgX = static_cast<int>(bg->x());
    bgY = static_cast<int>(bg->y());
    tweenScale(self(), rt::ease::StrongOut, scale, 1, 0.5);

    const double drop = bg->distNumber * bg->distActual;
    if (globalVar::item7o)
        if (auto mark = m->find("mark_dist")) mark->setY((drop - bg->distNumber) * zoomNum);
    if (globalVar::item8o)
        if (auto mark = m->find("mark_wind")) mark->setX(bg->wind * drop * zoomNum);
}

void the_game_itself::reload() {
    auto m = scopeMain();
    if (removed() || !gamePlay || !m || m->currentFrame() != 1 || mag >= magCap) return;
    action = "loading";
    m->playFrom("reload");
    // Rounds still in the magazine are dropped. The zero also keeps weaponCycle() from treating
    // frameBolt as the end, which would cut the reload short and leave the magazine unfilled.
    mag = 0;
}

// ---------------------------------------------------------------------------
// the fire button and slow motion

void the_game_itself::fireBegin() {
    if (action != "aiming") return;
    rightTouching = true;
    // A new press during slow motion cancels it.
    if (slowed) endSlowMotion();
}

void the_game_itself::fireEnd() {
    rightTouching = false;
    tapNum = 0;
    if (slowed) {
        // The delay counts from the release, so the slowed view lasts while the bullet is on its
        // way. The flag below keeps a later touch-out from ending it early.
        slowMoTimer_->start();
        slowMoTimerStarted = true;
        fire();
    }
}

void the_game_itself::fireOut() {
    // Sliding off the button before release cancels slow motion without a shot.
    if (slowed && !slowMoTimerStarted) endSlowMotion();
}

void the_game_itself::startSlowMotion() {
    // Half the 48 that endSlowMotion() sets, so movement counted in frames runs at half speed.
    rt::setFrameRate(24);
    rt::SoundMixer::stopAll();
    slowMoChannel_ = rt::Sound("slowMoSound").play(0, 99);
    slowMos -= 1;
    slowed = true;
    setBreathing(true);
    // A range of 0 would make the end timer spin; it waits at least 1 ms.
    slowMoTimer_->setDelay(std::max(1, slowMoDelay));
    // Starts from the current scale, so a zoom pulse or an unfinished return does not make the
    // view jump.
    tweenScale(self(), rt::ease::StrongOut, scaleX(), 1.3, 1);
    tweenScale(badge, rt::ease::StrongOut, badge ? badge->scaleX() : 1, 0.7, 1);
}

void the_game_itself::endSlowMotion() {
    if (!slowed || rt::frameRate() <= 5) return;  // paused: the end timer tries again
    rt::setFrameRate(48);
    if (slowMoChannel_) slowMoChannel_->stop();
    slowed = false;
    tweenScale(self(), rt::ease::StrongOut, scaleX(), 1, 1);
    tweenScale(badge, rt::ease::StrongOut, badge ? badge->scaleX() : 1, 1, 1);
    setBreathing(false);
    slowMoTimer_->stop();
    slowMoTimerStarted = false;
    // startSlowMotion() stopped every sound, the ambience included, so it is started anew while
    // play goes on.
    if (gamePlay) bg->ambChannel = bg->ambience.play(0, 99);
}

// ---------------------------------------------------------------------------
// the aim pad

void the_game_itself::padBegin(rt::Event& e) {
    // One finger owns the pad: further touches are ignored until padEnd() clears the first.
    if (touchActive || !gamePlay) return;
    touchActive = true;
    touchStartX = static_cast<int>(e.stageX);
    touchStartY = static_cast<int>(e.stageY);
    if (!touchTimer_)
        touchTimer_ = makeTimer(kTouchTickMs, [this] {
            // Each tick moves the anchor to where the scene now is, so a finger held away from its
            // start keeps the view travelling instead of letting it settle at a fixed offset.
            bgX = static_cast<int>(bg->x());
            bgY = static_cast<int>(bg->y());
        });
    touchTimer_->reset();
    touchTimer_->start();
    auto pad = hud->find("touchPad");
    listen(pad, rt::Ev::TouchMove, kPadMove, [this](rt::Event& ev) { padMove(ev); });
    listen(pad, rt::Ev::TouchEnd, kPadEnd, [this](rt::Event&) { padEnd(); });
    listen(pad, rt::Ev::TouchOut, kPadEnd, [this](rt::Event&) { padEnd(); });
}

void the_game_itself::padMove(rt::Event& e) { trackTouch(e); }

// Undoes padBegin(): the move and end handlers exist only during a drag, and stopping the timer
// leaves the anchors where they are.
void the_game_itself::padEnd() {
    clearTouch();
    if (touchTimer_) touchTimer_->stop();
    auto pad = hud->find("touchPad");
    unlisten(pad, rt::Ev::TouchMove, kPadMove);
    unlisten(pad, rt::Ev::TouchEnd, kPadEnd);
    unlisten(pad, rt::Ev::TouchOut, kPadEnd);
}

// ---------------------------------------------------------------------------
// hooks of the shared base

void the_game_itself::setBreathing(bool on) {
    if (scopeClip) scopeClip->breathing = on;
}

void the_game_itself::onDeath() {
    // Stops sway and scope updates for good, unlike setBreathing(false), which can be reversed.
    scopeClip->endCode();
    PlayScreenBase::onDeath();
}

void the_game_itself::stopScope() {
    if (scopeClip) scopeClip->endCode();
}

void the_game_itself::onPause() { setBreathing(false); }
void the_game_itself::onResume() { setBreathing(true); }
// The frame rate is set for the whole program, so leaving in slow motion would otherwise carry the
// 24 over to the next screen.
void the_game_itself::beforeLeaving() { endSlowMotion(); }

void the_game_itself::onEndScreen() {
    endSlowMotion();
    // Freezes the weapon's timeline, so a bolt or reload in progress goes no further behind the
    // end screen.
    if (auto m = scopeMain()) m->stop();
}

void the_game_itself::tearDownWeapon() {
    // Leaving before the loading screen ended: the master volume comes back
    // (the screen was built with it at 0).
    if (!loadingEnded && globalVar::soundsOn) rt::SoundMixer::setVolume(1);
    // Both timers call back into this screen, so they are stopped before it goes away.
    if (touchTimer_) touchTimer_->stop();
    if (slowMoTimer_) slowMoTimer_->stop();
    if (scopeClip) {
        scopeClip->endCode();
        // Removed only while it is still this screen's child.
        if (scopeClip->parentRaw() == this) removeChild(scopeClip);
    }
}

void the_game_itself::removeFromManager() { main_class->remove_play(); }
void the_game_itself::resetOnManager() { main_class->reset_play(); }
