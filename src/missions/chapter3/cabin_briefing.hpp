// The cabin: its briefing (story pages 1 to 26, the mission card on page
// 27) and the short middle briefing between the patrol and the tanks, which
// launches the tank stage by itself on reaching page 7.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_cabin_panel : public briefing::BriefingMachine {
public:
    explicit bg_cabin_panel(the_game* main);
    static briefing::Settings values();
};

class bg_cabin2_panel : public briefing::BriefingMachine {
public:
    static constexpr int kLaunchPage = 7;
    explicit bg_cabin2_panel(the_game* main);
    static briefing::Settings values();
};
