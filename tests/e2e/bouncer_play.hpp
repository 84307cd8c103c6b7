// The brawl as a player fights it, for the story scripts: the briefing
// skipped to its card and launched, then in every round one tap on the
// doorman the moment he drops his guard (never into it), and continue.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e_player.hpp"
#include "missions/chapter5/bouncer_screen.hpp"

namespace e2e {

// The brawl screen the screen manager shows (empty when none).
inline rt::Ptr<bg_bouncer> brawlShown(Player& p) { return p.game()->special.as<bg_bouncer>(); }

// From the brawl's briefing to its win page; false when the fight was not won.
inline bool winBrawl(Player& p, rt::testing::Harness& h) {
    p.toCard();
    p.tapPanel("execute");
    h.frames(1);
    auto b = brawlShown(p);
    if (!b) return false;
    for (int i = 0; i < 3000 && !b->endShows(); ++i) {
        auto anim = b->roundAnim();
        const int f = anim ? anim->currentFrame() : 0;
        if (anim && anim->isPlaying() && f > b->minFrame && f < b->maxFrame) h.tap(b->at("main"));
        h.frames(1);
    }
    return b->endShows() && b->at<rt::Clip>("ender")->currentFrame() == bg_bouncer::kWinLayout && b->hit == 0;
}

// Continue from the brawl's win page: the class of the briefing it opens ("" when none).
inline std::string continueFromBrawl(Player& p, rt::testing::Harness& h) {
    auto b = brawlShown(p);
    if (!b) return "";
    h.tap(b->at("ender.cont"));
    h.frames(2);
    auto panel = p.panel();
    return panel ? panel->className() : "";
}

// The whole brawl from its briefing to the subway's briefing.
inline std::string playBouncer(Player& p, rt::testing::Harness& h) {
    if (!winBrawl(p, h)) return "";
    return continueFromBrawl(p, h);
}

}  // namespace e2e
