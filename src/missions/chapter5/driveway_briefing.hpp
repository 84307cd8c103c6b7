// The driveway's briefing: story pages 1 to 29 and the card on page 30;
// page 21 speaks in the dark bubble.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_driveway_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 30;
    static constexpr int kDarkPage = 21;

    explicit bg_driveway_panel(the_game* main);
    static briefing::Settings values();
};
