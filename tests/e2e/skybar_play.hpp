// The skybar played as a player plays it, from its briefing to the end
// page's continue: the card skipped to, the second pistol picked, the door
// kicked in by the first touch of the aim pad, then the fifth man's head
// first (trophy 16) and the gunmen's heads in the order their routines run
// out. Reusable by any script whose harness stands at the skybar briefing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e_player.hpp"
#include "missions/chapter5/skybar_scene.hpp"
#include "state/global_state.hpp"

namespace e2e {

// The centre of a man's head wherever his routine has taken him, in the
// scene's coordinates.
inline rt::Point skybarHead(const rt::Ptr<rt::Clip>& man) {
    auto zone = ShotModel::body(*man)->at("head");
    return man->parent()->globalToLocal(zone->localToGlobal({0, -63}));
}

// From the skybar briefing to its end page: the scene won. `scene` is set
// to the scene played.
inline void playSkybarToEndPage(Player& p, rt::testing::Harness& h, rt::Ptr<bg_skybar>& scene) {
    ASSERT_TRUE(p.panel());
    ASSERT_EQ(p.panel()->className(), "bg_skybar_panel");
    ASSERT_TRUE(p.launchPistol(2));  // one body hit kills
    scene = p.pistolScene().cast<bg_skybar>();
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->intro->currentFrame(), 1) << "the door waits for the first touch";
    // The fifth man first, while the gunmen still raise their guns, then
    // the barman, whose routine runs out first, and the rest by theirs.
    for (auto man : {scene->targets5, scene->targets1, scene->targets2, scene->targets4, scene->targets3}) {
        for (int tries = 0; tries < 4 && !ShotModel::isDead(*man) && !scene->death; ++tries) {
            p.pistolShootAt([&] { return skybarHead(man); }, 3, 200);
            h.frames(2);
        }
        ASSERT_TRUE(ShotModel::isDead(*man)) << man->name() << " still stands; hit points " << scene->hitCount;
    }
    p.pistolLift();
    EXPECT_TRUE(scene->doorKick);
    ASSERT_TRUE(p.waitFor([&] { return scene->decided(); }, 400));
    ASSERT_TRUE(scene->win);
    // The pistol screen's end page.
    auto ender = [&] {
        auto e = p.pistol() ? p.pistol()->hud->find("ender") : nullptr;
        return e && e->visible();
    };
    ASSERT_TRUE(p.waitFor(ender, 900)) << "no end page";
    h.frames(90);
}

// The end page's continue: the highway's briefing ("" when the build has
// none and the hub shows).
inline std::string continueFromSkybar(Player& p) { return p.continueToBriefing(); }

}  // namespace e2e
