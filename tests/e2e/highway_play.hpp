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

inline void playHighwayToWinPage(Player& p, rt::testing::Harness& h) {
    ASSERT_TRUE(p.panel());
    ASSERT_EQ(p.panel()->className(), "bg_highway_panel");
    ASSERT_TRUE(p.readTo(bg_highway_panel::kCard));
    p.tapPanel("execute");
    h.frames(1);
    ASSERT_TRUE(p.throughLoading());
    auto scene = p.scene().cast<bg_highway>();
    ASSERT_TRUE(scene);
    p.zoomAll();
    // The sights laid on the bomb and held there while the other cars pass
    // untouched, until the black one comes over the hill.
    auto bomb = [&] { return p.aimFor(kHighwayBomb); };
    p.aimAt(bomb, 1.0, 400, false);
    ASSERT_TRUE(p.waitFor([&] {
        p.aimAt(bomb, 1.0, 1, false);
        return scene->car->currentFrame() == bg_highway::kBlackCar;
    }, 2400)) << "no black car by the fifth";
    // The black car waits over the hill before it drives down. The bullet
    // lands `steps` updates after the shot: it goes while the car is that
    // far to the right of the blast's window, so that it lands on the bomb
    // with the car well inside the window.
    const int steps = static_cast<int>(std::ceil(scene->distNumber * scene->distActual));
    auto landsInWindow = [&] {
        const double atLanding = scene->car->x() - scene->speed * (steps - 1);
        return atLanding < bg_highway::kWindowRight - 30 && atLanding > bg_highway::kWindowLeft + 30;
    };
    ASSERT_TRUE(p.fireWhen(bomb, landsInWindow, 2.0, 3000)) << "no shot while the car came over the bomb";
    ASSERT_TRUE(p.waitFor([&] { return scene->explo->currentFrame() != 1; }, steps + 10)) << "the bomb is intact";
    EXPECT_EQ(scene->car->currentFrame(), bg_highway::kWreck);
    ASSERT_TRUE(p.waitFor([&] { return scene->decided(); }, 400));
    ASSERT_TRUE(scene->win);
    ASSERT_TRUE(p.waitFor([&] { return p.endScreenShows(); }, 900)) << "no end screen";
    h.frames(90);
}
// The same, then the continue.
inline void playHighway(Player& p, rt::testing::Harness& h) {
    playHighwayToWinPage(p, h);
    if (!testing::Test::HasFatalFailure()) p.continueToBriefing();
}

}  // namespace e2e
