// The factory's briefing: story pages 1 to 12 and the mission card on page 13.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_flash_factory_panel : public briefing::BriefingMachine {
public:
    explicit bg_flash_factory_panel(the_game* main);
    static briefing::Settings values();
};
