/*
 * Runs a fight whose clock is the body frames of its five figures. In each update rules() handles
 * the return fire, moves the walker, brings in the riflemen once he is down, sends fallen riflemen
 * back up, and then looks at the player's death and the kills left. The riflemen's shots come from
 * a step attached to their own clips instead. `enemy` falls with each kill and decides the win,
 * `enemyPlaced` falls with each reappearance, and both the win and the walker's escape wait on a
 * timer.
 */
#include "missions/chapter4/trailer_scene.hpp"

#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_trailer>("bg_trailer");
constexpr double kBloodScale = 0.25, kHoleScale = 0.5, kDustScaleX = 0.4;
constexpr double kRainScale = 4, kRainAlpha = 0.8;
// A shot at this line or below (the sniper screen's warm-up shot) alerts nobody.
constexpr int kAlertLine = 900;
// The walker's path steps down the slope: below y 7 past x -15, y 12; past x 140, y 27.
constexpr double kSlope1X = -15, kSlope2X = 140, kY0 = 7, kY1 = 12, kY2 = 27;

// A glass pane: a hole below the cover and the placed dust, flipped on one pane.
shot::Surface pane(const char* zone, double dustScaleX) {
    shot::Surface s = shot::hole(zone, "cover");
    s.scale = kHoleScale;
    s.placed = "glassDust";
    s.placedScaleX = dustScaleX;
    return s;
}
}  // namespace

// Spots 0 to 3 belong to the first rifleman and 4 to 7 to the second; the two arrays are read with
// the same index.
const double bg_trailer::kSpotX[8] = {-348, -142, 58, 213, -84, -217, 145, 333};
const double bg_trailer::kSpotY[8] = {0, 5, 16, 17, 4, 3, 19, 29};

shot::Settings bg_trailer::values() {
    shot::Settings s(shot::Preset::Standard);
    s.kind = shot::Kind::Instant;
    s.distActual = 1;
    s.wind = 0;
    s.ambience = "ambience_rain1";
    s.ambienceFade = 0;  // the loop's volume is never raised again
    s.warmupGuard = true;
    s.hitSound = shot::HitSound::BodyKills;
    s.bodyMask.clear();  // each figure has its own body test below
    // The riflemen and the walker: the metal zone shields their bodies; the
    // banner from frame 2; the placed spray (its body played) and the placed splat.
    shot::Hit rifle = s;
    rifle.bodyMask = "sparker";
    rifle.banner = shot::Banner::FromFrame2;
    shot::Blood rifleBlood = shot::Blood::placedOfSeven();
    rifleBlood.spray = "spray";
    rifleBlood.sprayScale = kBloodScale;
    rifleBlood.splatTurned = true;
    // The gunmen: no mask, the banner played on, the spray alone.
    shot::Hit gun = s;
    gun.bodyMask.clear();
    shot::Blood gunBlood = rifleBlood;
    gunBlood.sprayMain = false;
    gunBlood.splat = shot::Blood::Splat::None;
    s.placements = {
        shot::clip("bg_trailer_c2", "cover2", 103, 86, 1, "spray"),
        shot::cover("bg_trailer_c1", -33, -2, 1, "cover2"),
        shot::target("bg_trailer_t1", "targets1", -347, 4, 1, "cover").withHit(rifle).withBlood(rifleBlood),
        shot::target("bg_trailer_t1", "targets2", 144, 17, 1, "cover").flipped().withHit(rifle).withBlood(rifleBlood),
        shot::target("bg_trailer_t2", "targets3", -260, 7, 1, "cover").withHit(rifle).withBlood(rifleBlood),
        shot::clip("bg_trailer_spark", "sparker", -13, 9, 1, "cover"),
        shot::target("bg_trailer_t3", "targets4", 2, 20, 0.9, "cover2").flipped().withHit(gun).withBlood(gunBlood),
        shot::target("bg_baydoor_t2", "targets5", 141, 78, 0.85, "cover2").flipped().withHit(gun).withBlood(gunBlood),
    };
    s.ambienceAt = 0;
    shot::Surface spark;
    spark.zone = "sparker";
    spark.placed = "spark";
    spark.placedTurn = shot::Surface::Turn::Full;
    s.surfaces = {pane("glass1", kDustScaleX), pane("glass2", -kDustScaleX), spark};
    s.playerHealth = kHits;
    // The first number is the zero-based target, so 3 is targets4. The last is the width of the
    // random part of the jump back: 1 gives frame 65 each time, 15 gives 75 to 89.
    s.returnFire = {{3, kGunman1Fire, kGunman1Back, 1}, {4, kGunman2Fire, kGunman2Back, 15}};
    s.routineEnds = {{3, kGunman1Kill}, {4, kGunman2Kill}};
    s.credit = 470;
    s.nextLock = "lock_suicide";
    s.nextPanel = shot::panelIfBuilt("bg_suicide_panel");
    s.objectiveLine = 14;
    s.bonusArray = 13;
    s.hintNum = 19;
    // Eleven kills are the five placed figures and the six reappearances.
    s.totalHeadshots = kEnemies;
    s.enemyCount = kEnemies;
    return s;
}

bg_trailer::bg_trailer(the_game* main) : ShotModel(main, "bg_trailer", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    targets5 = field("targets5");
    cover2 = field("cover2");
    sparker = field("sparker");
    sparker->setVisible(false);  // a zone: the cover draws the bottles it stands on
    if (auto impact = field("impact")) impact->play();
    for (auto& r : {targets1, targets2}) {
        // Held on frame 1 until the walker is down; rules() takes the second rifleman's frame 1 as
        // the sign that the pair has not started yet.
        if (auto b = body(*r)) b->showFrame(1);
        // Each rifleman's own routine; the tear-down ends it with the scene.
        clipStep(r, [this, w = std::weak_ptr<rt::Node>(r.shared())] {
            // The step holds its clip weakly, so it cannot keep the clip alive by itself.
            if (auto n = w.lock()) riflemanStep(rt::Ptr<rt::Clip>(std::static_pointer_cast<rt::Clip>(n)));
        });
    }
    fx = rt::Clip::make("fx_rain");
    fx->setScale(kRainScale);
    fx->setAlpha(kRainAlpha);
    addChild(fx);
    endTimer = sceneTimer(kVerdictMs, [this] {
        endTimer->stop();
        if (death || fail) return;  // the player fell in the frame of the last kill
        declareWin();
        for (auto& r : {targets1, targets2})
            if (auto b = r ? body(*r) : nullptr) b->stop();
    });
    failTimer = sceneTimer(kVerdictMs, [this] {
        failTimer->stop();
        stopUpdate();
        fail = true;
        stillBodies(true);
    });
}

void bg_trailer::riflemanStep(const rt::Ptr<rt::Clip>& rifleman) {
    rt::Ptr<rt::Clip> b = body(*rifleman);
    if (!b) return;
    if (b->currentFrame() == kRifleShot) hitFunction();
    // The jump lands on 215 to 229, before the shot at 230, so the loop fires again each time
    // round. A draw of 0 leaves 15 frames to the next shot, a draw of 14 leaves one.
    if (b->currentFrame() == kRifleLoop) b->playFrom(kRifleLoopBack + rt::randomInt(kRifleSpread));
}

// For the riflemen and the walker the death plays inside the body while the main frame stays,
// because rules() waits for the body's end frames and, for the walker, for main frame 1.
void bg_trailer::showKill(size_t index, rt::Clip& target, bool head) {
    if (!isRifleOrWalker(index)) return ShotModel::showKill(index, target, head);
    if (auto b = body(target)) b->playFrom(head ? "head" : "death");
}

void bg_trailer::showPanic(size_t index, rt::Clip& target) {
    if (!isRifleOrWalker(index)) return ShotModel::showPanic(index, target);
    // A walker lying at 310 or 400 is past this frame as well, so near misses no longer disturb
    // the riflemen once he is down.
    if (bodyFrame(*targets3) >= kExitFrame) return;  // only while the walker walks
    if (auto b = body(target)) b->playFrom("panic");
}

// A rifleman who has reappeared counts again when he is shot again.
void bg_trailer::onKill(size_t, bool) { --enemy; }

// The order matters: reappear() resets hitCount before checkPlayerDeath() runs, and the kill count
// is looked at last.
void bg_trailer::rules() {
    dangerMeter();
    fireBack();
    // Once set it stays set; until then walk() keeps the walker at his start.
    if (!timeStart)
        if (auto load = hud("loadScreen"); load && load->currentFrame() > kLoadedFrame) timeStart = true;
    walk();
    // The test for death is needed because his down frames, 310 and 400, also lie past 150.
    // `killed` keeps later updates from starting the timer again.
    if (bodyFrame(*targets3) > kGoneFrame && !isDead(*targets3) && !killed) {
        killed = true;
        failTimer->start();
    }
    const int walker = bodyFrame(*targets3);
    // Happens once: the walker moves to main frame 2 and the second rifleman's body leaves frame
    // 1.
    if (isDead(*targets3) && targets3->currentFrame() == 1 && (walker == kDown1 || walker == kDown2) &&
        bodyFrame(*targets2) == 1) {
        body(*targets1)->play();
        // The first rifleman plays from frame 1, so this start 34 frames further on keeps their
        // first shots apart.
        body(*targets2)->playFrom(kSecondRiflemanStart);
        targets3->showFrame(2);
        // Set after the main frame, so that it applies to the body shown there.
        body(*targets3)->showFrame(kDown2);
    }
    for (const auto& [r, spot, scaleX] : {std::tuple{targets1, 0, 1.0}, std::tuple{targets2, 4, -1.0}}) {
        const int f = bodyFrame(*r);
        // With no reappearances left the rifleman stays down.
        if ((f == kRifleDown1 || f == kRifleDown2) && enemyPlaced > 0) reappear(r, spot, scaleX);
    }
    checkPlayerDeath();
    endRoutines();
    if (targets5->currentFrame() == 1 && globalVar::mshots > 0 && tracerY < kAlertLine) targets5->showFrame(2);
    if (enemy <= 0 && !endTimer->running()) endTimer->start();
}

// He moves 0.4 an update, so the way from x -260 to 241 takes about 1253 updates. At the end his
// body jumps to 75, which rules out both branches from then on.
void bg_trailer::walk() {
    rt::Clip& w = *targets3;
    const bool alive = !isDead(w);
    const int f = bodyFrame(w);
    if (w.currentFrame() == 1 && w.x() < kExitX && alive && timeStart && f < kExitFrame)
        w.setX(w.x() + kWalkStep);
    else if (atOrAbove(w.x(), kExitX) && f < kExitFrame && alive)
        body(w)->playFrom(kExitFrame);
    // Comparing with the exact height makes each step down happen once: y goes from 7 to 12 and
    // then to 27.
    if (w.x() > kSlope1X && w.y() == kY0) w.setY(kY1);
    if (w.x() > kSlope2X && w.y() == kY1) w.setY(kY2);
}

void bg_trailer::reappear(const rt::Ptr<rt::Clip>& rifleman, int firstSpot, double scaleX) {
    if (win || death || fail || enemy <= 0) return;
    --enemyPlaced;
    hitCount = kHitsAfterReappearance;
    // For the second rifleman firstSpot is 4, so a draw of 2 gives spot 6, at x 145 and y 19.
    const int k = firstSpot + rt::randomInt(4);
    if (!isDead(*rifleman)) return;
    rifleman->setPosition(kSpotX[k], kSpotY[k]);
    rifleman->setScaleX(scaleX);
    setDead(*rifleman, false);
    // Leaving the end frame of the death keeps rules() from using up another reappearance on him,
    // and the body plays on towards its shot at 230.
    body(*rifleman)->playFrom(1);
}

void bg_trailer::stillBodies(bool riflemenToFrame1) {
    for (size_t i = 0; i < targetArray.size(); ++i) {
        auto b = targetArray[i] ? body(*targetArray[i]) : nullptr;
        if (!b) continue;
        if (i <= 1 && riflemenToFrame1)
            b->showFrame(1);
        else
            b->stop();
    }
}

void bg_trailer::playerDeath() {
    stopUpdate();
    // An endTimer already running finds this flag when it rings and gives no win.
    death = true;
    stillBodies(true);
}

void bg_trailer::remover() {
    ShotModel::remover();
    if (fx) fx->removeFromParent();
}
