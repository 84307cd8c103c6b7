// The driveway: three guards before a house, two standing and one walking
// back and forth along the porch. All three dead wins; a guard whose alarm
// has run to its frame fails the mission. Disturbing the first guard alarms
// the walking one, unless he waits at the left end of his walk or walks
// left: then he is alarmed as soon as he walks right again.
#pragma once

#include "missions/chapter5/guard_post.hpp"

class bg_driveway : public GuardPost {
public:
    // The standing guards: 1 calm, 2 alarm, 3 panic.
    static constexpr int kCalm = 1, kAlarm = 2, kPanic = 3;
    // The walking guard, targets3: waiting at the right end, walking right,
    // its alarm and panic; waiting at the left end, walking left, their alarm
    // and panic.
    static constexpr int kWaitRight = 1, kWalkRight = 2, kAlarmRight = 3, kPanicRight = 4;
    static constexpr int kWaitLeft = 6, kWalkLeft = 7, kAlarmLeft = 8, kPanicLeft = 9;
    // His kills show the second labels from the left wait on, his panics from frame 5.
    static constexpr int kRightWaitOver = 350, kLeftWaitOver = 335;
    static constexpr double kLeftEnd = 232, kRightEnd = 312, kStep = 0.25;
    // Body frames: a panic passes to the alarm, an alarm raises it, a death is over.
    static constexpr int kPanicOver = 40, kRaised = 80, kDeathOver = 150;

    explicit bg_driveway(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1, targets2, targets3;

protected:
    void rules() override;

private:
    void walk();
    void verdicts();
};
