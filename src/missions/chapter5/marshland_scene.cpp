#include "missions/chapter5/marshland_scene.hpp"

#include "shell/analytics.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_marshland>("bg_marshland");

shot::Placement guard(const char* symbol, const char* field, double x, double y, double scale) {
    return shot::target(symbol, field, x, y, scale, "cover");
}
}  // namespace

shot::Settings bg_marshland::values() {
    shot::Settings s = GuardPost::values();
    s.distActual = 5.2;
    s.wind = 0.35;
    s.ambienceAt = 0;
    // The cover above the backdrop's two lowest children, the weather on
    // top, then each guard just below the cover.
    s.placements = {shot::cover("bg_marshland_c1", 107, -10).at(2)};
    addWeather(s, -20);
    for (const shot::Placement& g : {guard("bg_marshland_t2", "targets1", 373, 40, 0.9),
                                     guard("bg_marshland_t2", "targets2", 221, -8, 0.85),
                                     guard("bg_marshland_t1", "targets3", 92, 12, 1),
                                     guard("bg_marshland_t2", "targets4", -144, 81, 1),
                                     guard("bg_marshland_t3", "targets5", -55, 5, 0.95),
                                     guard("bg_marshland_t3", "targets6", -25, -101, 0.95)})
        s.placements.push_back(g);
    shot::Surface mud;
    mud.zone = "noHit";
    mud.placed = "dust";
    mud.placedTurn = shot::Surface::Turn::Full;
    s.surfaces = {mud};
    s.credit = 950;
    s.nextLock = "lock_credits";
    s.nextPanel = shot::panelIfBuilt("bg_credits_panel");
    s.objectiveLine = 29;
    s.bonusArray = 28;
    s.hintNum = 34;
    s.totalHeadshots = 6;
    s.enemyCount = 6;
    return s;
}

bg_marshland::bg_marshland(the_game* main)
    : GuardPost(main, "bg_marshland", values(), kWalkRight, kWalkRight, {19, -40}, 0.3) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    targets5 = field("targets5");
    targets6 = field("targets6");
}

void bg_marshland::rules() {
    leaves();
    patrol(*targets5, kRightEnd5);
    patrol(*targets6, kRightEnd6);
    alarms();
    verdicts();
    // One zoom step denies the trophy for the rest of the attempt; the
    // winning update has tested it already.
    if (scaleX() > 1) achGot = false;
}

// Four tests, each on the state the one before leaves: the turn and the
// first step back fall in one update.
void bg_marshland::patrol(rt::Clip& g, double rightEnd) {
    if (g.currentFrame() == kWalkRight && g.x() < rightEnd) g.setX(g.x() + kStep);
    if (g.currentFrame() == kWalkRight && g.x() > rightEnd) {
        g.showFrame(kWalkLeft);
        g.setX(rightEnd);
    }
    if (g.currentFrame() == kWalkLeft && g.x() > kLeftEnd) g.setX(g.x() - kStep);
    if (g.currentFrame() == kWalkLeft && g.x() < kLeftEnd) {
        g.showFrame(kWalkRight);
        g.setX(kLeftEnd);
    }
}

void bg_marshland::alarms() {
    // Who sees whom: a walker only while he faces the disturbed guard.
    if (targets4->currentFrame() != kCalm)
        for (auto& t : {targets1, targets2, targets5, targets6})
            if (t->currentFrame() == kCalm) t->showFrame(kAlarm);
    if (targets3->currentFrame() != kCalm && targets5->currentFrame() == kWalkRight)
        targets5->showFrame(kAlarmRight);
    for (auto& t : targetArray) passOn(*t, kPanic, kPanicOver, kAlarm);
    for (auto& t : {targets5, targets6}) passOn(*t, kPanicRight, kPanicOver, kAlarmRight);
}

void bg_marshland::verdicts() {
    bool allOver = true;
    for (auto& t : targetArray) allOver = allOver && deathDone(*t);
    if (allOver) {
        const bool firstWin = globalVar::lock_credits;
        declareWin();
        if (firstWin) gui_analytics::setAnalytics("beatgame");
        // On every win, not only the first.
        if (achGot && globalVar::gametype == 1) awardTrophy(kTrophy);  // once: award() skips one held
        if (!globalVar::playBonus)
            if (auto blocker = hud("ender.blocker")) blocker->setY(kBlockerY);
    }
    const auto raised = [](const rt::Clip& t, int frame) {
        return t.currentFrame() == frame && bodyFrame(t) == kRaised;
    };
    for (auto& t : {targets1, targets2, targets3, targets4})
        if (raised(*t, kAlarm)) declareFail();
    for (auto& t : {targets5, targets6})
        if (raised(*t, kAlarmLeft) || raised(*t, kAlarmRight)) declareFail();
}
