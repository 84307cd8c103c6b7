// The creek: a man runs across the scene from left to right and must die
// before he reaches x 170, while a passer-by walking the same stretch must
// live. The runner sets off when the run timer fires, 4000 ms after the
// launch, at the speed he has gathered by then (calm up to 0.6 units a
// frame, alarmed up to 1.2); a killed runner slides on while his speed dies
// away. Both verdicts can be given in one frame.
#pragma once

#include <memory>

#include "shell/shot_model.hpp"

class bg_creek : public ShotModel {
public:
    static constexpr double kRunDelay = 4000;
    static constexpr int kCalm = 1, kAlarmed = 2, kSpared = 3;  // the runner's frames
    static constexpr double kEscapeX = 170, kSpeedUpBelowX = 535;
    static constexpr double kCalmCap = 0.6, kCalmGain = 0.01;
    static constexpr double kAlarmedCap = 1.2, kAlarmedGain = 0.1, kDeadLoss = 0.05;
    static constexpr double kWalk = 0.2;  // the passer-by
    static constexpr int kDeathOver = 150;
    static constexpr int kTrophy = 13;

    explicit bg_creek(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1, targets2;  // the runner, the passer-by
    rt::Ptr<rt::Clip> fx1, fx2;            // the two layers of falling leaves
    bool runTime = false;                  // the run timer has fired
    double tAccel = 0;                     // the runner's speed, units per frame
    std::shared_ptr<rt::Timer> runTimer;

protected:
    void onBodyHit(size_t index, bool head) override;
    void rules() override;
    void movement() override;

private:
    void leaves();
};
