/*
 * Sets up the airfield and judges it from the figures' own frames. values() hands the placements
 * and rewards to the shared shot model, and the constructor picks up the placed clips by their
 * field names. In rules() the main frame tells what a figure is doing and the body frame how far
 * that has played. Two flags outlive an update: `alert`, set by showPanic, and onGround, set when
 * the pilot comes off the stairs.
 */
#include "missions/chapter4/runway_scene.hpp"

#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_runway>("bg_runway");

constexpr int kRow = 17, kHint = 23, kObjectiveLine = 18;
}  // namespace

shot::Settings bg_runway::values() {
    shot::Settings s(shot::Preset::Standard);
    s.verdicts = shot::Verdicts::BothInFrame;
    s.distActual = 3.5;
    s.wind = 0;
    s.ambience = "ambience_runway1";
    s.ambienceAt = 2;  // started as the stairs' cover is placed
    s.trailOpacity = 0.5;
    s.placements = {shot::target("bg_runway_t2", "targets2", -60, -102),
                    shot::target("bg_runway_t1", "targets1", -50, -103),
                    shot::clip("bg_runway_c2", "cover2", -30, -77),
                    shot::clip("bg_runway_car", "car", -20, -2),
                    shot::target("bg_runway_t3", "targets3", 150, -36)};
    // The placed spray on one of its drawings (a draw of 0 shows frame 1); no splat.
    s.blood = shot::Blood::none();
    s.blood.spray = "blood";
    s.blood.sprayFromZero = true;
    s.impactScale = 0.25;
    s.deathOver = kDeathOver;
    s.resetBodiesAtEnd = false;
    s.credit = 550;
    s.nextLock = "lock_bank";
    s.nextPanel = shot::panelIfBuilt("bg_bank_panel");
    s.objectiveLine = kObjectiveLine;
    s.bonusArray = kRow;
    s.hintNum = kHint;
    s.totalHeadshots = 2;
    // The two captors; the pilot is placed as a target too but is not counted.
    s.enemyCount = 2;
    return s;
}

bg_runway::bg_runway(the_game* main) : ShotModel(main, "bg_runway", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    cover2 = field("cover2");
    car = field("car");
    for (const auto& t : {targets1, targets2, targets3}) t->set("alert", false);
}

// The flag is not cleared again in this class, so followPath is skipped for an alarmed figure from
// then on.
void bg_runway::showPanic(size_t index, rt::Clip& target) {
    ShotModel::showPanic(index, target);
    target.set("alert", true);
}

// A figure on any other main frame stands still, so the panic frame alone is enough to stop it.
void bg_runway::walk(rt::Clip& f) const {
    if (f.currentFrame() == 1) {
        f.setX(f.x() + kWalkStep);
    } else if (f.currentFrame() == 2) {
        f.setX(f.x() + kStairsStepX);
        f.setY(f.y() + kStairsStepY);
    }
}

bool bg_runway::followPath(rt::Clip& f, double topY) const {
    bool grounded = false;
    // Walking on the flat leaves y alone, so the start height still compares equal here. Once
    // down, the figure has another y and is not sent back to the stairs. The pilot starts at x
    // -50: 157 steps of 0.25 bring him to -10.75, the first x past -11.
    if (f.currentFrame() == 1 && f.y() == topY && f.x() > kStairsAfterX) f.showFrame(2);
    if (f.currentFrame() == 2 && f.y() > kGroundBelowY) {
        f.showFrame(1);
        grounded = true;
    }
    if (f.currentFrame() == 1 && f.x() > kCarAfterX) f.showFrame(kPilotCar);
    return grounded;
}

// The verdicts are read before anything moves, so a frame set further down is judged in a later
// update.
void bg_runway::rules() {
    rt::Clip& pilot = *targets1;
    rt::Clip& captor = *targets2;
    rt::Clip& guard = *targets3;
    // Fail: the pilot's death or his ride in the car has played out.
    if ((pilot.currentFrame() == kPilotDeath && bodyFrame(pilot) == kPilotDeathOver) ||
        (pilot.currentFrame() == kPilotCar && bodyFrame(pilot) == kPilotCarOver))
        declareFail();
    // Win: both captors' deaths over in this frame, the pilot alive.
    if (deathDone(captor) && deathDone(guard) && pilot.currentFrame() != kPilotDeath) {
        if (onGround) awardTrophy(kTrophy);
        declareWin();
    }
    // An alarmed captor shoots the pilot.
    if (!isDead(pilot) && ((captor.currentFrame() == kCaptorAlarm && bodyFrame(captor) == kCaptorFires) ||
                           (guard.currentFrame() == kGuardAlarm && bodyFrame(guard) == kGuardFires)))
        pilot.showFrame(kPilotDeath);
    // The walk, while the guard waits past his body's frame 330.
    if (guard.currentFrame() == 1 && bodyFrame(guard) > kGuardWaits) {
        walk(pilot);
        walk(captor);
    }
    // The path is checked even while the walk is held back by the guard; for the captor below, the
    // result is not needed.
    if (!alerted(pilot) && !isDead(pilot) && followPath(pilot, kPilotTop)) onGround = true;
    if (!alerted(captor) && !isDead(captor)) followPath(captor, kCaptorTop);
}

void bg_runway::remover() {
    ShotModel::remover();
    for (rt::Ptr<rt::Clip>* c : {&cover2, &car}) {
        // Nulling the handles leaves a second call nothing to do for these two clips.
        if (*c) (*c)->removeFromParent();
        *c = nullptr;
    }
}
