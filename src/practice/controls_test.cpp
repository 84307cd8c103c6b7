/*
 * Runs an endless practice row of cans: shots become falling markers that knock cans off, and a
 * fresh row replaces the old one once all of it is hit. bulletPlace queues a marker, update moves
 * markers and cans once a frame, land judges a marker whose flight is over, and rowCheck swaps the
 * row. Touches on the HUD's setup clip change globalVar and pass the change on to the running
 * PlayScreen. That screen is the scene's parent, so the wiring waits for arrived, when the scene
 * is on the stage.
 */
#include "practice/controls_test.hpp"

#include <algorithm>
#include <cmath>

#include "play/sniper_screen.hpp"
#include "runtime/events/stage_entry.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"
#include "state/settings.hpp"

namespace {

const bool registered = scenes::add<bg_fence>("bg_fence");
const char* const kAdded = "bg_fence.added";
const char* const kFrame = "bg_fence.update";
const char* const kTouch = "bg_fence.touched";

// The twelve cans, in placing order.
struct Spot {
    double x, y;
};
const Spot kCans[bg_fence::kCansTotal] = {{393, -21}, {342, 10},   {193, 54},   {127, 56},  {57, 58},   {-8, -10},
                                          {-126, 19}, {-153, 20}, {-208, 66}, {-332, 68}, {-399, 0}, {-482, 71}};

// The overlay's labels and their texts.
struct Label {
    const char* field;
    int index;
};
const Label kLabels[] = {{"txt_invx", 3}, {"txt_invy", 4}, {"txt_sen", 5}, {"txt_layout", 2}};

// Frames of the overlay's state clips.
constexpr int kInvxOff = 1, kInvxOn = 2, kInvyOff = 3, kInvyOn = 4, kLeft = 1, kRight = 2;

}  // namespace

bg_fence::bg_fence(the_game* main) : MissionScene(main, "bg_fence") {
    (void)registered;
    setClassName("bg_fence");
    objective = main_class ? main_class->myXML.text("fence", 0) : "";
    enemyCount = 200;
    distActual = 1;
    wind = 0;
    countsInTotals = false;
    ambience = rt::Sound("ambience_field1");
    ambChannel = ambience.play(0, 99);
    placeRow();
    rt::onFirstAddedToStage(*this, kAdded, [this] { arrived(); });
}

PlayScreen* bg_fence::screen() const { return dynamic_cast<PlayScreen*>(parentRaw()); }

// Null when the parent is no PlayScreen or has no hud, so callers must check the result.
rt::Ptr<rt::Clip> bg_fence::hudPart(const std::string& path) const {
    PlayScreen* s = screen();
    return s && s->hud ? s->hud->find<rt::Clip>(path) : nullptr;
}

// ---------------------------------------------------------------------------
// the settings overlay

void bg_fence::arrived() {
    settings::check();
    setup_ = hudPart("setup");
    if (setup_) {
        setup_->showFrame(2);
        showOverlay();
        setup_->addEventListener(rt::Ev::MouseDown, kTouch, [this](rt::Event& e) { touched(e); });
    }
    // Added even without an overlay, since shots, cans and the ambience fade depend on update.
    addEventListener(rt::Ev::EnterFrame, kFrame, [this](rt::Event&) { update(); });
}

void bg_fence::showOverlay() {
    auto show = [this](const char* name, int frame) {
        if (auto c = setup_->find<rt::Clip>(name)) c->showFrame(frame);
    };
    for (const Label& l : kLabels)
        if (auto t = setup_->find<rt::TextField>(l.field))
            t->setText(main_class ? main_class->myXML.text("setup", l.index) : "");
    show("invx", globalVar::invertX ? kInvxOn : kInvxOff);
    show("invy", globalVar::invertY ? kInvyOn : kInvyOff);
    if (auto t = setup_->find<rt::TextField>("txt_num")) t->setText(settings::shortText(globalVar::senSniper / 10));
    show("img_mark", static_cast<int>(std::floor(globalVar::senSniper)));
    show("img_layout", globalVar::buttonRight ? kRight : kLeft);
}

// Works by the name of the part touched. A known control changes its setting and goes on to the
// redraw and the tap sound; an unknown name or a refused sensitivity step returns before both.
void bg_fence::touched(rt::Event& e) {
    const std::string n = e.target ? e.target->name() : std::string();
    PlayScreen* s = screen();
    if (n == "btn_invx") {
        globalVar::invertX = !globalVar::invertX;
        if (s) s->invertXnum = globalVar::invertX ? -1 : 1;
    } else if (n == "btn_invy") {
        globalVar::invertY = !globalVar::invertY;
        if (s) s->invertYnum = globalVar::invertY ? -1 : 1;
    } else if (n == "btn_plus" || n == "btn_minus") {
        if (!settings::stepSensitivity(globalVar::senSniper, n == "btn_plus")) return;
        if (s) s->sen = globalVar::senSniper / 10;
    } else if (n == "layout") {
        globalVar::buttonRight = !globalVar::buttonRight;
        // The buttons move as the screen places them at its start: the group
        // and, with it, the reload and zoom buttons' inner offsets (left
        // alone, the + button of a group moved left lay under the overlay).
        if (auto* sniper = dynamic_cast<the_game_itself*>(s)) sniper->placeButtons();
    } else {
        return;
    }
    showOverlay();
    tap_.play();
}

// ---------------------------------------------------------------------------
// shots

void bg_fence::bulletPlace() {
    globalVar::mshots += 1;
    // The marker starts distNumber above the aimed point and falls one unit a frame for dist
    // frames. With distNumber 30 and distActual 1 it starts 30 higher and is back at tracerY after
    // 30 updates.
    Bullet b{rt::Clip::make("shotBullet"), static_cast<double>(distNumber) * distActual};
    b.clip->setScale(2);
    b.clip->setPosition(tracerX, tracerY - distNumber);
    addChild(b.clip);
    tracerArray.push_back(b);
}

void bg_fence::update() {
    if (ambTransform.volume < 1) {
        ambTransform.volume += kAmbienceStep;
        if (ambChannel) ambChannel->setSoundTransform(ambTransform);
    }
    for (size_t i = 0; i < tracerArray.size();) {
        Bullet& b = tracerArray[i];
        if (b.dist > 0) {
            b.dist -= 1;
            // From 2 the scale shrinks to about 0.2 and stays there; without the test a long
            // flight would take it through zero and mirror the clip.
            if (b.clip->scaleX() > 0.2) {
                b.clip->setScaleX(b.clip->scaleX() - 0.1);
                b.clip->setScaleY(b.clip->scaleY() - 0.1);
            }
            b.clip->setY(b.clip->y() + 1);
            b.clip->setX(b.clip->x() + wind);
        }
        if (b.dist > 0) {
            ++i;
            continue;
        }
        // Copied because erase invalidates b. The index stays put, as the next marker moves into
        // this slot.
        const Bullet landed = b;
        tracerArray.erase(tracerArray.begin() + static_cast<long>(i));
        land(landed);
    }
    for (size_t i = 0; i < targetArray.size(); ++i) {
        Can& c = targetArray[i];
        auto& clip = *c.clip;
        if (c.dead && clip.y() <= kFallenY) {
            if (!c.setAccel) {
                // Drawn once per can: accel 8 to 17, xMove -6 to 5, rotate -10 to 9. Gravity comes
                // off before the move, so an accel of 8 lifts the can by 7, 6, 5 and so on, hangs
                // at 0 in the eighth frame, then drops it.
                c.accel = 8 + std::floor(rt::random() * 10);
                c.xMove = -6 + std::floor(rt::random() * 12);
                c.rotate = -10 + std::floor(rt::random() * 20);
                c.setAccel = true;
            }
            c.accel -= kGravity;
            clip.setX(clip.x() - c.xMove);
            clip.setY(clip.y() - c.accel);
            clip.setRotation(clip.rotation() - 2 * c.rotate);
        } else if (clip.y() > kFallenY && c.setAccel) {
            // Clearing setAccel makes this branch run once per can: below kFallenY a can without
            // it matches neither branch.
            clip.setVisible(false);
            c.setAccel = false;
            if (rowCheck()) break;  // a new row stands: the old one is gone
        }
    }
}

// Every standing can under the point goes down (two overlapping cans both);
// the fence and the ground take an impact.
void bg_fence::land(const Bullet& b) {
    const rt::Point p = localToGlobal({b.clip->x(), b.clip->y()});
    for (Can& c : targetArray) {
        if (c.dead || !c.clip->hitTestPoint(p.x, p.y, true)) continue;
        c.clip->showFrame("death");
        impactCan_.play();
        c.dead = true;
        globalVar::mhits += 1;
        cansHit += 1;
    }
    // Tested whatever the cans did, so one marker can down a can and still leave an impact here.
    auto hitter = find("hitter");
    if (hitter && hitter->hitTestPoint(p.x, p.y, true)) {
        auto impact = rt::Clip::make("shotHitImpact");
        impact->setScale(0.5);
        impact->setPosition(b.clip->x(), b.clip->y());
        addChild(impact);
        impactSound1_.play();
    }
    if (b.clip->parentRaw() == this) removeChild(b.clip);
}

// ---------------------------------------------------------------------------
// rows

void bg_fence::placeRow() {
    for (const Spot& s : kCans) {
        Can c;
        c.clip = rt::Clip::make("tar_can");
        c.clip->setPosition(s.x, s.y);
        // Each can goes in at the same index and pushes the earlier ones up, so later cans lie
        // beneath earlier ones. The min keeps the index valid while the scene has fewer than two
        // children.
        addChildAt(c.clip, std::min(kCanDepth, static_cast<int>(numChildren())));
        targetArray.push_back(c);
    }
}

void bg_fence::clearRow() {
    for (Can& c : targetArray)
        if (c.clip->parentRaw() == this) removeChild(c.clip);
    targetArray.clear();
}

bool bg_fence::rowCheck() {
    // cansHit counts hits, not falls: once the twelfth can is hit, the next can to drop below
    // kFallenY brings the new row, and others still in the air go with the old one.
    if (cansHit != cansTotal) return false;
    good_.play();
    cansHit = 0;
    clearRow();
    placeRow();
    return true;
}

// ---------------------------------------------------------------------------
// leaving

void bg_fence::remover() {
    removeEventListener(rt::Ev::EnterFrame, kFrame);
    if (setup_) setup_->removeEventListener(rt::Ev::MouseDown, kTouch);
    // Drops the pending call in case the scene is removed before it reached the stage.
    rt::cancelFirstAddedToStage(*this, kAdded);
    clearRow();
}

// Handlers come off before a fresh scene replaces the array's content. Nothing of this object is
// used after the assignment, which may release it.
void bg_fence::endCode() {
    remover();
    globalVar::missionArray = {rt::make<bg_fence>(main_class)};
}
