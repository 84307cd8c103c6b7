// The airfield, at long range on the sniper screen. Two captors lead a
// pilot away: one walks beside him from a raised platform down the stairs
// and on towards a car, a guard waits on the ground. Nothing moves until
// the guard's body passes its frame 330. The player must kill both captors
// before the pilot reaches the car and before an alarmed captor shoots
// him. A near miss alarms a figure (`alert`): the pilot then stands still
// for good, a captor fires at him. Trophy 11 when the win comes after the
// pilot reached the ground unalarmed.
//
// Frames the rules read:
//   pilot `targets1`:   1 walking, 2 on the stairs, 3 panic, 4 his death
//                        ("death" and "head"; the fail at body 110), 5 taken
//                        into the car (the fail at body 80)
//   captor `targets2`:  1 walking, 2 on the stairs, 3 alarmed (fires at body
//                        25), 5 at the car; "death", "head" end on body 130
//   guard `targets3`:   1 waiting (body past 330 lets the walk start), 2
//                        alarmed (fires at body 130); "death", "head" end on 130
#pragma once

#include "shell/shot_model.hpp"

class bg_runway : public ShotModel {
public:
    static constexpr int kPilotDeath = 4, kPilotCar = 5, kPilotDeathOver = 110, kPilotCarOver = 80;
    static constexpr int kCaptorAlarm = 3, kCaptorFires = 25, kGuardAlarm = 2, kGuardFires = 130;
    static constexpr int kDeathOver = 130, kGuardWaits = 330;
    static constexpr double kPilotTop = -103, kCaptorTop = -102;
    static constexpr double kStairsAfterX = -11, kGroundBelowY = -42, kCarAfterX = 100;
    static constexpr double kWalkStep = 0.25, kStairsStepX = 0.1, kStairsStepY = 0.12;
    static constexpr int kTrophy = 11;

    explicit bg_runway(the_game* main);
    static shot::Settings values();
    void remover() override;

    rt::Ptr<rt::Clip> targets1, targets2, targets3;  // pilot, captor on the stairs, guard
    rt::Ptr<rt::Clip> cover2, car;
    bool onGround = false;  // the pilot reached the ground unalarmed

    static bool alerted(const rt::Node& target) { return target.getBool("alert").value_or(false); }

protected:
    void rules() override;
    void showPanic(size_t index, rt::Clip& target) override;

private:
    void walk(rt::Clip& figure) const;
    // The three path rules of a figure from its start height; true when it
    // reached the ground in this frame.
    bool followPath(rt::Clip& figure, double topY) const;
};
