// The hospital's briefing: pages 1 to 8 close chapter 1, page 9 is the
// chapter-2 card (the music turns to track 2 there), pages 10 to 30 brief
// the hospital job and page 31 is the mission card. The first "exit"
// before the card stops on the chapter card, the next one on the mission
// card; a rewind starts track 1 again.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_hospital_panel : public briefing::BriefingMachine {
public:
    static constexpr int kChapterCard = 9;

    explicit bg_hospital_panel(the_game* main);
    static briefing::Settings values();
};
