// The fence flashback's briefings: the memory told on 32 pages with the
// card on page 33 (the .22 is lent from the entry on), and the middle
// briefing between the cans and the bird (pages 1 to 8; page 9 launches).
#pragma once

#include "missions/briefing_machine.hpp"

// The .22 lent for the flashback in place of the player's pistol variant,
// which the held loadout keeps (only a variant of 1 or 2). loadout::restore()
// gives it back.
void lendTheRifle();

class bg_flash_fence_panel : public briefing::BriefingMachine {
public:
    explicit bg_flash_fence_panel(the_game* main);
    static briefing::Settings values();

protected:
    void onEntry() override;
    void onHome() override;
};

class bg_flash_fence2_panel : public briefing::BriefingMachine {
public:
    static constexpr int kLaunchPage = 9;
    explicit bg_flash_fence2_panel(the_game* main);
    static briefing::Settings values();

protected:
    void onHome() override;
};
