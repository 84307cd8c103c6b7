// The airfield's briefing: story pages 1 to 31 and the card on page 32.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_runway_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 32;

    explicit bg_runway_panel(the_game* main);
    static briefing::Settings values();
};
