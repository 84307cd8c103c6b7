/*
 * Fights a wave of eighteen gunmen with nine figures that stay on stage and are used again. A
 * body's current frame is the slot's state: placeTick starts a body waiting on frame 1, and
 * showKill and showPanic send it to other stretches of its animation. rules() starts the placement
 * once loading is far enough along, lets the gunmen fire, and then tests for the win and the
 * player's death. placeEnemy counts arrivals and enemyNumber counts kills, so the last arrival
 * does not end the fight.
 */
#include "missions/chapter4/bridge_scene.hpp"

#include <string>

#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_bridge>("bg_bridge");

constexpr int kRow = 16, kHint = 22, kObjectiveLine = 17;
}  // namespace

// Row i is also target index i and return-fire entry i. A negative scaleX, as in the first row,
// mirrors the figure.
const std::array<bg_bridge::Slot, bg_bridge::kSlots> bg_bridge::kSlotTable{{
    {"bg_bridge_t1", -117, -25, -1, 1},
    {"bg_bridge_t1", -114, -25, 1, 1},
    {"bg_bridge_t1", -51, -10, 1.1, 1.1},
    {"bg_bridge_t1", 115, -17, 1, 1},
    {"bg_bridge_t1", 232, -20, 1, 1},
    {"bg_bridge_t1", 297, -18, 1.3, 1.3},
    {"bg_bridge_t2", -202, -27, 1, 1},
    {"bg_bridge_t2", 12, -16, 1.1, 1},
    {"bg_bridge_t2", 171, -20, 1.1, 1},
}};

shot::Settings bg_bridge::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.kind = shot::Kind::Instant;
    s.instantClip = "shotHitClip";
    s.distActual = 1;
    s.wind = 0;
    s.ambience = "ambience_traffic1";
    s.ambienceFade = 0;  // no fade: silent after the sniper screen's first shot
    s.banner = shot::Banner::FromFrame1;
    // The cover just below the second dust, each slot just below the cover
    // (a later slot above an earlier one).
    s.placements.push_back(shot::cover("bg_bridge_c1", 144, -35, 1, "dustUp2"));
    for (size_t i = 0; i < kSlots; ++i) {
        const Slot& sl = kSlotTable[i];
        s.placements.push_back(
            shot::target(sl.symbol, "targets" + std::to_string(i + 1), sl.x, sl.y, sl.scaleY, "cover"));
    }
    // Blood: the placed spray and puff, and a small new splat below the first dust.
    s.blood.spray = "spray";
    s.blood.puff = "puff";
    s.blood.splat = shot::Blood::Splat::New;
    s.blood.scale = 0.1;
    s.blood.splatBelow = "dustUp";
    // Sparks on metal, dust on the road, glass dust on the windows.
    auto placed = [](const char* zone, const char* clip) {
        shot::Surface sf;
        sf.zone = zone;
        sf.placed = clip;
        return sf;
    };
    shot::Surface metal = placed("metal", "spark");
    metal.placedTurn = shot::Surface::Turn::Tilt;
    shot::Surface ground = placed("ground", "dustUp");
    // Starting at -40 with a span of 80 centres the range of turns on 0, from -40 to 40.
    ground.placedTurnFrom = -40;
    ground.placedTurnSpan = 80;
    shot::Surface ground2 = ground;
    ground2.zone = "ground2";
    ground2.placed = "dustUp2";
    shot::Surface glass = placed("glass", "glassDust");
    glass.placedScaleX = 0.3;
    shot::Surface glass2 = placed("glass2", "glassDust");
    // Both window zones share one clip; the negative scale mirrors it for this one.
    glass2.placedScaleX = -0.3;
    s.surfaces = {metal, ground, ground2, glass, glass2};
    s.playerHealth = kHealth;
    for (int i = 0; i < kSlots; ++i) s.returnFire.push_back({i, kFireFrame, kAimAgain, kAimSpread, 1});
    s.meterEachUpdate = true;
    s.credit = 850;
    s.nextLock = "lock_runway";
    s.nextPanel = shot::panelIfBuilt("bg_runway_panel");
    s.objectiveLine = kObjectiveLine;
    s.bonusArray = kRow;
    s.hintNum = kHint;
    s.totalHeadshots = kGunmen;
    s.enemyCount = kGunmen;
    return s;
}

// The placements carry only scaleY, so both scales are set here; the eighth row, for example,
// needs 1.1 across and 1 down. Showing frame 1 marks every slot that has a body as free.
bg_bridge::bg_bridge(the_game* main) : ShotModel(main, "bg_bridge", values()) {
    for (size_t i = 0; i < kSlots && i < targetArray.size(); ++i) {
        targetArray[i]->setScaleX(kSlotTable[i].scaleX);
        targetArray[i]->setScaleY(kSlotTable[i].scaleY);
        if (auto b = body(*targetArray[i])) b->showFrame(1);
    }
    enemyTimer = sceneTimer(globalVar::gametype == 1 ? kPlaceSniperMs : kPlaceMs, [this] { placeTick(); },
                            shot::kPauseGuard);
    winTimer = sceneTimer(kWinMs, [this] { winTick(); });
}

// The slot is drawn before it is known to be free, and a busy one leaves placeEnemy unchanged, so
// the gunman is still owed. A voice is heard on about one placement in four, picked from vo1 to
// vo3. Clearing the dead mark lets a slot whose last man was shot serve again.
void bg_bridge::placeTick() {
    if (placeEnemy > 0) {
        voNum = rt::randomInt(4);
        ran = rt::randomInt(kSlots);
        rt::Clip& slot = *targetArray.at(static_cast<size_t>(ran));
        rt::Ptr<rt::Clip> b = body(slot);
        if (b && b->currentFrame() == 1) {
            if (voNum == 1) rt::Sound("vo" + std::to_string(1 + rt::randomInt(3))).play();
            b->play();
            setDead(slot, false);
            --placeEnemy;
        }
    }
    // Tested after the placement, so the tick that brings the last gunman also stops the timer.
    if (placeEnemy == 0 && enemyTimer) enemyTimer->stop();
}

void bg_bridge::winTick() {
    if (enemyTimer) enemyTimer->stop();
    if (winTimer) winTimer->stop();
    declareWin();
}

void bg_bridge::showKill(size_t, rt::Clip& target, bool head) {
    if (auto b = body(target)) b->playFrom(head ? kHeadKill : kBodyKill);
}

// Both limits are exclusive, so a man already ducking at frame 140 or later is not sent back to
// the start of the duck, and a falling one is not disturbed.
void bg_bridge::showPanic(size_t, rt::Clip& target) {
    rt::Ptr<rt::Clip> b = body(target);
    if (b && b->currentFrame() > kDuckAfter && b->currentFrame() < kDuckBefore) b->playFrom(kDuckFrom);
}

// Counts at the hit, so the win timer can start while the last man is still falling.
void bg_bridge::onKill(size_t, bool) { --enemyNumber; }

void bg_bridge::rules() {
    dangerMeter();
    // The loading frame can stay past the limit, so without timeStart each update would start the
    // timer again, even after placeTick had stopped it.
    if (!timeStart)
        if (auto load = hud("loadScreen"); load && load->currentFrame() > kLoadedFrame) {
            enemyTimer->start();
            timeStart = true;
        }
    // returnFireStep is empty, so the enemy fire happens here, ahead of the win and death tests,
    // which then see the hits of this same update.
    fireBack();
    if (enemyNumber == 0 && hitCount > 0) {
        winTimer->start();  // a running timer runs on
        // The trophy asks for gametype 3 and at least as many hits as shots.
        if (globalVar::gametype == 3 && globalVar::mhits >= globalVar::mshots) awardTrophy(kTrophy);
    }
    if (hitCount <= 0) playerDeath();
}

// Placement stops first, so no new gunman comes up once the player is dead.
void bg_bridge::playerDeath() {
    if (enemyTimer) enemyTimer->stop();
    ShotModel::playerDeath();
}

// Bodies are stopped before the base removal; an empty entry or a figure without a body is
// skipped.
void bg_bridge::remover() {
    for (auto& t : targetArray)
        if (rt::Ptr<rt::Clip> b = t ? body(*t) : nullptr) b->stop();
    ShotModel::remover();
}
