// The court: the mark walks across the courthouse steps from right to left;
// he must die before he leaves the view or is scared off.
#pragma once

#include "shell/shot_model.hpp"

class bg_court : public ShotModel {
public:
    static constexpr double kWalk = 0.75;        // units per frame while he walks
    static constexpr double kEscapeX = -430;     // where he is gone
    static constexpr double kOpenRight = 91;     // head shots right of this, or
    static constexpr double kOpenLeft = -379;    // left of this, earn trophy 1

    explicit bg_court(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1;  // the mark

protected:
    void rules() override;
    void movement() override;
};
