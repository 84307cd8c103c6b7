#include "missions/chapter1/cafe_scene.hpp"

#include "missions/chapter1/court_briefing.hpp"
#include "shell/scene_factory.hpp"

namespace {
const bool registered = scenes::add<bg_cafe>("bg_cafe");
constexpr int kAlarmOver = 110;  // the body frame at which an alarm or the bystander's death loses
}  // namespace

shot::Settings bg_cafe::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 1;
    s.ambience = "ambience_street1";
    s.placements = {
        shot::target("bg_cafe_t2", "targets2", 103, 106, 1.25),
        shot::target("bg_cafe_t1", "targets1", 17, 102, 1.2),
        shot::cover("bg_cafe_c1", 62, 96.5),
    };
    s.ambienceAt = 2;  // after the figures, with the cover
    s.surfaces = {shot::impact("noHit"), shot::glassHole()};
    s.impactScale = 0.5;
    s.blood.scale = 0.25;
    s.credit = 120;
    s.nextLock = "lock_court";
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_court_panel>(g)); };
    s.objectiveLine = 1;
    s.bonusArray = 0;
    s.hintNum = 0;
    s.totalHeadshots = 1;
    s.enemyCount = 1;
    return s;
}

bg_cafe::bg_cafe(the_game* main) : ShotModel(main, "bg_cafe", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
}

// The bystander has no head zone, so every shot that kills her is a body
// kill; the rules still read her `dead` flag, so that no kill of hers, of
// whatever kind, lets the mission be won.
void bg_cafe::rules() {
    if (deathDone(*targets1) && !isDead(*targets2)) {
        declareWin();
        return;
    }
    if ((isDead(*targets2) && bodyFrame(*targets2) == kAlarmOver) || alarmedAt(*targets1, kAlarmOver)) declareFail();
}

// Any kill in the cafe, of either man, earns trophy 0.
void bg_cafe::onKill(size_t, bool) { awardTrophy(0); }
