// MINIMAL hub, only what the application shell needs until the front-end
// issue builds the real one (and replaces this file and its art `hubMinimal`
// and `hubTestPanel` in assets/art/shell_minimal_screens.json).
// On each entry to the stage it registers its back key, sets 48 frames a
// second, tidies the statistics, saves and starts the menu music; the
// supplies overlay's credit bar shows above it. `btn_briefing` opens a small
// demonstration briefing (launching "bg_cafe" through the panel host),
// `btn_title` and the back key (while the overlay shows page 1) go back to
// the title screen.
#pragma once

#include "runtime/rt.hpp"
#include "shell/menu_screen.hpp"

class the_game;

class level_selection : public MenuScreen {
public:
    explicit level_selection(the_game* main);

    // Drops its back-key handler and removes all its children.
    void remover() override;
    void addKeypress();

private:
    void entered();
    void clicked(rt::Event& e);
    void checkKeypress(rt::Event& e);
    void openBriefing();
};
