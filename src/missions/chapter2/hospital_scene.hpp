// The hospital: the mark in his room on the ward, a guard at the window who
// reacts to the kill, and a nurse who raises the alarm when the mark panics.
// No verdict comes in the frame of a shot: the first decisive event starts
// a 2000 ms timer, and its first tick taken while the game runs gives the
// verdict the rules have set by then; a tick that the kill started and that
// comes while the mark of a clean kill is still falling waits for the next.
#pragma once

#include <memory>

#include "shell/shot_model.hpp"

class bg_hospital : public ShotModel {
public:
    static constexpr double kVerdictMs = 2000;

    explicit bg_hospital(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1, targets2, targets3;  // the mark, the nurse, the guard
    bool endWin = false;                             // the verdict the next counting tick gives
    std::shared_ptr<rt::Timer> endTimer;             // the verdict timer, started by the rules

protected:
    void rules() override;

private:
    void verdictTick();
    bool cleanKillStillFalling() const;
    bool tickFollowsKill = false;  // the verdict timer was started by the mark's death
};
