// The end-to-end script of chapter 2 and the flashbacks of chapter 3, from
// the mission list after the tracks: the hospital, the safehouse and the
// barn with its distance lesson, each won through the scope as a player
// would (the drop and the wind allowed for), each continue opening the next
// briefing in story order. After each mission: the locks, the trophies and
// what the save store holds. The captain, the third flashback, is played
// from the mission list.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_player.hpp"
#include "missions/briefing_machine.hpp"
#include "missions/chapter2/barn_scene.hpp"
#include "missions/chapter2/hospital_scene.hpp"
#include "missions/chapter2/safehouse_scene.hpp"
#include "missions/chapter3/captain_scene.hpp"
#include "runtime/device/device.hpp"
#include "state/global_state.hpp"

namespace {

using e2e::chestOf;
using e2e::Player;

class ChapterTwo : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        rt::device::scriptPermission(true);
        start(the_game::kIntroLastFrame + 2);
        p = std::make_unique<Player>(*h);
    }
    // The mission list with every row open up to the one `locks` ends on.
    void openList(std::initializer_list<const char*> locks) {
        for (const char* l : locks) globalVar::flag(l) = false;
        globalVar::saveShared();
        p->game()->select_the_level();
        h->frames(2);
        h->tap("selectMission");
        h->frames(1);
    }
    // Scrolls the list down with its button until the row can be tapped, and opens it.
    bool openRow(const std::string& row) {
        for (int i = 0; i < 30; ++i) {
            try {
                h->tap(row);
                return true;
            } catch (const std::exception&) {
                h->tap("moveDown");
                h->frames(30);
            }
        }
        return false;
    }
    void TearDown() override {
        p.reset();
        GameFixture::TearDown();
    }
    void expectWinPage() {
        ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 600)) << "no end screen";
        EXPECT_TRUE(p->scene()->win);
        h->frames(90);
    }
    // Skips the story to the mission card and launches the scene through
    // its loading screen.
    void launch() {
        while (p->panel() && p->panel()->currentFrame() < cardOf()) p->tapPanel("exit");
        p->tapPanel("execute");
        h->frames(1);
        ASSERT_TRUE(p->throughLoading());
    }
    int cardOf() const {
        auto b = p->panel().as<briefing::BriefingMachine>();
        return b ? b->settings().cardPage : 0;
    }
    // Where to aim so that the bullet lands on `at`: it flies
    // ceil(distNumber x distActual) steps from distNumber above the aim,
    // one unit down and `wind` aside per step.
    rt::Point aimFor(rt::Point at) const {
        auto s = p->scene();
        const double steps = std::ceil(s->distNumber * s->distActual);
        return {at.x - steps * s->wind, at.y - (steps - s->distNumber)};
    }
    // Shoots a still figure in the chest and waits for the bullet to land.
    void kill(const rt::Ptr<rt::Clip>& fig) {
        ASSERT_TRUE(p->shootAt([&] { return aimFor(chestOf(fig)); })) << fig->name();
        ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*fig); }, 80)) << fig->name();
    }
    std::unique_ptr<Player> p;
};

TEST_F(ChapterTwo, HospitalSafehouseAndBarnPlayInStoryOrder) {
    std::optional<testing::ScopedTrace> mission;
    auto now = [&](const char* name) {
        mission.reset();
        mission.emplace(__FILE__, __LINE__, name);
    };

    // Chapter 1 won: every row up to the hospital is open.
    openList({"lock_lot", "lock_court", "lock_laundry", "lock_briefcase", "lock_baydoor", "lock_flash_fence",
              "lock_tracks", "lock_hospital"});

    // ----- the hospital: the mark alone, the nurse never alarmed
    now("the hospital");
    ASSERT_TRUE(openRow("hospital"));
    h->tap("hospital_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    ASSERT_EQ(p->panel()->className(), "bg_hospital_panel");
    launch();
    auto ward = p->scene().cast<bg_hospital>();
    ASSERT_TRUE(ward);
    p->zoomAll();
    kill(ward->targets1);
    EXPECT_EQ(ward->targets2->currentFrame(), 1) << "the nurse saw nothing";
    expectWinPage();
    EXPECT_EQ(globalVar::trophyArray[5], 1);
    EXPECT_FALSE(globalVar::lock_safehouse);
    EXPECT_EQ(saved<bool>("lock_safehouse"), false);

    // ----- the safehouse: the window man second, for trophy 6
    now("the safehouse");
    ASSERT_EQ(p->continueToBriefing(), "bg_safehouse_panel");
    launch();
    auto house = p->scene().cast<bg_safehouse>();
    ASSERT_TRUE(house);
    p->zoomAll();
    for (auto& man : {house->targets1, house->targets2, house->targets3}) kill(man);
    expectWinPage();
    EXPECT_EQ(globalVar::trophyArray[6], 1);
    EXPECT_FALSE(globalVar::lock_barn);
    EXPECT_EQ(saved<bool>("lock_barn"), false);

    // ----- the barn: the distance lesson, then the loft, the guard and the trough
    now("the barn");
    ASSERT_EQ(p->continueToBriefing(), "bg_barn_panel");
    launch();
    auto barn = p->scene().cast<bg_barn>();
    ASSERT_TRUE(barn);
    ASSERT_TRUE(globalVar::tut4);
    h->tap("hud.tutorial.btn_ok");
    h->frames(1);
    EXPECT_FALSE(globalVar::tut4);
    p->zoomAll();
    kill(barn->targets2);  // the loft first: he panics at a body
    kill(barn->targets1);  // the guard, resting at the cart
    kill(barn->targets3);  // nobody left to see the trough
    expectWinPage();
    EXPECT_FALSE(globalVar::lock_apartment);
    EXPECT_EQ(saved<bool>("lock_apartment"), false);
    EXPECT_EQ(saved<bool>("tut4"), false);
    EXPECT_FALSE(h->logged("ERROR"));
}

// The captain from the mission list: the story read to the card, the
// officer shot on his walk, led for a 47-step flight in the wind.
TEST_F(ChapterTwo, TheCaptainFromTheMissionList) {
    openList({"lock_lot", "lock_court", "lock_laundry", "lock_briefcase", "lock_baydoor", "lock_flash_fence",
              "lock_tracks", "lock_hospital", "lock_safehouse", "lock_barn", "lock_apartment", "lock_flash_range",
              "lock_flash_factory", "lock_captain"});
    ASSERT_TRUE(openRow("captain"));
    h->tap("captain_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    ASSERT_EQ(p->panel()->className(), "bg_captain_panel");
    EXPECT_EQ(globalVar::mission, "bg_captain");
    ASSERT_TRUE(p->readTo(17));
    const int before = globalVar::money;
    launch();
    auto town = p->scene().cast<bg_captain>();
    ASSERT_TRUE(town);
    ASSERT_EQ(town->money, 450);
    p->zoomAll();
    auto captain = [&] { return aimFor(chestOf(town->targets1)); };
    const int steps = static_cast<int>(std::ceil(town->distNumber * town->distActual));
    // Clear of the sentry behind the sandbags.
    auto clear = [&](rt::Point at) {
        const double x = at.x + steps * town->wind;
        return x < -160 || x > -50;
    };
    std::vector<double> spots;
    for (double x = -250; x <= 120; x += 12) spots.push_back(x);
    ASSERT_TRUE(p->shootWalker(captain, p->speedOf(captain), steps, clear, spots));
    ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*town->targets1); }, 80));
    expectWinPage();
    EXPECT_FALSE(globalVar::lock_cabin);
    EXPECT_EQ(saved<bool>("lock_cabin"), false);
    EXPECT_GE(globalVar::money, before + 450);
    EXPECT_EQ(saved<int64_t>("money"), globalVar::money);
    // Continue: the cabin's briefing where this build has it, else the hub.
    const std::string next = p->continueToBriefing();
    EXPECT_TRUE(next == "bg_cabin_panel" || (next.empty() && p->game()->level_select_screen)) << next;
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
