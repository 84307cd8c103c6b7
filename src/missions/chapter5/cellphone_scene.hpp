// The cellphone: one man on the phone beside his car, placed at a random x.
// A kill wins once the dying figure reaches frame 120. A shot on his clip
// that misses him alarms him: he runs to the car, gets in (the clip's frame
// 2, where no shot reaches him) and drives off to the left, faster every
// frame; the mission fails when the car is at x -1360.
#pragma once

#include "shell/shot_model.hpp"

class bg_cellphone : public ShotModel {
public:
    static constexpr int kOnFoot = 1, kInCar = 2;
    // The figure `main.main`: its idle from 12, the run to the car from 985,
    // at the car on 1010; a death over on 120.
    static constexpr int kIdleFrom = 12, kRunFrom = 985, kAtCar = 1010, kDeathOver = 120;
    static constexpr double kGone = -1360, kGain = 0.1, kBrake = 0.5;
    static constexpr int kPlaces = 550;
    static constexpr double kFirstX = -130;

    explicit bg_cellphone(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1;
    double speed = 0;  // the car's, units per frame

    // The figure inside the target's body.
    rt::Ptr<rt::Clip> figure() const;

protected:
    void showKill(size_t index, rt::Clip& target, bool head) override;
    void showPanic(size_t index, rt::Clip& target) override;
    void rules() override;
};
