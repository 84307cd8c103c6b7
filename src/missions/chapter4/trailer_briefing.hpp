// The trailer's briefing: story pages 1 to 19 and the card on page 20 with
// the credit balance and the assault-rifle picker; the card's badges show
// the assault rifle's medals, the weapon the mission is played with.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_trailer_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 20;

    explicit bg_trailer_panel(the_game* main);
    static briefing::Settings values();
};
