/*
 * Steers a runner and a passer-by across a backdrop with drifting leaves. movement() changes place
 * and speed, rules() turns places and body frames into verdicts, and the run timer's flag lets the
 * stored speed take effect. Speed builds up before that flag is set, so the runner does not start
 * from rest.
 */
#include "missions/chapter5/creek_scene.hpp"

#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_creek>("bg_creek");
// Hit indices follow the order of the target placements below: targets2 comes first, so reordering
// those entries means changing these two as well.
constexpr size_t kPasserBy = 0, kRunner = 1;
}  // namespace

shot::Settings bg_creek::values() {
    shot::Settings s(shot::Preset::Standard);
    s.verdicts = shot::Verdicts::BothInFrame;
    s.distActual = 7.2;
    s.wind = 0.18;
    s.bulletScale = 0;  // the bullet clip's own scale
    s.trailOpacity = 0.8;
    s.ambience = "ambience_creek1";
    s.ambienceAt = 0;
    s.placements = {
        shot::cover("bg_creek_c1", -9, -96, 1, "dust"),
        shot::target("bg_subway_t3", "targets2", -47, -101, 0.25, "cover"),
        shot::target("bg_creek_t1", "targets1", -203, -100, 0.76, "cover"),
        shot::clip("fx_leaves", "fx1", 0, 77),
        shot::clip("fx_leaves", "fx2", 0, 77),
    };
    s.blood.newSpray = true;
    s.blood.scale = 0.15;
    s.blood.sprayAlpha = 0.5;
    s.blood.splat = shot::Blood::Splat::Placed;
    s.blood.splatXOnly = true;
    s.blood.splatMask = "masker";
    shot::Surface hitter = shot::impact("hitter");
    hitter.placed = "dust";
    hitter.placedTurn = shot::Surface::Turn::Tilt;
    s.surfaces = {hitter};
    s.impactScale = 0.33;
    s.deathOver = kDeathOver;
    s.resetBodiesAtEnd = false;
    s.credit = 700;
    s.nextLock = "lock_bouncer";
    s.nextPanel = shot::panelIfBuilt("bg_bouncer_panel");
    s.objectiveLine = 20;
    s.bonusArray = 19;
    s.hintNum = 25;
    s.totalHeadshots = 1;
    // Two targets are placed, but only the runner counts as an enemy.
    s.enemyCount = 1;
    return s;
}

bg_creek::bg_creek(the_game* main) : ShotModel(main, "bg_creek", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    fx1 = field("fx1");
    fx2 = field("fx2");
    if (fx1 && fx2) fx2->setX(fx1->width());
    // From the launch, whatever the frame clock: only the first tick counts.
    runTimer = sceneTimer(kRunDelay, [this] { runTime = true; }, shot::kNoGuard, 1);
    runTimer->start();
}

// A head kill of the alarmed runner on the sniper screen, before the banner.
void bg_creek::onBodyHit(size_t index, bool head) {
    // The runner must still show his alarmed frame here, so the test relies on running before the
    // kill's label is shown.
    if (head && index == kRunner && targets1->currentFrame() == kAlarmed && globalVar::gametype == 1)
        awardTrophy(kTrophy);
}

void bg_creek::rules() {
    if (isDead(*targets1) && bodyFrame(*targets1) == kDeathOver && !isDead(*targets2)) declareWin();
    // Place and frame decide an escape, not life: on any frame but kSpared, a killed runner still
    // sliding at x 170 counts too.
    const bool escaped = targets1->currentFrame() != kSpared && atOrAbove(targets1->x(), kEscapeX);
    if (escaped || (isDead(*targets2) && bodyFrame(*targets2) == kDeathOver)) declareFail();
}

void bg_creek::movement() {
    if (runTime) targets1->setX(targets1->x() + tAccel);
    if (targets2->currentFrame() == 1) targets2->setX(targets2->x() + kWalk);
    if (targets1->x() < kSpeedUpBelowX) {
        const int frame = targets1->currentFrame();
        // Calm speed takes about 60 updates to reach 0.6, and an alarm lifts that to 1.2 in about
        // 6 more.
        if (frame == kCalm && tAccel < kCalmCap) tAccel += kCalmGain;
        if (frame == kAlarmed && tAccel < kAlarmedCap) tAccel += kAlarmedGain;
        if (isDead(*targets1)) {
            // Killed at 1.2, he loses 0.05 an update and slides some 15 units over 24 updates; the
            // clamp below keeps rounding from pushing him backwards.
            if (tAccel > 0) tAccel -= kDeadLoss;
            if (tAccel < 0) tAccel = 0;
        }
    }
    leaves();
}

// Each layer drifts right and down; one that has left by its width starts
// again left of the stage (at most one a frame).
void bg_creek::leaves() {
    for (auto& layer : {fx1, fx2}) {
        if (!layer) continue;
        layer->setPosition(layer->x() + 10, layer->y() + 2);
        layer->setRotation(layer->rotation() - 0.1);
    }
    for (auto& layer : {fx1, fx2}) {
        if (!layer || layer->x() <= layer->width()) continue;
        layer->setPosition(-layer->width(), 0);
        layer->setRotation(0);
        break;
    }
}
