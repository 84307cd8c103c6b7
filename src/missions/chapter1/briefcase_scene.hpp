// The briefcase exchange: the mark walks along a busy street among
// passers-by; the player must pick him out and kill only him before he
// leaves the view. Figures start at random places and walk at random speeds.
#pragma once

#include <array>

#include "shell/shot_model.hpp"

class bg_briefcase : public ShotModel {
public:
    static constexpr double kEscapeX = 340;

    explicit bg_briefcase(the_game* main);
    // The values with fresh random starts and speeds.
    static shot::Settings values(std::array<double, 5>& walks);

    rt::Ptr<rt::Clip> targets1, targets2, targets3, targets4, targets5;
    std::array<double, 5> walk{};  // each figure's step per frame, by targetArray order

protected:
    void rules() override;
    void movement() override;

private:
    bg_briefcase(the_game* main, std::array<double, 5> walks);
};
