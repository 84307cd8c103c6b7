/*
 * Runs five watchers whose frames are their state. Each update relabels the patrol by direction,
 * moves him, spreads alerts from deaths and only then reads the verdicts, so these see the frames
 * just shown. The first man's fall sounds a horn that restarts two bodies in mid-clip and takes
 * targets2 out of the idle stretch in which he notices deaths.
 */
#include "missions/chapter5/field_scene.hpp"

#include "shell/scene_factory.hpp"

namespace {
const bool registered = scenes::add<bg_field>("bg_field");
constexpr double kLeafScale = 0.8;

shot::Placement man(const char* symbol, const char* field, double x, double y, double scale, bool flipped = false) {
    shot::Placement p = shot::target(symbol, field, x, y, scale, "cover");
    if (flipped) p.flipped();
    return p;
}
}  // namespace

shot::Settings bg_field::values() {
    shot::Settings s(shot::Preset::Standard);
    s.verdicts = shot::Verdicts::BothInFrame;
    s.distActual = 8.2;
    s.wind = -0.24;
    s.bulletScale = 0;  // the bullet clip's own scale
    s.trailOpacity = 1;
    s.ambience = "ambience_crow1";
    s.ambienceAt = 0;
    // The man placed first, targets5, is index 0 in onBodyHit(); moving him in this list would
    // move the trophy to another man.
    s.placements = {
        shot::cover("bg_field_c1", 216, 28),
        man("bg_cabin_t3", "targets5", 268, 7, 0.35, true),
        man("bg_tracks_t3", "targets4", 240, 10, 0.6),
        man("bg_field_t2", "targets2", 111, 9, 0.54),
        man("bg_field_t3", "targets3", 140, 9, 0.54),
        man("bg_tracks_t1", "targets1", -176, 10, 0.5, true),
        shot::clip("fx_leaves", "fx1", 0, 10),
        shot::clip("fx_leaves", "fx2", 0, 10),
        shot::clip("fx_fog2", "fog", 0, 0),
    };
    s.bodyMask.clear();  // the body is the point in `main`
    s.blood.newSpray = false;
    s.blood.spray = "blood";
    s.blood.sprayFrames = 7;
    s.blood.sprayFromZero = true;
    s.blood.splat = shot::Blood::Splat::None;
    shot::Surface dust, impact;
    dust.zone = impact.zone = "hitter";
    dust.placed = "dust";
    dust.placedTurn = shot::Surface::Turn::Tilt;
    impact.placed = "impact";
    s.surfaces = {dust, impact};
    s.deathOver = kDeathOver;
    s.resetBodiesAtEnd = false;
    s.credit = 730;
    s.nextLock = "lock_parkade";
    s.nextPanel = shot::panelIfBuilt("bg_parkade_panel");
    s.objectiveLine = 24;
    s.bonusArray = 23;
    s.hintNum = 29;
    s.totalHeadshots = 5;
    s.enemyCount = 5;
    return s;
}

bg_field::bg_field(the_game* main) : ShotModel(main, "bg_field", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    targets5 = field("targets5");
    fx1 = field("fx1");
    fx2 = field("fx2");
    fog = field("fog");
    // Frame and flag must agree from the start, since sideLabels() goes by the flag alone.
    targets4->showFrame(kWalkLeft);
    left = true;
    if (fx1 && fx2) {
        fx2->setX(fx1->width());
        fx1->setScale(kLeafScale);
        fx2->setScale(kLeafScale);
    }
}

// A head shot on the man at the hut while the first man is alert.
void bg_field::onBodyHit(size_t index, bool head) {
    if (head && index == 0 && targets1->currentFrame() == kAlert) awardTrophy(kTrophy);
}

void bg_field::rules() {
    sideLabels();
    patrol();
    alerts();
    verdicts();
    leaves();
}

// The model sends the patrol to "panic", "death" or "head"; he shows the
// version for the way he walks.
void bg_field::sideLabels() {
    // The flag changes only when a wait ends, so a man hit while waiting at the left end still
    // falls the left way.
    const char* side = left ? "Left" : "Right";
    switch (targets4->currentFrame()) {
        case kPanicFrame: targets4->showFrame(std::string("panic") + side); break;
        case kDeathFrame: targets4->showFrame(std::string("death") + side); break;
        case kHeadFrame: targets4->showFrame(std::string("head") + side); break;
        default: break;
    }
}

void bg_field::patrol() {
    rt::Clip& p = *targets4;
    // Step, arrival and end of wait are tested in this order, so a new walk takes its first step
    // in the next update. From 245 to 170 at 0.15 a step is about 500 updates.
    if (p.currentFrame() == kWalkLeft) p.setX(p.x() - kPatrolStep);
    if (p.currentFrame() == kWalkRight) p.setX(p.x() + kPatrolStep);
    if (p.currentFrame() == kWalkLeft && atOrBelow(p.x(), kLeftEnd)) p.showFrame(kWaitLeft);
    if (p.currentFrame() == kWalkRight && atOrAbove(p.x(), kRightEnd)) p.showFrame(kWaitRight);
    if (p.currentFrame() == kWaitLeft && bodyFrame(p) == kWaitOver) {
        left = false;
        p.showFrame(kWalkRight);
    }
    if (p.currentFrame() == kWaitRight && bodyFrame(p) == kWaitOver) {
        left = true;
        p.showFrame(kWalkLeft);
    }
}

// Who notices whose death, and the horn.
void bg_field::alerts() {
    const bool dead2 = isDead(*targets2), dead3 = isDead(*targets3);
    const bool dead4 = isDead(*targets4), dead5 = isDead(*targets5);
    const int leg = targets4->currentFrame();
    // Both tests use the leg read before either changes the frame. Facing left he notices targets2
    // and targets3, placed at x 111 and 140; facing right, targets5 at 268.
    if ((leg == kWalkLeft || leg == kWaitLeft) && (dead2 || dead3)) targets4->showFrame(kAlertLeft);
    if ((leg == kWaitRight || leg == kWalkRight) && dead5) targets4->showFrame(kAlert);
    horn();
    // targets2 turns at the end of his horn reaction and walks off left.
    if (targets2->currentFrame() == 1 && bodyFrame(*targets2) == kTurnAt) {
        // The size must match his placed scale of 0.54; the minus sign mirrors him.
        targets2->setScaleX(kTurnedScale);
        targets2->showFrame(kWalkAway);
    }
    // This already runs in the update he turns. From x 111 at 0.2 a step he needs about 825
    // updates to pass -54.
    if (targets2->currentFrame() == kWalkAway) {
        targets2->setX(targets2->x() - kWalkStep);
        if (targets2->x() < kGoneX) targets2->showFrame("panic");
    }
    if (targets1->currentFrame() == 1 && (dead2 || dead3 || dead4 || dead5)) targets1->showFrame(kAlert);
    if (targets3->currentFrame() == 1 && dead2) targets3->showFrame(kAlert);
    // Once the horn has sent his body to 350 this test fails, and he no longer reacts to these
    // deaths.
    if (targets2->currentFrame() == 1 && bodyFrame(*targets2) < kIdleBelow && (dead4 || dead5))
        targets2->showFrame(kAlert);
}

void bg_field::horn() {
    // The fall is tested for frame 20 or later, not for 20 exactly, so soundPlayed is what keeps
    // the horn to one blast.
    if (soundPlayed || !isDead(*targets1) || bodyFrame(*targets1) < kHornAt) return;
    soundPlayed = true;
    horn_.play();
    // Only men still on frame 1 jump to the reaction; targets2 reaches his turn 145 body frames
    // later.
    for (auto& t : {targets2, targets3})
        if (t->currentFrame() == 1)
            if (auto b = body(*t)) b->playFrom(kHornFrom);
}

void bg_field::verdicts() {
    bool allOver = true;
    // All five bodies must stand at 150 in the same update, so the win waits for the last one to
    // finish.
    for (auto& t : targetArray) allOver = allOver && isDead(*t) && bodyFrame(*t) == kDeathOver;
    if (allOver) declareWin();
    const auto alarmAt = [](const rt::Clip& t, int frame, int bodyAt) {
        // The match is exact: targets1 killed at body frame 69 has left his alert frame before 70
        // and raises nothing.
        return t.currentFrame() == frame && bodyFrame(t) == bodyAt;
    };
    if (alarmAt(*targets1, kAlert, kAlarm1) || alarmAt(*targets2, kAlert, kAlarm2) ||
        alarmAt(*targets3, kAlert, kAlarm3) || alarmAt(*targets4, kAlert, kAlarm4) ||
        alarmAt(*targets4, kAlertLeft, kAlarm4) || alarmAt(*targets5, kAlert, kAlarm5))
        declareFail();
}

// Each layer drifts left and down; one gone by its width comes back on the
// right (at most one a frame).
void bg_field::leaves() {
    for (auto& layer : {fx1, fx2}) {
        if (!layer) continue;
        layer->setPosition(layer->x() - 15, layer->y() + 2);
        layer->setRotation(layer->rotation() + 0.2);
    }
    for (auto& layer : {fx1, fx2}) {
        if (!layer || layer->x() >= -layer->width()) continue;
        layer->setPosition(layer->width(), 0);
        layer->setRotation(0);
        break;
    }
}
