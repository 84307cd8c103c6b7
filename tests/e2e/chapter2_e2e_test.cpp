// The end-to-end script of chapter 2 and the opening flashbacks of chapter
// 3, in story order from the tracks, chapter 1's last mission: the
// hospital, the safehouse, the barn with its distance lesson, the apartment
// and its gunman, the range test on the army's lent loadout, the factory and
// the captain, each won through the scope as a player would (the drop, the
// wind and a walker's pace allowed for), each continue opening the next
// briefing. At every save point on the way the stores, read again from disk
// as the next run reads them, hold the player's own loadout, also while the
// range test lends its own. Then each of the seven from the mission list,
// and chapter 3 from the captain through the warehouse duel in one chain.
// The missions are played by the steps of story_play.hpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_player.hpp"
#include "story_play.hpp"
#include "missions/briefing_machine.hpp"
#include "frontend/mission_registry.hpp"
#include "missions/chapter1/tracks_scene.hpp"
#include "missions/chapter2/apartment_scene.hpp"
#include "missions/chapter2/barn_scene.hpp"
#include "missions/chapter2/hospital_scene.hpp"
#include "missions/chapter2/safehouse_scene.hpp"
#include "missions/chapter3/cabin_briefing.hpp"
#include "missions/chapter3/cabin_scene.hpp"
#include "missions/chapter3/captain_scene.hpp"
#include "missions/chapter3/duel_scene.hpp"
#include "missions/chapter3/railway_scene.hpp"
#include "missions/chapter3/warehouse_briefing.hpp"
#include "missions/chapter3/warehouse_scene.hpp"
#include "missions/chapter3/factory_scene.hpp"
#include "missions/chapter3/range_briefing.hpp"
#include "missions/chapter3/range_scene.hpp"
#include "missions/chapter3/school_scene.hpp"
#include "runtime/device/device.hpp"
#include "runtime/store/store.hpp"
#include "shell/panel_factory.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"
#include "state/held_loadout.hpp"

namespace {

using e2e::chestOf;
using e2e::Player;

class ChapterTwo : public e2e::StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        play->zoom = kOwnZoom;
        play->markSave = [this] { markSave(); };
        play->expectSaved = [this](const std::string& at) { expectOwnSaved(at); };
    }
    // The mission list with every row open up to the one `locks` ends on.
    void openList(std::initializer_list<const char*> locks) { openListOf(std::vector<const char*>(locks)); }
    void openListOf(const std::vector<const char*>& locks) {
        for (const char* l : locks) globalVar::flag(l) = false;
        globalVar::saveShared();
        p->openMissionList();
    }
    bool openRow(const std::string& row) { return p->openRow(row); }
    // A mission from the mission list of a player who has won every mission
    // before it in story order (its own row open, the next one still
    // locked): its row, its briefing (which sets the scene's class), the
    // mission card and the launch onto the sniper screen.
    void startFromTheList(const char* key, const char* panel, const char* scene) {
        SCOPED_TRACE(key);
        const MissionRow* row = MissionRegistry::byKey(key);
        ASSERT_TRUE(row);
        globalVar::tut4 = false;  // the barn's lesson had
        openListOf(e2e::StoryPlay::locksBefore(key));
        ASSERT_TRUE(openRow(row->control));
        h->tap(row->deployControl());
        h->frames(2);
        ASSERT_TRUE(p->panel());
        EXPECT_EQ(p->panel()->className(), panel);
        EXPECT_EQ(globalVar::mission, scene);
        EXPECT_EQ(globalVar::gametype, 1);
        if (std::string(key) == "flash_range") {
            while (p->panel()->currentFrame() < p->cardPage()) p->tapPanel("exit");
            h->tap("btn_ok");
        }
        launch();
        ASSERT_TRUE(p->scene());
        EXPECT_EQ(p->scene()->className(), scene);
        EXPECT_TRUE(globalVar::flag(row->nextLock)) << "not won yet";
        EXPECT_FALSE(h->logged("ERROR"));
    }
    // Skips the story to the mission card and launches the scene through
    // its loading screen.
    void launch() { play->launch(); }
    void kill(const rt::Ptr<rt::Clip>& fig) { play->kill(fig); }
    // --- the loadout and the saves
    using Loadout = e2e::Loadout;
    static constexpr Loadout kOwn{7, 6, false, true, false, false};
    // Scope 6 goes to 3.5: the player zooms in that far for the factory's
    // walkers only, elsewhere to 2.
    static constexpr double kOwnZoom = 2;
    // Marks the state so that the next save shows on disk: a statistic only
    // the statistics screen reads.
    void markSave() { globalVar::k_fails = ++saveMark_; }
    // The stores as the next run reads them: saved since the mark, with the
    // player's own loadout and never the armoury's scratch list.
    void expectOwnSaved(const std::string& at) {
        SCOPED_TRACE("saved at " + at);
        rt::store::setDataDir(h->dataDir());
        auto one = rt::store::Store::open(state::kStore1), two = rt::store::Store::open(state::kStore2);
        EXPECT_EQ(one->getAs<int64_t>("k_fails"), saveMark_) << "no save here";
        EXPECT_EQ(one->getAs<int64_t>("gunSelect"), kOwn.gun);
        EXPECT_EQ(one->getAs<int64_t>("scopeSelect"), kOwn.scope);
        EXPECT_EQ(one->getAs<bool>("item1o"), kOwn.item1);
        EXPECT_EQ(one->getAs<bool>("item2o"), kOwn.item2);
        EXPECT_EQ(one->getAs<bool>("item3o"), kOwn.item3);
        EXPECT_EQ(one->getAs<bool>("item4o"), kOwn.item4);
        EXPECT_FALSE(one->has("gunSaver") || two->has("gunSaver"));
    }
    // In play: the player's own loadout, none lent.
    void expectOwn(const std::string& at) {
        SCOPED_TRACE("own at " + at);
        EXPECT_FALSE(loadout::held());
        kOwn.expectFitted();
    }
    // The player's own loadout, bought on the way (a rifle of small spread,
    // a scope of high zoom, the suppressor), which the range test's loan must
    // never replace in the stores; no rating prompt on the way.
    static void ownLoadout() {
        globalVar::gun7h = globalVar::scope6h = globalVar::item2h = true;
        globalVar::gunSelect = kOwn.gun;
        globalVar::scopeSelect = kOwn.scope;
        globalVar::item2o = true;
        globalVar::rated = true;
    }
    // The mission list of a player who has won every mission before `key`'s,
    // its row opened and its briefing showing.
    void openBriefingFromTheList(const char* key, const char* panel) {
        const MissionRow* row = MissionRegistry::byKey(key);
        ASSERT_TRUE(row);
        openListOf(e2e::StoryPlay::locksBefore(key));
        ASSERT_TRUE(openRow(row->control));
        h->tap(row->deployControl());
        h->frames(2);
        ASSERT_TRUE(p->panel());
        ASSERT_EQ(p->panel()->className(), panel);
    }
    int64_t saveMark_ = 0;
};

TEST_F(ChapterTwo, FromTheTracksToTheCaptainInStoryOrderTheLoanNeverSaved) {
    ownLoadout();
    globalVar::tut3 = false;  // the tracks' lesson was had
    openList({"lock_lot", "lock_court", "lock_laundry", "lock_briefcase", "lock_baydoor", "lock_flash_fence",
              "lock_tracks"});

    // ----- the tracks, chapter 1's last: two crewmen, then the guard at the far end of his walk
    {
        SCOPED_TRACE("the tracks");
        ASSERT_TRUE(openRow("tracks"));
        h->tap("tracks_deploy");
        h->frames(2);
        ASSERT_TRUE(p->panel());
        ASSERT_EQ(p->panel()->className(), "bg_tracks_panel");
        markSave();
        launch();
        expectOwnSaved("the tracks' launch");
        auto tracks = p->scene().cast<bg_tracks>();
        ASSERT_TRUE(tracks);
        p->zoomTo(kOwnZoom);
        ASSERT_TRUE(p->waitFor([&] { return tracks->targets3->currentFrame() == bg_tracks::kWalkLeft; }, 800));
        kill(tracks->targets1);
        kill(tracks->targets2);
        ASSERT_TRUE(p->waitFor([&] { return tracks->targets3->currentFrame() == bg_tracks::kWaitLeft; }, 1200));
        markSave();
        kill(tracks->targets3);
        play->expectWinPage();
        expectOwnSaved("the tracks' end screen");
        EXPECT_FALSE(globalVar::lock_hospital);
        ASSERT_EQ(p->continueToBriefing(), "bg_hospital_panel");
    }

    // ----- on in story order: the hospital, the safehouse, the barn, the
    // apartment, the range test on the army's loan, the factory, the captain
    using e2e::StoryPlay;
    play->playInOrder({&StoryPlay::hospital, &StoryPlay::safehouse, &StoryPlay::barn, &StoryPlay::apartment,
                       &StoryPlay::rangeTest, &StoryPlay::factory, &StoryPlay::captain});
    ASSERT_FALSE(HasFatalFailure());
    expectOwn("after the captain");
    EXPECT_EQ(globalVar::won, 8);
    EXPECT_FALSE(h->logged("ERROR"));
}

// Chapter 3 on from a save at the cabin, in story order: the patrol shot in
// the walkers' backs once both are past the man at the door, the middle
// briefing, the two tank commanders led on their drive, the school's four
// guards with the bird left alone, each continue opening the next briefing,
// and the stores saved at each launch and end screen with the player's own
// loadout.
TEST_F(ChapterTwo, FromTheCabinThroughTheSchoolInStoryOrder) {
    ownLoadout();
    openBriefingFromTheList("flash_patrol", "bg_cabin_panel");
    ASSERT_FALSE(HasFatalFailure());
    const int won = globalVar::won;
    play->playInOrder({&e2e::StoryPlay::cabin, &e2e::StoryPlay::school});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(globalVar::won, won + 2);
    expectOwn("after the school");
    EXPECT_FALSE(h->logged("ERROR"));
}

// Chapter 3 whole, in story order from a save at the captain's briefing:
// the captain, the cabin's two stages, the school, the railway and the
// warehouse's two stages, each continue opening the next briefing, the
// stores saved at each launch and end screen with the player's own
// loadout; at the chapter's end every lock to chapter 4 open, five wins
// more, the credit of the five missions, all of it on disk.
TEST_F(ChapterTwo, FromTheCaptainThroughTheWarehouseDuelInStoryOrder) {
    ownLoadout();
    openBriefingFromTheList("captain", "bg_captain_panel");
    ASSERT_FALSE(HasFatalFailure());
    const int won = globalVar::won, money = globalVar::money;
    using e2e::StoryPlay;
    play->playInOrder({&StoryPlay::captain, &StoryPlay::cabin, &StoryPlay::school, &StoryPlay::railway,
                       &StoryPlay::warehouse});
    ASSERT_FALSE(HasFatalFailure());
    for (const char* lock : {"lock_cabin", "lock_flash_school", "lock_flash_railway", "lock_flash_warehouse",
                             "lock_garage"})
        EXPECT_FALSE(globalVar::flag(lock)) << lock;
    EXPECT_EQ(globalVar::won, won + 5);
    EXPECT_EQ(play->onDisk<int64_t>("won"), globalVar::won);
    // The captain's 450, the tanks' 380, the school's 140, the railway's 440 and the duel's 340.
    EXPECT_GE(globalVar::money, money + 450 + 380 + 140 + 440 + 340);
    EXPECT_EQ(play->onDisk<int64_t>("money"), globalVar::money);
    for (int t : {41, 42, 43}) EXPECT_EQ(globalVar::trophyArray[static_cast<size_t>(t)], 1) << "trophy " << t;
    expectOwn("after the duel");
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
    ASSERT_TRUE(play->shootCaptain(town));
    play->expectWinPage();
    EXPECT_FALSE(globalVar::lock_cabin);
    EXPECT_EQ(saved<bool>("lock_cabin"), false);
    EXPECT_GE(globalVar::money, before + 450);
    EXPECT_EQ(saved<int64_t>("money"), globalVar::money);
    EXPECT_FALSE(h->logged("ERROR"));
}

// Each mission of chapter 2 and of chapter 3's opening from the mission
// list of a player who has won up to it: its row, its briefing (which sets
// the scene's class), the mission card and the launch onto the sniper screen.
TEST_F(ChapterTwo, EachMissionStartsFromTheMissionList) {
    struct Case {
        const char* key;
        const char* panel;
        const char* scene;
    };
    const Case cases[] = {
        {"hospital", "bg_hospital_panel", "bg_hospital"},
        {"safehouse", "bg_safehouse_panel", "bg_safehouse"},
        {"barn", "bg_barn_panel", "bg_barn"},
        {"apartment", "bg_apartment_panel", "bg_apartment"},
        {"flash_range", "bg_flash_range_panel", "bg_flash_range"},
        {"flash_factory", "bg_flash_factory_panel", "bg_flash_factory"},
        {"captain", "bg_captain_panel", "bg_captain"},
        {"flash_patrol", "bg_cabin_panel", "bg_flash_patrol"},
        {"flash_school", "bg_flash_school_panel", "bg_flash_school"},
    };
    for (const Case& c : cases) {
        if (&c != &cases[0]) restart();
        startFromTheList(c.key, c.panel, c.scene);
    }
}

// The end of chapter 3 from the mission list the same way.
TEST_F(ChapterTwo, TheRailwayAndTheWarehouseStartFromTheMissionList) {
    startFromTheList("flash_railway", "bg_flash_railway_panel", "bg_flash_railway");
    restart();
    startFromTheList("flash_warehouse", "bg_flash_warehouse_panel", "bg_flash_warehouse");
}

// The end of chapter 3 from a save at the railway's opening, in story
// order: the railway (each soldier shot through an opening of the passing
// train, the bullet's flight allowed for), the warehouse yard (the walkers
// shot at rest, in an order in which no one sees another fall), the middle
// briefing and the duel (the hidden sniper found and killed with one shot),
// each continue opening the next briefing, the stores checked as the next
// run reads them.
TEST_F(ChapterTwo, FromTheRailwayThroughTheWarehouseDuelInStoryOrder) {
    ownLoadout();
    openBriefingFromTheList("flash_railway", "bg_flash_railway_panel");
    ASSERT_FALSE(HasFatalFailure());
    const int startMoney = globalVar::money;
    play->playInOrder({&e2e::StoryPlay::railway, &e2e::StoryPlay::warehouse});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(globalVar::money, startMoney + 440 + 340);
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
