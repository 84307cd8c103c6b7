// The warehouse's two briefings: the first (story pages 1 to 18, the
// mission card on page 19) launches the yard; the middle one, shown at the
// yard's clear, tells eleven pages and launches the duel by itself on
// page 12. Both pan their wide picture.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_flash_warehouse_panel : public briefing::BriefingMachine {
public:
    explicit bg_flash_warehouse_panel(the_game* main);
    static briefing::Settings values();
};

class bg_flash_warehouse2_panel : public briefing::BriefingMachine {
public:
    static constexpr int kLaunchPage = 12;
    static constexpr int kAnimPage = 5;  // from here on the picture's `anim` shows frame 2

    explicit bg_flash_warehouse2_panel(the_game* main);
    static briefing::Settings values();

protected:
    void onPage(int page) override;
};
