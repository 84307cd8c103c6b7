// The subway, on the pistol: the target walks in from the left among four
// civilians walking both ways, who wrap round at the edges while they walk.
// He takes two body hits with the first pistol and one with the second (a
// wound makes him run on for a moment); a head hit kills anyone at once.
// He must die before he walks past x 200 or, wounded far left, gets away,
// and no civilian may die. Trophy 14 for a head shot on the wounded target
// on the pistol screen.
#pragma once

#include "shell/shot_model.hpp"

class bg_subway : public ShotModel {
public:
    static constexpr int kWounded = 2;
    static constexpr int kTargetOver = 150, kCivilianOver = 130;  // death animations over (or later)
    static constexpr double kEscapeX = 200, kHideX = -127;
    static constexpr int kRunFrom = 11, kRunTo = 85, kHiddenGone = 80;
    static constexpr double kWalk = 1.1, kRun = 2;
    static constexpr double kWrapRight = 140, kWrapLeft = -130;
    static constexpr int kTrophy = 14;

    explicit bg_subway(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4, targets5;

protected:
    void onBodyHit(size_t index, bool head) override;
    void rules() override;

private:
    void walk();
    void wrap();
};
