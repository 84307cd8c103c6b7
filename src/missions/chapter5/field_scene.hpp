// The field: five men far off, each watching some of the others. A death
// one of them notices puts him on alert, and an alerted man raises the
// alarm (the mission fails) when his alert has run to its frame, unless he
// dies first. The first man's fall sounds a horn that sets two others
// moving; the patrol walks between his two waits. All five dead wins.
// Trophy 10 for a head shot on the man at the hut while the first is alert.
#pragma once

#include "shell/shot_model.hpp"

class bg_field : public ShotModel {
public:
    static constexpr int kAlert = 2;
    // targets4, the patrol: walking left, walking right, waiting at each end, alerts.
    static constexpr int kWalkLeft = 4, kWalkRight = 5, kWaitLeft = 6, kWaitRight = 1, kAlertLeft = 7;
    static constexpr int kPanicFrame = 9, kDeathFrame = 10, kHeadFrame = 11;
    static constexpr int kWaitOver = 315;
    static constexpr double kPatrolStep = 0.15, kLeftEnd = 170, kRightEnd = 245;
    // targets2's horn reaction and walk.
    static constexpr int kIdleBelow = 345, kHornFrom = 350, kTurnAt = 495, kWalkAway = 5;
    static constexpr double kWalkStep = 0.2, kGoneX = -54, kTurnedScale = -0.54;
    static constexpr int kHornAt = 20;  // targets1's fall sounds the horn
    // The body frames at which each alert raises the alarm.
    static constexpr int kAlarm1 = 70, kAlarm2 = 90, kAlarm3 = 100, kAlarm4 = 75, kAlarm5 = 90;
    static constexpr int kDeathOver = 150;
    static constexpr int kTrophy = 10;

    explicit bg_field(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4, targets5;
    rt::Ptr<rt::Clip> fx1, fx2, fog;
    bool soundPlayed = false;  // the horn has sounded
    bool left = true;          // the patrol walks left

protected:
    void onBodyHit(size_t index, bool head) override;
    void rules() override;

private:
    void sideLabels();
    void patrol();
    void alerts();
    void horn();
    void verdicts();
    void leaves();
    rt::Sound horn_{"horn"};
};
