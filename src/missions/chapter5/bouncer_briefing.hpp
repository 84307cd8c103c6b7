// The brawl's briefing: 21 story pages and the mission card on page 22,
// without medal badges (the brawl has no weapon). It sets no game type:
// its launch builds the brawl screen itself and shows it in the screen
// manager's special slot.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_bouncer_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 22;

    explicit bg_bouncer_panel(the_game* main);
    static briefing::Settings values();

    // Launch: saved, every sound stopped, the tap handler off, a new brawl
    // as missionArray's only element shown through play_special.
    void endCode() override;
};
