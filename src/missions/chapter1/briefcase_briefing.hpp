// The briefcase's briefing: story pages 1 to 11 and the mission card on
// page 12; every bubble is light.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_briefcase_panel : public briefing::BriefingMachine {
public:
    explicit bg_briefcase_panel(the_game* main);
    static briefing::Settings values();
};
