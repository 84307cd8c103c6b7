/*
 * Sends one target through a crowd of four walking civilians. Each scene built draws its own
 * starting places; after that rules() moves everyone, brings walkers who have passed their limit
 * round again and settles the verdict from positions and body frames. The target's finished death
 * wins only if no civilian is dead, while a civilian's finished death or the target's escape fails
 * the mission.
 */
#include "missions/chapter5/subway_scene.hpp"

#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_subway>("bg_subway");

// A random whole number of [0, n).
double draw(int n) { return rt::randomInt(n); }
}  // namespace

shot::Settings bg_subway::values() {
    shot::Settings s(shot::Preset::Standard);
    s.verdicts = shot::Verdicts::BothInFrame;
    s.kind = shot::Kind::Instant;
    s.distActual = 1;
    s.wind = 0;
    s.ambience = "ambience_subway1";
    s.ambienceAt = 0;
    // targets1 starts between x -1099 and -650, targets3 and targets4 between -699 and -350,
    // targets2 and targets5 between 400 and 749. He is the first target placed, which makes him
    // the index 0 that onBodyHit() tests.
    s.placements = {
        shot::cover("bg_subway_c1", 0, 114, 1, "spark"),
        shot::target("bg_subway_t1", "targets1", -650 - draw(450), 94, 1.25, "cover", 2),
        shot::target("bg_subway_t2", "targets2", 400 + draw(350), 119, 1, "cover", 1),
        shot::target("bg_subway_t3", "targets3", -350 - draw(350), 113, 1, "cover", 1),
        shot::target("bg_subway_t4", "targets4", -350 - draw(350), 114, 1, "cover", 1),
        shot::target("bg_subway_t5", "targets5", 400 + draw(350), 124, 1, "cover", 1),
    };
    s.wounds = true;  // power: 1 with the first pistol, else 2, on every screen
    s.bannerOnWeapon = true;
    s.banner = shot::Banner::FromFrame1;
    s.blood.newSpray = false;
    s.blood.spray = "spray";
    s.blood.sprayFrames = 8;
    s.blood.sprayFromZero = true;
    s.blood.splat = shot::Blood::Splat::Placed;
    s.blood.splatTurned = true;
    s.blood.splatFrames = 8;
    s.blood.splatFromZero = true;
    s.blood.onDead = true;
    shot::Surface sparks, dust;
    sparks.zone = "noHit";
    sparks.placed = "spark";
    sparks.placedTurn = shot::Surface::Turn::Full;
    dust.zone = "hitter";
    dust.placed = "dust";
    dust.placedTurn = shot::Surface::Turn::Tilt;
    s.surfaces = {sparks, dust};
    s.resetBodiesAtEnd = false;
    s.credit = 750;
    s.nextLock = "lock_cellphone";
    s.nextPanel = shot::panelIfBuilt("bg_cellphone_panel");
    s.objectiveLine = 22;
    s.bonusArray = 21;
    s.hintNum = 27;
    s.totalHeadshots = 1;
    // Civilians are placed as targets too, so that they can be shot, but only targets1 counts as
    // an enemy.
    s.enemyCount = 1;
    return s;
}

bg_subway::bg_subway(the_game* main) : ShotModel(main, "bg_subway", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    targets5 = field("targets5");
}

// A head shot on the wounded target on the pistol screen, before the kill shows.
void bg_subway::onBodyHit(size_t index, bool head) {
    if (head && index == 0 && targets1->currentFrame() == kWounded && globalVar::gametype == 2) awardTrophy(kTrophy);
}

void bg_subway::rules() {
    walk();
    wrap();
    // `civilianDead` holds from the moment one is shot and blocks the win; `civilianDown` waits
    // for the fall to play out and then fails. A target who finishes dying in between therefore
    // cannot win the mission.
    bool civilianDown = false, civilianDead = false;
    for (auto& c : {targets2, targets3, targets4, targets5}) {
        if (!isDead(*c)) continue;
        civilianDead = true;
        if (bodyFrame(*c) >= kCivilianOver) civilianDown = true;
    }
    if (civilianDown) declareFail();
    const int frame = targets1->currentFrame();
    const bool hidden = frame == kWounded && targets1->x() < kHideX && bodyFrame(*targets1) > kHiddenGone;
    // Two ways to get away: wounded and hidden, or past kEscapeX while not dead. A dead target
    // beyond that line does not fail the mission.
    if (hidden || (!isDead(*targets1) && targets1->x() > kEscapeX)) declareFail();
    if (isDead(*targets1) && bodyFrame(*targets1) >= kTargetOver && !civilianDead) declareWin();
}

void bg_subway::walk() {
    const int frame = targets1->currentFrame();
    if (frame == 1) {
        targets1->setX(targets1->x() + kWalk);
    } else if (frame == kWounded && bodyFrame(*targets1) >= kRunFrom && bodyFrame(*targets1) <= kRunTo &&
               targets1->x() > kHideX) {
        // He moves only during the running frames of his body. Wounded at or left of kHideX he
        // stays where he is.
        targets1->setX(targets1->x() + kRun);
    }
    // The signs must agree with wrap(), which brings back targets3 and targets4 on the right and
    // targets2 and targets5 on the left; with the wrong sign a walker would never return. From x
    // 400, targets2 passes -130 after 442 updates.
    const std::pair<rt::Ptr<rt::Clip>, double> civilians[] = {
        {targets2, -1.2}, {targets3, 1.2}, {targets4, 1.3}, {targets5, -1.4}};
    for (const auto& [c, dx] : civilians)
        if (c->currentFrame() == 1) c->setX(c->x() + dx);
}

// Walking civilians come round again: rightwards past x 140 from -499 to
// -350, leftwards past x -130 from 400 to 549.
void bg_subway::wrap() {
    // Only walkers on frame 1 are moved, so a civilian who has been shot stays where he fell.
    for (auto& c : {targets3, targets4})
        if (c->currentFrame() == 1 && c->x() > kWrapRight) c->setX(-350 - draw(150));
    for (auto& c : {targets2, targets5})
        if (c->currentFrame() == 1 && c->x() < kWrapLeft) c->setX(400 + draw(150));
}
