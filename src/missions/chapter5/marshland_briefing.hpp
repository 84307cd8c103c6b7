// The marshland's briefing, the story's last: pages 1 to 26 and the card
// on page 27.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_marshland_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 27;

    explicit bg_marshland_panel(the_game* main);
    static briefing::Settings values();
};
