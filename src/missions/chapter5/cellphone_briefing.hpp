// The cellphone's briefing: twelve story pages, pages 3 to 12 also shown on
// a phone screen, and the mission card on page 13.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_cellphone_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 13;
    static constexpr int kFirstPhonePage = 3, kLastPhonePage = 12;

    explicit bg_cellphone_panel(the_game* main);
    static briefing::Settings values();
};
