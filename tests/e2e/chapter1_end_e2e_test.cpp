// The end-to-end script of chapter 1's last three missions, from the mission
// list after the briefcase: the baydoor with the pistol through its three
// phases and middle briefing, the fence flashback with the .22, then the
// tracks with its rating prompt, range-finder offer and distance lesson,
// into chapter 2's first briefing. The shots go as a player's do: a finger
// holding the touch pad aims the pistol, a second one fires; the rifle is
// aimed through the scope.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "e2e_player.hpp"
#include "missions/chapter1/baydoor_scene.hpp"
#include "missions/chapter1/fence_scene.hpp"
#include "missions/chapter1/tracks_briefing.hpp"
#include "missions/chapter1/tracks_scene.hpp"
#include "runtime/device/device.hpp"
#include "state/global_state.hpp"

namespace {

using e2e::Player;

class ChapterOneEnd : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        rt::device::scriptPermission(true);
        start(the_game::kIntroLastFrame + 2);
        p = std::make_unique<Player>(*h);
        // The briefcase won: the first five rows are open, nothing else.
        for (const char* l : {"lock_lot", "lock_court", "lock_laundry", "lock_briefcase", "lock_baydoor"})
            globalVar::flag(l) = false;
        globalVar::saveShared();
        p->openMissionList();
    }
    void TearDown() override {
        p.reset();
        GameFixture::TearDown();
    }
    void expectWinPage() {
        ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 400)) << "no end screen";
        EXPECT_TRUE(p->scene()->win);
        h->frames(90);
    }
    std::unique_ptr<Player> p;
};

using e2e::chestOf;

TEST_F(ChapterOneEnd, BaydoorFenceAndTracksPlayIntoChapterTwo) {
    std::optional<testing::ScopedTrace> mission;
    auto now = [&](const char* name) {
        mission.reset();
        mission.emplace(__FILE__, __LINE__, name);
    };
    // ----- the baydoor: the pistol, three phases in a row
    now("the baydoor");
    h->tap("baydoor_a");
    h->tap("baydoor_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    ASSERT_EQ(p->panel()->className(), "bg_baydoor_panel");
    const int beforeBaydoor = globalVar::money;
    p->tapPanel("exit");
    h->frames(1);
    h->tap("picker");
    h->frames(2);
    h->tap("gun2");  // the second pistol: one body hit kills
    h->frames(40);
    EXPECT_EQ(globalVar::pistol, 2);
    p->tapPanel("execute");
    h->frames(1);
    ASSERT_TRUE(p->throughPistolLoading());
    auto door = p->pistolScene();
    ASSERT_EQ(door->className(), "bg_baydoor_a");
    ASSERT_TRUE(p->pistolShootAt([&] { return chestOf(door->field("targets1")); }));
    p->pistolLift();
    ASSERT_TRUE(p->waitFor([&] { return p->pistolScene() && p->pistolScene()->className() == "bg_baydoor"; }, 400));
    ASSERT_TRUE(p->throughPistolLoading());
    auto bay = p->pistolScene();
    for (const char* f : {"targets1", "targets4", "targets2"}) {
        auto gunman = bay->field(f);
        ASSERT_TRUE(p->pistolShootAt([&] { return chestOf(gunman); })) << f;
        ASSERT_TRUE(ShotModel::isDead(*gunman)) << f;
    }
    p->pistolLift();
    ASSERT_TRUE(p->waitFor([&] { return p->panel() != nullptr; }, 400));
    ASSERT_EQ(p->panel()->className(), "bg_baydoor2_panel");
    ASSERT_TRUE(p->readTo(7));
    p->tapPanel("exit");  // page 8 launches the warehouse floor
    h->frames(1);
    ASSERT_TRUE(p->throughPistolLoading());
    auto floor = p->pistolScene().cast<bg_baydoor2>();
    ASSERT_TRUE(floor);
    // Each gunman in the chest as soon as he stands up behind the crates.
    auto standing = [&](const rt::Ptr<bg_baydoor2_t1>& g) {
        const int b = ShotModel::bodyFrame(*g);
        return !ShotModel::isDead(*g) && b >= 121 && b <= 199;
    };
    for (int tries = 0; tries < 5000 && floor->targets3->currentFrame() == bg_baydoor2::kWaiting; ++tries) {
        for (auto& g : {floor->targets1, floor->targets2}) {
            if (!standing(g)) continue;
            auto chest = [&] { return floor->globalToLocal(g->localToGlobal({0, -42})); };
            if (p->pistolAimAt(chest, 3, 60) && standing(g)) p->pistolShootAt(chest, 3, 1);
        }
        h->frames(1);
        ASSERT_FALSE(floor->fail || floor->death);
    }
    ASSERT_NE(floor->targets3->currentFrame(), bg_baydoor2::kWaiting) << "eight gunmen fell and the boss runs; still to come: " << floor->enemy << ", health " << floor->hitCount;
    // Osk in the body, above the crates, led by his speed.
    auto boss = [&] {
        const rt::Clip& b = *floor->targets3;
        const rt::Point at = floor->globalToLocal(b.localToGlobal({0, -40}));
        return rt::Point{at.x + floor->accel * 3, at.y};
    };
    for (int tries = 0; tries < 40 && !floor->win && !floor->fail; ++tries) {
        if (p->pistolAimAt(boss, 6, 30) && floor->targets3->currentFrame() < bg_baydoor2::kImmuneFrom)
            p->pistolShootAt(boss, 6, 1);
        if (ShotModel::isDead(*floor->targets3)) break;
    }
    p->pistolLift();
    ASSERT_TRUE(p->waitFor([&] { return floor->win || floor->fail; }, 400));
    ASSERT_TRUE(floor->win) << "Osk taken alive";
    ASSERT_TRUE(p->waitFor([&] { return p->pistol()->hud->at("ender")->visible(); }, 400));
    h->frames(90);
    EXPECT_GE(globalVar::money, beforeBaydoor + 410);
    EXPECT_FALSE(globalVar::lock_flash_fence);

    // ----- the fence flashback: the .22, the cans and the bird
    now("the fence flashback");
    ASSERT_EQ(p->continueToBriefing(), "bg_flash_fence_panel");
    EXPECT_EQ(globalVar::pistol, 3) << "the .22 lent";
    EXPECT_EQ(saved<int64_t>("pistol"), 2);
    const int beforeFence = globalVar::money;
    p->tapPanel("exit");
    p->tapPanel("execute");
    h->frames(1);
    ASSERT_TRUE(p->throughPistolLoading());
    auto cans = p->pistolScene().cast<bg_flash_fence>();
    ASSERT_TRUE(cans);
    for (auto& can : std::vector<rt::Ptr<rt::Clip>>(cans->targetArray)) {
        auto at = [&] { return cans->globalToLocal(can->localToGlobal({0, -15})); };
        ASSERT_TRUE(p->pistolShootAt(at, 2));
    }
    EXPECT_EQ(cans->cansHit, 12);
    p->pistolLift();
    h->ms(3200);
    ASSERT_TRUE(p->waitFor([&] { return p->panel() != nullptr; }, 200));
    ASSERT_EQ(p->panel()->className(), "bg_flash_fence2_panel");
    EXPECT_EQ(globalVar::pistol, 2) << "given back at the cans' tear-down";
    p->tapPanel("exit");
    h->frames(1);
    ASSERT_TRUE(p->throughPistolLoading());
    auto crow = p->pistolScene().cast<bg_flash_fence2>();
    ASSERT_TRUE(crow);
    ASSERT_TRUE(p->pistolShootAt([&] { return crow->globalToLocal(crow->targets1->localToGlobal({0, 0})); }, 2));
    p->pistolLift();
    ASSERT_TRUE(ShotModel::isDead(*crow->targets1));
    h->ms(3200);
    ASSERT_TRUE(p->waitFor([&] { return p->pistol()->hud->at("ender")->visible(); }, 400));
    EXPECT_TRUE(crow->win);
    h->frames(90);
    EXPECT_EQ(globalVar::money, beforeFence + 440 + 50);
    EXPECT_FALSE(globalVar::lock_tracks);

    // ----- the tracks: the rating prompt, the offer, the distance lesson, the long shot
    now("the tracks");
    const int beforeTracks = globalVar::money;
    ASSERT_EQ(p->continueToBriefing(), "bg_tracks_panel");
    EXPECT_EQ(globalVar::pistol, 2);
    ASSERT_TRUE(p->game()->ammo);
    EXPECT_EQ(p->game()->ammo->currentFrame(), 11) << "the first rating prompt";
    EXPECT_EQ(globalVar::money, beforeTracks + 800) << "paid at once";
    h->tap("btn_ok");
    h->tap("btn_no");
    EXPECT_EQ(globalVar::rateNum, 1);
    p->tapPanel("exit");
    p->tapPanel("execute");  // the lesson is due: the range-finder offer first
    ASSERT_EQ(p->panel()->currentFrame(), bg_tracks_panel::kOffer);
    p->tapPanel("okButton");
    h->frames(1);
    ASSERT_TRUE(p->screen());
    ASSERT_TRUE(p->throughLoading());
    h->tap("hud.tutorial.btn_ok");
    h->frames(1);
    EXPECT_FALSE(globalVar::tut3);
    auto tracks = p->scene().cast<bg_tracks>();
    ASSERT_TRUE(tracks);
    p->zoomAll();
    // The bullet flies ceil(distNumber x 3.2) steps and lands that many units
    // less distNumber below the aim: aim that much higher.
    const double drop = std::ceil(tracks->distNumber * tracks->distActual) - tracks->distNumber;
    auto high = [&](rt::Point pt) { return rt::Point{pt.x, pt.y - drop}; };
    ASSERT_TRUE(p->waitFor([&] { return tracks->targets3->currentFrame() == bg_tracks::kWalkLeft; }, 800));
    for (auto& crew : {tracks->targets1, tracks->targets2}) {
        ASSERT_TRUE(p->shootAt([&] { return high(chestOf(crew)); }));
        ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*crew); }, 60));
    }
    ASSERT_TRUE(p->waitFor([&] { return tracks->targets3->currentFrame() == bg_tracks::kWaitLeft; }, 1200));
    ASSERT_TRUE(p->shootAt([&] { return high(chestOf(tracks->targets3)); }, 300));
    expectWinPage();
    EXPECT_EQ(globalVar::money, beforeTracks + 800 + 310 + 50);
    EXPECT_FALSE(globalVar::lock_hospital);
    EXPECT_EQ(saved<bool>("lock_hospital"), false);
    EXPECT_EQ(globalVar::won, 3);

    // Continue opens the hospital's briefing: chapter 2.
    ASSERT_EQ(p->continueToBriefing(), "bg_hospital_panel");
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
