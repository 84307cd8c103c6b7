// The cafe: the first mission. The mark and a bystander stand on a cafe
// terrace behind its rail and glass wind screen; only the mark may die.
#pragma once

#include "shell/shot_model.hpp"

class bg_cafe : public ShotModel {
public:
    explicit bg_cafe(the_game* main);
    static shot::Settings values();

    rt::Ptr<rt::Clip> targets1;  // the mark
    rt::Ptr<rt::Clip> targets2;  // the bystander

protected:
    void rules() override;
    void onKill(size_t index, bool head) override;
};
