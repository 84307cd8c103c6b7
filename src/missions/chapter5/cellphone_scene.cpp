/*
 * Sets up a one-target shooting mission and runs the man's escape frame by frame. values()
 * configures the shared shot model, and the constructor starts the idle animation. The showKill
 * and showPanic overrides only start animations; rules() reads the frames these reach to decide
 * the win, the boarding, the drive and the fail.
 */
#include "missions/chapter5/cellphone_scene.hpp"

#include "shell/scene_factory.hpp"

namespace {
const bool registered = scenes::add<bg_cellphone>("bg_cellphone");
}  // namespace

shot::Settings bg_cellphone::values() {
    shot::Settings s(shot::Preset::Standard);
    s.verdicts = shot::Verdicts::BothInFrame;
    s.distActual = 3.7;
    s.wind = 0;
    s.trailOpacity = 0.5;
    s.ambience = "ambience_night1";
    shot::Placement man = shot::target("bg_cellphone_t1", "targets1", kFirstX + rt::randomInt(kPlaces), -45, 0.7);
    s.placements = {man, shot::cover("bg_cellphone_c1", 0, 0)};
    s.ambienceAt = 1;  // with the cover
    // Only the man on foot can be hit; his own `noHit` keeps a point off his
    // body, and his head is the figure's inside the body.
    s.shapeIf = [](const rt::Clip& target) { return target.currentFrame() == kOnFoot; };
    s.bodyMask = "noHit";
    s.maskInTarget = true;
    s.headPath = "main.head";
    s.blood = shot::Blood::none();
    s.surfaces.clear();
    s.resetBodiesAtEnd = false;
    s.credit = 740;
    s.nextLock = "lock_field";
    s.nextPanel = shot::panelIfBuilt("bg_field_panel");
    s.objectiveLine = 23;
    s.bonusArray = 22;
    s.hintNum = 28;
    s.totalHeadshots = 1;
    s.enemyCount = 1;
    return s;
}

bg_cellphone::bg_cellphone(the_game* main) : ShotModel(main, "bg_cellphone", values()) {
    targets1 = field("targets1");
    if (auto fig = figure()) fig->playFrom(kIdleFrom);
    if (auto c = targets1->find<rt::Clip>("cover")) c->playFrom(kIdleFrom);  // in step with the figure
}

rt::Ptr<rt::Clip> bg_cellphone::figure() const {
    auto b = targets1 ? body(*targets1) : nullptr;
    return b ? b->find<rt::Clip>("main") : nullptr;
}

// The body shows the kill; the clip stays on foot.
void bg_cellphone::showKill(size_t, rt::Clip& target, bool head) {
    // Leaving the clip on frame 1 matters: rules() accepts the win only while it is there.
    if (auto b = body(target)) b->showFrame(head ? "head" : "death");
}

// He runs for the car.
void bg_cellphone::showPanic(size_t, rt::Clip& target) {
    target.showFrame("panic");
    if (auto car = target.find<rt::Clip>("car")) car->playFrom(1);
    // From 985 the run has 25 frames to go before 1010, where rules() puts him in the car.
    if (auto fig = figure()) fig->playFrom(kRunFrom);
}

void bg_cellphone::rules() {
    rt::Clip& t = *targets1;
    // Tested before this pass moves the car, so the step that reaches -1360 fails the mission on
    // the next pass.
    if (t.currentFrame() == kInCar && atOrBelow(t.x(), kGone)) declareFail();
    auto fig = figure();
    // With no figure the frame is 0, which matches none of the frames tested below.
    const int figFrame = fig ? fig->currentFrame() : 0;
    if (t.currentFrame() == kOnFoot && isDead(t) && figFrame == kDeathOver) {
        declareWin();
        fig->stop();
        return;
    }
    // The clip's frame is read again below, so the car can start in this same pass.
    if (t.currentFrame() == kOnFoot && figFrame == kAtCar) t.showFrame(kInCar);
    if (t.currentFrame() != kInCar) return;
    if (bodyFrame(t) == 1 && figFrame == kAtCar) {
        if (t.x() > kGone) {
            // Speed grows before the move: from rest the steps are 0.1, 0.2 and 0.3, or 0.6 units
            // left after three passes.
            speed += kGain;
            t.setX(t.x() - speed);
        }
    } else if (bodyFrame(t) != 1 && speed > 0) {
        // One pass of braking undoes five of gain: 2.0 drops to 1.5, and the car still moves by
        // that 1.5.
        speed -= kBrake;
        t.setX(t.x() - speed);
    }
}
