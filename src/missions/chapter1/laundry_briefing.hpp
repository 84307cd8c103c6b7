// The laundry's briefing: story pages 1 to 27, the mission card on page 28
// and, while `tut2` is set, the tutorial page 29 before the launch.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_laundry_panel : public briefing::BriefingMachine {
public:
    explicit bg_laundry_panel(the_game* main);
    static briefing::Settings values();

protected:
    bool beforeTap(rt::Event& e) override;
};
