// The ledge: a man stands on a high ledge (the jumper), forced there by a
// second man at the window behind him. Killing the second man is the
// rescue: the jumper steps back ("saved"), or, once his idle has passed
// frame 1030, sits down on the ledge ("saved2", trophy 9 on the sniper
// screen). The win comes when the rescue's animation reaches frame 120;
// the jumper shot, or lost after a panic, fails. The scene has no head
// shots; its frame-4 win sets the row's head-shot medal on every weapon's
// list, and 800 ms after either win the end page's head-shot line is blanked.
#pragma once

#include "shell/shot_model.hpp"

class bg_suicide : public ShotModel {
public:
    // The jumper's frames: 1 the idle, 2 shot, 3 his panic, 4 and 5 the rescues.
    static constexpr int kIdle = 1, kShot = 2, kPanic = 3, kRescue = 4, kRescueSeated = 5;
    static constexpr int kWinFrame = 120, kShotOver = 120, kPanicOver = 150, kLostAt = 45;
    static constexpr int kHighAfter = 1030;  // the idle frame after which the rescue earns the trophy
    static constexpr int kIdleFrames = 200;  // ranNum: 1 to 200
    static constexpr int kTrophy = 9;
    static constexpr double kHeadLineMs = 800;
    static constexpr int kStarBlank = 10;  // the head-shot star's frame on the blanked line

    explicit bg_suicide(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1, targets2;  // the jumper, the second man
    int ranNum = 1;
    bool high = false;  // the jumper's idle is past frame 1030

protected:
    void rules() override;
    void blankHeadLine() override;
};
