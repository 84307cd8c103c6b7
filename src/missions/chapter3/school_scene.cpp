#include "missions/chapter3/school_scene.hpp"

#include "missions/chapter3/flashback_soldiers.hpp"
#include "shell/scene_factory.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = scenes::add<bg_flash_school>("bg_flash_school");

constexpr int kRow = 32, kHint = 15, kObjectiveLine = 33;
constexpr size_t kBird = 1;
}  // namespace

shot::Settings bg_flash_school::values() {
    shot::Settings s(shot::Preset::ChapterOne);
    s.distActual = 2.9;
    s.wind = 0.3;
    s.ambience = "ambience_field1";
    s.ambienceAt = 0;
    s.trailOpacity = 0.5;
    s.headLabel = "headshot";
    // The spray, the two puffs restacked at the figure hit, and on the three
    // near guards a splat just below the far one.
    flashback::puffsAtTheSoldier(s.blood);
    s.blood.scale = 0.4;
    s.blood.alpha = 0.8;
    s.blood.splatBelow = "targets1";
    shot::Blood noSplat = s.blood;
    noSplat.splat = shot::Blood::Splat::None;
    s.placements = {shot::target("bg_flash_school_t1", "targets1", -52, -87, 0.17).withBlood(noSplat),
                    shot::target("t_bird", "targets2", 393, -172, 0.5).withBlood(noSplat),
                    shot::target("bg_flash_school_t3", "targets3", 88, 80, 0.19),
                    shot::target("bg_flash_school_t4", "targets4", 220, 85, 0.2).flipped(),
                    shot::target("bg_flash_school_t3", "targets5", -39, 106, 0.21).flipped(),
                    shot::cover("bg_flash_school_c1", 143, 28)};
    s.rulesBeforeTrail = true;
    s.credit = 140;
    s.nextLock = "lock_flash_railway";
    s.nextPanel = shot::panelIfBuilt("bg_flash_railway_panel");  // it lives beside the railway mission
    s.objectivePath = "objective";
    s.objectiveLine = kObjectiveLine;
    s.bonusArray = kRow;
    s.hintNum = kHint;
    s.totalHeadshots = 4;
    s.enemyCount = 4;
    return s;
}

bg_flash_school::bg_flash_school(the_game* main) : ShotModel(main, "bg_flash_school", values()) {
    targets1 = field("targets1");
    targets2 = field("targets2");
    targets3 = field("targets3");
    targets4 = field("targets4");
    targets5 = field("targets5");
    if (auto b = body(*targets5)) b->playFrom(kSecondIdle);
}

// A near miss on the bird also sends it off, up and away to the left; a
// new flight takes the place of one under way.
void bg_flash_school::showPanic(size_t index, rt::Clip& target) {
    ShotModel::showPanic(index, target);
    if (index != kBird) return;
    const rt::Ease ease{rt::EaseKind::Sine, rt::EaseDir::In};
    sceneTween(targets2, rt::Prop::X, ease, targets2->x(), targets2->x() + kFlightX, kFlightSeconds);
    sceneTween(targets2, rt::Prop::Y, ease, targets2->y(), kFlightY, kFlightSeconds);
}

void bg_flash_school::onKill(size_t index, bool) {
    if (index != kBird) return;
    if (rt::Ptr<rt::Clip> feathers = field("feathers")) {
        const rt::Point at = globalToLocal(tracerPoint);
        feathers->setPosition(at.x, at.y);
        feathers->playFrom(1);
    }
}

void bg_flash_school::rules() {
    rt::Clip &t1 = *targets1, &bird = *targets2, &t3 = *targets3, &t4 = *targets4, &t5 = *targets5;
    if (deathDone(t1) && deathDone(t3) && deathDone(t4) && deathDone(t5)) {
        if (bird.currentFrame() == 1) awardTrophy(kTrophy);
        declareWin();
        return;
    }
    const bool t4Out = (t4.currentFrame() == 2 || t4.currentFrame() == kPanicRight) && bodyFrame(t4) == kAlarmFrame;
    if (alarmedAt(t1, kAlarmFrame) || alarmedAt(t3, kAlarmFrame) || alarmedAt(t5, kAlarmFrame) || t4Out) {
        declareFail();
        return;
    }
    if (bird.currentFrame() == kBirdDead && t1.currentFrame() == 1) t1.showFrame("panic");
    const int f4 = t4.currentFrame();
    if ((f4 >= 2 && f4 <= 4) || f4 > kArrived)
        if (t3.currentFrame() == 1) t3.showFrame("panic");
    turnRight();
    fall();
    lure();
}

void bg_flash_school::turnRight() {
    if (!right) return;
    if (const char* label = flashback::rightFacing(targets4->currentFrame())) {
        targets4->showFrame(label);
        right = false;
    }
}

// A dead bird falls ever faster, turning, and lands upside down on the ground.
void bg_flash_school::fall() {
    rt::Clip& bird = *targets2;
    if (bird.currentFrame() != kBirdDead || accel <= kFallEnd) return;
    if (bird.y() < ground) {
        right = true;
        accel += kFallStep;
        bird.setY(bird.y() + accel);
        bird.setRotation(bird.rotation() + kFallTurn);
    }
    if (bird.y() >= ground) {
        bird.setRotation(180);
        accel = kLanded;
        bird.setY(ground);
        if (auto b = body(bird)) b->playFrom(kBirdLanded);
    }
}

// The landed bird draws targets4 walking right to it (if he still stands
// idle) and sets targets3 on his second idle; targets4 stops at the end of
// the first walk cycle that reaches x 320.
void bg_flash_school::lure() {
    rt::Clip &t3 = *targets3, &t4 = *targets4;
    if (targets2->y() == ground && t4.currentFrame() == 1) {
        t4.showFrame("walk");
        if (t3.currentFrame() == 1)
            if (auto b = body(t3)) b->playFrom(kSecondIdle);
    }
    if (t4.currentFrame() != kWalk) return;
    rt::Ptr<rt::Clip> b = body(t4);
    if (!b) return;
    if (b->currentFrame() > kStepFrom) t4.setX(t4.x() + kStep);
    if (b->currentFrame() != kCycleEnd) return;
    if (atOrAbove(t4.x(), distance))
        t4.showFrame(kArrived);
    else
        b->playFrom("walk");
}
