// The harbour bridge's briefing: story pages 1 to 11 and the card on page
// 12 with the supplies overlay and the assault-rifle picker; the card's
// badges show the assault rifle's medals, the weapon the mission is played
// with.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_bridge_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 12;

    explicit bg_bridge_panel(the_game* main);
    static briefing::Settings values();
};
