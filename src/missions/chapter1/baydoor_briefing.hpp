// The baydoor's briefings: the mission briefing (story pages 1 to 11, the
// card on page 12 with the credit balance and the pistol picker) and the
// middle briefing between the loading bay and the warehouse floor (pages 1
// to 7; reaching page 8 launches the last phase on the pistol screen).
#pragma once

#include "missions/briefing_machine.hpp"

class bg_baydoor_panel : public briefing::BriefingMachine {
public:
    explicit bg_baydoor_panel(the_game* main);
    static briefing::Settings values();
};

class bg_baydoor2_panel : public briefing::BriefingMachine {
public:
    static constexpr int kLaunchPage = 8;
    explicit bg_baydoor2_panel(the_game* main);
    static briefing::Settings values();

protected:
    // The last phase on the play screen of the phase before, whose emptied
    // pistol screen goes first. Nothing is saved.
    void ownLaunch() override;
};
