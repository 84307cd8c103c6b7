// The end-to-end script of chapter 2 and the opening flashbacks of chapter
// 3, in story order from the tracks, chapter 1's last mission: the
// hospital, the safehouse, the barn with its distance lesson, the apartment
// and its gunman, the range test on the army's lent loadout, the factory and
// the captain, each won through the scope as a player would (the drop, the
// wind and a walker's pace allowed for), each continue opening the next
// briefing. At every save point on the way the stores, read again from disk
// as the next run reads them, hold the player's own loadout, also while the
// range test lends its own. Then each of the seven from the mission list.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_player.hpp"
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

class ChapterTwo : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        rt::device::scriptPermission(true);
        window_ = std::make_unique<e2e::FramesInWindow>(*h);
        start(the_game::kIntroLastFrame + 2);
        p = std::make_unique<Player>(*h);
    }
    // The mission list with every row open up to the one `locks` ends on.
    void openList(std::initializer_list<const char*> locks) { openListOf(std::vector<const char*>(locks)); }
    void openListOf(const std::vector<const char*>& locks) {
        for (const char* l : locks) globalVar::flag(l) = false;
        globalVar::saveShared();
        p->openMissionList();
    }
    bool openRow(const std::string& row) { return p->openRow(row); }
    void TearDown() override {
        p.reset();
        window_.reset();
        GameFixture::TearDown();
    }
    // A mission from the mission list of a player who has won every mission
    // before it in story order (its own row open, the next one still
    // locked): its row, its briefing (which sets the scene's class), the
    // mission card and the launch onto the sniper screen.
    void startFromTheList(const char* key, const char* panel, const char* scene) {
        SCOPED_TRACE(key);
        const MissionRow* row = MissionRegistry::byKey(key);
        ASSERT_TRUE(row);
        std::vector<const char*> locks;
        for (const MissionRow& r : MissionRegistry::rows())
            if (r.lockNum < row->lockNum && !r.nextLock.empty()) locks.push_back(r.nextLock.c_str());
        globalVar::tut4 = false;  // the barn's lesson had
        openListOf(locks);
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
    void expectWinPage() {
        ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 600)) << "no end screen";
        EXPECT_TRUE(p->scene()->win);
        h->frames(90);
    }
    // Skips the story to the mission card and launches the scene through
    // its loading screen.
    void launch() {
        p->toCard();
        p->tapPanel("execute");
        h->frames(1);
        ASSERT_TRUE(p->throughLoading());
    }
    rt::Point aimFor(rt::Point at) const { return p->aimFor(at); }
    // Shoots a still figure in the chest and waits for the bullet to land.
    void kill(const rt::Ptr<rt::Clip>& fig) {
        ASSERT_TRUE(p->shootAt([&] { return aimFor(chestOf(fig)); })) << fig->name();
        ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*fig); }, 80)) << fig->name();
    }
    // Shoots a figure that walks between `from` and `to` (or stands), led
    // for the flight, and waits for the bullet to land.
    bool killWalking(const rt::Ptr<rt::Clip>& fig, double from, double to,
                     const std::function<bool(rt::Point)>& clearShot = [](rt::Point) { return true; }) {
        return killMoving(fig, [&] { return chestOf(fig); }, from, to, clearShot);
    }
    // The same at a point of the figure other than its chest (a commander in his hatch).
    bool killMoving(const rt::Ptr<rt::Clip>& fig, const std::function<rt::Point()>& point, double from, double to,
                    const std::function<bool(rt::Point)>& clearShot = [](rt::Point) { return true; }) {
        auto s = p->scene();
        auto where = [&] { return aimFor(point()); };
        const int steps = static_cast<int>(std::ceil(s->distNumber * s->distActual));
        const double speed = p->speedOf(where);
        if (std::abs(speed) < 0.01) return p->shootAt(where) && p->waitFor([&] { return ShotModel::isDead(*fig); }, 80);
        std::vector<double> spots;
        for (double x = from; x <= to; x += 12) spots.push_back(x);
        if (speed < 0) std::reverse(spots.begin(), spots.end());
        return p->shootWalker(where, speed, steps, clearShot, spots) &&
               p->waitFor([&] { return ShotModel::isDead(*fig); }, 120);
    }
    // A walker of the factory, shot at rest on a held
    // breath: a rest outlasts a breath (437 frames, 200 of them still) from
    // its start. A rest too short for one is waited out when `waitOut`, else
    // tried all the same (he must not turn back).
    bool killAtRest(const rt::Ptr<bg_flash_factory>& f, const rt::Ptr<rt::Clip>& fig, bool waitOut) {
        const int steps = static_cast<int>(std::ceil(f->distNumber * f->distActual));
        auto resting = [&] {
            const int at = fig->currentFrame();
            return at == bg_flash_factory::kIdleLeft || at == bg_flash_factory::kIdleRight;
        };
        auto restLeft = [&] { return bg_flash_factory::idleEnd - ShotModel::bodyFrame(*fig) - steps - 5; };
        if (resting() && restLeft() < 300 && waitOut) p->waitFor([&] { return !resting(); }, 600);
        if (!p->waitFor(resting, 1500)) return false;
        return p->shootAt([&] { return aimFor(chestOf(fig)); }, restLeft()) &&
               p->waitFor([&] { return ShotModel::isDead(*fig); }, 80);
    }
    // The captain on his walk, the bullet clear of the sentry behind the sandbags.
    bool shootCaptain(const rt::Ptr<bg_captain>& town) {
        const int steps = static_cast<int>(std::ceil(town->distNumber * town->distActual));
        auto clear = [&](rt::Point at) {
            const double x = at.x + steps * town->wind;
            return x < -160 || x > -50;
        };
        return killWalking(town->targets1, -250, 120, clear);
    }

    // --- the loadout and the saves
    struct Loadout {
        int gun, scope;
        bool item1, item2, item3, item4;
    };
    static constexpr Loadout kOwn{7, 6, false, true, false, false};
    // Scope 6 goes to 3.5: the player zooms in that far for the factory's
    // walkers only, elsewhere to 2.
    static constexpr double kOwnZoom = 2;
    static constexpr Loadout kLent{8, 5, true, false, false, true};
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
    static void expectLoadout(const Loadout& l) {
        EXPECT_EQ(globalVar::gunSelect, l.gun);
        EXPECT_EQ(globalVar::scopeSelect, l.scope);
        EXPECT_EQ(globalVar::item1o, l.item1);
        EXPECT_EQ(globalVar::item2o, l.item2);
        EXPECT_EQ(globalVar::item3o, l.item3);
        EXPECT_EQ(globalVar::item4o, l.item4);
    }
    // In play: the army's loadout lent, or the player's own back.
    void expectLent(const std::string& at) {
        SCOPED_TRACE("lent at " + at);
        EXPECT_TRUE(loadout::held());
        expectLoadout(kLent);
    }
    void expectOwn(const std::string& at) {
        SCOPED_TRACE("own at " + at);
        EXPECT_FALSE(loadout::held());
        expectLoadout(kOwn);
    }
    // A value of store 2 as it is on disk now.
    template <class T>
    std::optional<T> saved2(const std::string& key) const {
        return rt::store::Store::open(state::kStore2)->getAs<T>(key);
    }
    std::unique_ptr<Player> p;
    int64_t saveMark_ = 0;
    std::unique_ptr<e2e::FramesInWindow> window_;
};

TEST_F(ChapterTwo, FromTheTracksToTheCaptainInStoryOrderTheLoanNeverSaved) {
    std::optional<testing::ScopedTrace> mission;
    auto now = [&](const char* name) {
        mission.reset();
        mission.emplace(__FILE__, __LINE__, name);
    };
    // The player's own loadout, bought on the way (a rifle of small spread,
    // a scope of high zoom, the suppressor), which the range test's loan must
    // never replace in the stores.
    globalVar::gun7h = globalVar::scope6h = globalVar::item2h = true;
    globalVar::gunSelect = kOwn.gun;
    globalVar::scopeSelect = kOwn.scope;
    globalVar::item2o = true;
    globalVar::rated = true;     // no rating prompt on the way
    globalVar::tut3 = false;     // the tracks' lesson was had
    openList({"lock_lot", "lock_court", "lock_laundry", "lock_briefcase", "lock_baydoor", "lock_flash_fence",
              "lock_tracks"});

    // ----- the tracks, chapter 1's last: two crewmen, then the guard at the far end of his walk
    now("the tracks");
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
    expectWinPage();
    expectOwnSaved("the tracks' end screen");
    EXPECT_FALSE(globalVar::lock_hospital);

    // ----- the hospital: the mark alone, the nurse never alarmed
    now("the hospital");
    ASSERT_EQ(p->continueToBriefing(), "bg_hospital_panel");
    markSave();
    launch();
    expectOwnSaved("the hospital's launch");
    auto ward = p->scene().cast<bg_hospital>();
    ASSERT_TRUE(ward);
    p->zoomTo(kOwnZoom);
    markSave();
    kill(ward->targets1);
    EXPECT_EQ(ward->targets2->currentFrame(), 1) << "the nurse saw nothing";
    expectWinPage();
    expectOwnSaved("the hospital's end screen");
    EXPECT_EQ(globalVar::trophyArray[5], 1);
    EXPECT_FALSE(globalVar::lock_safehouse);
    EXPECT_EQ(saved<bool>("lock_safehouse"), false);

    // ----- the safehouse: the window man second, for trophy 6
    now("the safehouse");
    ASSERT_EQ(p->continueToBriefing(), "bg_safehouse_panel");
    markSave();
    launch();
    expectOwnSaved("the safehouse's launch");
    auto house = p->scene().cast<bg_safehouse>();
    ASSERT_TRUE(house);
    p->zoomTo(kOwnZoom);
    markSave();
    for (auto& man : {house->targets1, house->targets2, house->targets3}) kill(man);
    expectWinPage();
    expectOwnSaved("the safehouse's end screen");
    EXPECT_EQ(globalVar::trophyArray[6], 1);
    EXPECT_FALSE(globalVar::lock_barn);
    EXPECT_EQ(saved<bool>("lock_barn"), false);

    // ----- the barn: the distance lesson, then the loft, the guard and the trough
    now("the barn");
    ASSERT_EQ(p->continueToBriefing(), "bg_barn_panel");
    markSave();
    launch();
    expectOwnSaved("the barn's launch");
    auto barn = p->scene().cast<bg_barn>();
    ASSERT_TRUE(barn);
    ASSERT_TRUE(globalVar::tut4);
    h->tap("hud.tutorial.btn_ok");
    h->frames(1);
    EXPECT_FALSE(globalVar::tut4);
    p->zoomTo(kOwnZoom);
    markSave();
    kill(barn->targets2);  // the loft first: he panics at a body
    kill(barn->targets1);  // the guard, resting at the cart
    kill(barn->targets3);  // nobody left to see the trough
    expectWinPage();
    expectOwnSaved("the barn's end screen");
    EXPECT_FALSE(globalVar::lock_apartment);
    EXPECT_EQ(saved<bool>("lock_apartment"), false);
    EXPECT_EQ(saved<bool>("tut4"), false);

    // ----- the apartment: the four at the table quietly, then the gunman at each window he comes back to
    now("the apartment");
    ASSERT_EQ(p->continueToBriefing(), "bg_apartment_panel");
    markSave();
    launch();
    expectOwnSaved("the apartment's launch");
    auto flat = p->scene().cast<bg_apartment>();
    ASSERT_TRUE(flat);
    p->zoomTo(kOwnZoom);
    for (auto& man : {flat->targets1, flat->targets2, flat->targets3, flat->targets4}) kill(man);
    markSave();
    auto& gunman = *flat->targets5;
    // Just below his head, where the body takes the shot.
    auto onGunman = [&] {
        const rt::Rect r = ShotModel::body(gunman)->at("head")->getBounds(flat.get());
        return aimFor({r.x + r.width / 2, r.y + r.height * 2});
    };
    auto exposed = [&] {
        const int b = ShotModel::bodyFrame(gunman);
        return !ShotModel::isDead(gunman) && b >= bg_baydoor2_t1::kFireLoop && b < 190;
    };
    for (int death = 1; death <= 6 && !flat->win; ++death) {
        SCOPED_TRACE("gunman death " + std::to_string(death));
        // He stands in his fire loop for a moment at a time: a shot then, or
        // the next time he stands.
        for (int tries = 0; tries < 6 && !ShotModel::isDead(gunman); ++tries) {
            ASSERT_TRUE(p->waitFor([&] {
                p->aimAt(onGunman, 1.0, 1, false);
                return exposed() || flat->death;
            }, 800));
            ASSERT_FALSE(flat->death) << "the player fell, " << flat->hitCount << " hit points left";
            if (p->shootMoving(onGunman, 2.0, 120)) p->waitFor([&] { return ShotModel::isDead(gunman); }, 10);
        }
        ASSERT_TRUE(ShotModel::isDead(gunman));
        ASSERT_TRUE(p->waitFor([&] { return !ShotModel::isDead(gunman) || flat->win; }, 300));
    }
    expectWinPage();
    expectOwnSaved("the apartment's end screen");
    EXPECT_GT(flat->hitCount, 0);
    EXPECT_FALSE(globalVar::lock_flash_range);
    EXPECT_EQ(saved2<bool>("lock_flash_range"), false);

    // ----- the range test: chapter 3 opens, the army's loadout lent
    now("the range test");
    ASSERT_EQ(p->continueToBriefing(), "bg_flash_range_panel");
    expectLent("the range briefing");
    while (p->panel()->currentFrame() < bg_flash_range_panel::kCard) p->tapPanel("exit");
    h->frames(2);
    markSave();
    h->tap("btn_ok");  // the notice of the loan: the overlay's removal saves
    h->frames(60);
    expectOwnSaved("the notice closed");
    expectLent("the notice closed");
    markSave();
    p->tapPanel("execute");
    h->frames(1);
    ASSERT_TRUE(p->throughLoading());
    expectOwnSaved("the range test's launch");
    expectLent("the range test's play");
    auto range = p->scene().cast<bg_flash_range>();
    ASSERT_TRUE(range);
    p->zoomAll();
    markSave();
    auto plate = [&] {
        const rt::Rect r = ShotModel::body(*range->targets1)->getBounds(range.get());
        return aimFor({r.x + r.width / 2, r.y + r.height / 2});
    };
    for (int hit = 1; hit <= bg_flash_range::kHitsToWin; ++hit) {
        SCOPED_TRACE("plate hit " + std::to_string(hit));
        ASSERT_TRUE(p->waitFor([&] {
            const int f = range->targets1->currentFrame();
            p->aimAt(plate, 1.0, 1, false);
            return f >= 20 && f < 200;
        }, 400));
        // A plate 32 units square: the shot as the reticle crosses its middle
        // (within 4 units at zoom 3), breath held or not, before it drops.
        const int up = bg_flash_range::kDownUnhit - range->targets1->currentFrame() - 30;
        ASSERT_TRUE(p->shootMoving(plate, 12, up));
        ASSERT_TRUE(p->waitFor([&] { return range->plateHits == hit || range->fail; }, 80));
        ASSERT_FALSE(range->fail);
    }
    expectWinPage();
    expectOwnSaved("the range test's end screen");
    expectLent("the range test's end screen");
    EXPECT_FALSE(globalVar::lock_flash_factory);
    EXPECT_EQ(saved2<bool>("lock_flash_factory"), false);
    // The armoury from the end screen, and closed again: its save, and the loan untouched by it.
    h->tap("hud.ender.rifle");
    h->frames(30);
    ASSERT_TRUE(p->screen()->rifleClip);
    markSave();
    h->back();
    h->frames(30);
    expectOwnSaved("the armoury closed over the end screen");
    expectLent("the armoury closed over the end screen");

    // ----- the factory: continue gives the player's own loadout back
    now("the factory");
    ASSERT_EQ(p->continueToBriefing(), "bg_flash_factory_panel");
    expectOwn("the range test's continue");
    markSave();
    launch();
    expectOwnSaved("the factory's launch");
    expectOwn("the factory's play");
    auto factory = p->scene().cast<bg_flash_factory>();
    ASSERT_TRUE(factory);
    p->zoomAll();
    // The walker on the right from the start of his walk away from the
    // others to the end of his rest there: he sees none of the first three
    // kills, and the last is his, at that rest.
    auto awayRight = [&] { return factory->targets3->currentFrame() == bg_flash_factory::kWalkRight; };
    ASSERT_TRUE(p->waitFor([&] { return !awayRight(); }, 2000));
    ASSERT_TRUE(p->waitFor(awayRight, 2000));
    markSave();
    ASSERT_TRUE(killAtRest(factory, factory->targets4, true));
    kill(factory->targets2);
    kill(factory->targets1);  // he panics at the body beside him: in time
    const int away = factory->targets3->currentFrame();
    EXPECT_TRUE(away == bg_flash_factory::kWalkRight || away == bg_flash_factory::kIdleRight) << "he saw nothing: " << away;
    ASSERT_TRUE(killAtRest(factory, factory->targets3, false));
    expectWinPage();
    expectOwnSaved("the factory's end screen");
    EXPECT_FALSE(globalVar::lock_captain);
    EXPECT_EQ(saved<bool>("lock_captain"), false);

    // ----- the captain: led on his walk, clear of the sentry
    now("the captain");
    ASSERT_EQ(p->continueToBriefing(), "bg_captain_panel");
    markSave();
    launch();
    expectOwnSaved("the captain's launch");
    auto town = p->scene().cast<bg_captain>();
    ASSERT_TRUE(town);
    p->zoomTo(kOwnZoom);
    markSave();
    ASSERT_TRUE(shootCaptain(town));
    expectWinPage();
    expectOwnSaved("the captain's end screen");
    EXPECT_FALSE(globalVar::lock_cabin);
    EXPECT_EQ(saved<bool>("lock_cabin"), false);
    // Continue: the cabin's briefing.
    EXPECT_EQ(p->continueToBriefing(), "bg_cabin_panel");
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
    globalVar::gun7h = globalVar::scope6h = globalVar::item2h = true;
    globalVar::gunSelect = kOwn.gun;
    globalVar::scopeSelect = kOwn.scope;
    globalVar::item2o = true;
    globalVar::rated = true;
    std::vector<const char*> locks;
    const MissionRow* cabinRow = MissionRegistry::byKey("flash_patrol");
    ASSERT_TRUE(cabinRow);
    for (const MissionRow& r : MissionRegistry::rows())
        if (r.lockNum < cabinRow->lockNum && !r.nextLock.empty()) locks.push_back(r.nextLock.c_str());
    openListOf(locks);
    const int money = globalVar::money;
    const int won = globalVar::won;

    // ----- the cabin's patrol
    ASSERT_TRUE(openRow(cabinRow->control));
    h->tap(cabinRow->deployControl());
    h->frames(2);
    ASSERT_TRUE(p->panel());
    ASSERT_EQ(p->panel()->className(), "bg_cabin_panel");
    markSave();
    launch();
    expectOwnSaved("the patrol's launch");
    auto patrol = p->scene().cast<bg_flash_patrol>();
    ASSERT_TRUE(patrol);
    p->zoomAll();
    ASSERT_TRUE(p->waitFor([&] { return patrol->targets2->x() > bg_flash_patrol::kT1X + 12; }, 2500));
    kill(patrol->targets1);
    kill(patrol->targets4);
    ASSERT_TRUE(killWalking(patrol->targets2, patrol->targets2->x() + 15, patrol->targets2->x() + 200));
    ASSERT_TRUE(killWalking(patrol->targets3, patrol->targets3->x() + 20, 560));
    for (auto& f : {patrol->targets1, patrol->targets4, patrol->targets2}) EXPECT_NE(f->currentFrame(), 2);
    ASSERT_TRUE(p->waitFor([&] { return p->panel() != nullptr; }, 400)) << "no middle briefing";
    EXPECT_EQ(p->panel()->className(), "bg_cabin2_panel");
    EXPECT_EQ(globalVar::mshots, 0);
    EXPECT_GE(globalVar::baydoorShots, 4);
    EXPECT_EQ(globalVar::baydoorHits, 4);
    EXPECT_FALSE(p->endScreenShows());
    const int patrolShots = globalVar::baydoorShots;
    const int totalsBefore = globalVar::sniperShots;  // the patrol's folded at the hand-over

    // ----- the middle briefing read to its end, and the tanks
    markSave();
    ASSERT_TRUE(p->readTo(bg_cabin2_panel::kLaunchPage - 1));
    h->tap(150, 470);
    h->frames(1);
    ASSERT_TRUE(p->throughLoading());
    expectOwnSaved("the tanks' launch");
    auto tanks = p->scene().cast<bg_tanks>();
    ASSERT_TRUE(tanks);
    EXPECT_EQ(tanks->money, 380);
    p->zoomTo(kOwnZoom);
    auto commander = [&](const rt::Ptr<rt::Clip>& tank) {
        return [&, tank] { return tanks->globalToLocal(ShotModel::body(*tank)->localToGlobal({0, -14})); };
    };
    markSave();
    for (auto& tank : {tanks->targets1, tanks->targets2}) {
        SCOPED_TRACE(tank->name());
        ASSERT_TRUE(killMoving(tank, commander(tank), 150, 650));
    }
    expectWinPage();
    expectOwnSaved("the tanks' end screen");
    EXPECT_EQ(p->screen()->hud->at<rt::TextField>("ender.headshots")->text(),
              std::to_string(globalVar::mheadshots) + "/6");
    const int mission = globalVar::mshots;  // both stages', for the end page
    EXPECT_FALSE(globalVar::lock_flash_school);
    EXPECT_EQ(saved2<bool>("lock_flash_school"), false);
    EXPECT_EQ(globalVar::won, won + 1);
    EXPECT_GE(globalVar::money, money + 380);

    // ----- the school: the bird left alone
    ASSERT_EQ(p->continueToBriefing(), "bg_flash_school_panel");
    EXPECT_EQ(globalVar::baydoorShots, 0);
    EXPECT_EQ(globalVar::sniperShots, totalsBefore + mission - patrolShots) << "each shot of both stages once";
    markSave();
    launch();
    expectOwnSaved("the school's launch");
    auto school = p->scene().cast<bg_flash_school>();
    ASSERT_TRUE(school);
    EXPECT_EQ(school->money, 140);
    p->zoomAll();
    markSave();
    for (auto& guard : {school->targets3, school->targets4, school->targets5, school->targets1}) kill(guard);
    EXPECT_EQ(school->targets2->currentFrame(), 1) << "the bird still sits";
    expectWinPage();
    expectOwnSaved("the school's end screen");
    EXPECT_EQ(globalVar::trophyArray[bg_flash_school::kTrophy], 1);
    EXPECT_FALSE(globalVar::lock_flash_railway);
    EXPECT_EQ(globalVar::won, won + 2);

    // Continue: the railway's briefing once this build has it, else the hub.
    const std::string next = p->continueToBriefing();
    if (panels::table().knows("bg_flash_railway_panel")) {
        EXPECT_EQ(next, "bg_flash_railway_panel");
    } else {
        EXPECT_EQ(next, "");
        EXPECT_TRUE(p->game()->level_select_screen);
    }
    expectOwn("after the school");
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
    ASSERT_TRUE(shootCaptain(town));
    expectWinPage();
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
    globalVar::gun7h = globalVar::scope6h = globalVar::item2h = true;
    globalVar::gunSelect = kOwn.gun;
    globalVar::scopeSelect = kOwn.scope;
    globalVar::item2o = true;
    globalVar::rated = true;
    const MissionRow* row = MissionRegistry::byKey("flash_railway");
    ASSERT_TRUE(row);
    std::vector<const char*> locks;
    for (const MissionRow& r : MissionRegistry::rows())
        if (r.lockNum < row->lockNum && !r.nextLock.empty()) locks.push_back(r.nextLock.c_str());
    openListOf(locks);
    const int startMoney = globalVar::money;
    const auto steps = [&] { return static_cast<int>(std::ceil(p->scene()->distNumber * p->scene()->distActual)); };

    // ----- the railway: both soldiers through the openings of the train
    ASSERT_TRUE(openRow(row->control));
    h->tap(row->deployControl());
    h->frames(2);
    ASSERT_TRUE(p->panel());
    ASSERT_EQ(p->panel()->className(), "bg_flash_railway_panel");
    ASSERT_TRUE(p->readTo(19));
    markSave();
    launch();
    expectOwnSaved("the railway's launch");
    auto rail = p->scene().cast<bg_flash_railway>();
    ASSERT_TRUE(rail);
    p->zoomAll();
    // Whether the point lies well inside an opening of a wagon `ahead`
    // updates from now: the wagon's gap zone tested where the point will be
    // relative to the wagon then.
    auto openAhead = [&](rt::Point at, int ahead) {
        const double w = rail->car1->width();
        for (const auto& car : {rail->car1, rail->car2}) {
            double x = car->x();
            for (int i = 0; i < ahead; ++i) {
                x -= bg_flash_railway::kTrainStep;
                if (x <= -w + 1e-6) x = w;
            }
            const double shift = car->x() - x;
            auto gap = car->at("gap");
            bool inside = true;
            for (double dx : {-24.0, 0.0, 24.0}) {
                const rt::Point s = p->onStage({at.x + shift + dx, at.y});
                inside = inside && gap->hitTestPoint(s.x, s.y, true);
            }
            if (inside) return true;
        }
        return false;
    };
    auto throughTheTrain = [&](const rt::Ptr<rt::Clip>& fig) {
        auto aim = [&] { return aimFor(chestOf(fig)); };
        for (int tries = 0; tries < 20 && !ShotModel::isDead(*fig); ++tries) {
            if (!p->waitFor([&] {
                    p->aimAt(aim, 1.0, 1, false);
                    return openAhead(chestOf(fig), steps() + 1);
                }, 1200))
                return false;
            if (p->shootMoving(aim, 1.5, 3)) p->waitFor([&] { return ShotModel::isDead(*fig); }, steps() + 10);
        }
        return ShotModel::isDead(*fig);
    };
    markSave();
    ASSERT_TRUE(throughTheTrain(rail->targets2));
    EXPECT_EQ(rail->targets1->currentFrame(), 1) << "his fall alarms nobody";
    ASSERT_TRUE(throughTheTrain(rail->targets1));
    expectWinPage();
    expectOwnSaved("the railway's end screen");
    EXPECT_EQ(rail->gapNum, 2);
    EXPECT_EQ(globalVar::trophyArray[42], 1);
    EXPECT_FALSE(globalVar::lock_flash_warehouse);
    EXPECT_EQ(saved2<bool>("lock_flash_warehouse"), false);

    // ----- the warehouse yard: six soldiers, no one seeing another fall
    ASSERT_EQ(p->continueToBriefing(), "bg_flash_warehouse_panel");
    const int railShots = globalVar::sniperShots;  // the railway's folded at its continue
    markSave();
    launch();
    expectOwnSaved("the warehouse's launch");
    auto yard = p->scene().cast<bg_flash_warehouse>();
    ASSERT_TRUE(yard);
    p->zoomAll();
    // A walker shot on a rest (frame 1 near, 6 far) with enough of it left.
    auto atRest = [&](const rt::Ptr<rt::Clip>& fig, int frame) {
        auto resting = [&] {
            return fig->currentFrame() == frame &&
                   bg_flash_warehouse::idleEnd - ShotModel::bodyFrame(*fig) > steps() + 260;
        };
        if (!p->waitFor(resting, 3000)) return false;
        const int left = bg_flash_warehouse::idleEnd - ShotModel::bodyFrame(*fig) - steps() - 5;
        return p->shootAt([&] { return aimFor(chestOf(fig)); }, left) &&
               p->waitFor([&] { return ShotModel::isDead(*fig); }, steps() + 20);
    };
    markSave();
    ASSERT_TRUE(atRest(yard->targets5, bg_flash_warehouse::kIdleNear)) << "nobody watches him";
    kill(yard->targets6);
    // targets1 while targets2 rests at the far end, looking away; then targets2 before he turns back.
    auto farRest = [&] {
        return yard->targets2->currentFrame() == bg_flash_warehouse::kIdleFar &&
               bg_flash_warehouse::idleEnd - ShotModel::bodyFrame(*yard->targets2) > 2 * steps() + 300;
    };
    ASSERT_TRUE(p->waitFor(farRest, 4000));
    kill(yard->targets1);
    EXPECT_EQ(yard->targets2->currentFrame(), bg_flash_warehouse::kIdleFar) << "he saw nothing";
    kill(yard->targets2);
    kill(yard->targets4);
    kill(yard->targets3);
    ASSERT_TRUE(p->waitFor([&] { return p->panel() != nullptr; }, 400)) << "the clear opens the middle briefing";
    EXPECT_EQ(p->panel()->className(), "bg_flash_warehouse2_panel");
    EXPECT_FALSE(p->endScreenShows());
    EXPECT_EQ(globalVar::baydoorHits, 6);
    EXPECT_EQ(globalVar::sniperShots - railShots, globalVar::baydoorShots) << "the yard's shots folded once";
    EXPECT_TRUE(globalVar::lock_garage) << "the mission is not won yet";

    // ----- the middle briefing, read to its end, launches the duel
    // Page by page to the last story page; the turn from it launches at once.
    ASSERT_TRUE(p->readTo(bg_flash_warehouse2_panel::kLaunchPage - 1));
    p->settle();
    ASSERT_TRUE(p->waitFor([&] {
        if (p->panel()) h->tap(150, 470);
        return !p->panel();
    }, 200));
    h->frames(1);
    ASSERT_TRUE(p->throughLoading());
    auto duel = p->scene().cast<bg_flash_warehouse2>();
    ASSERT_TRUE(duel);
    EXPECT_EQ(duel->money, 340);
    p->zoomAll();
    // A point of the hidden sniper's body off the barrels' and the wall's zone.
    std::optional<rt::Point> mark;
    {
        auto body = ShotModel::body(*duel->targets1);
        auto noHit = duel->at("noHit");
        const rt::Rect r = body->getBounds(duel.get());
        for (double fy : {0.5, 0.3, 0.7}) {
            for (double fx : {0.5, 0.3, 0.7, 0.15, 0.85}) {
                const rt::Point at{r.x + r.width * fx, r.y + r.height * fy};
                const rt::Point s = duel->localToGlobal(at);
                if (body->hitTestPoint(s.x, s.y, true) && !noHit->hitTestPoint(s.x, s.y, true)) mark = at;
                if (mark) break;
            }
            if (mark) break;
        }
    }
    ASSERT_TRUE(mark) << "spot " << duel->num;
    const int before = globalVar::money;
    markSave();
    ASSERT_TRUE(p->shootAt([&] { return aimFor(*mark); }));
    ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*duel->targets1); }, steps() + 20));
    EXPECT_EQ(duel->shotNum, 0) << "one shot, before he fired";
    expectWinPage();
    expectOwnSaved("the duel's end screen");
    EXPECT_EQ(globalVar::trophyArray[43], 1);
    EXPECT_FALSE(globalVar::lock_garage);
    EXPECT_EQ(saved<bool>("lock_garage"), false);
    EXPECT_EQ(globalVar::bonusAcc[34], 1) << "seven shots, seven hits over both stages";
    EXPECT_GE(globalVar::money, before + 340 + 50);
    EXPECT_EQ(saved<int64_t>("money"), globalVar::money);
    EXPECT_GE(globalVar::money, startMoney + 440 + 340);

    // Continue: the garage's briefing once this build has it; until then the hub.
    const std::string next = p->continueToBriefing();
    if (panels::table().knows("bg_garage_panel")) {
        EXPECT_EQ(next, "bg_garage_panel");
    } else {
        EXPECT_EQ(next, "");
        EXPECT_TRUE(p->game()->level_select_screen);
    }
    EXPECT_EQ(globalVar::baydoorHits + globalVar::baydoorShots + globalVar::baydoorHead, 0);
    EXPECT_EQ(globalVar::sniperShots - railShots, 7) << "every shot of both stages once";
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
