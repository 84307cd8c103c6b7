// The captain's briefing: story pages 1 to 16 and the mission card on page 17.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_captain_panel : public briefing::BriefingMachine {
public:
    explicit bg_captain_panel(the_game* main);
    static briefing::Settings values();
};
