#include "missions/chapter5/driveway_scene.hpp"

#include "shell/scene_factory.hpp"

namespace {
const bool registered = scenes::add<bg_driveway>("bg_driveway");
}  // namespace

shot::Settings bg_driveway::values() {
    shot::Settings s = GuardPost::values();
    s.distActual = 3.3;
    s.wind = -0.28;
    s.placements = {
        shot::target("bg_driveway_t1", "targets1", 181, 36, 1),
        shot::target("bg_marshland_t2", "targets2", -182, 50, 1.2),
        shot::target("bg_driveway_t3", "targets3", 312, -222, 2.3).flipped(),
        shot::cover("bg_driveway_c1", -18, 61),
    };
    s.ambienceAt = 3;  // with the cover
    addWeather(s, 77);
    s.bodyMask.clear();  // the body is the point in `main`: the cover hides nobody
    s.surfaces.clear();
    s.credit = 830;
    s.nextLock = "lock_marshland";
    s.nextPanel = shot::panelIfBuilt("bg_marshland_panel");
    s.objectiveLine = 28;
    s.bonusArray = 27;
    s.hintNum = 33;
    s.totalHeadshots = 3;
    s.enemyCount = 3;
    return s;
}

bg_driveway::bg_driveway(the_game* main)
    : GuardPost(main, "bg_driveway", values(), kWaitLeft, kWaitLeft - 1, {-15, 100}, 0.2) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
}

void bg_driveway::rules() {
    leaves();
    walk();
    // The first guard disturbed: the walker sees it while he faces right.
    const int w = targets3->currentFrame();
    if (targets1->currentFrame() != kCalm && (w == kWaitRight || w == kWalkRight)) targets3->showFrame(kAlarmRight);
    for (auto& t : {targets1, targets2}) passOn(*t, kPanic, kPanicOver, kAlarm);
    passOn(*targets3, kPanicRight, kPanicOver, kAlarmRight);
    passOn(*targets3, kPanicLeft, kPanicOver, kAlarmLeft);
    verdicts();
}

// Each rule on the state the one before it leaves: he steps in the update
// a walk starts, not in the one he arrives.
void bg_driveway::walk() {
    rt::Clip& g = *targets3;
    if (g.currentFrame() == kWaitRight && bodyFrame(g) == kRightWaitOver) g.showFrame("walk2");
    if (g.currentFrame() == kWaitLeft && bodyFrame(g) == kLeftWaitOver) g.showFrame("walk");
    if (g.currentFrame() == kWalkRight && g.x() > kRightEnd) g.showFrame(kWaitRight);
    if (g.currentFrame() == kWalkLeft && g.x() < kLeftEnd) g.showFrame(kWaitLeft);
    if (g.currentFrame() == kWalkLeft) g.setX(g.x() - kStep);
    if (g.currentFrame() == kWalkRight) g.setX(g.x() + kStep);
}

void bg_driveway::verdicts() {
    bool allOver = true;
    for (auto& t : targetArray) allOver = allOver && deathDone(*t);
    if (allOver) declareWin();
    const auto raised = [](const rt::Clip& t, int frame) {
        return t.currentFrame() == frame && bodyFrame(t) == kRaised;
    };
    if (raised(*targets1, kAlarm) || raised(*targets2, kAlarm) || raised(*targets3, kAlarmRight) ||
        raised(*targets3, kAlarmLeft))
        declareFail();
}
