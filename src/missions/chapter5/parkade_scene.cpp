#include "missions/chapter5/parkade_scene.hpp"

#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_parkade>("bg_parkade");
constexpr double kGlassScale = 0.5;
}  // namespace

shot::Settings bg_parkade::values() {
    shot::Settings s(shot::Preset::Standard);
    s.kind = shot::Kind::Instant;
    s.distActual = 1;
    s.wind = 0;
    s.ambience = "ambience_parkade1";
    // A point on a gunman's shape is a hit on his body; every living gunman
    // the shot misses is alarmed, unless it is the sniper screen's warm-up shot.
    s.bodyTest = false;
    s.bodyMask.clear();
    s.panic = shot::Panic::AnyMiss;
    s.warmupGuard = true;
    s.wounds = true;
    s.banner = shot::Banner::FromFrame1;
    s.blood.newSpray = false;
    s.blood.spray = "spray";
    s.blood.sprayFromZero = true;
    s.blood.splat = shot::Blood::Splat::None;
    s.blood.onDead = true;
    shot::Surface spark;
    spark.zone = "sparker";
    spark.placed = "spark";
    spark.placedTurn = shot::Surface::Turn::Full;
    shot::Surface glass = shot::hole("glass", "cover");
    glass.scale = kGlassScale;
    glass.placed = "glassDust";
    s.surfaces = {spark, glass};
    s.placements = {
        shot::target("bg_parkade_t3", "targets3", 160, -17, 1, "impact", kHealth),
        shot::target("bg_parkade_t4", "targets4", 53, -15, 1, "impact", kHealth),
        shot::cover("bg_parkade_c1", 160, -24, 1, "targets3"),
        shot::target("bg_parkade_t1", "targets1", 116, -55, 1, "cover", kHealth),
        shot::target("bg_parkade_t2", "targets2", 219, -22, 1, "cover", kHealth),
    };
    s.ambienceAt = 0;
    s.playerHealth = globalVar::gametype == 1 ? kSniperHits : kPistolHits;
    // targetArray: targets3, targets4, targets1, targets2; they fire in the
    // order targets1 to targets4.
    s.returnFire = {{2, kFire1.fireFrame, kFire1.loopBack, kFire1.spread},
                    {3, kFire2.fireFrame, kFire2.loopBack, kFire2.spread},
                    {0, kFire3.fireFrame, kFire3.loopBack, kFire3.spread},
                    {1, kFire4.fireFrame, kFire4.loopBack, kFire4.spread}};
    s.resetBodiesAtEnd = false;
    s.credit = 720;
    s.nextLock = "lock_skybar";
    s.nextPanel = shot::panelIfBuilt("bg_skybar_panel");
    s.objectiveLine = 25;
    s.bonusArray = 24;
    s.hintNum = 30;
    s.totalHeadshots = kEnemies;
    s.enemyCount = kEnemies;
    return s;
}

bg_parkade::bg_parkade(the_game* main) : ShotModel(main, "bg_parkade", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    // One tick, a second after the first shot, puts the trophy out of reach.
    // A scene timer: the tear-down ends it with the scene.
    achTimer = sceneTimer(kTrophyMs, [this] {
        achGot = false;
        achTimer->stop();
    });
}

void bg_parkade::bulletPlace() {
    if (!achTiming) {
        achTiming = true;
        achTimer->start();
    }
    ShotModel::bulletPlace();
}

void bg_parkade::onKill(size_t, bool) { ++hits; }

void bg_parkade::rules() {
    if (hits >= kEnemies) achTimer->stop();
    for (const auto& t : targetArray)
        if (!deathDone(*t)) return;
    if (achGot && globalVar::gametype == 2) awardTrophy(kTrophy);
    declareWin();
}
