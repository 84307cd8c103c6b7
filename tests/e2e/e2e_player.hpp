// A player for the end-to-end scripts: it drives the running game only
// through what a player touches, by name (the aim pad, the zoom and fire
// buttons, the briefing pages and controls, the end screen's buttons), and
// looks at the screen the way a player looks through the scope: where the
// reticle is, whether it is steady, where a target is and where it walks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "play/hand_weapon_screen.hpp"
#include "play/pistol_screen.hpp"
#include "shell/shot_model.hpp"
#include "play/sniper_screen.hpp"
#include "missions/briefing_machine.hpp"
#include "runtime/backend/sdl/window.hpp"
#include "runtime/testing/harness.hpp"
#include "shell/briefing_panel.hpp"
#include "shell/panel_host.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"
#include "shell/startup.hpp"

namespace e2e {

// Set in the environment of a run that shows its frames in a real window
// (the story run, started under Xvfb by StoryWindow).
inline constexpr const char* kShowInWindow = "ORR_E2E_WINDOW";

// Inside the X server of StoryWindow: the frames of a story run shown in a
// real window as they run (every sixteenth one, three a second: the run
// stays short). Nothing outside it.
class FramesInWindow {
public:
    explicit FramesInWindow(rt::testing::Harness& h) : h_(h) {
        if (!std::getenv(kShowInWindow)) return;
        window_ = std::make_unique<rt::Window>(h.runtime(), rt::WindowOptions{});
        window_->open();
        h.setAfterFrame([this] {
            if (++frames_ % 16 == 0) window_->show();
        });
    }
    // Before the harness goes: the count StoryWindow looks for.
    void finish() {
        if (!window_) return;
        h_.setAfterFrame(nullptr);
        EXPECT_GT(window_->drawCount(), static_cast<uint64_t>(frames_ / 32)) << "the frames were not shown";
        std::cout << "shown in the window: " << window_->drawCount() << " of " << frames_ << " frames\n";
        window_.reset();
    }
    ~FramesInWindow() { finish(); }
    FramesInWindow(const FramesInWindow&) = delete;
    FramesInWindow& operator=(const FramesInWindow&) = delete;

private:
    rt::testing::Harness& h_;
    std::unique_ptr<rt::Window> window_;
    int frames_ = 0;
};

// A point of a person figure (its chest), in its scene's coordinates.
inline rt::Point chestOf(const rt::Ptr<rt::Clip>& fig) {
    auto scene = fig->parent();
    return scene->globalToLocal(fig->localToGlobal({0, -28}));
}

class Player {
public:
    static constexpr int kPadFinger = 0, kFireFinger = 1;

    explicit Player(rt::testing::Harness& h) : h_(h) {}

    the_game* game() const { return h_.stage()->find<root_clip>("root")->game.get(); }
    rt::Ptr<the_game_itself> screen() const { return game()->play_screen; }
    rt::Ptr<ShotModel> scene() const {
        auto s = screen();
        return s && s->bg ? s->bg.as<ShotModel>() : nullptr;
    }
    // The play screen's scene, of whatever kind (a mini-game too).
    rt::Ptr<MissionScene> bgScene() const {
        auto s = screen();
        return s ? s->bg : nullptr;
    }
    rt::Ptr<BriefingPanel> panel() const {
        auto host = game()->panel_screen;
        return host ? host->panel : nullptr;
    }

    // Frames until `done` holds; false when `max` frames pass first.
    bool waitFor(const std::function<bool()>& done, int max) {
        for (int i = 0; i < max; ++i) {
            if (done()) return true;
            h_.frames(1);
        }
        return done();
    }

    // --- the sniper screen

    // Through the loading screen, the weapon ready.
    bool throughLoading() {
        return waitFor([&] { return screen() && screen()->loadingEnded && screen()->action == "aiming"; }, 600);
    }

    // Where the reticle is on the stage (the scope's centre moved by the sway).
    rt::Point reticle() const { return screen()->scopeClip->main()->localToGlobal({0, 0}); }
    // The reticle has stopped moving: the breath is held.
    bool steady() const {
        const rt::Point r = reticle();
        return std::abs(r.x - lastReticle_.x) < 0.05 && std::abs(r.y - lastReticle_.y) < 0.05;
    }
    // One frame, watching the reticle.
    void tick() {
        lastReticle_ = reticle();
        h_.frames(1);
    }
    // A point of the scene on the stage.
    rt::Point onStage(rt::Point scenePoint) const { return bgScene()->localToGlobal(scenePoint); }

    // Drags the aim pad until the reticle lies on the scene point
    // `target()` (re-read each frame) within `tolerance` stage units, then,
    // if `release`, lifts the finger. False when `max` frames pass first.
    bool aimAt(const std::function<rt::Point()>& target, double tolerance, int max, bool release = true) {
        // A finger left down on an earlier sniper screen is lifted first.
        if (padDown_ && padOn_ != screen().get()) lift();
        if (!padDown_) {
            findPadRoom();
            h_.touchBegin(kPadFinger, padStart_.x, padStart_.y);
            padDown_ = true;
            padOn_ = screen().get();
        }
        bool on = false;
        for (int i = 0; i < max; ++i) {
            const rt::Point want = onStage(target());
            const rt::Point c = reticle();
            // The view must travel by the error: the scene to x + err.
            const double ex = c.x - want.x, ey = c.y - want.y;
            on = std::abs(ex) <= tolerance && std::abs(ey) <= tolerance;
            if (on) break;
            // The pad is a joystick: the view eases towards its anchor (where
            // it stood at the last 100-ms sample) plus the finger's offset
            // from where it went down times the sensitivity. The finger goes
            // where that sum is the place the view must reach.
            auto& s = *screen();
            const double dx = (bgScene()->x() + ex - s.bgX) / s.sen * s.invertXnum;
            const double dy = (bgScene()->y() + ey - s.bgY) / s.sen * s.invertYnum;
            h_.touchMove(kPadFinger, padStart_.x - clampOffset(dx), padStart_.y - clampOffset(dy));
            if (!s.touchActive) return false;  // the finger slid off the pad
            tick();
        }
        if (release) lift();
        return on;
    }
    // Holds the view where it is: the finger back at its start, then up.
    void lift() {
        if (!padDown_) return;
        h_.touchMove(kPadFinger, padStart_.x, padStart_.y);
        h_.touchEnd(kPadFinger, padStart_.x, padStart_.y);
        padDown_ = false;
    }

    void zoomIn() { h_.tap("hud.buttons.zoomer.zoomIn", kFireFinger); }
    // Zooms in up to the scope's highest.
    void zoomAll() { zoomTo(screen()->zoomMax); }
    // Zooms in up to `zoom`, or the scope's highest below it.
    void zoomTo(double zoom) {
        while (screen()->zoomNum < std::min(zoom, screen()->zoomMax)) {
            zoomIn();
            h_.frames(2);
        }
    }
    void fire() { h_.tap("hud.buttons.fire", kFireFinger); }

    // Aims at a still point, waits for a held breath (unless there is no
    // time for it) with the reticle on it, and fires. False when it could not.
    bool shootAt(const std::function<rt::Point()>& target, int maxFrames = 1500, bool waitForBreath = true) {
        for (int i = 0; i < maxFrames; ++i) {
            aimAt(target, 1.0, 1, false);
            if ((steady() || !waitForBreath) && ready() && onTarget(target(), 1.5)) return takeShot();
            tick();
        }
        lift();
        return false;
    }

    // Tracks a point that may move (re-read each frame) and fires as soon as
    // the weapon is ready and the reticle lies within `tolerance` of it,
    // breath held or not. False when `maxFrames` pass first.
    bool shootMoving(const std::function<rt::Point()>& target, double tolerance, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames; ++i) {
            aimAt(target, tolerance, 1, false);
            if (ready() && onTarget(target(), tolerance)) return takeShot();
            tick();
        }
        lift();
        return false;
    }

    // A walker's speed, as a player sees it: where he is now and ten
    // frames later.
    double speedOf(const std::function<rt::Point()>& where) {
        const double x0 = where().x;
        h_.frames(10);
        return (where().x - x0) / 10;
    }

    // Lays the reticle on a point of a walker's path (the first of `spots`
    // far enough ahead of him) and fires as he walks into it: the bullet
    // lands `steps` updates later, so he is led by speed x (steps - 1).
    // When the reticle is off the spot or `clearShot` refuses as he arrives, the
    // next spot ahead. The reticle need not be still: the shot goes where it
    // is at the moment of firing.
    bool shootWalker(const std::function<rt::Point()>& where, double speed, int steps,
                     const std::function<bool(rt::Point)>& clearShot, std::vector<double> spots) {
        const double dir = speed >= 0 ? 1 : -1;
        const double lead = speed * (steps - 1);
        for (double spotX : spots) {
            const double ahead = (spotX - (where().x + lead)) * dir;
            if (ahead < 60 * std::abs(speed) + 20) continue;  // no time to aim
            auto spot = [&] { return rt::Point{spotX, where().y}; };
            // Aimed at for no longer than he takes to come to it: a spot the
            // view cannot reach must not keep the reticle while he walks
            // past every spot after it.
            const int untilThere = static_cast<int>(ahead / std::max(std::abs(speed), 0.01));
            if (!aimAt(spot, 1.0, std::min(400, untilThere), false)) continue;
            while (true) {
                aimAt(spot, 1.0, 1, false);
                const rt::Point landing{where().x + lead, where().y};
                const double gap = (spotX - landing.x) * dir;
                if (gap < -std::abs(speed)) break;  // he has passed it
                if (gap <= std::abs(speed) && ready() && onTarget(spot(), 1.5) && clearShot(landing)) return takeShot();
                tick();
            }
        }
        lift();
        return false;
    }

    // Holds the sights on the scene point `target()` and fires once `when()`
    // holds with them on it (within `tolerance`): a shot timed on something
    // that moves past a fixed point. False when `max` frames pass first.
    bool fireWhen(const std::function<rt::Point()>& target, const std::function<bool()>& when, double tolerance,
                  int max) {
        for (int i = 0; i < max; ++i) {
            aimAt(target, tolerance, 1, false);
            if (when() && ready() && onTarget(target(), tolerance)) return takeShot();
            tick();
        }
        lift();
        return false;
    }

    // --- the pistol screen (game types 2 and 4)

    rt::Ptr<the_game_itself2> pistol() const { return game()->play_screen2.handle().as<the_game_itself2>(); }
    rt::Ptr<ShotModel> pistolScene() const {
        auto s = game()->play_screen2 ? pistol() : nullptr;
        return s && s->bg ? s->bg.as<ShotModel>() : nullptr;
    }
    // Through the pistol screen's loading screen.
    bool throughPistolLoading() {
        if (!waitFor([&] { return pistolScene() != nullptr; }, 60)) return false;
        h_.frames(the_game_itself::kLoadingEnd + 5);
        return true;
    }
    // From a pistol mission's briefing: its card, the picker's pistol
    // `variant`, the launch, through the loading screen; false when the
    // pistol was not fitted or no pistol scene came.
    bool launchPistol(int variant) {
        toCard();
        settle();  // the card's fade over
        h_.tap("picker");
        h_.frames(2);
        h_.tap("gun" + std::to_string(variant));
        h_.frames(40);
        if (globalVar::pistol != variant) return false;
        tapPanel("execute");
        h_.frames(1);
        return throughPistolLoading();
    }
    // Where the weapon aims on the stage: the shot goes to the stage centre
    // plus the weapon's offset.
    rt::Point pistolAim() const {
        auto g = pistol()->gun;
        return {rt::kStageWidth / 2 + g->x(), rt::kStageHeight / 2 + g->y()};
    }
    // Holds a finger on the touch pad and moves it until the weapon aims at
    // the scene point `target()` (re-read each frame) within `tolerance`.
    // The weapon settles at the finger's offset x sen / 0.7 while the scene
    // moves the other way by 0.3 of it, so the finger travels the error x
    // 0.7 / 1.3 / sen, damped.
    bool pistolAimAt(const std::function<rt::Point()>& target, double tolerance, int max) {
        liftIfOnAnotherScreen();
        if (!handDown_) {
            handStart_ = h_.press("hud.touchPad", kPadFinger);
            handOffset_ = {0, 0};
            handDown_ = true;
            handOn_ = hand().get();
        }
        const double sen = std::max(0.1, pistol()->sen);
        for (int i = 0; i < max; ++i) {
            auto scene = pistolScene();
            if (!scene) return false;
            const rt::Point want = scene->localToGlobal(target());
            const rt::Point a = pistolAim();
            const double ex = want.x - a.x, ey = want.y - a.y;
            if (std::abs(ex) <= tolerance && std::abs(ey) <= tolerance && pistol()->action == "aiming") return true;
            handOffset_.x = std::clamp(handOffset_.x + ex * 0.7 / 1.3 / sen * 0.3, -300.0, 300.0);
            handOffset_.y = std::clamp(handOffset_.y + ey * 0.7 / 1.3 / sen * 0.3, -200.0, 200.0);
            h_.touchMove(kPadFinger, handStart_.x + handOffset_.x, handStart_.y + handOffset_.y);
            h_.frames(1);
        }
        return false;
    }
    // Aims and fires one shot (the second finger on `fire`); the shot is
    // judged in the scene's next update.
    bool pistolShootAt(const std::function<rt::Point()>& target, double tolerance = 3, int max = 600) {
        if (!pistolAimAt(target, tolerance, max)) return false;
        const rt::Point f = h_.press("hud.buttons.fire", kFireFinger);
        h_.touchEnd(kFireFinger, f.x, f.y);
        h_.frames(1);
        return true;
    }
    // A finger left down on an earlier screen (a script that never lifted
    // it) is lifted, so the pad of the screen now shown gets its own.
    void liftIfOnAnotherScreen() {
        if (handDown_ && handOn_ != hand().get()) pistolLift();
    }
    // Lifts the aiming finger from the pad (either hand-weapon screen).
    void pistolLift() {
        if (!handDown_) return;
        h_.touchEnd(kPadFinger, handStart_.x + handOffset_.x, handStart_.y + handOffset_.y);
        handDown_ = false;
        handGain_ = {};
    }

    // --- the pistol and assault-rifle screens

    rt::Ptr<HandWeaponScreen> hand() const {
        if (game()->play_screen2) return game()->play_screen2.handle().as<HandWeaponScreen>();
        if (game()->play_screen3) return game()->play_screen3.handle().as<HandWeaponScreen>();
        return nullptr;
    }
    rt::Ptr<ShotModel> handScene() const {
        auto s = hand();
        return s && s->bg ? s->bg.as<ShotModel>() : nullptr;
    }
    // Where the held weapon's sights are on the stage: the shot point.
    rt::Point sights() const { return {rt::kStageWidth / 2 + hand()->gun->x(), rt::kStageHeight / 2 + hand()->gun->y()}; }
    // Raises the weapon with a finger on the pad and moves the finger until
    // the sights lie on the scene point `target()` within `tolerance`; the
    // finger stays down. The player first learns how far the sights move
    // against the view for a move of the finger (each weapon and variant has
    // its own), then closes in, letting the weapon settle between moves.
    // False when `max` frames pass first.
    bool aimHandAt(const std::function<rt::Point()>& target, double tolerance, int max) {
        int frames = 0;
        auto settle = [&](int n) {
            h_.frames(n);
            frames += n;
        };
        liftIfOnAnotherScreen();
        if (!handDown_) {
            handStart_ = h_.press("hud.touchPad", kPadFinger);
            handOffset_ = {0, 0};
            handDown_ = true;
            handOn_ = hand().get();
            settle(40);
        }
        if (handGain_.x == 0) {
            const rt::Point e0 = handError(target);
            moveHandFinger({handOffset_.x + 40, handOffset_.y + 40});
            settle(60);
            const rt::Point e1 = handError(target);
            handGain_ = {(e1.x - e0.x) / 40, (e1.y - e0.y) / 40};
            for (double* g : {&handGain_.x, &handGain_.y})
                if (std::abs(*g) < 1e-3) *g = -1;  // the weapon did not move: try as the sights follow the finger
        }
        while (frames < max) {
            const rt::Point e = handError(target);
            if (hand()->action == "aiming" && std::abs(e.x) <= tolerance && std::abs(e.y) <= tolerance) return true;
            correctHand(e);
            settle(12);
        }
        return false;
    }
    // After aimHandAt: holds the sights on the scene point `spot()` against
    // the weapon's drift (a correction every 12 frames) and fires as soon as
    // the weapon is ready, `when()` holds and the sights lie within
    // `tolerance` of the scene point `mark()` (a target that moves into a
    // spot held ahead of it, or the spot itself). False when `max` frames
    // pass first.
    bool holdHandAndFire(const std::function<rt::Point()>& spot, const std::function<rt::Point()>& mark,
                         double tolerance, const std::function<bool()>& when, int max) {
        for (int i = 0; i < max; ++i) {
            const rt::Point e = handError(mark);
            if (hand()->action == "aiming" && when() && std::abs(e.x) <= tolerance && std::abs(e.y) <= tolerance) {
                fireHand();
                return true;
            }
            if (i % 12 == 11) correctHand(handError(spot));
            h_.frames(1);
        }
        return false;
    }
    // One touch of the fire button, the aiming finger kept down; a frame for
    // the shot to land.
    void fireHand() {
        const rt::Point f = h_.press("hud.buttons.fire", kFireFinger);
        h_.touchEnd(kFireFinger, f.x, f.y);
        h_.frames(1);
    }
    // --- the side menu: home, through the leave countdown, to the hub
    bool leaveByMenu() {
        lift();
        pistolLift();
        h_.tap("hud.menuClip.touchOut");
        h_.frames(20);
        h_.tap("hud.menuClip.touchHome");
        return waitFor([&] { return game()->level_select_screen != nullptr; }, 200);
    }

    // --- the mission list: scrolls the list down with its button until the
    // row can be tapped, and opens it
    bool openRow(const std::string& row) {
        for (int i = 0; i < 30; ++i) {
            try {
                h_.tap(row);
                return true;
            } catch (const std::exception&) {
                h_.tap("moveDown");
                h_.frames(30);
            }
        }
        return false;
    }

    // --- the end screen
    bool endScreenShows() const {
        auto e = screen() ? screen()->hud->find("ender") : nullptr;
        return e && e->visible();
    }
    void tapEnd(const std::string& button) { h_.tap("hud.ender." + button); }
    // Continue from the end screen into the next briefing: its class ("" when none shows).
    std::string continueToBriefing() {
        tapEnd("cont");
        h_.frames(2);
        auto p = panel();
        return p ? p->className() : "";
    }

    // Where to aim on the sniper screen so that the bullet lands on `at`: it
    // flies ceil(distNumber x distActual) steps from distNumber above the
    // aim, one unit down and `wind` aside per step.
    rt::Point aimFor(rt::Point at) const {
        auto s = scene();
        const double steps = std::ceil(s->distNumber * s->distActual);
        return {at.x - steps * s->wind, at.y - (steps - s->distNumber)};
    }

    // --- briefings

    // The hub, then its mission list.
    void openMissionList() {
        game()->select_the_level();
        h_.frames(2);
        h_.tap("selectMission");
        h_.frames(1);
    }
    // The card page of the briefing showing (0 when none).
    int cardPage() const {
        auto b = panel().as<briefing::BriefingMachine>();
        return b ? b->settings().cardPage : 0;
    }
    // Skips the story to the card with "exit".
    void toCard() {
        while (panel() && panel()->currentFrame() < cardPage()) tapPanel("exit");
    }

    // Reads the story: taps each page (waiting for the fader where the page
    // asks for it) until the mission card, `card`.
    bool readTo(int card, int maxTaps = 60) {
        for (int i = 0; i < maxTaps && panel() && panel()->currentFrame() < card; ++i) {
            const int page = panel()->currentFrame();
            for (int f = 0; f < 120 && panel()->currentFrame() == page; ++f) {
                h_.tap(150, 470);
                if (panel()->currentFrame() == page) h_.frames(1);
            }
        }
        return panel() && panel()->currentFrame() == card;
    }
    // Waits for the page's fade to pass (it covers the page while it plays).
    void settle() {
        waitFor([&] {
            auto f = panel() ? panel()->find<rt::Clip>("fader") : nullptr;
            return !f || (!f->isPlaying() && f->currentFrame() > 50);
        }, 200);
    }
    void tapPanel(const std::string& control) {
        settle();
        h_.tap(control);
    }

private:
    bool ready() const { return screen()->action == "aiming"; }
    bool takeShot() {
        fire();
        lift();
        return true;
    }
    // How far the sights lie from the scene point `target()`, on the stage.
    rt::Point handError(const std::function<rt::Point()>& target) const {
        const rt::Point want = hand()->bg->localToGlobal(target());  // any scene, on the model or not
        const rt::Point at = sights();
        return {want.x - at.x, want.y - at.y};
    }
    void moveHandFinger(rt::Point off) {
        handOffset_ = {std::clamp(off.x, -420.0, 420.0), std::clamp(off.y, -250.0, 250.0)};
        h_.touchMove(kPadFinger, handStart_.x + handOffset_.x, handStart_.y + handOffset_.y);
    }
    // The finger moved to take most of the error `e` out.
    void correctHand(rt::Point e) {
        moveHandFinger({handOffset_.x - e.x / handGain_.x * 0.8, handOffset_.y - e.y / handGain_.y * 0.8});
    }
    double clampOffset(double v) const { return std::max(-padRoom_, std::min(padRoom_, v)); }
    // Where the finger goes down: the middle of the widest square of the
    // stage on which only the aim pad takes touches, so that the finger
    // never slides off it onto a control.
    void findPadRoom() {
        auto pad = screen()->hud->at("touchPad");
        auto& input = rt::Runtime::get().input();
        auto padAt = [&](double x, double y) {
            auto t = input.targetAt(x, y);
            return t && (t.get() == pad.get() || pad->contains(t));
        };
        padRoom_ = 0;
        const rt::Point candidates[] = {{568, 340}, {568, 420}, {420, 400}, {720, 400}, {420, 300}, {720, 300}};
        for (const rt::Point c : candidates) {
            if (!padAt(c.x, c.y)) continue;
            double room = 0;
            for (double r = 20; r <= 260; r += 20) {
                bool clear = true;  // the square's border at this size (the inside was checked before)
                for (double t = -r; t <= r && clear; t += 20)
                    clear = padAt(c.x + t, c.y - r) && padAt(c.x + t, c.y + r) && padAt(c.x - r, c.y + t) &&
                            padAt(c.x + r, c.y + t);
                if (!clear) break;
                room = r;
            }
            if (room > padRoom_) {
                padRoom_ = room;
                padStart_ = c;
            }
        }
        padRoom_ = std::max(0.0, padRoom_ - 10);
    }
    bool onTarget(rt::Point scenePoint, double tolerance) const {
        const rt::Point want = onStage(scenePoint);
        const rt::Point r = reticle();
        return std::abs(r.x - want.x) <= tolerance && std::abs(r.y - want.y) <= tolerance;
    }

    rt::testing::Harness& h_;
    rt::Point padStart_{};
    rt::Point lastReticle_{};
    rt::Point handGain_{};  // how the sights' error changes per unit of finger move
    double padRoom_ = 0;
    bool padDown_ = false;
    rt::Point handStart_{}, handOffset_{};
    bool handDown_ = false;
    const void* handOn_ = nullptr;  // the screen whose pad the finger went down on
    const void* padOn_ = nullptr;   // the same for the sniper screen's pad
};

}  // namespace e2e
