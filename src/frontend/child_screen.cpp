/*
 * Settles which screen owns the back key: an overlay page showing keeps it, and a closing child
 * returns it through its parent menu's addKeypress.
 */
#include "frontend/child_screen.hpp"

#include "runtime/sound/sound.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"

namespace child_screen {

bool overlayShowsPage(const the_game& main) { return main.ammo && main.ammo->currentFrame() != 1; }

void handBack(MenuScreen& screen) {
    screen.main_class->setX(the_game::kFromLeftX);
    rt::Sound("ui_back").play();
    if (auto* parent = dynamic_cast<MenuScreen*>(screen.parentRaw())) parent->addKeypress();
}

}  // namespace child_screen
