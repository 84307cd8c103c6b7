// The story intro the title screen (and the settings screen) plays before
// the tutorial mission: an authored animation that stops at frame 2770.
// A tap on its `skip` control plays it on from frame 2730, once. The host
// fills the captions (`txt_0` with `line1` and `line2`, and `txt_1`) every
// frame and removes the clip at frame 2770.
#pragma once

#include "runtime/rt.hpp"

class introAnim : public rt::Clip {
public:
    static constexpr int kSkipTo = 2730;
    static constexpr int kLastFrame = 2770;

    introAnim();

    // The tap on `skip`: plays on from frame 2730 and stops listening.
    void skipped();

private:
    bool listening_ = false;
};
