// The story's missions played as a player plays them, one step each, for
// the end-to-end scripts to chain: each step starts with its mission's
// briefing showing (the tutorial: with the story intro playing) and ends
// with the next mission's briefing showing, through the end screen's
// continue (the hub where the next mission is not built). On the way it
// checks what the win pays, opens and saves. A script that starts from a
// saved game opens the first briefing from the mission list and calls the
// steps in story order; the whole story calls them all.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "armoury/catalogue.hpp"
#include "bouncer_play.hpp"
#include "ending_play.hpp"
#include "guard_posts_play.hpp"
#include "highway_play.hpp"
#include "skybar_play.hpp"
#include "e2e_player.hpp"
#include "support/game_fixture.hpp"
#include "frontend/mission_registry.hpp"
#include "missions/briefing_machine.hpp"
#include "missions/chapter1/briefcase_scene.hpp"
#include "missions/chapter1/baydoor_scene.hpp"
#include "missions/chapter1/fence_scene.hpp"
#include "missions/chapter1/laundry_scene.hpp"
#include "missions/chapter1/tracks_briefing.hpp"
#include "missions/chapter1/tracks_scene.hpp"
#include "missions/chapter2/apartment_scene.hpp"
#include "missions/chapter2/barn_scene.hpp"
#include "missions/chapter2/hospital_scene.hpp"
#include "missions/chapter2/safehouse_scene.hpp"
#include "missions/chapter3/cabin_briefing.hpp"
#include "missions/chapter3/cabin_scene.hpp"
#include "missions/chapter3/captain_scene.hpp"
#include "missions/chapter3/duel_scene.hpp"
#include "missions/chapter3/factory_scene.hpp"
#include "missions/chapter3/railway_scene.hpp"
#include "missions/chapter3/range_briefing.hpp"
#include "missions/chapter3/range_scene.hpp"
#include "missions/chapter3/school_scene.hpp"
#include "missions/chapter3/warehouse_briefing.hpp"
#include "missions/chapter3/warehouse_scene.hpp"
#include "missions/chapter4/bank_scene.hpp"
#include "missions/chapter4/bridge_scene.hpp"
#include "missions/chapter4/fountain_scene.hpp"
#include "missions/chapter4/garage_scene.hpp"
#include "missions/chapter4/runway_scene.hpp"
#include "missions/chapter4/suicide_scene.hpp"
#include "missions/chapter4/trailer_scene.hpp"
#include "missions/chapter5/cellphone_scene.hpp"
#include "missions/chapter5/creek_scene.hpp"
#include "missions/chapter5/field_scene.hpp"
#include "missions/chapter5/parkade_scene.hpp"
#include "missions/chapter5/subway_scene.hpp"
#include "runtime/device/device.hpp"
#include "runtime/store/store.hpp"
#include "shell/panel_factory.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"
#include "state/held_loadout.hpp"

namespace e2e {

// A point of a figure, given in its own coordinates, in its scene's.
inline rt::Point pointOf(const rt::Ptr<rt::Clip>& fig, double x, double y) {
    return fig->parent()->globalToLocal(fig->localToGlobal({x, y}));
}
// A figure's point by its head zone (a body that moves inside its figure).
inline rt::Point bodyPoint(const rt::Ptr<rt::Clip>& fig, double y) {
    auto zone = ShotModel::body(*fig)->at("head");
    return fig->parent()->globalToLocal(zone->localToGlobal({0, y}));
}

// The rifle, scope and items the player has fitted.
struct Loadout {
    int gun, scope;
    bool item1, item2, item3, item4;

    static Loadout now() {
        return {globalVar::gunSelect, globalVar::scopeSelect, globalVar::item1o,
                globalVar::item2o,    globalVar::item3o,      globalVar::item4o};
    }
    void expectFitted() const {
        EXPECT_EQ(globalVar::gunSelect, gun);
        EXPECT_EQ(globalVar::scopeSelect, scope);
        EXPECT_EQ(globalVar::item1o, item1);
        EXPECT_EQ(globalVar::item2o, item2);
        EXPECT_EQ(globalVar::item3o, item3);
        EXPECT_EQ(globalVar::item4o, item4);
    }
};
// What the army lends for the range test.
inline constexpr Loadout kLentLoadout{8, 5, true, false, false, true};

class StoryPlay {
public:
    StoryPlay(rt::testing::Harness& h, Player& p) : h_(h), p_(p) {}

    // A script that checks the saves on the way: `markSave` before a step
    // that must save, `expectSaved(where)` after it (both optional).
    std::function<void()> markSave;
    std::function<void(const std::string&)> expectSaved;
    // How far the player zooms in where the whole scope is not needed.
    double zoom = 2;
    // What a script does on every end screen before its continue (optional).
    std::function<void()> atEndScreen;

    using Step = void (StoryPlay::*)();
    // Plays the steps in story order, up to the first that fails.
    void playInOrder(std::initializer_list<Step> steps) { playInOrder(std::vector<Step>(steps)); }
    void playInOrder(const std::vector<Step>& steps) {
        for (Step step : steps) {
            (this->*step)();
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

    // The story's chapters, each mission's step in story order from the
    // tutorial on; at each chapter's end the briefing of `nextKey`'s mission
    // shows (none after the last), with `won` wins counted.
    struct Chapter {
        const char* name;
        std::vector<Step> steps;
        const char* nextKey;
        int won;
    };
    static const std::vector<Chapter>& chapters() {
        static const std::vector<Chapter> kChapters = {
            {"chapter 1",
             {&StoryPlay::tutorial, &StoryPlay::cafe, &StoryPlay::court, &StoryPlay::laundry, &StoryPlay::briefcase,
              &StoryPlay::baydoor, &StoryPlay::fence, &StoryPlay::tracks},
             "hospital", 7},
            {"chapter 2", {&StoryPlay::hospital, &StoryPlay::safehouse, &StoryPlay::barn, &StoryPlay::apartment}, "flash_range", 11},
            {"chapter 3",
             {&StoryPlay::rangeTest, &StoryPlay::factory, &StoryPlay::captain, &StoryPlay::cabin, &StoryPlay::school,
              &StoryPlay::railway, &StoryPlay::warehouse},
             "garage", 18},
            {"chapter 4",
             {&StoryPlay::garage, &StoryPlay::trailer, &StoryPlay::suicide, &StoryPlay::fountain, &StoryPlay::bridge,
              &StoryPlay::runway, &StoryPlay::bank},
             "creek", 25},
            {"chapter 5",
             {&StoryPlay::creek, &StoryPlay::brawl, &StoryPlay::subway, &StoryPlay::cellphone, &StoryPlay::field,
              &StoryPlay::parkade, &StoryPlay::skybar, &StoryPlay::highway, &StoryPlay::driveway, &StoryPlay::marshland},
             nullptr, 35},
        };
        return kChapters;
    }

    // ----- what a story run sets up before the game starts

    // The device stand-ins as a player's story needs them: the page's
    // scripts allowed, the links opened recorded.
    static void prepareDevice() {
        rt::device::scriptPermission(true);
        rt::device::setRecordURLs(true);
    }
    // An old game saved, with some progress, which NEW GAME starts over
    // (the credit and trophies it keeps are the first start's).
    static void saveOldGame() {
        for (const char* l : {"lock_lot", "lock_court", "lock_laundry"}) globalVar::flag(l) = false;
        globalVar::won = 2;
        globalVar::saveShared();
    }

    // ----- helpers a script uses between the steps

    // A value of a store as the next run reads it from disk.
    template <class T>
    std::optional<T> onDisk(const std::string& key, int store = 1) const {
        rt::store::setDataDir(h_.dataDir());
        return rt::store::Store::open(store == 1 ? state::kStore1 : state::kStore2)->getAs<T>(key);
    }
    // An entry of a list store 1 holds (-1 when absent).
    int64_t onDiskAt(const std::string& list, size_t i) const {
        auto v = onDisk<std::vector<int64_t>>(list);
        return v && i < v->size() ? (*v)[i] : -1;
    }
    // The locks a player has opened who has won every mission before `key`'s.
    static std::vector<const char*> locksBefore(const char* key) {
        std::vector<const char*> locks;
        const MissionRow* row = MissionRegistry::byKey(key);
        if (!row) return locks;
        for (const MissionRow& r : MissionRegistry::rows())
            if (r.lockNum < row->lockNum && !r.nextLock.empty()) locks.push_back(r.nextLock.c_str());
        return locks;
    }
    // Continue from the end screen; the briefing `panel` opens, or the hub
    // while this build has no such briefing.
    void next(const std::string& panel) {
        if (atEndScreen) atEndScreen();
        if (!loadout::held()) own_ = Loadout::now();
        const std::string shown = p_.continueToBriefing();
        if (panels::table().knows(panel)) {
            EXPECT_EQ(shown, panel);
        } else {
            EXPECT_EQ(shown, "");
            EXPECT_TRUE(p_.game()->level_select_screen) << "the hub";
        }
    }
    // Skips the story to the mission card and launches through the loading
    // screen ("execute", and the OK of a controls page where one shows).
    void launch() {
        p_.toCard();
        launchFromCard();
    }
    void launchFromCard() {
        p_.tapPanel("execute");
        h_.frames(1);
        if (p_.panel() && p_.panel()->find("okButton")) {
            p_.tapPanel("okButton");
            h_.frames(1);
        }
        ASSERT_TRUE(p_.screen()) << "the launch opened no sniper screen";
        ASSERT_TRUE(p_.throughLoading()) << "the loading screen did not end";
    }
    // The same, the stores checked as saved by the launch of `mission`.
    void launchWatched(const std::string& mission) {
        mark();
        launch();
        saved(mission + "'s launch");
    }
    // The win's end screen on the sniper screen, its credit animation run.
    void expectWinPage() {
        ASSERT_TRUE(p_.waitFor([&] { return p_.endScreenShows(); }, 900)) << "no end screen";
        EXPECT_TRUE(p_.scene()->win);
        EXPECT_EQ(p_.screen()->hud->at<rt::Clip>("ender")->currentFrame(), 1);
        h_.frames(90);
    }
    // The same, the stores checked as saved by the end screen of `mission`.
    void wonWatched(const std::string& mission) {
        expectWinPage();
        saved(mission + "'s end screen");
    }
    // The same on a hand-weapon screen.
    void expectHandWinPage() {
        auto hud = p_.hand()->hud;
        ASSERT_TRUE(p_.waitFor([&] {
            auto e = hud->find("ender");
            return e && e->visible();
        }, 900)) << "no end screen";
        h_.frames(90);
    }
    // The armoury over an end screen, as a player saves up for the kit the
    // chapters from 2 on play with: the next of the rifle of small spread,
    // the scope of high zoom and the suppressor that the credit covers, one
    // purchase an end screen; the bank's siege wants a rifle quick to fire
    // again, not the slow one of small spread: the second rifle for it, and
    // back after. `after` runs after each visit; returns the credit spent.
    int shop(const std::function<void()>& after = {}) {
        if (loadout::held() || !p_.screen() || !p_.endScreenShows()) return 0;
        const std::string scene = p_.scene() ? p_.scene()->className() : "";
        if (scene == "bg_runway" || scene == "bg_bank") {
            equipRifle(scene == "bg_runway" ? 2 : 7, after);
            return 0;
        }
        struct Buy {
            bool* owned;
            int price;
            std::vector<const char*> taps;
        };
        const Buy plan[] = {
            {&globalVar::gun7h, 2200, {"btnRifles", "btnNext", "btnNext", "btnNext", "btnNext", "btnNext", "buy_gun7"}},
            {&globalVar::scope6h, 2250, {"btnScopes", "scope6", "buy_scope6"}},
            {&globalVar::item2h, 680, {"btnItems", "item2", "buy_item2"}},
        };
        for (const Buy& b : plan) {
            if (*b.owned) continue;
            if (globalVar::money < b.price) return 0;
            p_.tapEnd("rifle");
            h_.frames(30);
            const int before = globalVar::money;
            for (const char* c : b.taps) {
                h_.tap(c);
                h_.frames(2);
            }
            EXPECT_TRUE(*b.owned);
            EXPECT_EQ(globalVar::money, before - b.price);
            h_.tap("backOut");  // a purchase goes back to the overview
            h_.frames(30);
            if (after) after();
            return b.price;  // one purchase an end screen
        }
        return 0;
    }
    // The armoury over the end screen fits rifle `n`, owned already.
    void equipRifle(int n, const std::function<void()>& after = {}) {
        ASSERT_TRUE(armoury::owned(armoury::Kind::Rifle, n));
        p_.tapEnd("rifle");
        h_.frames(30);
        h_.tap("btnRifles");
        h_.frames(2);
        for (int g = globalVar::gunSelect; g != n; g += g < n ? 1 : -1) {
            h_.tap(g < n ? "btnNext" : "btnPrev");
            h_.frames(2);
        }
        h_.tap("owned");
        h_.frames(2);
        EXPECT_EQ(globalVar::gunSelect, n);
        h_.tap("backOut");
        h_.frames(30);
        if (after) after();
    }
    rt::Point aimFor(rt::Point at) const { return p_.aimFor(at); }
    int flightSteps() const { return static_cast<int>(std::ceil(p_.scene()->distNumber * p_.scene()->distActual)); }

    // ----- chapter 1

    // The tutorial, from the story intro (the back key skips it), to the cafe's briefing.
    void tutorial() {
        SCOPED_TRACE("the tutorial");
        const int credit = globalVar::money;
        h_.back();
        ASSERT_TRUE(p_.waitFor([&] { return p_.screen() != nullptr; }, 60)) << "no sniper screen for the tutorial";
        ASSERT_EQ(p_.scene()->className(), "bg_lot");
        ASSERT_TRUE(p_.throughLoading());
        auto lot = p_.scene();
        auto tutorial = p_.screen()->hud->at<rt::Clip>("tutorial");
        EXPECT_EQ(tutorial->currentFrame(), 2);
        // Drag onto the aim mark and hold it there.
        auto aim = lot->field("aim");
        ASSERT_TRUE(p_.aimAt([&] { return rt::Point{aim->x(), aim->y()}; }, 1.0, 600));
        ASSERT_TRUE(p_.waitFor([&] { return tutorial->currentFrame() != 2; }, 200)) << "the drag step did not pass";
        EXPECT_EQ(tutorial->currentFrame(), 3);
        // Zoom in to the top.
        p_.zoomAll();
        h_.frames(1);
        EXPECT_EQ(tutorial->currentFrame(), 5);
        // Shoot the criminal in the head.
        ASSERT_TRUE(p_.shootAt([&] { return pointOf(lot->targetArray[0], 0, -63); }));
        ASSERT_TRUE(p_.waitFor([&] { return lot->win; }, 400)) << "the tutorial was not won";
        expectWinPage();
        EXPECT_FALSE(globalVar::lock_lot);
        EXPECT_EQ(globalVar::money, credit);
        EXPECT_EQ(globalVar::won, 0);
        EXPECT_EQ(globalVar::achGot, 0);
        EXPECT_EQ(onDisk<bool>("lock_lot"), false);
        EXPECT_EQ(onDisk<int64_t>("money"), credit);
        EXPECT_EQ(globalVar::gunSelect, 1);
        // No medal for the tutorial, and no win counted.
        for (int m : globalVar::bonusAcc) EXPECT_EQ(m, 0);
        for (int m : globalVar::bonusHead) EXPECT_EQ(m, 0);
        EXPECT_EQ(globalVar::wins, 0);
        next("bg_cafe_panel");
    }

    // The cafe: its briefing read page by page; one head shot.
    void cafe() {
        SCOPED_TRACE("the cafe");
        const int before = globalVar::money, won = globalVar::won, wins = globalVar::wins;
        ASSERT_TRUE(p_.readTo(25));
        launchFromCard();
        auto cafe = p_.scene();
        ASSERT_EQ(cafe->className(), "bg_cafe");
        EXPECT_EQ(cafe->money, 120);
        p_.zoomAll();
        ASSERT_TRUE(p_.shootAt([&] { return pointOf(cafe->field("targets1"), 0, -63); }));
        expectWinPage();
        // 120 for the mission, 50 for each medal (one shot, one head shot).
        EXPECT_EQ(globalVar::money, before + 120 + 50 + 50);
        EXPECT_EQ(globalVar::won, won + 1);
        EXPECT_FALSE(globalVar::lock_court);
        EXPECT_EQ(globalVar::trophyArray[0], 1);
        EXPECT_EQ(globalVar::bonusAcc[0], 1);
        EXPECT_EQ(globalVar::bonusHead[0], 1);
        EXPECT_EQ(onDisk<bool>("lock_court"), false);
        EXPECT_EQ(onDisk<int64_t>("money"), before + 220);
        EXPECT_EQ(onDisk<int64_t>("won"), globalVar::won);
        EXPECT_EQ(onDiskAt("trophyArray", 0), 1);
        EXPECT_EQ(onDiskAt("bonusAcc", 0), 1);
        EXPECT_EQ(onDiskAt("bonusHead", 0), 1);
        EXPECT_EQ(globalVar::wins, wins + 1);
        next("bg_court_panel");
    }

    // The court: skipped to the card, the controls page first; Krell's head
    // while he is still in the open on the right, for trophy 1.
    void court() {
        SCOPED_TRACE("the court");
        const int before = globalVar::money, won = globalVar::won;
        p_.tapPanel("exit");
        h_.frames(2);
        EXPECT_EQ(p_.panel()->currentFrame(), 22);
        launchFromCard();
        EXPECT_FALSE(globalVar::tut1);
        auto court = p_.scene();
        ASSERT_EQ(court->className(), "bg_court");
        p_.zoomAll();
        auto krell = court->field("targets1");
        auto krellHead = [&] { return pointOf(krell, 0, -63); };
        ASSERT_TRUE(p_.shootWalker(krellHead, p_.speedOf(krellHead), 8, [&](rt::Point at) { return at.x > 100; },
                                   {300, 280, 260, 240, 220, 200, 180, 160, 140, 120, 100}));
        expectWinPage();
        EXPECT_EQ(globalVar::trophyArray[1], 1);
        EXPECT_EQ(globalVar::money, before + 140 + 50 + 50);
        EXPECT_EQ(globalVar::won, won + 1);
        EXPECT_FALSE(globalVar::lock_laundry);
        EXPECT_EQ(onDisk<bool>("lock_laundry"), false);
        EXPECT_EQ(onDiskAt("trophyArray", 1), 1);
        EXPECT_EQ(onDiskAt("bonusHead", 1), 1);
        EXPECT_EQ(onDisk<int64_t>("money"), globalVar::money);
        next("bg_laundry_panel");
    }

    // The laundry: the first guard, the careful one as he steps out, then
    // the second; on the end screen the armoury hint and its lesson buy the
    // sling.
    void laundry() {
        SCOPED_TRACE("the laundry");
        const int before = globalVar::money, won = globalVar::won;
        p_.tapPanel("exit");
        h_.frames(2);
        launchFromCard();
        EXPECT_FALSE(globalVar::tut2);
        auto laundry = p_.scene().cast<bg_laundry>();
        ASSERT_TRUE(laundry);
        p_.zoomAll();
        ASSERT_TRUE(p_.shootAt([&] { return chestOf(laundry->targets1); }));
        ASSERT_TRUE(p_.waitFor([&] { return laundry->targets3->currentFrame() == 5; }, 300));
        // He sidesteps out from behind the hut: take him once he is clear of it.
        auto third = [&] { return chestOf(laundry->targets3); };
        if (!p_.shootWalker(third, p_.speedOf(third), 9, [&](rt::Point at) { return at.x < -222; },
                            {-224, -226, -228, -230, -232})) {
            // Missed the moment: he stops to raise the alarm; take him standing.
            ASSERT_TRUE(p_.waitFor([&] { return laundry->targets3->currentFrame() == 2; }, 300));
            ASSERT_TRUE(p_.shootAt(third, 100, false));
        }
        ASSERT_TRUE(p_.shootAt([&] { return chestOf(laundry->targets2); }));
        expectWinPage();
        EXPECT_EQ(globalVar::trophyArray[2], 1);
        EXPECT_EQ(globalVar::money, before + 200 + 50);
        EXPECT_EQ(globalVar::bonusAcc[2], 1);
        EXPECT_EQ(globalVar::bonusHead[2], 0);
        EXPECT_FALSE(globalVar::lock_briefcase);
        EXPECT_EQ(onDisk<bool>("lock_briefcase"), false);
        EXPECT_EQ(onDiskAt("trophyArray", 2), 1);
        EXPECT_EQ(onDiskAt("bonusAcc", 2), 1);
        EXPECT_EQ(globalVar::won, won + 1);
        // The armoury hint opens the armoury over the end screen with its
        // lesson, which buys the sling (item 4) for 140; the lesson is used up.
        auto hint = p_.screen()->hud->at<rt::Clip>("tutorial");
        EXPECT_EQ(hint->currentFrame(), 8);
        h_.tap("hud.tutorial.btn_rifle");
        EXPECT_FALSE(globalVar::tutrifle);
        EXPECT_EQ(hint->currentFrame(), 1);
        const int beforeSling = globalVar::money;
        taps({"tut.btn_item", "tut.btn_locked", "tut.btn_buy"});
        EXPECT_TRUE(globalVar::item4h && globalVar::item4o);
        EXPECT_EQ(globalVar::money, beforeSling - 140);
        h_.tap("backOut");
        h_.frames(1);
        EXPECT_EQ(onDisk<bool>("item4o"), true);
        next("bg_briefcase_panel");
    }

    // The briefcase: only the courier, with nobody close to him; then the
    // end screen's armoury: the range finder (item 7, 990) and the second
    // rifle (450), short of credit until a credit video pays 400.
    void briefcase() {
        SCOPED_TRACE("the briefcase");
        const int before = globalVar::money, won = globalVar::won;
        p_.tapPanel("exit");
        h_.frames(2);
        launchFromCard();
        auto street = p_.scene().cast<bg_briefcase>();
        ASSERT_TRUE(street);
        p_.zoomAll();
        auto clear = [&](rt::Point at) {
            // Nobody else's body (some 26 units of theirs either side, times
            // their scale) within reach of the shot's spread.
            for (size_t i = 1; i < street->targetArray.size(); ++i) {
                const auto& other = street->targetArray[i];
                if (std::abs(other->x() - at.x) < 10 + 30 * other->scaleX()) return false;
            }
            const bool kiosk = at.x > -110 && at.x < -10, post = at.x > 125 && at.x < 165,
                       stop = at.x > -380 && at.x < -330;
            return !kiosk && !post && !stop && at.x < 320;
        };
        auto courier = [&] { return chestOf(street->targets1); };
        // Clear stretches of the pavement between the stop, the man waiting
        // there, the kiosk and the lamp post.
        std::vector<double> spots;
        for (double x = -320; x <= 320; x += 15) spots.push_back(x);
        ASSERT_TRUE(p_.shootWalker(courier, p_.speedOf(courier), 9, clear, spots));
        expectWinPage();
        EXPECT_EQ(globalVar::money, before + 270 + 50);
        EXPECT_EQ(globalVar::won, won + 1);
        EXPECT_FALSE(globalVar::lock_baydoor);
        EXPECT_EQ(onDisk<bool>("lock_baydoor"), false);
        EXPECT_EQ(onDisk<int64_t>("money"), globalVar::money);
        EXPECT_EQ(onDisk<int64_t>("won"), globalVar::won);
        EXPECT_EQ(onDiskAt("bonusAcc", 3), 1);

        p_.tapEnd("rifle");
        h_.frames(1);
        const int beforeShop = globalVar::money;
        ASSERT_GE(beforeShop, 990);
        ASSERT_LT(beforeShop, 990 + 450);
        taps({"btnItems", "item7", "buy_item7", "btnRifles", "btnNext", "buy_gun2"});
        EXPECT_TRUE(globalVar::item7o);
        EXPECT_FALSE(globalVar::gun2h);
        rt::device::scriptVideo(rt::device::VideoOutcome::Interactive);
        taps({"msg.btn_credit2", "ammo.cashVid"});
        h_.ms(rt::device::kVideoSeconds * 1000 + 50);
        rt::device::closeVideo();
        h_.ms(5);
        EXPECT_EQ(p_.game()->ammo->currentFrame(), 1);
        taps({"buy_gun2", "backOut"});
        EXPECT_EQ(globalVar::money, beforeShop - 990 + 400 - 450);
        EXPECT_EQ(globalVar::gunSelect, 2);
        EXPECT_EQ(onDisk<int64_t>("gunSelect"), 2);
        EXPECT_EQ(onDisk<bool>("item7o"), true);
        next("bg_baydoor_panel");
    }

    // The baydoor: the second pistol, three phases in a row and the middle
    // briefing; Osk taken alive.
    void baydoor() {
        SCOPED_TRACE("the baydoor");
        ASSERT_EQ(p_.panel()->className(), "bg_baydoor_panel");
        const int before = globalVar::money;
        p_.tapPanel("exit");
        h_.frames(1);
        h_.tap("picker");
        h_.frames(2);
        h_.tap("gun2");  // the second pistol: one body hit kills
        h_.frames(40);
        EXPECT_EQ(globalVar::pistol, 2);
        p_.tapPanel("execute");
        h_.frames(1);
        ASSERT_TRUE(p_.throughPistolLoading());
        auto door = p_.pistolScene();
        ASSERT_EQ(door->className(), "bg_baydoor_a");
        ASSERT_TRUE(p_.pistolShootAt([&] { return chestOf(door->field("targets1")); }));
        p_.pistolLift();
        ASSERT_TRUE(p_.waitFor([&] { return p_.pistolScene() && p_.pistolScene()->className() == "bg_baydoor"; }, 400));
        ASSERT_TRUE(p_.throughPistolLoading());
        auto bay = p_.pistolScene();
        for (const char* f : {"targets1", "targets4", "targets2"}) {
            auto gunman = bay->field(f);
            ASSERT_TRUE(p_.pistolShootAt([&] { return chestOf(gunman); })) << f;
            ASSERT_TRUE(ShotModel::isDead(*gunman)) << f;
        }
        p_.pistolLift();
        ASSERT_TRUE(p_.waitFor([&] { return p_.panel() != nullptr; }, 400));
        ASSERT_EQ(p_.panel()->className(), "bg_baydoor2_panel");
        ASSERT_TRUE(p_.readTo(7));
        p_.tapPanel("exit");  // page 8 launches the warehouse floor
        h_.frames(1);
        ASSERT_TRUE(p_.throughPistolLoading());
        auto floor = p_.pistolScene().cast<bg_baydoor2>();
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
                if (p_.pistolAimAt(chest, 3, 60) && standing(g)) p_.pistolShootAt(chest, 3, 1);
            }
            h_.frames(1);
            ASSERT_FALSE(floor->fail || floor->death);
        }
        ASSERT_NE(floor->targets3->currentFrame(), bg_baydoor2::kWaiting)
            << "eight gunmen fell and the boss runs; still to come: " << floor->enemy << ", health " << floor->hitCount;
        // Osk in the body, above the crates, led by his speed.
        auto boss = [&] {
            const rt::Clip& b = *floor->targets3;
            const rt::Point at = floor->globalToLocal(b.localToGlobal({0, -40}));
            return rt::Point{at.x + floor->accel * 3, at.y};
        };
        for (int tries = 0; tries < 40 && !floor->win && !floor->fail; ++tries) {
            if (p_.pistolAimAt(boss, 6, 30) && floor->targets3->currentFrame() < bg_baydoor2::kImmuneFrom)
                p_.pistolShootAt(boss, 6, 1);
            if (ShotModel::isDead(*floor->targets3)) break;
        }
        p_.pistolLift();
        ASSERT_TRUE(p_.waitFor([&] { return floor->win || floor->fail; }, 400));
        ASSERT_TRUE(floor->win) << "Osk taken alive";
        ASSERT_TRUE(p_.waitFor([&] { return p_.pistol()->hud->at("ender")->visible(); }, 400));
        h_.frames(90);
        EXPECT_GE(globalVar::money, before + 410);
        EXPECT_FALSE(globalVar::lock_flash_fence);
        next("bg_flash_fence_panel");
    }

    // The fence flashback: the .22 lent, the cans, the middle briefing and the bird.
    void fence() {
        SCOPED_TRACE("the fence flashback");
        EXPECT_EQ(globalVar::pistol, 3) << "the .22 lent";
        EXPECT_EQ(onDisk<int64_t>("pistol"), 2);
        const int before = globalVar::money;
        p_.tapPanel("exit");
        p_.tapPanel("execute");
        h_.frames(1);
        ASSERT_TRUE(p_.throughPistolLoading());
        auto cans = p_.pistolScene().cast<bg_flash_fence>();
        ASSERT_TRUE(cans);
        for (auto& can : std::vector<rt::Ptr<rt::Clip>>(cans->targetArray)) {
            auto at = [&] { return cans->globalToLocal(can->localToGlobal({0, -15})); };
            ASSERT_TRUE(p_.pistolShootAt(at, 2));
        }
        EXPECT_EQ(cans->cansHit, 12);
        p_.pistolLift();
        h_.ms(3200);
        ASSERT_TRUE(p_.waitFor([&] { return p_.panel() != nullptr; }, 200));
        ASSERT_EQ(p_.panel()->className(), "bg_flash_fence2_panel");
        EXPECT_EQ(globalVar::pistol, 2) << "given back at the cans' tear-down";
        p_.tapPanel("exit");
        h_.frames(1);
        ASSERT_TRUE(p_.throughPistolLoading());
        auto crow = p_.pistolScene().cast<bg_flash_fence2>();
        ASSERT_TRUE(crow);
        ASSERT_TRUE(p_.pistolShootAt([&] { return crow->globalToLocal(crow->targets1->localToGlobal({0, 0})); }, 2));
        p_.pistolLift();
        ASSERT_TRUE(ShotModel::isDead(*crow->targets1));
        h_.ms(3200);
        ASSERT_TRUE(p_.waitFor([&] { return p_.pistol()->hud->at("ender")->visible(); }, 400));
        EXPECT_TRUE(crow->win);
        h_.frames(90);
        EXPECT_EQ(globalVar::money, before + 440 + 50);
        EXPECT_FALSE(globalVar::lock_tracks);
        const int beforeTracks = globalVar::money;
        next("bg_tracks_panel");
        EXPECT_EQ(globalVar::money, beforeTracks + 800) << "the first rating prompt pays at once";
    }

    // The tracks: the first rating prompt declined, the range-finder
    // offer, the distance lesson, the long shots; into chapter 2.
    void tracks() {
        SCOPED_TRACE("the tracks");
        EXPECT_EQ(globalVar::pistol, 2);
        ASSERT_TRUE(p_.game()->ammo);
        EXPECT_EQ(p_.game()->ammo->currentFrame(), 11) << "the first rating prompt";
        h_.tap("btn_ok");
        h_.tap("btn_no");
        EXPECT_EQ(globalVar::rateNum, 1);
        const int before = globalVar::money;
        p_.tapPanel("exit");
        p_.tapPanel("execute");  // the lesson is due: the range-finder offer first
        ASSERT_EQ(p_.panel()->currentFrame(), bg_tracks_panel::kOffer);
        p_.tapPanel("okButton");
        h_.frames(1);
        ASSERT_TRUE(p_.screen());
        ASSERT_TRUE(p_.throughLoading());
        h_.tap("hud.tutorial.btn_ok");
        h_.frames(1);
        EXPECT_FALSE(globalVar::tut3);
        auto tracks = p_.scene().cast<bg_tracks>();
        ASSERT_TRUE(tracks);
        p_.zoomAll();
        // The bullet flies ceil(distNumber x 3.2) steps and lands that many units
        // less distNumber below the aim: aim that much higher.
        const double drop = std::ceil(tracks->distNumber * tracks->distActual) - tracks->distNumber;
        auto high = [&](rt::Point pt) { return rt::Point{pt.x, pt.y - drop}; };
        ASSERT_TRUE(p_.waitFor([&] { return tracks->targets3->currentFrame() == bg_tracks::kWalkLeft; }, 800));
        for (auto& crew : {tracks->targets1, tracks->targets2}) {
            ASSERT_TRUE(p_.shootAt([&] { return high(chestOf(crew)); }));
            ASSERT_TRUE(p_.waitFor([&] { return ShotModel::isDead(*crew); }, 60));
        }
        ASSERT_TRUE(p_.waitFor([&] { return tracks->targets3->currentFrame() == bg_tracks::kWaitLeft; }, 1200));
        ASSERT_TRUE(p_.shootAt([&] { return high(chestOf(tracks->targets3)); }, 300));
        expectWinPage();
        EXPECT_EQ(globalVar::money, before + 310 + 50);
        EXPECT_FALSE(globalVar::lock_hospital);
        EXPECT_EQ(onDisk<bool>("lock_hospital"), false);
        next("bg_hospital_panel");
    }

    // ----- chapter 2 and chapter 3's opening, the saves watched

    // The hospital: the mark alone, the nurse never alarmed.
    void hospital() {
        SCOPED_TRACE("the hospital");
        launchWatched("the hospital");
        auto ward = p_.scene().cast<bg_hospital>();
        ASSERT_TRUE(ward);
        p_.zoomTo(zoom);
        mark();
        kill(ward->targets1);
        EXPECT_EQ(ward->targets2->currentFrame(), 1) << "the nurse saw nothing";
        wonWatched("the hospital");
        EXPECT_EQ(globalVar::trophyArray[5], 1);
        EXPECT_FALSE(globalVar::lock_safehouse);
        EXPECT_EQ(onDisk<bool>("lock_safehouse"), false);
        next("bg_safehouse_panel");
    }

    // The safehouse: the window man second, for trophy 6.
    void safehouse() {
        SCOPED_TRACE("the safehouse");
        launchWatched("the safehouse");
        auto house = p_.scene().cast<bg_safehouse>();
        ASSERT_TRUE(house);
        p_.zoomTo(zoom);
        mark();
        for (auto& man : {house->targets1, house->targets2, house->targets3}) kill(man);
        wonWatched("the safehouse");
        EXPECT_EQ(globalVar::trophyArray[6], 1);
        EXPECT_FALSE(globalVar::lock_barn);
        EXPECT_EQ(onDisk<bool>("lock_barn"), false);
        next("bg_barn_panel");
    }

    // The barn: the distance lesson, then the loft, the guard and the trough.
    void barn() {
        SCOPED_TRACE("the barn");
        launchWatched("the barn");
        auto barn = p_.scene().cast<bg_barn>();
        ASSERT_TRUE(barn);
        ASSERT_TRUE(globalVar::tut4);
        h_.tap("hud.tutorial.btn_ok");
        h_.frames(1);
        EXPECT_FALSE(globalVar::tut4);
        p_.zoomTo(zoom);
        mark();
        kill(barn->targets2);  // the loft first: he panics at a body
        kill(barn->targets1);  // the guard, resting at the cart
        kill(barn->targets3);  // nobody left to see the trough
        wonWatched("the barn");
        EXPECT_FALSE(globalVar::lock_apartment);
        EXPECT_EQ(onDisk<bool>("lock_apartment"), false);
        EXPECT_EQ(onDisk<bool>("tut4"), false);
        next("bg_apartment_panel");
    }

    // The apartment: the four at the table quietly, then the gunman at each
    // window he comes back to.
    void apartment() {
        SCOPED_TRACE("the apartment");
        launchWatched("the apartment");
        auto flat = p_.scene().cast<bg_apartment>();
        ASSERT_TRUE(flat);
        p_.zoomTo(zoom);
        for (auto& man : {flat->targets1, flat->targets2, flat->targets3, flat->targets4}) kill(man);
        mark();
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
                ASSERT_TRUE(p_.waitFor([&] {
                    p_.aimAt(onGunman, 1.0, 1, false);
                    return exposed() || flat->death;
                }, 800));
                ASSERT_FALSE(flat->death) << "the player fell, " << flat->hitCount << " hit points left";
                if (p_.shootMoving(onGunman, 2.0, 120)) p_.waitFor([&] { return ShotModel::isDead(gunman); }, 10);
            }
            ASSERT_TRUE(ShotModel::isDead(gunman));
            ASSERT_TRUE(p_.waitFor([&] { return !ShotModel::isDead(gunman) || flat->win; }, 300));
        }
        wonWatched("the apartment");
        EXPECT_GT(flat->hitCount, 0);
        EXPECT_FALSE(globalVar::lock_flash_range);
        EXPECT_EQ(onDisk<bool>("lock_flash_range", 2), false);
        next("bg_flash_range_panel");
    }

    // The range test: chapter 3 opens, the army's loadout lent (never
    // saved); the plate hit as it stands; the armoury opened and closed over
    // the end screen.
    void rangeTest() {
        SCOPED_TRACE("the range test");
        expectLent("the range briefing");
        while (p_.panel()->currentFrame() < bg_flash_range_panel::kCard) p_.tapPanel("exit");
        h_.frames(2);
        mark();
        h_.tap("btn_ok");  // the notice of the loan: the overlay's removal saves
        h_.frames(60);
        saved("the notice closed");
        expectLent("the notice closed");
        mark();
        p_.tapPanel("execute");
        h_.frames(1);
        ASSERT_TRUE(p_.throughLoading());
        saved("the range test's launch");
        expectLent("the range test's play");
        auto range = p_.scene().cast<bg_flash_range>();
        ASSERT_TRUE(range);
        p_.zoomAll();
        mark();
        auto plate = [&] {
            const rt::Rect r = ShotModel::body(*range->targets1)->getBounds(range.get());
            return aimFor({r.x + r.width / 2, r.y + r.height / 2});
        };
        for (int hit = 1; hit <= bg_flash_range::kHitsToWin; ++hit) {
            SCOPED_TRACE("plate hit " + std::to_string(hit));
            ASSERT_TRUE(p_.waitFor([&] {
                const int f = range->targets1->currentFrame();
                p_.aimAt(plate, 1.0, 1, false);
                return f >= 20 && f < 200;
            }, 400));
            // A plate 32 units square: the shot as the reticle crosses its middle
            // (within 4 units at zoom 3), breath held or not, before it drops.
            const int up = bg_flash_range::kDownUnhit - range->targets1->currentFrame() - 30;
            ASSERT_TRUE(p_.shootMoving(plate, 12, up));
            ASSERT_TRUE(p_.waitFor([&] { return range->plateHits == hit || range->fail; }, 80));
            ASSERT_FALSE(range->fail);
        }
        wonWatched("the range test");
        expectLent("the range test's end screen");
        EXPECT_FALSE(globalVar::lock_flash_factory);
        EXPECT_EQ(onDisk<bool>("lock_flash_factory", 2), false);
        // The armoury from the end screen, and closed again: its save, and the loan untouched by it.
        h_.tap("hud.ender.rifle");
        h_.frames(30);
        ASSERT_TRUE(p_.screen()->rifleClip);
        mark();
        h_.back();
        h_.frames(30);
        saved("the armoury closed over the end screen");
        expectLent("the armoury closed over the end screen");
        next("bg_flash_factory_panel");
        // Continue gives the player's own loadout back.
        EXPECT_FALSE(loadout::held());
        if (own_) own_->expectFitted();  // as it was before the loan
    }

    // The factory: the walkers shot at rest, in an order in which nobody
    // sees another fall.
    void factory() {
        SCOPED_TRACE("the factory");
        launchWatched("the factory");
        auto factory = p_.scene().cast<bg_flash_factory>();
        ASSERT_TRUE(factory);
        p_.zoomAll();
        // The walker on the right from the start of his walk away from the
        // others to the end of his rest there: he sees none of the first three
        // kills, and the last is his, at that rest.
        auto awayRight = [&] { return factory->targets3->currentFrame() == bg_flash_factory::kWalkRight; };
        ASSERT_TRUE(p_.waitFor([&] { return !awayRight(); }, 2000));
        ASSERT_TRUE(p_.waitFor(awayRight, 2000));
        mark();
        ASSERT_TRUE(killAtRest(factory, factory->targets4, true));
        kill(factory->targets2);
        kill(factory->targets1);  // he panics at the body beside him: in time
        const int away = factory->targets3->currentFrame();
        EXPECT_TRUE(away == bg_flash_factory::kWalkRight || away == bg_flash_factory::kIdleRight)
            << "he saw nothing: " << away;
        ASSERT_TRUE(killAtRest(factory, factory->targets3, false));
        wonWatched("the factory");
        EXPECT_FALSE(globalVar::lock_captain);
        EXPECT_EQ(onDisk<bool>("lock_captain"), false);
        next("bg_captain_panel");
    }

    // The captain: led on his walk, clear of the sentry; his continue opens the cabin.
    void captain() {
        SCOPED_TRACE("the captain");
        launchWatched("the captain");
        auto town = p_.scene().cast<bg_captain>();
        ASSERT_TRUE(town);
        p_.zoomTo(zoom);
        mark();
        ASSERT_TRUE(shootCaptain(town));
        wonWatched("the captain");
        EXPECT_FALSE(globalVar::lock_cabin);
        EXPECT_EQ(onDisk<bool>("lock_cabin"), false);
        next("bg_cabin_panel");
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

    // ----- the rest of chapter 3

    // The cabin: the patrol shot in the walkers' backs once both are past the
    // man at the door, the middle briefing read to its end, the two tank
    // commanders led on their drive; each shot of both stages reaches the
    // totals once.
    void cabin() {
        SCOPED_TRACE("the cabin");
        const int money = globalVar::money, won = globalVar::won;
        launchWatched("the patrol");
        auto patrol = p_.scene().cast<bg_flash_patrol>();
        ASSERT_TRUE(patrol);
        p_.zoomAll();
        // Both walkers past the man at the door, neither looking back at him,
        // and far enough on that the shot at him lands on neither's shape
        // (a near miss alarms).
        auto clearOfWalkers = [&] {
            const rt::Point c = chestOf(patrol->targets1);
            for (double dx : {-12.0, 0.0, 12.0}) {
                const rt::Point at = p_.onStage({c.x + dx, c.y});
                for (const auto& w : {patrol->targets2, patrol->targets3})
                    if (w->hitTestPoint(at.x, at.y, true)) return false;
            }
            return true;
        };
        ASSERT_TRUE(p_.waitFor([&] {
            return std::min(patrol->targets2->x(), patrol->targets3->x()) > bg_flash_patrol::kT1X + 12 &&
                   clearOfWalkers();
        }, 2500));
        kill(patrol->targets1);
        kill(patrol->targets4);
        ASSERT_TRUE(killWalking(patrol->targets2, patrol->targets2->x() + 15, patrol->targets2->x() + 200));
        ASSERT_TRUE(killWalking(patrol->targets3, patrol->targets3->x() + 20, 560));
        for (auto& f : {patrol->targets1, patrol->targets4, patrol->targets2}) EXPECT_NE(f->currentFrame(), 2);
        ASSERT_TRUE(p_.waitFor([&] { return p_.panel() != nullptr; }, 400)) << "no middle briefing";
        EXPECT_EQ(p_.panel()->className(), "bg_cabin2_panel");
        EXPECT_EQ(globalVar::mshots, 0);
        EXPECT_GE(globalVar::baydoorShots, 4);
        EXPECT_EQ(globalVar::baydoorHits, 4);
        EXPECT_FALSE(p_.endScreenShows());
        const int patrolShots = globalVar::baydoorShots;
        const int totalsBefore = globalVar::sniperShots;  // the patrol's folded at the hand-over

        // The middle briefing read to its end, and the tanks.
        mark();
        ASSERT_TRUE(p_.readTo(bg_cabin2_panel::kLaunchPage - 1));
        h_.tap(150, 470);
        h_.frames(1);
        ASSERT_TRUE(p_.throughLoading());
        saved("the tanks' launch");
        auto tanks = p_.scene().cast<bg_tanks>();
        ASSERT_TRUE(tanks);
        EXPECT_EQ(tanks->money, 380);
        p_.zoomTo(zoom);
        auto commander = [&](const rt::Ptr<rt::Clip>& tank) {
            return [&, tank] { return tanks->globalToLocal(ShotModel::body(*tank)->localToGlobal({0, -14})); };
        };
        mark();
        for (auto& tank : {tanks->targets1, tanks->targets2}) {
            SCOPED_TRACE(tank->name());
            ASSERT_TRUE(killMoving(tank, commander(tank), 150, 650));
        }
        expectWinPage();
        saved("the tanks' end screen");
        EXPECT_EQ(p_.screen()->hud->at<rt::TextField>("ender.headshots")->text(),
                  std::to_string(globalVar::mheadshots) + "/6");
        const int mission = globalVar::mshots;  // both stages', for the end page
        EXPECT_FALSE(globalVar::lock_flash_school);
        EXPECT_EQ(onDisk<bool>("lock_flash_school", 2), false);
        EXPECT_EQ(globalVar::won, won + 1);
        EXPECT_GE(globalVar::money, money + 380);
        next("bg_flash_school_panel");
        EXPECT_EQ(globalVar::baydoorShots, 0);
        EXPECT_EQ(globalVar::sniperShots, totalsBefore + mission - patrolShots) << "each shot of both stages once";
    }

    // The school: the four guards, the bird left alone, for trophy 41.
    void school() {
        SCOPED_TRACE("the school");
        launchWatched("the school");
        auto school = p_.scene().cast<bg_flash_school>();
        ASSERT_TRUE(school);
        EXPECT_EQ(school->money, 140);
        p_.zoomAll();
        mark();
        for (auto& guard : {school->targets3, school->targets4, school->targets5, school->targets1}) kill(guard);
        EXPECT_EQ(school->targets2->currentFrame(), 1) << "the bird still sits";
        wonWatched("the school");
        EXPECT_EQ(globalVar::trophyArray[bg_flash_school::kTrophy], 1);
        EXPECT_FALSE(globalVar::lock_flash_railway);
        next("bg_flash_railway_panel");
    }

    // The railway: its briefing read to the card, each soldier shot through
    // an opening of the passing train, the bullet's flight allowed for.
    void railway() {
        SCOPED_TRACE("the railway");
        ASSERT_EQ(p_.panel()->className(), "bg_flash_railway_panel");
        ASSERT_TRUE(p_.readTo(19));
        launchWatched("the railway");
        auto rail = p_.scene().cast<bg_flash_railway>();
        ASSERT_TRUE(rail);
        p_.zoomAll();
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
                    const rt::Point s = p_.onStage({at.x + shift + dx, at.y});
                    inside = inside && gap->hitTestPoint(s.x, s.y, true);
                }
                if (inside) return true;
            }
            return false;
        };
        auto throughTheTrain = [&](const rt::Ptr<rt::Clip>& fig) {
            auto aim = [&] { return aimFor(chestOf(fig)); };
            for (int tries = 0; tries < 20 && !ShotModel::isDead(*fig); ++tries) {
                if (!p_.waitFor([&] {
                        p_.aimAt(aim, 1.0, 1, false);
                        return openAhead(chestOf(fig), flightSteps() + 1);
                    }, 1200))
                    return false;
                if (p_.shootMoving(aim, 1.5, 3)) p_.waitFor([&] { return ShotModel::isDead(*fig); }, flightSteps() + 10);
            }
            return ShotModel::isDead(*fig);
        };
        mark();
        ASSERT_TRUE(throughTheTrain(rail->targets2));
        EXPECT_EQ(rail->targets1->currentFrame(), 1) << "his fall alarms nobody";
        ASSERT_TRUE(throughTheTrain(rail->targets1));
        wonWatched("the railway");
        EXPECT_EQ(rail->gapNum, 2);
        EXPECT_EQ(globalVar::trophyArray[42], 1);
        EXPECT_FALSE(globalVar::lock_flash_warehouse);
        EXPECT_EQ(onDisk<bool>("lock_flash_warehouse", 2), false);
        next("bg_flash_warehouse_panel");
    }

    // The warehouse: the yard's six soldiers, no one seeing another fall;
    // the middle briefing read to its end launches the duel, the hidden
    // sniper killed with one shot; every shot of both stages counted once;
    // chapter 3 ends.
    void warehouse() {
        SCOPED_TRACE("the warehouse");
        const int shotsBefore = globalVar::sniperShots;  // the railway's folded at its continue
        launchWatched("the warehouse");
        auto yard = p_.scene().cast<bg_flash_warehouse>();
        ASSERT_TRUE(yard);
        p_.zoomAll();
        // A walker shot on a rest (frame 1 near, 6 far) with enough of it left.
        auto atRest = [&](const rt::Ptr<rt::Clip>& fig, int frame) {
            auto resting = [&] {
                return fig->currentFrame() == frame &&
                       bg_flash_warehouse::idleEnd - ShotModel::bodyFrame(*fig) > flightSteps() + 260;
            };
            if (!p_.waitFor(resting, 3000)) return false;
            const int left = bg_flash_warehouse::idleEnd - ShotModel::bodyFrame(*fig) - flightSteps() - 5;
            return p_.shootAt([&] { return aimFor(chestOf(fig)); }, left) &&
                   p_.waitFor([&] { return ShotModel::isDead(*fig); }, flightSteps() + 20);
        };
        mark();
        ASSERT_TRUE(atRest(yard->targets5, bg_flash_warehouse::kIdleNear)) << "nobody watches him";
        kill(yard->targets6);
        // targets1 while targets2 rests at the far end, looking away; then targets2 before he turns back.
        auto farRest = [&] {
            return yard->targets2->currentFrame() == bg_flash_warehouse::kIdleFar &&
                   bg_flash_warehouse::idleEnd - ShotModel::bodyFrame(*yard->targets2) > 2 * flightSteps() + 300;
        };
        ASSERT_TRUE(p_.waitFor(farRest, 4000));
        kill(yard->targets1);
        EXPECT_EQ(yard->targets2->currentFrame(), bg_flash_warehouse::kIdleFar) << "he saw nothing";
        kill(yard->targets2);
        kill(yard->targets4);
        kill(yard->targets3);
        ASSERT_TRUE(p_.waitFor([&] { return p_.panel() != nullptr; }, 400)) << "the clear opens the middle briefing";
        EXPECT_EQ(p_.panel()->className(), "bg_flash_warehouse2_panel");
        EXPECT_FALSE(p_.endScreenShows());
        EXPECT_EQ(globalVar::baydoorHits, 6);
        EXPECT_EQ(globalVar::sniperShots - shotsBefore, globalVar::baydoorShots) << "the yard's shots folded once";
        EXPECT_TRUE(globalVar::lock_garage) << "the mission is not won yet";

        // The middle briefing, page by page to the last story page; the turn
        // from it launches at once.
        ASSERT_TRUE(p_.readTo(bg_flash_warehouse2_panel::kLaunchPage - 1));
        p_.settle();
        ASSERT_TRUE(p_.waitFor([&] {
            if (p_.panel()) h_.tap(150, 470);
            return !p_.panel();
        }, 200));
        h_.frames(1);
        ASSERT_TRUE(p_.throughLoading());
        auto duel = p_.scene().cast<bg_flash_warehouse2>();
        ASSERT_TRUE(duel);
        EXPECT_EQ(duel->money, 340);
        p_.zoomAll();
        // A point of the hidden sniper's body off the barrels' and the wall's zone.
        std::optional<rt::Point> spot;
        {
            auto body = ShotModel::body(*duel->targets1);
            auto noHit = duel->at("noHit");
            const rt::Rect r = body->getBounds(duel.get());
            for (double fy : {0.5, 0.3, 0.7}) {
                for (double fx : {0.5, 0.3, 0.7, 0.15, 0.85}) {
                    const rt::Point at{r.x + r.width * fx, r.y + r.height * fy};
                    const rt::Point s = duel->localToGlobal(at);
                    if (body->hitTestPoint(s.x, s.y, true) && !noHit->hitTestPoint(s.x, s.y, true)) spot = at;
                    if (spot) break;
                }
                if (spot) break;
            }
        }
        ASSERT_TRUE(spot) << "spot " << duel->num;
        const int before = globalVar::money;
        mark();
        ASSERT_TRUE(p_.shootAt([&] { return aimFor(*spot); }));
        ASSERT_TRUE(p_.waitFor([&] { return ShotModel::isDead(*duel->targets1); }, flightSteps() + 20));
        EXPECT_EQ(duel->shotNum, 0) << "one shot, before he fired";
        wonWatched("the duel");
        EXPECT_EQ(globalVar::trophyArray[43], 1);
        EXPECT_FALSE(globalVar::lock_garage);
        EXPECT_EQ(onDisk<bool>("lock_garage"), false);
        EXPECT_EQ(globalVar::bonusAcc[34], 1) << "seven shots, seven hits over both stages";
        EXPECT_GE(globalVar::money, before + 340 + 50);
        EXPECT_EQ(onDisk<int64_t>("money"), globalVar::money);
        next("bg_garage_panel");
        EXPECT_EQ(globalVar::baydoorHits + globalVar::baydoorShots + globalVar::baydoorHead, 0);
        EXPECT_EQ(globalVar::sniperShots - shotsBefore, 7) << "every shot of both stages once";
    }

    // ----- chapter 4

    // The garage: the chapter-4 card first; the gunman's head over the hostage's.
    void garage() {
        SCOPED_TRACE("the garage");
        ASSERT_EQ(p_.panel()->className(), "bg_garage_panel");
        p_.tapPanel("exit");
        EXPECT_EQ(p_.panel()->currentFrame(), 41) << "the chapter-4 card first";
        const int money = globalVar::money;
        launch();
        auto garage = p_.scene().cast<bg_garage>();
        ASSERT_TRUE(garage);
        EXPECT_EQ(garage->money, 490);
        p_.zoomAll();
        ASSERT_TRUE(p_.shootAt([&] { return aimFor(bodyPoint(garage->targets2, -63)); }));
        ASSERT_TRUE(p_.waitFor([&] { return ShotModel::isDead(*garage->targets2); }, 80));
        EXPECT_TRUE(ShotModel::shows(*garage->targets1, "saved"));
        expectWinPage();
        EXPECT_FALSE(globalVar::lock_trailer);
        EXPECT_EQ(onDisk<bool>("lock_trailer"), false);
        EXPECT_GE(globalVar::money, money + 490);
        EXPECT_EQ(onDisk<int64_t>("money"), globalVar::money);
        EXPECT_EQ(globalVar::bonusHead[12], 1) << "the head shot's medal";
        next("bg_trailer_panel");
    }

    // The trailer park, with the assault rifle: the gunmen first, the walker
    // on his round, then each rifleman as he stands up.
    void trailer() {
        SCOPED_TRACE("the trailer");
        EXPECT_EQ(globalVar::gametype, 3);
        p_.toCard();
        p_.tapPanel("execute");
        h_.frames(1);
        ASSERT_TRUE(p_.waitFor([&] { return p_.handScene() != nullptr; }, 60));
        h_.frames(the_game_itself::kLoadingEnd + 5);  // the loading screen over
        auto park = p_.handScene().cast<bg_trailer>();
        ASSERT_TRUE(park);
        const int money = globalVar::money;
        auto dead = [&](const rt::Ptr<rt::Clip>& f) { return [&, f] { return ShotModel::isDead(*f); }; };
        // The second gunman before anything else: the first shot alerts him.
        ASSERT_TRUE(handShootUntil([&] { return chestOf(park->targets5); }, dead(park->targets5)));
        ASSERT_TRUE(handShootUntil([&] { return chestOf(park->targets4); }, dead(park->targets4)));
        // The walker: the sights laid ahead on his round, the shot as he walks in.
        for (int tries = 0; tries < 4 && !ShotModel::isDead(*park->targets3); ++tries) {
            const rt::Point ahead{park->targets3->x() + 90, chestOf(park->targets3).y};
            auto spot = [&] { return ahead; };
            if (!p_.aimHandAt(spot, 3.0, 200)) continue;
            p_.holdHandAndFire(spot, [&] { return chestOf(park->targets3); }, 3.0, [] { return true; }, 400);
            h_.frames(8);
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
                if (!p_.waitFor(up, 300)) continue;
                handShootUntil([&] { return chestOf(r); }, dead(r), 4);
            }
            p_.waitFor([&] { return park->enemy <= 0 || !ShotModel::isDead(*park->targets1) ||
                                    !ShotModel::isDead(*park->targets2); }, 200);
        }
        ASSERT_EQ(park->enemy, 0);
        p_.pistolLift();
        ASSERT_FALSE(park->death);
        // The win 3 s after the last kill, on the assault-rifle screen's end page.
        expectHandWinPage();
        EXPECT_TRUE(park->win);
        EXPECT_FALSE(globalVar::lock_suicide);
        EXPECT_EQ(onDisk<bool>("lock_suicide"), false);
        EXPECT_GE(globalVar::money, money + 470);
        next("bg_suicide_panel");
    }

    // The ledge: the second rating prompt declined, then the man in the
    // window before the jumper's idle runs out.
    void suicide() {
        SCOPED_TRACE("the ledge");
        ASSERT_TRUE(p_.game()->ammo) << "the second rating prompt";
        EXPECT_EQ(globalVar::rateNum, 2);
        const int money = globalVar::money;
        h_.tap("btn_ok");
        h_.tap("btn_no");
        EXPECT_FALSE(p_.game()->ammo);
        EXPECT_EQ(onDisk<int64_t>("money"), money) << "the prompt's 800 saved as it closed";
        EXPECT_EQ(onDisk<int64_t>("rateNum"), 2);
        launch();
        auto ledge = p_.scene().cast<bg_suicide>();
        ASSERT_TRUE(ledge);
        p_.zoomAll();
        ASSERT_TRUE(p_.shootAt([&] { return aimFor(chestOf(ledge->targets2)); }));
        ASSERT_TRUE(p_.waitFor([&] { return ShotModel::isDead(*ledge->targets2); }, 80));
        EXPECT_FALSE(ShotModel::isDead(*ledge->targets1));
        expectWinPage();
        EXPECT_FALSE(globalVar::lock_fountain);
        EXPECT_EQ(onDisk<bool>("lock_fountain"), false);
        // The rescue before the idle's frame 1030: the head medal of every list.
        for (const char* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"})
            EXPECT_EQ(globalVar::list(list)[14], 1) << list;
        next("bg_fountain_panel");
    }

    // The fountain: the man who walks towards the woman, led for the flight;
    // a miss alarms her and he strikes: the player tries again (the killer
    // drawn again), as often as it takes, up to four attempts.
    void fountain() {
        SCOPED_TRACE("the fountain");
        launch();
        rt::Ptr<bg_fountain> square;
        for (int attempt = 1; attempt <= 4; ++attempt) {
            SCOPED_TRACE("attempt " + std::to_string(attempt));
            if (attempt > 1) retry();
            square = p_.scene().cast<bg_fountain>();
            ASSERT_TRUE(square);
            EXPECT_EQ(square->money, 710);
            p_.zoomAll();
            rt::Ptr<rt::Clip> killer;
            for (auto& f : {square->targets1, square->targets2, square->targets3})
                if (f->currentFrame() == bg_fountain::kApproach) killer = f;
            ASSERT_TRUE(killer) << "one of them walks";
            const int steps = flightSteps();
            auto where = [&] { return aimFor(bodyPoint(killer, -28)); };
            const double speed = p_.speedOf(where);
            ASSERT_TRUE(p_.shootMoving([&] {
                rt::Point at = where();
                at.x += speed * (steps - 1);
                return at;
            }, 2.0));
            if (p_.waitFor([&] { return ShotModel::isDead(*killer); }, 80)) break;
        }
        ASSERT_TRUE(square->win || p_.waitFor([&] { return square->win; }, 300)) << "the killer got his victim";
        expectWinPage();
        EXPECT_FALSE(globalVar::lock_bridge);
        EXPECT_EQ(onDisk<bool>("lock_bridge"), false);
        EXPECT_EQ(onDisk<int64_t>("won"), globalVar::won);
        next("bg_bridge_panel");
    }

    // The bridge on the assault-rifle screen: each gunman shot through the
    // rifle's sights as he comes up, before he can fire much.
    void bridge() {
        SCOPED_TRACE("the bridge");
        ASSERT_EQ(p_.panel()->className(), "bg_bridge_panel");
        EXPECT_EQ(globalVar::gametype, 3);
        p_.toCard();
        p_.tapPanel("execute");
        h_.frames(1);
        rt::Ptr<bg_bridge> bridge;
        ASSERT_TRUE(p_.waitFor([&] { return (bridge = p_.handScene().as<bg_bridge>()) && bridge->timeStart; }, 2000));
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
                h_.frames(4);
                continue;
            }
            auto chest = [&] { return pointOf(g, 0, -30); };
            if (!p_.aimHandAt(chest, 3.0, 120)) continue;
            if (!ShotModel::isDead(*g) && ShotModel::bodyFrame(*g) >= 50) p_.fireHand();
            h_.frames(4);
        }
        ASSERT_EQ(bridge->enemyNumber, 0) << "health left " << bridge->hitCount;
        EXPECT_FALSE(bridge->death);
        EXPECT_GT(bridge->hitCount, 0);
        EXPECT_GE(globalVar::mshots, bg_bridge::kGunmen) << "every one shot through the sights";
        expectHandWinPage();
        EXPECT_TRUE(bridge->win);
        EXPECT_FALSE(globalVar::lock_runway);
        EXPECT_EQ(onDisk<bool>("lock_runway"), false);
        next("bg_runway_panel");
    }

    // The airfield: the pilot down the stairs unalarmed, then the guard,
    // then the captor beside him, for trophy 11.
    void runway() {
        SCOPED_TRACE("the airfield");
        launch();
        auto runway = p_.scene().cast<bg_runway>();
        ASSERT_TRUE(runway);
        p_.zoomAll();
        ASSERT_TRUE(p_.waitFor([&] { return runway->onGround; }, 2500));
        ASSERT_TRUE(p_.shootAt([&] { return aimFor(pointOf(runway->targets3, 0, -28)); }));
        ASSERT_TRUE(p_.waitFor([&] { return ShotModel::isDead(*runway->targets3); }, 80));
        ASSERT_TRUE(p_.shootAt([&] { return aimFor(pointOf(runway->targets2, -40, -28)); }));
        ASSERT_TRUE(p_.waitFor([&] { return ShotModel::isDead(*runway->targets2); }, 80));
        expectWinPage();
        EXPECT_EQ(globalVar::trophyArray[bg_runway::kTrophy], 1);
        EXPECT_FALSE(globalVar::lock_bank);
        EXPECT_EQ(onDisk<bool>("lock_bank"), false);
        next("bg_bank_panel");
    }

    // The bank siege: the hostage-takers first, then the gunmen not ducking,
    // then the walkers led by their speed; chapter 4 ends.
    void bank() {
        SCOPED_TRACE("the bank");
        launch();
        for (int attempt = 1; attempt <= 3; ++attempt) {
            SCOPED_TRACE("attempt " + std::to_string(attempt));
            if (attempt > 1) retry();
            auto bank = p_.scene().cast<bg_bank>();
            ASSERT_TRUE(bank);
            siege(bank);
            if (::testing::Test::HasFatalFailure() || bank->win) break;
        }
        expectWinPage();
        EXPECT_FALSE(globalVar::lock_creek);
        EXPECT_EQ(onDisk<bool>("lock_creek"), false);
        EXPECT_EQ(onDisk<int64_t>("money"), globalVar::money);
        next("bg_creek_panel");
    }
    // One attempt at the siege, to its verdict.
    void siege(const rt::Ptr<bg_bank>& bank) {
        p_.zoomTo(zoom);  // a wide view: the shots swing across the whole front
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
                h_.frames(6);
                continue;
            }
            const int enemyBefore = bank->enemy;
            p_.shootAt([&] { return aimFor(nextShot().value_or(rt::Point{0, -600})); }, 300);
            p_.waitFor([&] { return bank->tracerArray.empty(); }, 100);
            if (bank->enemy == enemyBefore) h_.frames(6);
        }
        ASSERT_TRUE(p_.waitFor([&] { return p_.endScreenShows(); }, 900)) << "no end screen";
        if (!bank->win) return;
        EXPECT_LE(bank->enemy, 0);
        EXPECT_GT(bank->hostage, 0);
    }
    // From the fail page, the mission again through its loading screen.
    void retry() {
        ASSERT_TRUE(p_.waitFor([&] { return p_.endScreenShows(); }, 900)) << "no fail page";
        EXPECT_TRUE(p_.scene()->fail);
        h_.frames(30);
        p_.tapEnd("retry");
        h_.frames(2);
        ASSERT_TRUE(p_.throughLoading());
    }

    // ----- chapter 5

    // The creek: the chapter-5 card first; the runner shot from an ambush
    // point once he runs, the passer-by spared. Its continue opens the
    // brawl's briefing (the hub while the brawl is not built).
    void creek() {
        SCOPED_TRACE("the creek");
        ASSERT_EQ(p_.panel()->className(), "bg_creek_panel");
        p_.tapPanel("exit");
        EXPECT_EQ(p_.panel()->currentFrame(), 29) << "the chapter-5 card first";
        const int money = globalVar::money;
        launch();
        auto creek = p_.scene().cast<bg_creek>();
        ASSERT_TRUE(creek);
        EXPECT_EQ(creek->money, 700);
        p_.zoomAll();
        // Once he runs (at his calm 0.6 units a frame), an ambush point on his
        // path, clear of the passer-by.
        ASSERT_TRUE(p_.waitFor([&] { return creek->runTime; }, 300));
        auto where = [&] { return aimFor(chestOf(creek->targets1)); };
        auto clearOfPasserBy = [&](rt::Point) { return std::abs(creek->targets1->x() - creek->targets2->x()) > 40; };
        ASSERT_TRUE(p_.shootWalker(where, creek->tAccel, flightSteps(), clearOfPasserBy, {-120, -60, 0, 60, 120}));
        ASSERT_TRUE(p_.waitFor([&] { return ShotModel::isDead(*creek->targets1); }, 120));
        EXPECT_FALSE(ShotModel::isDead(*creek->targets2)) << "the passer-by lives";
        expectWinPage();
        EXPECT_FALSE(globalVar::lock_bouncer);
        EXPECT_EQ(onDisk<bool>("lock_bouncer"), false);
        EXPECT_GE(globalVar::money, money + 700);
        EXPECT_EQ(onDisk<int64_t>("money"), globalVar::money);
        next("bg_bouncer_panel");
    }

    // The brawl: one punch in each round as the doorman drops his guard;
    // saved as its win page opens; its continue opens the subway's briefing.
    void brawl() {
        SCOPED_TRACE("the brawl");
        ASSERT_EQ(p_.panel()->className(), "bg_bouncer_panel");
        const int money = globalVar::money, won = globalVar::won;
        const int shots = globalVar::shots, fails = globalVar::fails;
        ASSERT_TRUE(winBrawl(p_, h_)) << "the doorman won";
        EXPECT_EQ(globalVar::money, money + 720);
        EXPECT_FALSE(globalVar::lock_subway);
        EXPECT_EQ(globalVar::won, won + 1);
        EXPECT_EQ(globalVar::shots, shots) << "the brawl counts no shots";
        EXPECT_EQ(globalVar::fails, fails);
        EXPECT_EQ(onDisk<bool>("lock_subway"), false);
        EXPECT_EQ(onDisk<int64_t>("money"), globalVar::money);
        EXPECT_EQ(onDisk<int64_t>("won"), globalVar::won);
        auto acc = onDisk<std::vector<int64_t>>("bonusAcc_3");
        ASSERT_TRUE(acc && acc->size() > 20);
        EXPECT_EQ(acc->at(20), 1);
        if (atEndScreen) atEndScreen();
        ASSERT_EQ(continueFromBrawl(p_, h_), "bg_subway_panel");
    }

    // The subway, on the second pistol: the target shot when no civilian
    // stands near him.
    void subway() {
        SCOPED_TRACE("the subway");
        ASSERT_EQ(p_.panel()->className(), "bg_subway_panel");
        EXPECT_EQ(globalVar::gametype, 2);
        ASSERT_TRUE(p_.launchPistol(2));  // one body hit kills
        auto subway = p_.pistolScene().cast<bg_subway>();
        ASSERT_TRUE(subway);
        const int money = globalVar::money;
        auto headOf = [](const rt::Ptr<rt::Clip>& fig) { return bodyPoint(fig, -63); };
        // An ambush point on his walk: the sights held on it, the shot as his
        // head walks in (the shot lands in the next update), when no
        // civilian's body lies under the point (his head stands above theirs).
        auto clearAt = [&](rt::Point at) {
            const rt::Point g = subway->localToGlobal(at);
            for (auto& c : {subway->targets2, subway->targets3, subway->targets4, subway->targets5})
                if (ShotModel::body(*c)->hitTestPoint(g.x, g.y, true)) return false;
            return true;
        };
        for (double spotX : {-300.0, -240.0, -180.0, -120.0, -60.0, 0.0, 60.0, 120.0}) {
            if (ShotModel::isDead(*subway->targets1) || subway->decided()) break;
            if (headOf(subway->targets1).x + 40 > spotX) continue;  // no time to aim
            const double headY = headOf(subway->targets1).y;
            auto spot = [&] { return rt::Point{spotX, headY}; };
            // A spot beyond the sights' reach is given up before he walks past the next.
            if (!p_.pistolAimAt(spot, 3, 120)) continue;
            for (int wait = 0; wait < 600 && !subway->decided() && subway->targets1->currentFrame() == 1 &&
                               headOf(subway->targets1).x + bg_subway::kWalk < spotX - bg_subway::kWalk;
                 ++wait) {
                p_.pistolAimAt(spot, 3, 1);
                h_.frames(1);
            }
            if (clearAt(spot()) &&
                std::abs(headOf(subway->targets1).x + bg_subway::kWalk - spotX) <= 2 * bg_subway::kWalk)
                p_.pistolShootAt(spot, 3, 1);
            h_.frames(2);
        }
        p_.pistolLift();
        ASSERT_TRUE(ShotModel::isDead(*subway->targets1))
            << "the target got away: x " << subway->targets1->x() << " frame " << subway->targets1->currentFrame()
            << " fail " << subway->fail << " shots " << globalVar::mshots;
        ASSERT_TRUE(p_.waitFor([&] { return subway->decided(); }, 300));
        ASSERT_TRUE(subway->win) << "a civilian was hit";
        ASSERT_TRUE(p_.waitFor([&] { return p_.endScreenShows(); }, 600));
        h_.frames(90);
        EXPECT_FALSE(globalVar::lock_cellphone);
        EXPECT_EQ(onDisk<bool>("lock_cellphone"), false);
        EXPECT_GE(globalVar::money, money + 750);
        next("bg_cellphone_panel");
    }

    // The cellphone: the man on the phone, before he sees anything.
    void cellphone() {
        SCOPED_TRACE("the cellphone");
        EXPECT_EQ(globalVar::gametype, 1);
        launch();
        auto phone = p_.scene().cast<bg_cellphone>();
        ASSERT_TRUE(phone);
        const int money = globalVar::money;
        p_.zoomAll();
        snipe([&] { return phone->globalToLocal(phone->figure()->localToGlobal({0, -28})); }, phone->targets1);
        expectWinPage();
        EXPECT_FALSE(globalVar::lock_field);
        EXPECT_EQ(onDisk<bool>("lock_field"), false);
        EXPECT_GE(globalVar::money, money + 740);
        next("bg_field_panel");
    }

    // The field: the armoury from the briefing (scope 9 bought where the
    // credit allows), then the five in an order nobody sees.
    void field() {
        SCOPED_TRACE("the field");
        p_.toCard();
        auto brief = p_.panel();
        p_.tapPanel("ranger");
        h_.frames(2);
        ASSERT_TRUE(brief->showsOver()) << "the armoury over the briefing";
        // The scope bought where the credit allows, then out by the armoury's own way.
        const int64_t before = globalVar::money;
        if (before >= 1020) {
            h_.tap("buy_scope9");
            h_.frames(2);
            EXPECT_TRUE(globalVar::scope9h);
            EXPECT_EQ(globalVar::money, before - 1020);
        } else {
            h_.tap("gunBack");
            h_.frames(2);
        }
        h_.tap("backOut");
        h_.frames(2);
        EXPECT_FALSE(brief->showsOver()) << "the armoury closed";
        EXPECT_EQ(onDisk<int64_t>("money"), globalVar::money) << "closing the armoury saves";
        ASSERT_TRUE(p_.panel());
        p_.tapPanel("okButton");
        h_.frames(1);
        ASSERT_TRUE(p_.throughLoading());
        auto field = p_.scene().cast<bg_field>();
        ASSERT_TRUE(field);
        const int money = globalVar::money;
        p_.zoomAll();
        auto headOf = [](const rt::Ptr<rt::Clip>& fig) { return bodyPoint(fig, -63); };
        // The horn man first; once his horn has sounded the men at the wagon no
        // longer watch; then the patrol, the man at the hut, the second man at
        // the wagon before the first.
        snipe([&] { return headOf(field->targets1); }, field->targets1);
        ASSERT_TRUE(p_.waitFor([&] { return field->soundPlayed; }, 200));
        for (const auto& man : {field->targets4, field->targets5, field->targets3, field->targets2}) {
            if (man == field->targets4) {
                const int fsteps = flightSteps();
                const double dir = field->targets4->currentFrame() == bg_field::kWalkLeft    ? -1
                                   : field->targets4->currentFrame() == bg_field::kWalkRight ? 1
                                                                                             : 0;
                ASSERT_TRUE(p_.shootMoving([&] {
                    rt::Point at = aimFor(headOf(man));
                    at.x += dir * bg_field::kPatrolStep * (fsteps - 1);
                    return at;
                }, 1.5));
                ASSERT_TRUE(p_.waitFor([&] { return ShotModel::isDead(*man); }, 120)) << "the patrol";
            } else {
                snipe([&] { return headOf(man); }, man);
            }
        }
        expectWinPage();
        EXPECT_FALSE(globalVar::lock_parkade);
        EXPECT_EQ(onDisk<bool>("lock_parkade"), false);
        EXPECT_GE(globalVar::money, money + 730);
        next("bg_parkade_panel");
    }

    // The parkade, on the second pistol: each gunman's head in the order
    // their guns come up, before six of their shots land.
    void parkade() {
        SCOPED_TRACE("the parkade");
        ASSERT_EQ(p_.panel()->className(), "bg_parkade_panel");
        EXPECT_EQ(globalVar::gametype, 2);
        ASSERT_TRUE(p_.launchPistol(2));
        auto parkade = p_.pistolScene().cast<bg_parkade>();
        ASSERT_TRUE(parkade);
        const int money = globalVar::money;
        auto headOf = [](const rt::Ptr<rt::Clip>& man) {
            auto zone = ShotModel::body(*man)->at("head");
            return man->parent()->globalToLocal(zone->localToGlobal({0, 0}));
        };
        for (auto man : {parkade->targets1, parkade->targets2, parkade->targets3, parkade->targets4}) {
            for (int tries = 0; tries < 4 && !ShotModel::isDead(*man) && !parkade->death; ++tries) {
                p_.pistolShootAt([&] { return headOf(man); }, 3, 200);
                h_.frames(2);
            }
            ASSERT_TRUE(ShotModel::isDead(*man)) << man->name() << " still stands";
        }
        p_.pistolLift();
        ASSERT_TRUE(p_.waitFor([&] { return parkade->decided(); }, 400));
        ASSERT_TRUE(parkade->win) << "the gunmen got the player";
        ASSERT_TRUE(p_.waitFor([&] { return p_.endScreenShows(); }, 900));
        h_.frames(90);
        EXPECT_FALSE(globalVar::flag("lock_skybar"));
        EXPECT_EQ(onDisk<bool>("lock_skybar"), false);
        EXPECT_GE(globalVar::money, money);
        next("bg_skybar_panel");
    }

    // The skybar: the door kicked in, the fifth man first, then the gunmen.
    void skybar() {
        SCOPED_TRACE("the skybar");
        rt::Ptr<bg_skybar> scene;
        playSkybarToEndPage(p_, h_, scene);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_FALSE(globalVar::flag("lock_highway"));
        EXPECT_EQ(onDisk<bool>("lock_highway"), false);
        next("bg_highway_panel");
    }

    // The highway: the bomb set off under the black car.
    void highway() {
        SCOPED_TRACE("the highway");
        playHighwayToWinPage(p_, h_);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_FALSE(globalVar::flag("lock_driveway"));
        EXPECT_EQ(onDisk<bool>("lock_driveway"), false);
        next("bg_driveway_panel");
    }

    // The driveway and the marshland: the guard posts.
    void driveway() {
        SCOPED_TRACE("the driveway");
        playDrivewayToWinPage(p_, h_);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_FALSE(globalVar::flag("lock_marshland"));
        EXPECT_EQ(onDisk<bool>("lock_marshland"), false);
        next("bg_marshland_panel");
    }
    void marshland() {
        SCOPED_TRACE("the marshland");
        playMarshlandToWinPage(p_, h_, zoom > 1);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_FALSE(globalVar::flag("lock_credits"));
        EXPECT_EQ(onDisk<bool>("lock_credits"), false);
        next("bg_credits_panel");
    }

    // The ending, from its first page to the title screen.
    void ending() {
        SCOPED_TRACE("the ending");
        const std::string missing = playEnding(p_, h_);
        ASSERT_EQ(missing, "") << "did not come: " << missing;
    }

    // ----- shooting, as the steps above do

    // Shoots a still figure in the chest and waits for the bullet to land.
    void kill(const rt::Ptr<rt::Clip>& fig) {
        ASSERT_TRUE(p_.shootAt([&] { return aimFor(chestOf(fig)); })) << fig->name();
        ASSERT_TRUE(p_.waitFor([&] { return ShotModel::isDead(*fig); }, 80)) << fig->name();
    }
    // A still man shot through the scope where the bullet lands on `at`.
    void snipe(const std::function<rt::Point()>& at, const rt::Ptr<rt::Clip>& fig) {
        ASSERT_TRUE(p_.shootAt([&] { return aimFor(at()); })) << fig->name();
        ASSERT_TRUE(p_.waitFor([&] { return ShotModel::isDead(*fig); }, 120)) << fig->name();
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
        auto where = [&] { return aimFor(point()); };
        const int steps = flightSteps();
        const double speed = p_.speedOf(where);
        if (std::abs(speed) < 0.01)
            return p_.shootAt(where) && p_.waitFor([&] { return ShotModel::isDead(*fig); }, 80);
        std::vector<double> spots;
        for (double x = from; x <= to; x += 12) spots.push_back(x);
        if (speed < 0) std::reverse(spots.begin(), spots.end());
        return p_.shootWalker(where, speed, steps, clearShot, spots) &&
               p_.waitFor([&] { return ShotModel::isDead(*fig); }, 120);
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
        if (resting() && restLeft() < 300 && waitOut) p_.waitFor([&] { return !resting(); }, 600);
        if (!p_.waitFor(resting, 1500)) return false;
        return p_.shootAt([&] { return aimFor(chestOf(fig)); }, restLeft()) &&
               p_.waitFor([&] { return ShotModel::isDead(*fig); }, 80);
    }
    // The sights of a hand weapon held on a scene point until `done`, firing
    // whenever they lie on it.
    bool handShootUntil(const std::function<rt::Point()>& at, const std::function<bool()>& done, int tries = 8) {
        for (int i = 0; i < tries && !done(); ++i) {
            if (!p_.aimHandAt(at, 3.0, 300)) continue;
            p_.fireHand();
            h_.frames(8);
        }
        return done();
    }

private:
    void mark() {
        if (markSave) markSave();
    }
    void saved(const std::string& at) {
        if (expectSaved) expectSaved(at);
    }
    void expectLent(const std::string& at) {
        SCOPED_TRACE("lent at " + at);
        EXPECT_TRUE(loadout::held());
        kLentLoadout.expectFitted();
    }
    void taps(std::initializer_list<const char*> controls) {
        for (const char* c : controls) {
            h_.tap(c);
            h_.frames(1);
        }
    }

    rt::testing::Harness& h_;
    Player& p_;
    std::optional<Loadout> own_;  // the player's own at the last continue before a loan
};

// The fixture of the story scripts: the game started through its start-up
// clip, a player and the story's steps; under StoryWindow the frames shown
// in a real window. A script's own save goes in beforeStart() (read by the
// start) or after SetUp (then saved again).
class StoryFixture : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        window_ = std::make_unique<FramesInWindow>(*h);
        StoryPlay::prepareDevice();
        beforeStart();
        start(the_game::kIntroLastFrame + 2);
        p = std::make_unique<Player>(*h);
        play = std::make_unique<StoryPlay>(*h, *p);
    }
    void TearDown() override {
        play.reset();
        p.reset();
        window_.reset();
        GameFixture::TearDown();
    }
    virtual void beforeStart() {}

    // A save of a player who has won every mission before `key`'s row (their
    // locks open), `won` wins counted, both rating prompts done and the
    // armoury's tutorial seen; with `sniperKit` also the rifle of small
    // spread and the strong scope owned and fitted. The mission list opens.
    void saveWonUpTo(const char* key, int won, bool sniperKit) {
        for (const char* lock : StoryPlay::locksBefore(key)) globalVar::flag(lock) = false;
        globalVar::won = won;
        if (sniperKit) {
            globalVar::gun7h = globalVar::scope6h = true;
            globalVar::gunSelect = 7;
            globalVar::scopeSelect = 6;
        }
        globalVar::rateNum = 2;
        globalVar::rated = true;
        globalVar::tutrifle = false;
        globalVar::saveShared();
        p->openMissionList();
    }
    // Every mission before the row won and saved, then the row's briefing
    // opened from the mission list; whether a briefing shows.
    bool deployFromList(const MissionRow& row) {
        for (const char* lock : StoryPlay::locksBefore(row.key.c_str())) globalVar::flag(lock) = false;
        globalVar::saveShared();
        p->openMissionList();
        if (!p->openRow(row.control)) return false;
        h->tap(row.deployControl());
        h->frames(2);
        return p->panel() != nullptr;
    }

    std::unique_ptr<Player> p;
    std::unique_ptr<StoryPlay> play;
    std::unique_ptr<FramesInWindow> window_;
};

}  // namespace e2e
