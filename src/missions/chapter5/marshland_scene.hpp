// The marshland, the story's last mission: six guards in a foggy marsh,
// four standing and two walking back and forth. All six dead wins; a guard
// whose alarm has run to its frame fails the mission. The guard by the
// boat (targets4) disturbed alarms the others standing calm and each walker
// as he walks left; the guard on the jetty (targets3) disturbed alarms the
// near walker while he walks right. A shot into the reeds (`noHit`)
// strikes the mud. Trophy 17 for a win on the sniper screen without a
// single zoom step.
#pragma once

#include "missions/chapter5/guard_post.hpp"

class bg_marshland : public GuardPost {
public:
    // The standing guards: 1 calm, 2 alarm, 3 panic.
    static constexpr int kCalm = 1, kAlarm = 2, kPanic = 3;
    // The walkers: walking left, its alarm and panic; walking right, its
    // alarm and panic.
    static constexpr int kWalkLeft = 1, kAlarmLeft = 2, kPanicLeft = 3;
    static constexpr int kWalkRight = 5, kAlarmRight = 6, kPanicRight = 7;
    static constexpr double kStep = 0.3, kLeftEnd = -80, kRightEnd5 = 5, kRightEnd6 = -15;
    // Body frames: a panic passes to the alarm, an alarm raises it, a death is over.
    static constexpr int kPanicOver = 40, kRaised = 80, kDeathOver = 150;
    static constexpr int kTrophy = 17;
    static constexpr double kBlockerY = -146;

    explicit bg_marshland(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4, targets5, targets6;
    // No zoom step yet in this attempt (the trophy's condition).
    bool achGot = true;

protected:
    void rules() override;

private:
    static void patrol(rt::Clip& g, double rightEnd);
    void alarms();
    void verdicts();
};
