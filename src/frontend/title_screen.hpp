// MINIMAL title screen, only what the application shell needs until the
// front-end issue builds the real one (and replaces this file and its art
// `splashMinimal` in assets/art/shell_minimal_screens.json).
// On the stage, with no new game pending, it starts the menu music; its
// `btn_continue` starts the tutorial `bg_lot` while `lock_lot` is set and
// that scene exists, else it goes to the hub.
#pragma once

#include "runtime/rt.hpp"
#include "shell/menu_screen.hpp"

class the_game;

class splash : public MenuScreen {
public:
    explicit splash(the_game* main);

    // Drops its handlers; the screen manager then removes its children.
    void remover() override;

private:
    void landed();
    void update();
    void clicked(rt::Event& e);
    void start();
};
