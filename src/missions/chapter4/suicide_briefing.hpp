// The ledge's briefing: story pages 1 to 17 and the card on page 18. When
// the player declined the first rating prompt, the second and last one
// stands over page 1: it pays 800 credit as it opens, whatever the answer,
// and the pages do not turn while it shows.
#pragma once

#include "missions/briefing_machine.hpp"

class bg_suicide_panel : public briefing::BriefingMachine {
public:
    static constexpr int kCard = 18;

    explicit bg_suicide_panel(the_game* main);
    static briefing::Settings values();
};
