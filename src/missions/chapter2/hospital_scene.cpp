#include "missions/chapter2/hospital_scene.hpp"

#include "missions/chapter2/safehouse_briefing.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_hospital>("bg_hospital");
constexpr int kIdle = 1, kMarkPanic = 2, kBystanderPanic = 3;
constexpr int kNurseAlarm = 130;   // the mark's panic frame from which the nurse raises the alarm
constexpr int kMarkFlees = 420;    // the mark's panic frame at which he is gone
constexpr int kMarkDown = 85;      // the mark's death frame that lets the win be set
constexpr int kTrophy = 5;
constexpr double kClockStands = 10;  // a tick while the frame clock is at or below this gives no verdict
}  // namespace

shot::Settings bg_hospital::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 2.6;
    s.ambience = "ambience_city1";
    s.trailOpacity = 0.5;
    s.bodyMask.clear();  // no zone shields the bodies
    // Only the guard's death counts as a kill; only the mark bleeds.
    shot::Hit uncounted = s;
    uncounted.countKill = false;
    shot::Blood markBlood;
    markBlood.sprayFromZero = true;
    markBlood.scale = 0.35;
    markBlood.alpha = 0.8;
    s.placements = {
        shot::target("bg_hospital_t3", "targets3", 102, 35, 0.8).flipped().withBlood(shot::Blood::none()),
        shot::target("bg_hospital_t1", "targets1", 51, 57).withHit(uncounted).withBlood(markBlood),
        shot::target("bg_hospital_t2", "targets2", -31, 59).flipped().withHit(uncounted).withBlood(shot::Blood::none()),
        shot::cover("bg_hospital_c1", 38, 6),
    };
    s.ambienceAt = 3;  // with the cover, after the three figures
    s.surfaces = {shot::impactByBounds("hitter"), shot::hole("glass")};
    s.impactScale = 0.4;
    s.credit = 260;
    s.nextLock = "lock_safehouse";
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_safehouse_panel>(g)); };
    s.objectiveLine = 7;
    s.bonusArray = 6;
    s.hintNum = 7;
    s.totalHeadshots = 1;
    s.enemyCount = 1;
    return s;
}

bg_hospital::bg_hospital(the_game* main) : ShotModel(main, "bg_hospital", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    endTimer = sceneTimer(kVerdictMs, [this] { verdictTick(); });
}

// Each rule may start the verdict timer (a running timer stays as it is, so
// the first start fixes the tick); a later rule overwrites the verdict.
void bg_hospital::rules() {
    rt::Clip& mark = *targets1;
    rt::Clip& nurse = *targets2;
    rt::Clip& guard = *targets3;
    const bool markPanics = mark.currentFrame() == kMarkPanic;
    if (markPanics && bodyFrame(mark) >= kNurseAlarm && nurse.currentFrame() != kBystanderPanic) {
        nurse.showFrame("panic");
        endTimer->start();
        endWin = false;
    }
    if (isDead(mark) && guard.currentFrame() != kBystanderPanic) {
        guard.showFrame("panic");  // also when he was shot before
        if (!endTimer->running()) tickFollowsKill = true;
        endTimer->start();
        endWin = false;
    }
    if (markPanics && bodyFrame(mark) == kMarkFlees) {
        endTimer->start();
        endWin = false;
    }
    if (isDead(mark) && bodyFrame(mark) == kMarkDown && nurse.currentFrame() != 2 &&
        guard.currentFrame() == kBystanderPanic) {
        endTimer->start();
        endWin = true;
        if (nurse.currentFrame() == kIdle && globalVar::gametype == 1) awardTrophy(kTrophy);
    }
}

bool bg_hospital::cleanKillStillFalling() const {
    return isDead(*targets1) && bodyFrame(*targets1) < kMarkDown && targets2->currentFrame() != 2 &&
           targets3->currentFrame() == kBystanderPanic;
}

void bg_hospital::verdictTick() {
    rt::log("WIN TIMED");
    if (rt::frameRate() <= kClockStands) return;  // paused or away: the next tick decides
    // The first tick after a clean kill that finds the mark's fall short of
    // the frame that sets the win (fewer frames pass by then in slow motion,
    // or when frames are dropped) decides nothing yet: the next tick does.
    // A tick an earlier alarm started keeps its verdict.
    if (!endWin && tickFollowsKill && cleanKillStillFalling()) return;
    endTimer->stop();
    if (endWin)
        declareWin();
    else
        declareFail();
}
