// The safehouse: three men at a long range, behind a fence, a wall and a
// window; all three must die before one of them raises the alarm. Trophy 6
// goes to the attempt that kills the man at the window second.
#pragma once

#include "shell/shot_model.hpp"

class bg_safehouse : public ShotModel {
public:
    explicit bg_safehouse(the_game* main);
    static shot::Settings values();

    void remover() override;

    rt::Ptr<rt::Clip> targets1, targets2, targets3;
    rt::Ptr<rt::Clip> cover2;           // the fence in front of the window
    bool windowManSecond = false;       // targets2 was the second kill of the attempt

protected:
    void rules() override;
    void onBodyHit(size_t index, bool head) override;
};
