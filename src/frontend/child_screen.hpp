// What the hub's child screens (gallery, statistics) share when the back
// key comes and when they close.
#pragma once

#include "shell/menu_screen.hpp"

namespace child_screen {

// The supplies overlay shows one of its pages: it takes the back key.
bool overlayShowsPage(const the_game& main);

// The first steps of closing: the view nudged left, `ui_back`, and the
// menu the screen lies over takes the back key again.
void handBack(MenuScreen& screen);

}  // namespace child_screen
