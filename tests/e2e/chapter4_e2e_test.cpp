// The end-to-end script of chapter 4's opening, in story order from a saved
// game at the garage's briefing (the warehouse duel won): the garage's
// gunman shot through the scope over his hostage's head, the trailer park's
// firefight on the assault-rifle screen (the gunmen first, the walker on his
// round, then each rifleman as he stands up), the ledge after its second
// rating prompt, and the fountain's killer picked out by his walk towards
// the woman; each continue opens the next briefing, and the fountain's opens
// the bridge's (the hub while it is not built). The stores are checked
// after every mission as the next run reads them.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "e2e_player.hpp"
#include "frontend/mission_registry.hpp"
#include "missions/briefing_machine.hpp"
#include "missions/chapter4/fountain_scene.hpp"
#include "missions/chapter4/garage_scene.hpp"
#include "missions/chapter4/suicide_scene.hpp"
#include "missions/chapter4/trailer_scene.hpp"
#include "runtime/device/device.hpp"
#include "runtime/store/store.hpp"
#include "shell/panel_factory.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace {

using e2e::chestOf;
using e2e::Player;

// Every lock up to the garage's, as the warehouse duel's win leaves them.
const char* const kLocksToTheGarage[] = {
    "lock_lot",           "lock_court",         "lock_laundry",  "lock_briefcase",    "lock_baydoor",
    "lock_flash_fence",   "lock_tracks",        "lock_hospital", "lock_safehouse",    "lock_barn",
    "lock_apartment",     "lock_flash_range",   "lock_flash_factory", "lock_captain", "lock_cabin",
    "lock_flash_school",  "lock_flash_railway", "lock_flash_warehouse", "lock_garage"};

class ChapterFour : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        window_ = std::make_unique<e2e::FramesInWindow>(*h);
        rt::device::scriptPermission(true);
        rt::device::setRecordURLs(true);
        start(the_game::kIntroLastFrame + 2);
        p = std::make_unique<Player>(*h);
        // The save: chapter 3 won with a rifle of small spread and a strong
        // scope, the first rating prompt declined.
        for (const char* l : kLocksToTheGarage) globalVar::flag(l) = false;
        globalVar::won = 17;
        globalVar::gun7h = globalVar::scope6h = true;
        globalVar::gunSelect = 7;
        globalVar::scopeSelect = 6;
        globalVar::rateNum = 1;
        globalVar::rated = false;
        globalVar::saveShared();
        p->openMissionList();
    }
    void TearDown() override {
        p.reset();
        window_.reset();
        GameFixture::TearDown();
    }

    // Skips the story to the card with "exit" and launches.
    void toCardAndExecute() {
        p->toCard();
        p->tapPanel("execute");
        h->frames(1);
    }
    void expectWinPage() {
        ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 600)) << "no end screen";
        h->frames(90);
    }
    // A figure's point by its head zone (a body that moves inside its figure).
    static rt::Point bodyPoint(const rt::Ptr<rt::Clip>& fig, double y) {
        auto zone = ShotModel::body(*fig)->at("head");
        return fig->parent()->globalToLocal(zone->localToGlobal({0, y}));
    }
    // The stores on disk as the next run reads them.
    template <class T>
    std::optional<T> onDisk(int store, const std::string& key) const {
        rt::store::setDataDir(h->dataDir());
        return rt::store::Store::open(store == 1 ? state::kStore1 : state::kStore2)->getAs<T>(key);
    }
    // The sights held on a hand-weapon scene point until `done`, firing
    // whenever they lie on it.
    bool handShootUntil(const std::function<rt::Point()>& at, const std::function<bool()>& done, int tries = 8) {
        for (int i = 0; i < tries && !done(); ++i) {
            if (!p->aimHandAt(at, 3.0, 300)) continue;
            p->fireHand();
            h->frames(8);
        }
        return done();
    }
    std::unique_ptr<Player> p;
    std::unique_ptr<e2e::FramesInWindow> window_;  // shown in a real window under StoryWindow
};

TEST_F(ChapterFour, FromTheGarageToTheFountainsContinueInStoryOrder) {
    std::optional<testing::ScopedTrace> mission;
    auto now = [&](const char* name) {
        mission.reset();
        mission.emplace(__FILE__, __LINE__, name);
    };

    // ----- the garage: the gunman's head over the hostage's
    now("the garage");
    ASSERT_TRUE(p->openRow("garage"));
    h->tap("garage_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    ASSERT_EQ(p->panel()->className(), "bg_garage_panel");
    p->tapPanel("exit");
    EXPECT_EQ(p->panel()->currentFrame(), 41) << "the chapter-4 card first";
    int money = globalVar::money;
    toCardAndExecute();
    ASSERT_TRUE(p->throughLoading());
    auto garage = p->scene().cast<bg_garage>();
    ASSERT_TRUE(garage);
    EXPECT_EQ(garage->money, 490);
    p->zoomAll();
    ASSERT_TRUE(p->shootAt([&] { return p->aimFor(bodyPoint(garage->targets2, -63)); }));
    ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*garage->targets2); }, 80));
    EXPECT_TRUE(ShotModel::shows(*garage->targets1, "saved"));
    expectWinPage();
    EXPECT_TRUE(garage->win);
    EXPECT_FALSE(globalVar::lock_trailer);
    EXPECT_EQ(onDisk<bool>(1, "lock_trailer"), false);
    EXPECT_GE(globalVar::money, money + 490);
    EXPECT_EQ(onDisk<int64_t>(1, "money"), globalVar::money);
    EXPECT_EQ(globalVar::bonusHead[12], 1) << "the head shot's medal";

    // ----- the trailer park, with the assault rifle
    now("the trailer");
    ASSERT_EQ(p->continueToBriefing(), "bg_trailer_panel");
    EXPECT_EQ(globalVar::gametype, 3);
    toCardAndExecute();
    ASSERT_TRUE(p->waitFor([&] { return p->handScene() != nullptr; }, 60));
    h->frames(the_game_itself::kLoadingEnd + 5);  // the loading screen over
    auto park = p->handScene().cast<bg_trailer>();
    ASSERT_TRUE(park);
    money = globalVar::money;
    auto dead = [&](const rt::Ptr<rt::Clip>& f) { return [&, f] { return ShotModel::isDead(*f); }; };
    // The second gunman before anything else: the first shot alerts him.
    ASSERT_TRUE(handShootUntil([&] { return chestOf(park->targets5); }, dead(park->targets5)));
    ASSERT_TRUE(handShootUntil([&] { return chestOf(park->targets4); }, dead(park->targets4)));
    // The walker: the sights laid ahead on his round, the shot as he walks in.
    for (int tries = 0; tries < 4 && !ShotModel::isDead(*park->targets3); ++tries) {
        const rt::Point ahead{park->targets3->x() + 90, chestOf(park->targets3).y};
        auto spot = [&] { return ahead; };
        if (!p->aimHandAt(spot, 3.0, 200)) continue;
        p->holdHandAndFire(spot, [&] { return chestOf(park->targets3); }, 3.0, [] { return true; }, 400);
        h->frames(8);
    }
    ASSERT_TRUE(ShotModel::isDead(*park->targets3)) << "the walker got away";
    ASSERT_FALSE(park->killed) << "shot only after his escape";
    // Each rifleman once he stands at his post, until all eleven are down.
    for (int guard = 0; guard < 40 && park->enemy > 0 && !park->death; ++guard) {
        for (const auto& r : {park->targets1, park->targets2}) {
            if (ShotModel::isDead(*r)) continue;
            auto up = [&] {
                const int f = ShotModel::bodyFrame(*r);
                return f >= 60 && f < 300;
            };
            if (!p->waitFor(up, 300)) continue;
            handShootUntil([&] { return chestOf(r); }, dead(r), 4);
        }
        p->waitFor([&] { return park->enemy <= 0 || !ShotModel::isDead(*park->targets1) ||
                                !ShotModel::isDead(*park->targets2); }, 200);
    }
    ASSERT_EQ(park->enemy, 0);
    p->pistolLift();
    ASSERT_FALSE(park->death);
    // The win 3 s after the last kill, on the assault-rifle screen's end page.
    ASSERT_TRUE(p->waitFor([&] {
        auto e = p->hand()->hud->find("ender");
        return e && e->visible();
    }, 400)) << "no end screen";
    h->frames(90);
    EXPECT_TRUE(park->win);
    EXPECT_FALSE(globalVar::lock_suicide);
    EXPECT_EQ(onDisk<bool>(1, "lock_suicide"), false);
    EXPECT_GE(globalVar::money, money + 470);

    // ----- the ledge: the second rating prompt declined, then the man in the window
    now("the ledge");
    ASSERT_EQ(p->continueToBriefing(), "bg_suicide_panel");
    ASSERT_TRUE(p->game()->ammo) << "the second rating prompt";
    EXPECT_EQ(globalVar::rateNum, 2);
    money = globalVar::money;
    h->tap("btn_ok");
    h->tap("btn_no");
    EXPECT_FALSE(p->game()->ammo);
    EXPECT_EQ(onDisk<int64_t>(1, "money"), money) << "the prompt's 800 saved as it closed";
    EXPECT_EQ(onDisk<int64_t>(1, "rateNum"), 2);
    toCardAndExecute();
    ASSERT_TRUE(p->throughLoading());
    auto ledge = p->scene().cast<bg_suicide>();
    ASSERT_TRUE(ledge);
    p->zoomAll();
    ASSERT_TRUE(p->shootAt([&] { return p->aimFor(chestOf(ledge->targets2)); }));
    ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*ledge->targets2); }, 80));
    EXPECT_FALSE(ShotModel::isDead(*ledge->targets1));
    expectWinPage();
    EXPECT_TRUE(ledge->win);
    EXPECT_FALSE(globalVar::lock_fountain);
    EXPECT_EQ(onDisk<bool>(1, "lock_fountain"), false);
    // The rescue before the idle's frame 1030: the head medal of every list.
    for (const char* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"})
        EXPECT_EQ(globalVar::list(list)[14], 1) << list;

    // ----- the fountain: the man who walks towards the woman
    now("the fountain");
    ASSERT_EQ(p->continueToBriefing(), "bg_fountain_panel");
    toCardAndExecute();
    ASSERT_TRUE(p->throughLoading());
    auto square = p->scene().cast<bg_fountain>();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->money, 710);
    p->zoomAll();
    rt::Ptr<rt::Clip> killer;
    for (auto& f : {square->targets1, square->targets2, square->targets3})
        if (f->currentFrame() == bg_fountain::kApproach) killer = f;
    ASSERT_TRUE(killer) << "one of them walks";
    const int steps = static_cast<int>(std::ceil(square->distNumber * square->distActual));
    auto where = [&] { return p->aimFor(bodyPoint(killer, -28)); };
    const double speed = p->speedOf(where);
    ASSERT_TRUE(p->shootMoving([&] {
        rt::Point at = where();
        at.x += speed * (steps - 1);
        return at;
    }, 2.0));
    ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*killer); }, 80));
    expectWinPage();
    EXPECT_TRUE(square->win);
    EXPECT_FALSE(globalVar::lock_bridge);
    EXPECT_EQ(onDisk<bool>(1, "lock_bridge"), false);
    EXPECT_EQ(globalVar::won, 21);
    EXPECT_EQ(onDisk<int64_t>(1, "won"), 21);

    // ----- the fountain's continue: the bridge's briefing, or the hub while it is not built
    now("the fountain's continue");
    const std::string next = p->continueToBriefing();
    if (panels::table().knows("bg_bridge_panel"))
        EXPECT_EQ(next, "bg_bridge_panel");
    else
        EXPECT_TRUE(p->game()->level_select_screen) << "the hub";
    EXPECT_FALSE(h->logged("ERROR"));
}

// Each of the four from the mission list of a player who has won up to it:
// its row, its briefing (which sets the scene's class and game type), the
// card, and the launch onto the play screen of its weapon.
TEST_F(ChapterFour, EachMissionStartsFromTheMissionList) {
    struct Case {
        const char* key;
        const char* panel;
        const char* scene;
        int gametype;
    };
    const Case cases[] = {
        {"garage", "bg_garage_panel", "bg_garage", 1},
        {"trailer", "bg_trailer_panel", "bg_trailer", 3},
        {"suicide", "bg_suicide_panel", "bg_suicide", 1},
        {"fountain", "bg_fountain_panel", "bg_fountain", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (&c != &cases[0]) restart();
        const MissionRow* row = MissionRegistry::byKey(c.key);
        ASSERT_TRUE(row);
        for (const MissionRow& r : MissionRegistry::rows())
            if (r.lockNum < row->lockNum && !r.nextLock.empty()) globalVar::flag(r.nextLock) = false;
        globalVar::rated = true;  // no rating prompt over the ledge's briefing
        globalVar::saveShared();
        p->openMissionList();
        ASSERT_TRUE(p->openRow(row->control));
        h->tap(row->deployControl());
        h->frames(2);
        ASSERT_TRUE(p->panel());
        EXPECT_EQ(p->panel()->className(), c.panel);
        EXPECT_EQ(globalVar::mission, c.scene);
        EXPECT_EQ(globalVar::gametype, c.gametype);
        toCardAndExecute();
        rt::Ptr<ShotModel> scene;
        ASSERT_TRUE(p->waitFor([&] { return (scene = c.gametype == 3 ? p->handScene() : p->scene()) != nullptr; }, 60));
        EXPECT_EQ(scene->className(), c.scene);
        EXPECT_TRUE(globalVar::flag(row->nextLock)) << "not won yet";
        EXPECT_FALSE(h->logged("ERROR"));
    }
}

}  // namespace
