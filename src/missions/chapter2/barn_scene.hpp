// The barn in the rain: a guard patrols between the barn door and the
// cart, a man smokes in the loft door and another waits by the trough. The
// guard notices trouble at the trough only while he walks towards it; a
// panic or an alert raises the alarm at a fixed frame. All three must die.
// On the first play the distance lesson holds the guard until its OK.
#pragma once

#include "shell/shot_model.hpp"

class bg_barn : public ShotModel {
public:
    // The guard's walk: 0.2 units a frame between the two ends; the spot
    // beyond which the trough lies ahead of him.
    static constexpr double kStep = 0.2, kLeftEnd = 110, kRightEnd = 245, kTroughX = 155;
    // The guard's frames.
    static constexpr int kRightEndStand = 1, kAlertRight = 2, kWalkLeft = 4, kWalkRight = 5, kLeftEndStand = 6,
                         kAlertLeft = 7, kPanic = 9, kDeath = 10, kHead = 11;

    explicit bg_barn(the_game* main);
    static shot::Settings values();

    void remover() override;

    rt::Ptr<rt::Clip> targets1, targets2, targets3;  // the guard, the man in the loft, the man at the trough
    rt::Ptr<rt::Clip> leaves1, leaves2, rain, fog;
    bool walkingLeft = false;  // the guard's side: he last set off to the left

protected:
    void rules() override;
    void onStage() override;

private:
    void moveLeaves();
    void tutorialClicked(rt::Event& e);
    rt::Ptr<rt::Clip> tutorial_;
    rt::Sound tapSound_{"ui_tap"};
};
