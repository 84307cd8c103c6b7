// The end of chapter 4 end to end, in story order from a save at the
// bridge's opening: the harbour bridge on the assault-rifle screen (every
// gunman shot through the rifle's own sights as he comes up), the airfield
// at long range (the guard first once the pilot is down the stairs, then
// the captor beside him, for trophy 11), and the bank siege on the sniper
// screen (the hostage-takers first, then the gunmen and walkers as they
// come), each continue opening the next briefing, the saved stores read
// again from disk at each end screen.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "e2e_player.hpp"
#include "missions/briefing_machine.hpp"
#include "missions/chapter4/bank_scene.hpp"
#include "missions/chapter4/bridge_scene.hpp"
#include "missions/chapter4/runway_scene.hpp"
#include "runtime/store/store.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace {

using e2e::Player;

class ChapterFourEnd : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        window_ = std::make_unique<e2e::FramesInWindow>(*h);
        start(the_game::kIntroLastFrame + 2);
        p = std::make_unique<Player>(*h);
    }
    void TearDown() override {
        p.reset();
        window_.reset();
        GameFixture::TearDown();
    }
    template <class T>
    std::optional<T> saved(const std::string& key) const {
        return rt::store::Store::open(state::kStore1)->getAs<T>(key);
    }
    // The mission list of a player who has won up to the bridge.
    void openListAtTheBridge() {
        for (const char* l : {"lock_lot", "lock_court", "lock_laundry", "lock_briefcase", "lock_baydoor",
                              "lock_flash_fence", "lock_tracks", "lock_hospital", "lock_safehouse", "lock_barn",
                              "lock_apartment", "lock_flash_range", "lock_flash_factory", "lock_captain", "lock_cabin",
                              "lock_flash_school", "lock_flash_railway", "lock_flash_warehouse", "lock_garage",
                              "lock_trailer", "lock_suicide", "lock_fountain", "lock_bridge"})
            globalVar::flag(l) = false;
        globalVar::rated = true;
        globalVar::saveShared();
        p->openMissionList();
    }
    // A point of a figure, given in its own coordinates, in its scene's.
    static rt::Point pointOf(const rt::Ptr<rt::Clip>& fig, double x, double y) {
        return fig->parent()->globalToLocal(fig->localToGlobal({x, y}));
    }
    // The sniper's aim for a landing on `at`: the drop over the flight.
    rt::Point aimFor(rt::Point at) const {
        auto s = p->scene();
        const double steps = std::ceil(s->distNumber * s->distActual);
        return {at.x - steps * s->wind, at.y - (steps - s->distNumber)};
    }
    bool endShows(const rt::Ptr<rt::Clip>& hud) const {
        auto e = hud ? hud->find("ender") : nullptr;
        return e && e->visible();
    }
    std::unique_ptr<Player> p;
    std::unique_ptr<e2e::FramesInWindow> window_;  // shown in a real window under StoryWindow
};

TEST_F(ChapterFourEnd, FromTheBridgeThroughTheBankInStoryOrder) {
    openListAtTheBridge();

    // ----- the bridge: each gunman shot as he comes up, before he can fire much
    ASSERT_TRUE(p->openRow("bridge"));
    h->tap("bridge_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    ASSERT_EQ(p->panel()->className(), "bg_bridge_panel");
    EXPECT_EQ(globalVar::gametype, 3);
    p->toCard();
    p->tapPanel("execute");
    h->frames(1);
    rt::Ptr<bg_bridge> bridge;
    ASSERT_TRUE(p->waitFor([&] { return (bridge = p->handScene().as<bg_bridge>()) && bridge->timeStart; }, 2000));
    auto upMost = [&]() -> rt::Ptr<rt::Clip> {
        rt::Ptr<rt::Clip> best;
        int frame = 0;
        for (const auto& t : bridge->targetArray) {
            const int f = ShotModel::bodyFrame(*t);
            if (!ShotModel::isDead(*t) && f >= 50 && f < 140 && f > frame) {
                best = t;
                frame = f;
            }
        }
        return best;
    };
    for (int i = 0; i < 12000 && bridge->enemyNumber > 0 && !bridge->death; ++i) {
        rt::Ptr<rt::Clip> g = upMost();
        if (!g) {
            h->frames(4);
            continue;
        }
        auto chest = [&] { return pointOf(g, 0, -30); };
        if (!p->aimHandAt(chest, 3.0, 120)) continue;
        if (!ShotModel::isDead(*g) && ShotModel::bodyFrame(*g) >= 50) p->fireHand();
        h->frames(4);
    }
    ASSERT_EQ(bridge->enemyNumber, 0) << "health left " << bridge->hitCount;
    EXPECT_FALSE(bridge->death);
    EXPECT_GT(bridge->hitCount, 0);
    EXPECT_GE(globalVar::mshots, bg_bridge::kGunmen) << "every one shot through the sights";
    auto arHud = p->hand()->hud;
    ASSERT_TRUE(p->waitFor([&] { return endShows(arHud); }, 900)) << "no end screen";
    EXPECT_TRUE(bridge->win);
    h->frames(90);
    EXPECT_FALSE(globalVar::lock_runway);
    EXPECT_EQ(saved<bool>("lock_runway"), false);

    // ----- the airfield: the pilot down the stairs unalarmed, then the guard, then the captor beside him
    h->tap("hud.ender.cont");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    ASSERT_EQ(p->panel()->className(), "bg_runway_panel");
    p->toCard();
    p->tapPanel("execute");
    h->frames(1);
    ASSERT_TRUE(p->throughLoading());
    auto runway = p->scene().cast<bg_runway>();
    ASSERT_TRUE(runway);
    p->zoomAll();
    ASSERT_TRUE(p->waitFor([&] { return runway->onGround; }, 2500));
    ASSERT_TRUE(p->shootAt([&] { return aimFor(pointOf(runway->targets3, 0, -28)); }));
    ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*runway->targets3); }, 80));
    ASSERT_TRUE(p->shootAt([&] { return aimFor(pointOf(runway->targets2, -40, -28)); }));
    ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*runway->targets2); }, 80));
    ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 600)) << "no end screen";
    EXPECT_TRUE(runway->win);
    EXPECT_EQ(globalVar::trophyArray[bg_runway::kTrophy], 1);
    h->frames(90);
    EXPECT_FALSE(globalVar::lock_bank);
    EXPECT_EQ(saved<bool>("lock_bank"), false);

    // ----- the bank: the hostage-takers first, then whoever stands still longest
    EXPECT_EQ(p->continueToBriefing(), "bg_bank_panel");
    p->toCard();
    p->tapPanel("execute");
    h->frames(1);
    ASSERT_TRUE(p->throughLoading());
    auto bank = p->scene().cast<bg_bank>();
    ASSERT_TRUE(bank);
    p->zoomAll();
    auto nextShot = [&]() -> std::optional<rt::Point> {
        for (const auto& g : bank->hostageArray)
            if (!g->deadT && !g->panic && g->targets()->currentFrame() == 1)
                return pointOf(g->targets(), 0, -63 * 0.85);
        // The gunmen wear the police down: they come before the walkers.
        for (const auto& t : bank->targetArray) {
            if (ShotModel::isDead(*t) || t->currentFrame() != 1 || dynamic_cast<bg_bank_t3*>(t.get())) continue;
            const int f = ShotModel::bodyFrame(*t);
            const bool ducked = (f >= 340 && f <= 365) || (f >= 430 && f <= 475) || (f >= 240 && f <= 330);
            if (!ducked) return pointOf(t, 0, -28 * 0.85);
        }
        for (const auto& t : bank->targetArray)
            if (auto* w = dynamic_cast<bg_bank_t3*>(t.get()); w && !ShotModel::isDead(*t) && t->currentFrame() == 1) {
                const double n = std::ceil(bank->distNumber * bank->distActual) + 1;
                const rt::Point c = pointOf(t, 0, -28 * 0.85);
                return rt::Point{c.x + (w->moveLeft ? -w->speedX : w->speedX) * n, c.y};
            }
        return std::nullopt;
    };
    for (int i = 0; i < 40000 && !bank->decided(); ++i) {
        if (!nextShot()) {
            h->frames(6);
            continue;
        }
        const int enemyBefore = bank->enemy;
        p->shootAt([&] { return aimFor(nextShot().value_or(rt::Point{0, -600})); }, 300);
        p->waitFor([&] { return bank->tracerArray.empty(); }, 100);
        if (bank->enemy == enemyBefore) h->frames(6);
    }
    ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 900)) << "no end screen";
    EXPECT_TRUE(bank->win) << "hostages " << bank->hostage << ", police " << bank->police;
    EXPECT_LE(bank->enemy, 0);
    EXPECT_GT(bank->hostage, 0);
    h->frames(90);
    EXPECT_FALSE(globalVar::lock_creek);
    EXPECT_EQ(saved<bool>("lock_creek"), false);
    EXPECT_EQ(saved<int64_t>("money"), globalVar::money);

    // The bank's continue: the creek's briefing once it is built, else the hub.
    p->tapEnd("cont");
    h->frames(2);
    EXPECT_TRUE(p->panel() || p->game()->level_select_screen);
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
