// The creek's briefing, which opens chapter 5: 54 story pages with the
// chapter-5 card on page 29 (the music turns to track 1 there) and three
// text messages on a phone screen on pages 39 to 41; page 55 is the mission
// card. The first "exit" before the card stops on the chapter card, the next
// one on the mission card; a rewind starts track 2 again.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_creek_panel : public briefing::BriefingMachine {
public:
    static constexpr int kChapterCard = 29, kCard = 55;
    static constexpr int kFirstText = 39, kLastText = 41;  // the phone pages
    // The bubble over the phone pages; the message itself is on the phone.
    static constexpr const char* kTexting = " texting ";

    explicit bg_creek_panel(the_game* main);
    static briefing::Settings values();
};
