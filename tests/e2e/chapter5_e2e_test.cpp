// The end-to-end script of chapter 5's opening, in story order from a saved
// game at the creek's briefing (the bank won): the creek's runner shot
// before he reaches the signpost, the subway's target on the pistol, the
// man on the phone before he reaches his car, and the field's five men in
// an order nobody sees. The brawl between the creek and the subway is not
// built yet: the creek's continue opens the hub, and the script clears the
// subway's lock as the brawl's win does and opens the subway from the
// mission list. The stores are checked after every mission as the next
// run reads them.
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
#include "missions/chapter5/cellphone_scene.hpp"
#include "missions/chapter5/creek_scene.hpp"
#include "missions/chapter5/field_scene.hpp"
#include "missions/chapter5/subway_scene.hpp"
#include "runtime/device/device.hpp"
#include "runtime/store/store.hpp"
#include "shell/panel_factory.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace {

using e2e::chestOf;
using e2e::Player;

class ChapterFive : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        window_ = std::make_unique<e2e::FramesInWindow>(*h);
        rt::device::scriptPermission(true);
        rt::device::setRecordURLs(true);
        start(the_game::kIntroLastFrame + 2);
        p = std::make_unique<Player>(*h);
        // The save: chapter 4 won (every lock up to the creek's clear) with a
        // rifle of small spread and a strong scope, both rating prompts done.
        const MissionRow* creek = MissionRegistry::byKey("creek");
        for (const MissionRow& r : MissionRegistry::rows())
            if (r.lockNum < creek->lockNum && !r.nextLock.empty()) globalVar::flag(r.nextLock) = false;
        globalVar::won = 24;
        globalVar::gun7h = globalVar::scope6h = true;
        globalVar::gunSelect = 7;
        globalVar::scopeSelect = 6;
        globalVar::rateNum = 2;
        globalVar::rated = true;
        globalVar::tutrifle = false;  // the armoury's tutorial seen long ago
        globalVar::saveShared();
        p->openMissionList();
    }
    void TearDown() override {
        p.reset();
        window_.reset();
        GameFixture::TearDown();
    }
    void expectWinPage() {
        ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 900)) << "no end screen";
        h->frames(90);
    }
    static rt::Point headOf(const rt::Ptr<rt::Clip>& fig) {
        auto zone = ShotModel::body(*fig)->at("head");
        return fig->parent()->globalToLocal(zone->localToGlobal({0, -63}));  // the head circle's centre
    }
    template <class T>
    std::optional<T> onDisk(int store, const std::string& key) const {
        rt::store::setDataDir(h->dataDir());
        return rt::store::Store::open(store == 1 ? state::kStore1 : state::kStore2)->getAs<T>(key);
    }
    // A still man shot through the scope where the bullet lands on `at`.
    void snipe(const std::function<rt::Point()>& at, const rt::Ptr<rt::Clip>& fig) {
        ASSERT_TRUE(p->shootAt([&] { return p->aimFor(at()); })) << fig->name();
        ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*fig); }, 120)) << fig->name();
    }
    std::unique_ptr<Player> p;
    std::unique_ptr<e2e::FramesInWindow> window_;  // shown in a real window under StoryWindow
};

TEST_F(ChapterFive, FromTheCreekToTheFieldsContinueInStoryOrder) {
    std::optional<testing::ScopedTrace> mission;
    auto now = [&](const char* name) {
        mission.reset();
        mission.emplace(__FILE__, __LINE__, name);
    };

    // ----- the creek: the runner before he sets off
    now("the creek");
    ASSERT_TRUE(p->openRow("creek"));
    h->tap("creek_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    ASSERT_EQ(p->panel()->className(), "bg_creek_panel");
    p->tapPanel("exit");
    EXPECT_EQ(p->panel()->currentFrame(), 29) << "the chapter-5 card first";
    int money = globalVar::money;
    p->toCard();
    p->tapPanel("execute");
    h->frames(1);
    ASSERT_TRUE(p->throughLoading());
    auto creek = p->scene().cast<bg_creek>();
    ASSERT_TRUE(creek);
    EXPECT_EQ(creek->money, 700);
    p->zoomAll();
    // Once he runs (at his calm 0.6 units a frame), an ambush point on his
    // path, clear of the passer-by.
    ASSERT_TRUE(p->waitFor([&] { return creek->runTime; }, 300));
    const int steps = static_cast<int>(std::ceil(creek->distNumber * creek->distActual));
    auto where = [&] { return p->aimFor(chestOf(creek->targets1)); };
    auto clearOfPasserBy = [&](rt::Point) {
        return std::abs(creek->targets1->x() - creek->targets2->x()) > 40;
    };
    ASSERT_TRUE(p->shootWalker(where, creek->tAccel, steps, clearOfPasserBy, {-120, -60, 0, 60, 120}));
    ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*creek->targets1); }, 120));
    EXPECT_FALSE(ShotModel::isDead(*creek->targets2)) << "the passer-by lives";
    expectWinPage();
    EXPECT_TRUE(creek->win);
    EXPECT_FALSE(globalVar::lock_bouncer);
    EXPECT_EQ(onDisk<bool>(1, "lock_bouncer"), false);
    EXPECT_GE(globalVar::money, money + 700);
    EXPECT_EQ(onDisk<int64_t>(1, "money"), globalVar::money);

    // ----- the creek's continue: the brawl's briefing, or the hub while it is not built
    now("the creek's continue");
    const std::string next = p->continueToBriefing();
    if (panels::table().knows("bg_bouncer_panel")) {
        ASSERT_EQ(next, "bg_bouncer_panel");
        GTEST_SKIP() << "the brawl is built: play it here";
    }
    ASSERT_TRUE(p->game()->level_select_screen) << "the hub";
    // As the brawl's win: the subway opens.
    globalVar::lock_subway = false;
    globalVar::saveShared();
    p->openMissionList();

    // ----- the subway, on the second pistol: the target when no one stands near him
    now("the subway");
    ASSERT_TRUE(p->openRow("subway"));
    h->tap("subway_deploy");
    h->frames(2);
    ASSERT_EQ(p->panel()->className(), "bg_subway_panel");
    EXPECT_EQ(globalVar::gametype, 2);
    p->toCard();
    p->settle();  // the card's fade over
    h->tap("picker");
    h->frames(2);
    h->tap("gun2");  // one body hit kills
    h->frames(40);
    EXPECT_EQ(globalVar::pistol, 2);
    p->tapPanel("execute");
    h->frames(1);
    ASSERT_TRUE(p->throughPistolLoading());
    auto subway = p->pistolScene().cast<bg_subway>();
    ASSERT_TRUE(subway);
    money = globalVar::money;
    // An ambush point on his walk: the sights held on it, the shot as his
    // head walks in (the shot lands in the next update), when no civilian
    // stands near him.
    // Clear: no civilian's body under the point (his head stands above theirs).
    auto clearAt = [&](rt::Point at) {
        const rt::Point g = subway->localToGlobal(at);
        for (auto& c : {subway->targets2, subway->targets3, subway->targets4, subway->targets5})
            if (ShotModel::body(*c)->hitTestPoint(g.x, g.y, true)) return false;
        return true;
    };
    for (double spotX : {-300.0, -200.0, -100.0, 0.0, 100.0}) {
        if (ShotModel::isDead(*subway->targets1) || subway->decided()) break;
        if (headOf(subway->targets1).x + 40 > spotX) continue;  // no time to aim
        const double headY = headOf(subway->targets1).y;
        auto spot = [&] { return rt::Point{spotX, headY}; };
        if (!p->pistolAimAt(spot, 3, 300)) continue;
        for (int wait = 0; wait < 600 && !subway->decided() && subway->targets1->currentFrame() == 1 &&
                           headOf(subway->targets1).x + bg_subway::kWalk < spotX - bg_subway::kWalk;
             ++wait) {
            p->pistolAimAt(spot, 3, 1);
            h->frames(1);
        }
        if (clearAt(spot()) && std::abs(headOf(subway->targets1).x + bg_subway::kWalk - spotX) <= 2 * bg_subway::kWalk)
            p->pistolShootAt(spot, 3, 1);
        h->frames(2);
    }
    p->pistolLift();
    ASSERT_TRUE(ShotModel::isDead(*subway->targets1))
        << "the target got away: x " << subway->targets1->x() << " frame " << subway->targets1->currentFrame()
        << " fail " << subway->fail << " shots " << globalVar::mshots;
    ASSERT_TRUE(p->waitFor([&] { return subway->decided(); }, 300));
    ASSERT_TRUE(subway->win) << "a civilian was hit";
    ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 600));
    h->frames(90);
    EXPECT_FALSE(globalVar::lock_cellphone);
    EXPECT_EQ(onDisk<bool>(1, "lock_cellphone"), false);
    EXPECT_GE(globalVar::money, money + 750);

    // ----- the cellphone: the man on the phone, before he sees anything
    now("the cellphone");
    ASSERT_EQ(p->continueToBriefing(), "bg_cellphone_panel");
    EXPECT_EQ(globalVar::gametype, 1);
    p->toCard();
    p->tapPanel("execute");
    h->frames(1);
    ASSERT_TRUE(p->throughLoading());
    auto phone = p->scene().cast<bg_cellphone>();
    ASSERT_TRUE(phone);
    money = globalVar::money;
    p->zoomAll();
    snipe([&] { return phone->globalToLocal(phone->figure()->localToGlobal({0, -28})); }, phone->targets1);
    expectWinPage();
    EXPECT_TRUE(phone->win);
    EXPECT_FALSE(globalVar::lock_field);
    EXPECT_EQ(onDisk<bool>(1, "lock_field"), false);
    EXPECT_GE(globalVar::money, money + 740);

    // ----- the field: the armoury from the briefing, then the five in an order nobody sees
    now("the field");
    ASSERT_EQ(p->continueToBriefing(), "bg_field_panel");
    p->toCard();
    auto brief = p->panel();
    p->tapPanel("ranger");
    h->frames(2);
    ASSERT_TRUE(brief->showsOver()) << "the armoury over the briefing";
    // The scope bought where the credit allows, then out by the armoury's own way.
    const int64_t before = globalVar::money;
    if (before >= 1020) {
        h->tap("buy_scope9");
        h->frames(2);
        EXPECT_TRUE(globalVar::scope9h);
        EXPECT_EQ(globalVar::money, before - 1020);
    } else {
        h->tap("gunBack");
        h->frames(2);
    }
    h->tap("backOut");
    h->frames(2);
    EXPECT_FALSE(brief->showsOver()) << "the armoury closed";
    EXPECT_EQ(onDisk<int64_t>(1, "money"), globalVar::money) << "closing the armoury saves";
    ASSERT_TRUE(p->panel());
    p->tapPanel("okButton");
    h->frames(1);
    ASSERT_TRUE(p->throughLoading());
    auto field = p->scene().cast<bg_field>();
    ASSERT_TRUE(field);
    money = globalVar::money;
    p->zoomAll();
    // The horn man first; once his horn has sounded the men at the wagon no
    // longer watch; then the patrol, the man at the hut, the second man at
    // the wagon before the first.
    snipe([&] { return headOf(field->targets1); }, field->targets1);
    ASSERT_TRUE(p->waitFor([&] { return field->soundPlayed; }, 200));
    for (const auto& man : {field->targets4, field->targets5, field->targets3, field->targets2}) {
        if (man == field->targets4) {
            const int fsteps = static_cast<int>(std::ceil(field->distNumber * field->distActual));
            const double dir = field->targets4->currentFrame() == bg_field::kWalkLeft    ? -1
                               : field->targets4->currentFrame() == bg_field::kWalkRight ? 1
                                                                                         : 0;
            ASSERT_TRUE(p->shootMoving([&] {
                rt::Point at = p->aimFor(headOf(man));
                at.x += dir * bg_field::kPatrolStep * (fsteps - 1);
                return at;
            }, 1.5));
            ASSERT_TRUE(p->waitFor([&] { return ShotModel::isDead(*man); }, 120)) << "the patrol";
        } else {
            snipe([&] { return headOf(man); }, man);
        }
    }
    expectWinPage();
    EXPECT_TRUE(field->win);
    EXPECT_FALSE(globalVar::lock_parkade);
    EXPECT_EQ(onDisk<bool>(1, "lock_parkade"), false);
    EXPECT_GE(globalVar::money, money + 730);

    // ----- the field's continue: the parkade's briefing, or the hub while it is not built
    now("the field's continue");
    const std::string last = p->continueToBriefing();
    if (panels::table().knows("bg_parkade_panel"))
        EXPECT_EQ(last, "bg_parkade_panel");
    else
        EXPECT_TRUE(p->game()->level_select_screen) << "the hub";
    EXPECT_FALSE(h->logged("ERROR"));
}

// Each of the four from the mission list of a player who has won up to it.
TEST_F(ChapterFive, EachMissionStartsFromTheMissionList) {
    struct Case {
        const char* key;
        const char* panel;
        const char* scene;
        int gametype;
    };
    const Case cases[] = {
        {"creek", "bg_creek_panel", "bg_creek", 1},
        {"subway", "bg_subway_panel", "bg_subway", 2},
        {"cellphone", "bg_cellphone_panel", "bg_cellphone", 1},
        {"field", "bg_field_panel", "bg_field", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (&c != &cases[0]) restart();
        const MissionRow* row = MissionRegistry::byKey(c.key);
        ASSERT_TRUE(row);
        for (const MissionRow& r : MissionRegistry::rows())
            if (r.lockNum < row->lockNum && !r.nextLock.empty()) globalVar::flag(r.nextLock) = false;
        globalVar::rated = true;
        globalVar::saveShared();
        p->openMissionList();
        ASSERT_TRUE(p->openRow(row->control));
        h->tap(row->deployControl());
        h->frames(2);
        ASSERT_TRUE(p->panel());
        EXPECT_EQ(p->panel()->className(), c.panel);
        EXPECT_EQ(globalVar::mission, c.scene);
        EXPECT_EQ(globalVar::gametype, c.gametype);
        p->toCard();
        p->tapPanel("execute");
        h->frames(1);
        rt::Ptr<ShotModel> scene;
        ASSERT_TRUE(p->waitFor([&] { return (scene = c.gametype == 2 ? p->pistolScene() : p->scene()) != nullptr; }, 60));
        EXPECT_EQ(scene->className(), c.scene);
        EXPECT_TRUE(globalVar::flag(row->nextLock)) << "not won yet";
        EXPECT_FALSE(h->logged("ERROR"));
    }
}

}  // namespace
