/*
 * Teaches the controls in three steps, drag, zoom and shoot, and then ends as a won mission. The
 * page of the HUD's tutorial clip is the step counter: onStage() opens it, and rules() tests the
 * view's position and scale and calls dragPassed() and zoomPassed() to turn it on. The buttons
 * follow the steps, hidden at first, then shown with the fire button out of reach, then complete.
 * tutClick() runs beside this and flips the two axis settings.
 */
#include "missions/chapter1/tutorial_scene.hpp"

#include <cmath>

#include "missions/chapter1/cafe_briefing.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_lot>("bg_lot");
constexpr const char* kTutClick = "bg_lot.tutClick";
// Pages of the HUD's tutorial clip.
constexpr int kHidden = 1, kDrag = 2, kZoomRight = 3, kZoomLeft = 4, kShoot = 5;
constexpr double kButtonsRight = 440, kButtonsLeft = -440;
constexpr double kFireAway = 530, kFireHome = 129;  // the fire button out of reach, and back
constexpr double kBlockerY = -146;

// Accepts a null clip and a path that is not found, so callers need not test for either.
void setText(const rt::Ptr<rt::Clip>& in, const std::string& path, const std::string& text) {
    if (!in) return;
    if (auto t = in->find<rt::TextField>(path)) t->setText(text);
}
void show(const rt::Ptr<rt::Clip>& in, const std::string& path, int frame) {
    if (!in) return;
    if (auto c = in->find<rt::Clip>(path)) c->showFrame(frame);
}
}  // namespace

shot::Settings bg_lot::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 1;
    s.ambience = "ambience_night1";
    s.ambienceAt = 0;
    s.placements = {
        shot::cover("bg_lot_c1", 98, 33, 1, "blood"),
        shot::target("bg_lot_t1", "targets1", 104, -1, 0.85, "cover"),
    };
    // noHit only shields him.
    s.surfaces = {shot::impact("hitter", "targets1"), shot::glassHole()};
    s.impactScale = 0.4;
    s.blood.sprayFrames = 7;
    s.blood.sprayMain = false;
    s.blood.splat = shot::Blood::Splat::Placed;
    // A lesson and not a paid mission: no credit, and the switches for the lifetime counts and the
    // win count are off.
    s.lifetimeCounts = false;
    s.credit = 0;
    s.nextLock = "lock_lot";
    s.countWon = false;
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_cafe_panel>(g)); };
    s.objectiveLine = 0;
    s.bonusArray = 50;  // outside the medal rows: no medal
    s.hintNum = -1;     // no hint of its own
    s.totalHeadshots = 1;
    s.enemyCount = 1;
    return s;
}

bg_lot::bg_lot(the_game* main) : ShotModel(main, "bg_lot", values()) {
    targets1 = field("targets1");
    aim = field("aim");
    // The starter rifle and scope, without the drop and wind marks: the
    // play screen is built after the scene, with these.
    globalVar::gunSelect = 1;
    globalVar::scopeSelect = 1;
    globalVar::item7o = false;
    globalVar::item8o = false;
}

std::string bg_lot::lotLine(int i) const { return main_class ? main_class->myXML.text("lot/line", i) : ""; }

void bg_lot::onStage() {
    globalVar::playLot = true;
    setText(aim, "txt_aimhere", lotLine(0));
    if (auto buttons = hud("buttons")) buttons->setVisible(false);
    tutorial_ = hud("tutorial");
    if (!tutorial_) return;
    tutorial_->showFrame(kDrag);
    setText(tutorial_, "txt_drag", lotLine(1));
    setText(tutorial_, "txt_invx", lotLine(2));
    setText(tutorial_, "txt_invy", lotLine(3));
    // invx uses frames 1 (normal) and 2 (inverted), invy 3 and 4; tutClick() must keep to the same
    // pairs.
    show(tutorial_, "invx", globalVar::invertX ? 2 : 1);
    show(tutorial_, "invy", globalVar::invertY ? 4 : 3);
    tutorial_->addEventListener(rt::Ev::TouchBegin, this, kTutClick, [this](rt::Event& e) { tutClick(e); });
}

void bg_lot::tutClick(rt::Event& e) {
    if (!e.target) return;
    PlayScreen* scr = screen();
    const std::string& name = e.target->name();
    if (name == "btn_invx") {
        globalVar::invertX = !globalVar::invertX;
        // The play screen keeps its own factor, 1 or -1, so the setting and the factor are changed
        // together.
        if (scr) scr->invertXnum = globalVar::invertX ? -1 : 1;
        show(tutorial_, "invx", globalVar::invertX ? 2 : 1);
        tap_.play();
    } else if (name == "btn_invy") {
        globalVar::invertY = !globalVar::invertY;
        if (scr) scr->invertYnum = globalVar::invertY ? -1 : 1;
        show(tutorial_, "invy", globalVar::invertY ? 4 : 3);
        tap_.play();
    }
}

void bg_lot::rules() {
    // The drag step runs before the hold is tested, so the call that completes the hold also
    // passes the step.
    if (tutorial_ && tutorial_->currentFrame() == kDrag) dragStep();
    if (aim && aim->currentFrame() >= kHoldDone) dragPassed();
    // zoomPassed() turns to page kShoot, which closes this test while that page is up.
    if (std::abs(scaleX() - kTopZoom) <= kSlack && tutorial_ && tutorial_->currentFrame() != kShoot) zoomPassed();
    if (deathDone(*targets1)) {
        if (tutorial_) tutorial_->showFrame(kHidden);
        declareWin();
        return;
    }
    // A near miss only startles him for a while.
    if (targets1->currentFrame() == 2 && bodyFrame(*targets1) >= kCalmAfter) targets1->showFrame(1);
}

// The frame of `aim` counts the hold: one on per call inside the box, back to 1 outside. Three
// calls inside lead from frame 1 to 4 and one outside loses them, so only an unbroken hold reaches
// kHoldDone.
void bg_lot::dragStep() {
    if (!aim) return;
    // Strictly inside: a view dragged onto the border does not count.
    if (!atOrBelow(x(), kLeft) && !atOrAbove(x(), kRight) && !atOrBelow(y(), kTop) && !atOrAbove(y(), kBottom))
        aim->nextFrame();
    else
        aim->showFrame(1);
    if (aim->currentFrame() == 1) setText(aim, "txt_aimhere", lotLine(0));
}

void bg_lot::dragPassed() {
    good_.play();
    aim->setVisible(false);
    rt::Ptr<rt::Clip> buttons = hud("buttons");
    if (buttons) {
        buttons->setVisible(true);
        // Fire stays out of reach until zoomPassed() moves it back, so the zoom comes before the
        // shot.
        if (auto fire = buttons->find("fire")) fire->setY(kFireAway);
        buttons->setX(globalVar::buttonRight ? kButtonsRight : kButtonsLeft);
    }
    if (tutorial_) {
        tutorial_->showFrame(globalVar::buttonRight ? kZoomRight : kZoomLeft);
        setText(tutorial_, "txt_zoomin", lotLine(4));
        setText(tutorial_, "txt_zoom", lotLine(5));
    }
    // Back on frame 1 the hold test in rules() fails again; otherwise this step would repeat on
    // the next call.
    aim->showFrame(1);
}

void bg_lot::zoomPassed() {
    good_.play();
    tutorial_->showFrame(kShoot);
    rt::Ptr<rt::Clip> buttons = hud("buttons");
    if (buttons) {
        if (auto fire = buttons->find("fire")) fire->setY(kFireHome);
        buttons->setX(globalVar::buttonRight ? kButtonsRight : kButtonsLeft);
    }
    rt::Ptr<rt::Clip> layout = tutorial_->find<rt::Clip>("img_layout");
    if (layout) layout->showFrame(globalVar::buttonRight ? 2 : 1);
    if (PlayScreen* scr = screen()) {
        scr->accuracy = 2;
        scr->mag = 100;
    }
    setText(layout, "txt_shoot", lotLine(7));
}

void bg_lot::onWin() {
    // No shot missed: 1 hit from 1 shot plays the star, 1 from 2 does not. The counts are cleared
    // below only after both stars are decided.
    if (globalVar::mhits >= globalVar::mshots)
        if (auto star = hud("ender.bonusAcc")) star->play();
    if (globalVar::mheadshots >= 1)
        if (auto star = hud("ender.bonusHead")) star->play();
    if (auto blocker = hud("ender.blocker")) blocker->setY(kBlockerY);
    globalVar::mhits = 0;
    globalVar::mshots = 0;
}

void bg_lot::remover() {
    globalVar::playLot = false;
    // The handler holds `this`, so it is taken off before the base class takes the scene down.
    if (tutorial_) tutorial_->removeEventListener(rt::Ev::TouchBegin, this, kTutClick);
    ShotModel::remover();
}
