// The playing steps of the story's last two missions, for any script that
// reaches them: each takes a running game showing the mission's briefing,
// reads it, plays the mission to its win in an order nobody sees, and
// continues from the end page into what follows (the next briefing, or the
// hub while the next is not built).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "e2e_player.hpp"
#include "missions/chapter5/driveway_briefing.hpp"
#include "missions/chapter5/driveway_scene.hpp"
#include "missions/chapter5/marshland_briefing.hpp"
#include "missions/chapter5/marshland_scene.hpp"

namespace e2e {

// How near (stage units) the reticle must lie to a walker's meeting point:
// a few scene units, well inside his head, zoomed in or not.
inline constexpr double kWalkerToleranceZoomed = 8, kWalkerToleranceUnzoomed = 3;

// The centre of a guard's head, in his scene's coordinates.
inline rt::Point headOfGuard(const rt::Ptr<rt::Clip>& fig) {
    auto zone = ShotModel::body(*fig)->at("head");
    return fig->parent()->globalToLocal(zone->localToGlobal({0, -63}));
}

// A still guard shot in the head.
inline void snipeGuard(Player& p, const rt::Ptr<rt::Clip>& fig) {
    ASSERT_TRUE(p.shootAt([&] { return p.aimFor(headOfGuard(fig)); })) << fig->name();
    ASSERT_TRUE(p.waitFor([&] { return ShotModel::isDead(*fig); }, 120)) << fig->name() << " missed";
}

// A marsh walker shot in the head on a fresh leg: the reticle tracks the
// point where the bullet meets him (led by his step, re-read each frame,
// over its flight) and fires once it lies within a few units.
inline void snipeWalker(Player& p, const rt::Ptr<rt::Clip>& fig, double tolerance) {
    const int leg = fig->currentFrame();
    ASSERT_TRUE(p.waitFor([&] { return fig->currentFrame() != leg; }, 700)) << fig->name() << " never turns";
    auto s = p.scene();
    const int flight = static_cast<int>(std::ceil(s->distNumber * s->distActual));
    ASSERT_TRUE(p.shootMoving([&] {
        rt::Point at = p.aimFor(headOfGuard(fig));
        at.x += (fig->currentFrame() == bg_marshland::kWalkLeft ? -1 : 1) * bg_marshland::kStep * (flight - 1);
        return at;
    }, tolerance, 200)) << fig->name();
    ASSERT_TRUE(p.waitFor([&] { return ShotModel::isDead(*fig); }, 120)) << fig->name() << " missed";
}

// The end page after a win, its credit animation run.
inline void awaitWinPage(Player& p, rt::testing::Harness& h, const ShotModel& scene) {
    EXPECT_TRUE(p.waitFor([&] { return p.endScreenShows(); }, 900)) << "no end screen";
    h.frames(90);
    EXPECT_TRUE(scene.win);
}

// The driveway from its briefing to its win page: the story read, then the
// man by the hedge; the man by the car once the porch guard walks to the
// door, and the porch guard while he waits there.
inline void playDrivewayToWinPage(Player& p, rt::testing::Harness& h) {
    ASSERT_TRUE(p.panel());
    ASSERT_EQ(p.panel()->className(), "bg_driveway_panel");
    ASSERT_TRUE(p.readTo(bg_driveway_panel::kCard));
    p.tapPanel("execute");
    h.frames(1);
    ASSERT_TRUE(p.throughLoading());
    auto scene = p.scene().cast<bg_driveway>();
    ASSERT_TRUE(scene);
    p.zoomAll();
    snipeGuard(p, scene->targets2);
    ASSERT_TRUE(p.waitFor([&] { return scene->targets3->currentFrame() == bg_driveway::kWalkLeft; }, 900));
    snipeGuard(p, scene->targets1);
    ASSERT_TRUE(p.waitFor([&] { return scene->targets3->currentFrame() == bg_driveway::kWaitLeft; }, 400));
    snipeGuard(p, scene->targets3);
    awaitWinPage(p, h, *scene);
}
// The same, then the continue; `next` gets the class of what it opens.
inline void playDriveway(Player& p, rt::testing::Harness& h, std::string* next) {
    playDrivewayToWinPage(p, h);
    if (!testing::Test::HasFatalFailure()) *next = p.continueToBriefing();
}

// The marshland from its briefing to its win page: the two on the
// boardwalk, the far walker and then the near one (a shot at the near one's
// head crosses the far one's outline), then the jetty and last the radio;
// zoomed in all the way, or with no zoom step at all (trophy 17).
inline void playMarshlandToWinPage(Player& p, rt::testing::Harness& h, bool zoom = true) {
    ASSERT_TRUE(p.panel());
    ASSERT_EQ(p.panel()->className(), "bg_marshland_panel");
    ASSERT_TRUE(p.readTo(bg_marshland_panel::kCard));
    p.tapPanel("execute");
    h.frames(1);
    ASSERT_TRUE(p.throughLoading());
    auto scene = p.scene().cast<bg_marshland>();
    ASSERT_TRUE(scene);
    if (zoom) p.zoomAll();
    const double tolerance = zoom ? kWalkerToleranceZoomed : kWalkerToleranceUnzoomed;
    snipeGuard(p, scene->targets1);
    snipeGuard(p, scene->targets2);
    snipeWalker(p, scene->targets6, tolerance);
    if (testing::Test::HasFatalFailure()) return;
    snipeWalker(p, scene->targets5, tolerance);
    if (testing::Test::HasFatalFailure()) return;
    snipeGuard(p, scene->targets3);
    snipeGuard(p, scene->targets4);
    awaitWinPage(p, h, *scene);
}
// The same, then the continue; `next` gets the class of what it opens.
inline void playMarshland(Player& p, rt::testing::Harness& h, std::string* next, bool zoom = true) {
    playMarshlandToWinPage(p, h, zoom);
    if (!testing::Test::HasFatalFailure()) *next = p.continueToBriefing();
}

}  // namespace e2e
