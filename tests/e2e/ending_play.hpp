// The story's ending played as a player plays it, as a step other story
// scripts can chain after the marshland's continue.
#pragma once

#include <string>

#include "e2e_player.hpp"
#include "runtime/testing/harness.hpp"
#include "shell/screen_manager.hpp"

namespace e2e {

// From the ending's first page, just shown, to the title screen: the story
// read page by page up to the run to the boat, the pages that move on by
// themselves, the shot and the closing animation watched, OK on the trophy
// page, a moment of the credits roll, and the title-screen button. Returns
// what did not come ("" when it all did).
inline std::string playEnding(Player& p, rt::testing::Harness& h) {
    auto page = [&] { return p.panel() ? p.panel()->currentFrame() : 0; };
    if (!p.panel() || p.panel()->className() != "bg_credits_panel") return "the ending shows";
    if (!p.readTo(25)) return "the pages turned by taps up to 25";
    if (!p.waitFor([&] { return page() == 26; }, 400)) return "the run to the boat moves on";
    if (!p.readTo(29)) return "the pages turned by taps up to 29";
    if (!p.waitFor([&] { return page() == 31; }, 400)) return "the scope pages move on";
    if (!p.waitFor([&] { return page() == 32; }, 400)) return "the shot moves on to the closing card";
    if (!p.waitFor([&] { return page() == 210; }, 400)) return "the closing animation ends on the trophy page";
    h.frames(60);  // the awards' animations
    h.tap("btn_ok");
    if (page() != 211) return "OK shows the credits";
    h.frames(240);
    h.tap("btn_home");
    h.frames(1);
    if (p.panel() || !p.game()->splash_screen) return "the title screen after the credits";
    return "";
}

}  // namespace e2e
