// MINIMAL STAND-IN: the assault-rifle play screen until the play-screen issue
// replaces it. See stand_in_screen.hpp.
#pragma once

#include "play/stand_in_screen.hpp"

class the_game_itself3 : public StandInPlayScreen {
public:
    explicit the_game_itself3(the_game* main) : StandInPlayScreen(main, "the_game_itself3", "ASSAULT-RIFLE SCREEN (stand-in)", false) {}
};
