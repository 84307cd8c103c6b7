// The barn's briefing: story pages 1 to 16 and the mission card on page 17.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_barn_panel : public briefing::BriefingMachine {
public:
    explicit bg_barn_panel(the_game* main);
    static briefing::Settings values();
};
