// The school's briefing: story pages 1 to 6 and the mission card on page 7.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_flash_school_panel : public briefing::BriefingMachine {
public:
    explicit bg_flash_school_panel(the_game* main);
    static briefing::Settings values();
};
