// The menu-screen contract: what the screen manager uses of the title
// screen, the hub and the later menus it builds by name.
#pragma once

#include <string>

#include "runtime/rt.hpp"

class the_game;

class MenuScreen : public rt::Clip {
public:
    explicit MenuScreen(the_game* main) : main_class(main) {}
    MenuScreen(the_game* main, const std::string& symbol) : rt::Clip(symbol), main_class(main) {}

    the_game* main_class = nullptr;

    // Drops the screen's handlers before the screen manager takes it off.
    virtual void remover() = 0;
    // Takes the back key again: a child screen (settings, armoury, mission
    // list ...) calls it on the menu it lies over when it closes.
    virtual void addKeypress() {}
    // A child screen that closed stays, emptied, with its opener.
    virtual bool closed() const { return false; }

protected:
    // The sound switch every menu has: turns the game's sound off or on,
    // saves nothing, and shows it on the switch's icon (frame 1 on, 2 off).
    static void toggleSounds(const rt::Ptr<rt::Clip>& icon);
};
