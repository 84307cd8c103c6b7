/*
 * Plays the six-soldier yard by frames: a soldier's clip frame is his state, and his body's frame
 * tells how far that state has run. An update moves the snow, tests for the clear and then for a
 * finished alarm, and otherwise walks the two walkers, turns their poses, handles the falling body
 * and spreads panic. The steps pass results on through those frames and the walkers' positions and
 * flags, so their order matters. Panic set late in an update meets the alarm test on the next one.
 */
#include "missions/chapter3/warehouse_scene.hpp"

#include "missions/chapter3/factory_scene.hpp"
#include "missions/chapter3/flashback_soldiers.hpp"
#include "missions/chapter3/warehouse_briefing.hpp"
#include "shell/scene_factory.hpp"

namespace {
const bool registered = scenes::add<bg_flash_warehouse>("bg_flash_warehouse");

constexpr int kObjectiveLine = 35;
constexpr double kScale = 0.13;

}  // namespace

// The flashback soldiers: a head kill shows "headshot"; each one bleeds as
// the yard has it, and a shot on the ground raises dust.
shot::Settings bg_flash_warehouse::values() {
    shot::Settings s = yard::settings({
        shot::target("bg_flash_school_t3", "targets1", -259, 199, kScale),
        shot::target("bg_flash_factory_t3", "targets2", -91, 192, kScale).flipped(),
        shot::target("bg_flash_warehouse_t3", "targets3", 150, 5, kScale),
        shot::target("bg_flash_school_t4", "targets4", 120, 161, kScale),
        shot::target("bg_flash_school_t1", "targets6", 18, 31, kScale),
        shot::target("bg_flash_factory_t3", "targets5", 8, 34, kScale).flipped()});
    s.headLabel = "headshot";
    s.phase = shot::Phase::First;
    s.nextLock = "lock_garage";  // read only for the clear's "mission_win"
    s.objectivePath = "objective";
    s.objectiveLine = kObjectiveLine;
    s.bonusArray = 100;
    s.totalHeadshots = 1;
    s.enemyCount = 6;
    return s;
}

bg_flash_warehouse::bg_flash_warehouse(the_game* main) : ShotModel(main, "bg_flash_warehouse", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    targets5 = field("targets5");
    targets6 = field("targets6");
    cover1 = field("cover1");
    cover2 = field("cover2");
    flakeArray = yard::addSnowAndFog(*this);
    for (rt::Clip* t : {targets1.get(), targets4.get()})
        if (auto b = body(*t)) b->playFrom(kIdleFrom);
    // A Walker copies its clip pointer, so targets2 and targets5 must be filled by now. targets2
    // starts at x -91 and needs 81 / 0.3 = 270 steps to reach -10; its y falls from 192 to 175 in
    // the first 170 of them.
    walkers = {Walker{targets2, -10, -130, 175, 193, false, false}, Walker{targets5, 8, -98, 23, 57, true, true}};
    targets2->showFrame(kWalkOut);
    targets5->showFrame(kWalkBack);
    for (Walker& w : walkers)
        if (auto b = body(*w.clip)) b->playFrom(std::max(1, rt::randomInt(kStepFrames)));
}

bool bg_flash_warehouse::showsPose(const rt::Clip& soldier) { return bg_flash_factory::alarmedOrDead(soldier); }

// A null entry or an empty list counts as not cleared.
bool bg_flash_warehouse::cleared() const {
    for (const auto& t : targetArray)
        if (!t || !deathDone(*t)) return false;
    return !targetArray.empty();
}

// A panic that has run its course; the walkers' other-way panic too.
bool bg_flash_warehouse::alarmed() const {
    for (const auto& t : targetArray) {
        if (!t) continue;
        const int f = t->currentFrame();
        const bool walker = t.is(targets2) || t.is(targets5);
        if ((f == 2 || (walker && f == kPanic2)) && bodyFrame(*t) == kAlarmFrame) return true;
    }
    return false;
}

// Idle near, walking out, idle far, walking back; a turn at the end of a
// walk waits for the step cycle to restart. A walker in a pose stays put.
void bg_flash_warehouse::walk(Walker& w) {
    rt::Clip& c = *w.clip;
    const int bodyAt = bodyFrame(c);
    switch (c.currentFrame()) {
        case kIdleNear:
            if (bodyAt == idleEnd) {
                c.showFrame(kWalkOut);
                // The flag is set as a walk begins and kept through the idle after it: false for
                // out, true for back.
                w.right = false;
            }
            break;
        case kWalkOut:
            c.setX(c.x() + kStep);
            if (c.y() > w.topY) c.setY(c.y() - kRise);
            if (atOrAbove(c.x(), w.farX) && bodyAt == 1) c.showFrame(kIdleFar);
            break;
        case kIdleFar:
            if (bodyAt == idleEnd) {
                c.showFrame(kWalkBack);
                w.right = true;
            }
            break;
        case kWalkBack:
            c.setX(c.x() - kStep);
            // y is a sum of 0.1 steps, which doubles hold inexactly; the slack lets a y just short
            // of bottomY count as arrived.
            if (w.bottomInclusive ? atOrBelow(c.y(), w.bottomY) : c.y() < w.bottomY - kSlack) c.setY(c.y() + kRise);
            if (atOrBelow(c.x(), w.nearX) && bodyAt == 1) c.showFrame(kIdleNear);
            break;
        default: break;
    }
}

// Turns a pose struck on the walk out or the far idle, where the flag is false. walk() leaves
// poses alone, so the flag still tells which way he was going; a frame without a right-facing
// label stays as it is.
void bg_flash_warehouse::face(const Walker& w) {
    if (w.right) return;
    if (const char* label = flashback::rightFacing(w.clip->currentFrame())) w.clip->showFrame(label);
}

// targets3's body tipping over comes to lie just beneath cover1, in sight
// of targets4.
void bg_flash_warehouse::fallOver() {
    if (targets3->currentFrame() <= 2 || bodyFrame(*targets3) != kTipOver) return;
    moveToIndexOf(targets3, cover1);
    swapChildren(targets3, cover1);
    if (auto b = body(*targets3)) b->play();
    if (targets4->currentFrame() == 1) targets4->showFrame(2);
}

void bg_flash_warehouse::sight() {
    // A frame above 1 means disturbed just for the standing soldiers: walkers use 5, 6 and 10 in
    // peace, hence showsPose() for targets2.
    const auto disturbed = [](const rt::Clip& t) { return t.currentFrame() > 1; };
    const int f2 = targets2->currentFrame(), f5 = targets5->currentFrame();
    if (showsPose(*targets2) && targets1->currentFrame() == 1) targets1->showFrame(2);
    // Done before targets5 is looked at, so a hit on targets3 can alarm targets6 and, through him,
    // targets5 in one update.
    if (disturbed(*targets3) && targets6->currentFrame() == 1) targets6->showFrame(2);
    if ((f2 == kIdleNear || f2 == kWalkBack) && disturbed(*targets1)) targets2->showFrame(2);
    // Frame 2 here too: the flag is false on this leg, so face() can turn the panic on the next
    // update.
    if ((f2 == kWalkOut || f2 == kIdleFar) && disturbed(*targets4)) targets2->showFrame(2);
    if (f5 == kWalkOut || f5 == kIdleFar) {
        if (disturbed(*targets3))
            targets5->showFrame(kPanic2);
        else if (targets5->x() > -50 && disturbed(*targets6))
            targets5->showFrame(kPanic2);
    }
    // The walk out runs on past farX 8 until the body is back on 1, so x can exceed 18: 34 more
    // steps of 0.3 do it.
    if ((f5 == kIdleNear || f5 == kWalkBack) && targets5->x() > 18 && disturbed(*targets6)) targets5->showFrame(2);
}

void bg_flash_warehouse::rules() {
    yard::fall(flakeArray);
    if (cleared()) {
        handOver([](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_flash_warehouse2_panel>(g)); }, true);
        return;
    }
    if (alarmed()) {
        declareFail();
        return;
    }
    for (Walker& w : walkers) walk(w);
    for (const Walker& w : walkers) face(w);
    fallOver();
    sight();
}

void bg_flash_warehouse::remover() {
    // The fog is not in this list; it stays a child of the scene.
    yard::clear(flakeArray);
    ShotModel::remover();
}
