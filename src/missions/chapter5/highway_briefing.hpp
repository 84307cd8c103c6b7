// The highway's briefing: story pages 1 to 23 and the mission card on page
// 24 for the sniper screen. Its bubbles are narrower than the machine's
// (12 units a character) and a left-side text starts right at the mark; the
// card shows the accuracy badge only, since the scene sets the head-shot
// medal itself.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_highway_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 24;

    explicit bg_highway_panel(the_game* main);
    static briefing::Settings values();
};
