/*
 * Runs the safehouse mission on top of ShotModel: three men must die before a panicking one raises
 * the alarm. values() describes the scene, onBodyHit() notes the order of the kills as they
 * happen, and rules() uses that note for the trophy once the mission is won.
 */
#include "missions/chapter2/safehouse_scene.hpp"

#include "missions/chapter2/barn_briefing.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_safehouse>("bg_safehouse");
constexpr int kAlarm = 80;  // the panic frame at which a man raises the alarm
constexpr int kTrophy = 6;
}  // namespace

shot::Settings bg_safehouse::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 6.2;
    s.ambience = "ambience_nightTrain1";
    s.trailOpacity = 0.5;
    s.placements = {
        shot::target("bg_safehouse_t2", "targets2", 25, 77),
        shot::clip("bg_safehouse_c2", "cover2", 3, 121),
        shot::target("bg_safehouse_t3", "targets3", -37, 153),
        shot::target("bg_safehouse_t1", "targets1", 128, 81),
        shot::cover("bg_safehouse_c1", 0, 98),
    };
    s.ambienceAt = 4;  // with the front cover
    s.surfaces = {shot::impactByBounds("hitter"), shot::hole("glass", "cover2", 0.33)};
    s.impactScale = 0.33;
    s.blood.newSpray = true;
    s.blood.sprayAlpha = 0.5;
    s.blood.scale = 0.15;
    s.blood.alpha = 0.5;
    s.rulesBeforeTrail = true;
    s.credit = 350;
    s.nextLock = "lock_barn";
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_barn_panel>(g)); };
    s.objectiveLine = 8;
    s.bonusArray = 7;
    s.hintNum = 8;
    s.totalHeadshots = 3;
    s.enemyCount = 3;
    return s;
}

bg_safehouse::bg_safehouse(the_game* main) : ShotModel(main, "bg_safehouse", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    cover2 = field("cover2");
}

// Before the kill is counted: exactly one kill so far makes this the second.
void bg_safehouse::onBodyHit(size_t index, bool) {
    // The current hit is not in mhits yet: 0 would make this man the first kill, 2 the third.
    if (index == 0 && globalVar::mhits == 1) windowManSecond = true;
}

void bg_safehouse::rules() {
    // Only the fall of targets2 has to play out; for the other two being dead is enough. This test
    // comes before the alarms, so a win takes precedence in the same frame.
    if (deathDone(*targets2) && isDead(*targets1) && isDead(*targets3)) {
        declareWin();
        if (windowManSecond && globalVar::gametype == 1) awardTrophy(kTrophy);
        return;
    }
    for (const auto& t : targetArray)
        if (alarmedAt(*t, kAlarm)) {
            declareFail();
            return;
        }
}

void bg_safehouse::remover() {
    // Clearing the pointer lets a repeated call skip the cover.
    if (cover2) {
        cover2->removeFromParent();
        cover2 = nullptr;
    }
    ShotModel::remover();
}
