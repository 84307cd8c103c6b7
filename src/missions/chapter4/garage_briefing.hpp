// The garage's briefing: pages 1 to 40 close the story of the war years,
// page 41 is the chapter-4 card (the music turns to track 4 there), pages
// 42 to 57 brief the garage job and page 58 is the mission card. The first
// "exit" before the card stops on the chapter card, the next one on the
// mission card, and each replays the fader; a rewind starts track 1 again.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_garage_panel : public briefing::BriefingMachine {
public:
    static constexpr int kChapterCard = 41, kCard = 58;
    // The chapter card's bubble: the chapter and the time of its story.
    static constexpr const char* kChapterLine = "Chapter 4.   present day...";

    explicit bg_garage_panel(the_game* main);
    static briefing::Settings values();
};
