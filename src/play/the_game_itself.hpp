// MINIMAL STAND-IN: the sniper play screen until the play-screen issue
// replaces it. See stand_in_screen.hpp.
#pragma once

#include "play/stand_in_screen.hpp"

class the_game_itself : public StandInPlayScreen {
public:
    explicit the_game_itself(the_game* main) : StandInPlayScreen(main, "the_game_itself", "SNIPER SCREEN (stand-in)", true) {}
    // The end screen's bonus video: paid without the end screen's animation.
    void rewardBonus() override;
};
