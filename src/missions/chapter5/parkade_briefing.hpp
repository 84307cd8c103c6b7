// The parkade's briefing: story pages 1 to 22 and the card on page 23 with
// the supplies overlay and the pistol picker; the card's badges show the
// pistol's medals, the weapon the mission is played with.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_parkade_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 23;

    explicit bg_parkade_panel(the_game* main);
    static briefing::Settings values();
};
