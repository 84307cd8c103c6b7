// The captain: in a windy town an officer walks from left to right past a
// sentry and out of sight at x 105. Only a near miss on him alarms him: he
// stands startled for a moment, then runs. He must die before he is gone;
// the win comes at the end of his death. A body hit while he is alarmed
// earns trophy 8. A head shot counts only inside the bounds of the street
// zone noHit.
#pragma once

#include "shell/shot_model.hpp"

class bg_captain : public ShotModel {
public:
    // The captain's frames and steps: walking 0.4 a frame; alarmed, he stands
    // for the first 39 frames of his body and runs 1.8 a frame after.
    static constexpr int kWalk = 1, kAlarmed = 2, kStartled = 39;
    static constexpr double kWalkStep = 0.4, kRunStep = 1.8, kEscapeX = 105;
    static constexpr double kStartX = -360;
    static constexpr int kStartSpread = 80;
    // The sentry's idle ends on body frame 85; he goes on to its second part
    // from 86 once the captain is past x -200, else he starts it again.
    static constexpr int kFirstPartEnd = 85, kSecondPart = 86;
    static constexpr double kSecondPartFrom = -200;

    explicit bg_captain(the_game* main);
    static shot::Settings values();

    void remover() override;

    rt::Ptr<rt::Clip> targets1, targets2;  // the captain, the sentry
    rt::Ptr<rt::Clip> fx1, fx2;            // the two blowing-dust layers

protected:
    void rules() override;
    bool beforeTargets(const Shot& shot, const rt::Point& p) override;
    void onBodyHit(size_t index, bool head) override;

private:
    void blowDust();
    rt::Ptr<rt::Node> noHit_;
};
