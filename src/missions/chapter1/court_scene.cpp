#include "missions/chapter1/court_scene.hpp"

#include "missions/chapter1/laundry_briefing.hpp"
#include "shell/scene_factory.hpp"

namespace {
const bool registered = scenes::add<bg_court>("bg_court");
constexpr int kAlarmOver = 120;  // the body frame at which his alarm loses the mission
}  // namespace

shot::Settings bg_court::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 1;
    s.ambience = "ambience_city1";
    s.placements = {
        shot::target("bg_court_t1", "targets1", 410, 130),
        shot::cover("bg_court_c1", -77, 138),
    };
    s.ambienceAt = 1;
    // noHit only shields him; the walls behind show the strikes.
    s.surfaces = {shot::impact("hitter", "targets1")};
    s.impactScale = 0.5;
    s.blood.scale = 0.5;
    s.blood.alpha = 0.8;
    s.credit = 140;
    s.nextLock = "lock_laundry";
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<bg_laundry_panel>(g)); };
    s.objectiveLine = 2;
    s.bonusArray = 1;
    s.hintNum = 1;
    s.totalHeadshots = 1;
    s.enemyCount = 1;
    return s;
}

bg_court::bg_court(the_game* main) : ShotModel(main, "bg_court", values()) { targets1 = field("targets1"); }

void bg_court::rules() {
    rt::Clip& mark = *targets1;
    if (mark.currentFrame() == 4 && (mark.x() > kOpenRight || mark.x() < kOpenLeft)) awardTrophy(1);
    if (deathDone(mark)) {
        declareWin();
        return;
    }
    // Gone unless he is dead, by a body or a head shot.
    if ((!isDead(mark) && atOrBelow(mark.x(), kEscapeX)) || alarmedAt(mark, kAlarmOver)) declareFail();
}

void bg_court::movement() {
    if (targets1->currentFrame() == 1 && !atOrBelow(targets1->x(), kEscapeX)) targets1->setX(targets1->x() - kWalk);
}
