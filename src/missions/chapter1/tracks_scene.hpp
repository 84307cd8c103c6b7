// The tracks: the first long shot of the story, a crew of three by the
// railway at range 3.2, one of them a guard who patrols his beat and raises
// the alarm when he sees a body. Its bullets draw vapour trails, and while
// the distance lesson is due (tut3) the HUD explains the range first.
#pragma once

#include "shell/shot_model.hpp"

class bg_tracks : public ShotModel {
public:
    static constexpr int kTrophy = 4;
    // The guard's frames: standing (and waiting at the right end), alarmed
    // facing right, walking left, walking right, waiting at the left end,
    // alarmed facing left; the model's panic, death and head, turned at once
    // into their facing forms.
    static constexpr int kStand = 1, kAlarmRight = 2, kWalkLeft = 4, kWalkRight = 5, kWaitLeft = 6, kAlarmLeft = 7;
    static constexpr int kPanic = 9, kDeath = 10, kHead = 11;
    static constexpr double kStep = 0.3, kLeftEnd = -290, kRightEnd = 12;
    static constexpr int kWaitOver = 315, kGuardAlarmOver = 75, kAlarm1Over = 70, kAlarm2Over = 110;
    static constexpr int kTutorialFrame = 6;

    explicit bg_tracks(the_game* main);
    static shot::Settings values();
    void remover() override;

    rt::Ptr<rt::Clip> targets1, targets2, targets3;  // targets3: the guard
    bool left = false;                               // the guard faces left

protected:
    void onStage() override;
    void onBodyHit(size_t index, bool head) override;
    void rules() override;

private:
    void guard();
    void tutClick(rt::Event& e);
};
