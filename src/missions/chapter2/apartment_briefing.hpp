// The apartment's briefing: story pages 1 to 17 and the mission card on page 18.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_apartment_panel : public briefing::BriefingMachine {
public:
    explicit bg_apartment_panel(the_game* main);
    static briefing::Settings values();
};
