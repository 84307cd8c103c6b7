// The railway's briefing: story pages 1 to 18 and the mission card on page 19.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_flash_railway_panel : public briefing::BriefingMachine {
public:
    explicit bg_flash_railway_panel(the_game* main);
    static briefing::Settings values();
};
