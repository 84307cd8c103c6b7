// The court's briefing: story pages 1 to 21, the mission card on page 22
// and, while `tut1` is set, the controls page 23 between the card and the
// launch.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_court_panel : public briefing::BriefingMachine {
public:
    explicit bg_court_panel(the_game* main);
    static briefing::Settings values();
};
