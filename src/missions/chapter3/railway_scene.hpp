// The railway, the sixth flashback: two soldiers behind a line on which an
// endless train of two wagons rolls to the left. A shot that comes down on
// a wagon's solid part stops there in sparks and dust; its openings let
// shots through to the soldiers. The first soldier's panic or death alarms
// the second; a panic that runs its course fails the mission. Two kills
// through the openings earn a trophy.
#pragma once

#include "shell/shot_model.hpp"

class bg_flash_railway : public ShotModel {
public:
    // A panic reaching 110 fails the mission; a fall ends on 150.
    static constexpr int kAlarmFrame = 110, kDeathEnd = 150;
    static constexpr int kFirstIdleFrom = 470;  // targets2's body at the start
    static constexpr double kTrainStep = 2;      // the wagons (and the dust they carry) per update
    static constexpr int kDustRide = 60;         // the dust rides with the train until its frame 60
    static constexpr double kLeavesX = 15, kLeavesY = 6, kLeavesTurn = -0.1;
    static constexpr int kTrophy = 42;

    explicit bg_flash_railway(the_game* main);
    static shot::Settings values();
    void remover() override;

    // A landing point on a wagon's solid part or in one of its openings.
    bool onSolid(const rt::Point& p) const;
    bool inOpening(const rt::Point& p) const;

    rt::Ptr<rt::Clip> targets1, targets2, car1, car2, fx1, fx2;
    int gapNum = 0;  // kills of this attempt whose point lay in an opening

protected:
    bool beforeTargets(const Shot& shot, const rt::Point& p) override;
    void onKill(size_t index, bool head) override;
    void rules() override;

private:
    void runTrain();
    void blowLeaves();
};
