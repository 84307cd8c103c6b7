// MINIMAL STAND-IN: the pistol play screen until the play-screen issue
// replaces it. See stand_in_screen.hpp.
#pragma once

#include "play/stand_in_screen.hpp"

class the_game_itself2 : public StandInPlayScreen {
public:
    explicit the_game_itself2(the_game* main) : StandInPlayScreen(main, "the_game_itself2", "PISTOL SCREEN (stand-in)", false) {}
};
