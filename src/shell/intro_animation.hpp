// The story intro the title screen (and the settings screen) plays before
// the tutorial mission: an authored animation that stops at frame 2770.
// A tap on its `skip` control plays it on from frame 2730, once. The host
// fills the captions (`txt_0` with `line1` and `line2`, and `txt_1`) every
// frame and removes the clip at frame 2770.
#pragma once

#include <string>

#include "runtime/rt.hpp"

class the_game;
class MissionScene;
namespace game {
class Localisation;
}

class introAnim : public rt::Clip {
public:
    static constexpr int kSkipTo = 2730;
    static constexpr int kLastFrame = 2770;

    introAnim();

    // The tap on `skip`: plays on from frame 2730 and stops listening.
    void skipped();
    // Writes the captions of the frame the clip stands on, read from the
    // texts now (a file that finishes loading meanwhile is picked up): the
    // title card below frame 10, then intro[2], [4] and [6] in their windows.
    void showCaptions(const game::Localisation& texts);
    // A credit caption: the role intro[role] and, on the line under it, the
    // name intro[role + 1] (the credits page names the same people).
    static std::string caption(const game::Localisation& texts, int role);
    // The clip has reached its end frame.
    bool ended() const { return currentFrame() >= kLastFrame; }
    // The tutorial the intro ends in while it is pending: a new `bg_lot` as
    // the only element of the hand-over slot (empty, and logged, when this
    // build holds no tutorial). The host then opens the sniper screen.
    static rt::Ptr<MissionScene> tutorialInSlot(the_game* main);

private:
    bool listening_ = false;
};
