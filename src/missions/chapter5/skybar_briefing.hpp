// The skybar's briefing: story pages 1 to 17 and the card on page 18 with
// the supplies overlay and the pistol picker; the card's badges show the
// pistol's medals, the weapon the mission is played with.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_skybar_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 18;

    explicit bg_skybar_panel(the_game* main);
    static briefing::Settings values();
};
