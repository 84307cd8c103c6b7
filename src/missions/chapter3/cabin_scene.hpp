// The cabin, in two stages. The patrol (bg_flash_patrol): four soldiers in
// a wood, two standing and two walking right, under drifting leaves and
// fog; a soldier who sees a comrade fall, panic or raise the alarm panics
// too, a panic that runs its course fails, and so does a walker who gets
// away. Clearing it counts a win, carries the stage's counts and opens the
// middle briefing. The tanks (bg_tanks): two tanks drive in from the right,
// their commanders in the hatches; both commanders must die before either
// tank gets past x -780 and before an alarm. Its win judges the mission's
// medals over both stages.
#pragma once

#include <memory>

#include "shell/shot_model.hpp"

namespace cabin {

// Two leaf layers drifting right and down and turning, each coming back
// at the left once it has gone past its own width; at most one a frame.
class Leaves {
public:
    static constexpr double kY = 77, kStepX = 25, kStepY = 4, kTurn = -0.3;
    explicit Leaves(ShotModel& scene);
    void drift();
    void remove();
    rt::Ptr<rt::Clip> first, second;
};

}  // namespace cabin

class bg_flash_patrol : public ShotModel {
public:
    // The soldiers' frames: a walker's normal frame (targets2 walks on 10,
    // targets3 on 1), the alarm frame 2 of all four; their bodies: a
    // panic reaching 110 raises the alarm, a death ends on 150.
    static constexpr int kAlarmed = 2, kWalker2Frame = 10, kAlarmFrame = 110, kDeathEnd = 150;
    static constexpr int kStandFrom = 470;  // the standing soldiers' bodies at the start
    static constexpr int kStepFrames = 190;  // a walker's body starts on 1 + floor(190 r)
    static constexpr double kT1X = -73, kT4X = -183, kEscapeX = 620;
    static constexpr double kWalk2 = 0.15, kWalk3 = 0.25;

    explicit bg_flash_patrol(the_game* main);
    static shot::Settings values();
    void remover() override;

    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4;

protected:
    void rules() override;
    void movement() override;
    void bleed(size_t index, const rt::Point& p) override;

private:
    void lookAround();
    void clear();
    std::unique_ptr<cabin::Leaves> leaves_;
};

class bg_tanks : public ShotModel {
public:
    // The tank's alarm frame, and its commander's body: a panic reaching 190
    // raises the alarm, a death ends on 150.
    static constexpr int kAlarmed = 2, kAlarmFrame = 190;
    static constexpr double kEscapeX = -780, kStopX = -1100, kDrive = 1.2;
    static constexpr double kBobMs = 600, kBobEase = 25;
    // The puff drifts right while it lies beyond x 1000 and before its frame 70.
    static constexpr double kPuffX = 1000, kPuffDrift = 0.1;
    static constexpr int kPuffFrames = 70;

    explicit bg_tanks(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1, targets2;
    std::shared_ptr<rt::Timer> tankTimer;  // new bob targets every 600 ms, whatever the clock

    static double tankY(const rt::Node& tank) { return tank.getNum("tankY").value_or(0); }

protected:
    void onStage() override;
    void rules() override;
    void movement() override;

private:
    void newBobTargets();
    std::unique_ptr<cabin::Leaves> leaves_;
};
