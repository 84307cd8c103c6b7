// The bank's briefing: story pages 1 to 9, every bubble right of the mark,
// and the card on page 10.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_bank_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 10;

    explicit bg_bank_panel(the_game* main);
    static briefing::Settings values();
};
