// The garage: a gunman holds a hostage in a chair at the back of a garage,
// 8 units behind him. The gunman's death wins once his death animation is
// over, while the hostage lives; the hostage shot, or lost to the gunman
// after a panic, fails when his animation reaches frame 110. Every rule runs
// to the end of the update that gives a verdict, so the hostage shows
// "saved" in the winning frame.
#pragma once

#include "shell/shot_model.hpp"

class bg_garage : public ShotModel {
public:
    // The hostage's states: frame 2 his panic (lost to the gunman once his
    // body passes frame 20), frame 3 shot; on either the fail comes at body
    // frame 110. The gunman's death is over at body frame 150.
    static constexpr int kPanic = 2, kShot = 3;
    static constexpr int kLostAfter = 20, kFailFrame = 110, kWinFrame = 150;
    static constexpr int kIdleFrames = 200;  // ranNum: 1 to 200

    explicit bg_garage(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1, targets2;  // the hostage, the gunman
    int ranNum = 1;                        // the idle frame both figures start on

protected:
    void rules() override;
};
