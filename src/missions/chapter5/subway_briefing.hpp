// The subway's briefing: eleven story pages and the mission card on page
// 12, with the credit balance over it and the pistol picker (both variants
// open). The card shows the pistol's medals, the weapon the mission is
// played with.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_subway_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 12;

    explicit bg_subway_panel(the_game* main);
    static briefing::Settings values();
};
