// The highway played as a player plays it, for the story scripts: from its
// briefing on the screen, the story read to the card, the mission on the
// sniper screen with the scope at its strongest, the bomb by the road shot
// so that the bullet lands while the black car is over it, the win's end
// page, and its continue. It leaves the game at the next briefing (the
// driveway's) or at the hub while that is not built.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "e2e_player.hpp"
#include "missions/chapter5/highway_briefing.hpp"
#include "missions/chapter5/highway_scene.hpp"

namespace e2e {

// On the bomb zone by the road, below every car, in the scene.
inline constexpr rt::Point kHighwayBomb{-99, 105};

inline void playHighway(Player& p, rt::testing::Harness& h) {
    ASSERT_TRUE(p.panel());
    ASSERT_EQ(p.panel()->className(), "bg_highway_panel");
    ASSERT_TRUE(p.readTo(bg_highway_panel::kCard));
    p.tapPanel("execute");
    h.frames(1);
    ASSERT_TRUE(p.throughLoading());
    auto scene = p.scene().cast<bg_highway>();
    ASSERT_TRUE(scene);
    p.zoomAll();
    // Other cars pass untouched until the black one comes over the hill.
    ASSERT_TRUE(p.waitFor([&] { return scene->car->currentFrame() == bg_highway::kBlackCar; }, 2400))
        << "no black car by the fifth";
    // The bomb is the spot it drives into; the bullet lands steps updates
    // after the shot, so the shot goes while the car is that far to the right.
    const int steps = static_cast<int>(std::ceil(scene->distNumber * scene->distActual));
    auto car = [&] { return p.aimFor({scene->car->x(), kHighwayBomb.y}); };
    const double spot = p.aimFor(kHighwayBomb).x;
    ASSERT_TRUE(p.shootWalker(car, -scene->speed, steps, [](rt::Point) { return true; }, {spot}));
    ASSERT_TRUE(p.waitFor([&] { return scene->explo->currentFrame() != 1; }, steps + 10)) << "the bomb is intact";
    EXPECT_EQ(scene->car->currentFrame(), bg_highway::kWreck);
    ASSERT_TRUE(p.waitFor([&] { return scene->decided(); }, 400));
    ASSERT_TRUE(scene->win);
    ASSERT_TRUE(p.waitFor([&] { return p.endScreenShows(); }, 900)) << "no end screen";
    h.frames(90);
    p.continueToBriefing();
}

}  // namespace e2e
