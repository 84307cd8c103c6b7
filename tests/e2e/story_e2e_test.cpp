// The story from the first start: the title screen's intro into the
// tutorial, then the cafe, the court, the laundry and the briefcase, each
// briefing read or skipped and each scene won by aiming and firing as a
// player would, on the real play screen and briefing panels; then back
// through the mission list, the hub and the title screen's CONTINUE to play
// a finished row again, and a NEW GAME into the tutorial. After each
// mission: the credit, the locks, the trophies, the medals and what the
// save stores hold.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_player.hpp"
#include "frontend/hub.hpp"
#include "frontend/mission_list.hpp"
#include "frontend/title_screen.hpp"
#include "missions/chapter1/briefcase_scene.hpp"
#include "missions/chapter1/laundry_scene.hpp"
#include "runtime/device/device.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/store/store.hpp"
#include "shell/analytics.hpp"
#include "state/global_state.hpp"

namespace {

using e2e::Player;

class Story : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        rt::device::scriptPermission(true);
        start(the_game::kIntroLastFrame + 2);
        p = std::make_unique<Player>(*h);
    }
    void TearDown() override {
        p.reset();
        GameFixture::TearDown();
    }

    // What store 1 holds now.
    // An entry of a list store 1 holds now (-1 when absent).
    int64_t savedAt(const std::string& list, size_t i) const {
        auto v = saved<std::vector<int64_t>>(list);
        return v && i < v->size() ? (*v)[i] : -1;
    }

    // A win and its end screen: the win page shows; the credit animation has run.
    void expectWinPage() {
        ASSERT_TRUE(p->waitFor([&] { return p->endScreenShows(); }, 400)) << "no end screen";
        EXPECT_TRUE(p->scene()->win);
        EXPECT_EQ(p->screen()->hud->at<rt::Clip>("ender")->currentFrame(), 1);
        h->frames(90);
    }

    // Continue from the end screen into the next briefing, and that panel's class.
    std::string continueToBriefing() {
        p->tapEnd("cont");
        h->frames(2);
        auto panel = p->panel();
        return panel ? panel->className() : "";
    }

    // Launches from the mission card: "execute", and the OK of a controls
    // page where the briefing shows one first.
    void launch() {
        p->tapPanel("execute");
        h->frames(1);
        if (p->panel() && p->panel()->find("okButton")) {
            p->tapPanel("okButton");
            h->frames(1);
        }
        ASSERT_TRUE(p->screen()) << "the launch opened no sniper screen";
        ASSERT_TRUE(p->throughLoading()) << "the loading screen did not end";
    }

    // The zoom up to the scope's highest.
    void zoomAll() {
        while (p->screen()->zoomNum < p->screen()->zoomMax) {
            p->zoomIn();
            h->frames(2);
        }
    }

    std::unique_ptr<Player> p;
};

rt::Point chestOf(const rt::Ptr<rt::Clip>& fig) {
    auto scene = fig->parent();
    return scene->globalToLocal(fig->localToGlobal({0, -28}));
}
rt::Point headOf(const rt::Ptr<rt::Clip>& fig) {
    auto scene = fig->parent();
    return scene->globalToLocal(fig->localToGlobal({0, -63}));
}

TEST_F(Story, TutorialThenTheFourFirstMissions) {
    // Failures name the mission they happen in.
    std::optional<::testing::ScopedTrace> mission;
    auto now = [&](const char* name) {
        mission.reset();
        mission.emplace(__FILE__, __LINE__, name);
    };
    const int credit0 = globalVar::money;
    ASSERT_TRUE(globalVar::lock_lot);

    // ----- the title screen: no save yet, so CONTINUE is off and the intro
    // plays; the back key skips to its end and the tutorial follows
    now("the tutorial");
    ASSERT_TRUE(p->game()->splash_screen);
    EXPECT_FALSE(p->game()->splash_screen->sharedCheck);
    ASSERT_TRUE(p->game()->splash_screen->intro);
    h->back();
    ASSERT_TRUE(p->waitFor([&] { return p->screen() != nullptr; }, 60)) << "no sniper screen for the tutorial";
    ASSERT_EQ(p->scene()->className(), "bg_lot");
    ASSERT_TRUE(p->throughLoading());
    auto lot = p->scene();
    auto tutorial = p->screen()->hud->at<rt::Clip>("tutorial");
    EXPECT_EQ(tutorial->currentFrame(), 2);

    // Drag onto the aim mark and hold it there.
    auto aim = lot->field("aim");
    ASSERT_TRUE(p->aimAt([&] { return rt::Point{aim->x(), aim->y()}; }, 1.0, 600));
    ASSERT_TRUE(p->waitFor([&] { return tutorial->currentFrame() != 2; }, 200)) << "the drag step did not pass";
    EXPECT_EQ(tutorial->currentFrame(), 3);
    // Zoom in to the top.
    zoomAll();
    h->frames(1);
    EXPECT_EQ(tutorial->currentFrame(), 5);
    // Shoot the criminal in the head.
    ASSERT_TRUE(p->shootAt([&] { return headOf(lot->targetArray[0]); }));
    ASSERT_TRUE(p->waitFor([&] { return lot->win; }, 400)) << "the tutorial was not won";
    expectWinPage();
    EXPECT_FALSE(globalVar::lock_lot);
    EXPECT_EQ(globalVar::money, credit0);
    EXPECT_EQ(globalVar::won, 0);
    EXPECT_EQ(globalVar::achGot, 0);
    EXPECT_EQ(saved<bool>("lock_lot"), false);
    EXPECT_EQ(saved<int64_t>("money"), credit0);
    EXPECT_EQ(globalVar::gunSelect, 1);
    // No medal for the tutorial, and no win counted.
    for (int m : globalVar::bonusAcc) EXPECT_EQ(m, 0);
    for (int m : globalVar::bonusHead) EXPECT_EQ(m, 0);
    EXPECT_EQ(globalVar::wins, 0);

    // ----- the cafe: its briefing read page by page
    now("the cafe");
    ASSERT_EQ(continueToBriefing(), "bg_cafe_panel");
    ASSERT_TRUE(p->readTo(25));
    launch();
    auto cafe = p->scene();
    ASSERT_EQ(cafe->className(), "bg_cafe");
    EXPECT_EQ(cafe->money, 120);
    zoomAll();
    ASSERT_TRUE(p->shootAt([&] { return headOf(cafe->field("targets1")); }));
    expectWinPage();
    // 120 for the mission, 50 for each medal (one shot, one head shot).
    EXPECT_EQ(globalVar::money, credit0 + 120 + 50 + 50);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_FALSE(globalVar::lock_court);
    EXPECT_EQ(globalVar::trophyArray[0], 1);
    EXPECT_EQ(globalVar::bonusAcc[0], 1);
    EXPECT_EQ(globalVar::bonusHead[0], 1);
    EXPECT_EQ(saved<bool>("lock_court"), false);
    EXPECT_EQ(saved<int64_t>("money"), credit0 + 220);
    EXPECT_EQ(saved<int64_t>("won"), 1);
    EXPECT_EQ(savedAt("trophyArray", 0), 1);
    EXPECT_EQ(savedAt("bonusAcc", 0), 1);
    EXPECT_EQ(savedAt("bonusHead", 0), 1);
    EXPECT_EQ(globalVar::wins, 1);
    const int afterCafe = globalVar::money;

    // ----- the court: skip to the card; the controls page first
    now("the court");
    ASSERT_EQ(continueToBriefing(), "bg_court_panel");
    p->tapPanel("exit");
    h->frames(2);
    EXPECT_EQ(p->panel()->currentFrame(), 22);
    launch();
    EXPECT_FALSE(globalVar::tut1);
    auto court = p->scene();
    ASSERT_EQ(court->className(), "bg_court");
    zoomAll();
    auto krell = court->field("targets1");
    // A head shot while he is still in the open on the right: trophy 1.
    auto krellHead = [&] { return headOf(krell); };
    ASSERT_TRUE(p->shootWalker(krellHead, p->speedOf(krellHead), 8, [&](rt::Point at) { return at.x > 100; },
                               {300, 280, 260, 240, 220, 200, 180, 160, 140, 120, 100}));
    expectWinPage();
    EXPECT_EQ(globalVar::trophyArray[1], 1);
    EXPECT_EQ(globalVar::money, afterCafe + 140 + 50 + 50);
    EXPECT_EQ(globalVar::won, 2);
    EXPECT_FALSE(globalVar::lock_laundry);
    EXPECT_EQ(saved<bool>("lock_laundry"), false);
    EXPECT_EQ(savedAt("trophyArray", 1), 1);
    EXPECT_EQ(savedAt("bonusHead", 1), 1);
    EXPECT_EQ(saved<int64_t>("money"), globalVar::money);
    const int afterCourt = globalVar::money;

    // ----- the laundry: the first guard, the careful one as he steps out,
    // then the second
    now("the laundry");
    ASSERT_EQ(continueToBriefing(), "bg_laundry_panel");
    p->tapPanel("exit");
    h->frames(2);
    launch();
    EXPECT_FALSE(globalVar::tut2);
    auto laundry = p->scene().cast<bg_laundry>();
    zoomAll();
    ASSERT_TRUE(p->shootAt([&] { return chestOf(laundry->targets1); }));
    ASSERT_TRUE(p->waitFor([&] { return laundry->targets3->currentFrame() == 5; }, 300));
    // He sidesteps out from behind the hut: take him once he is clear of it.
    auto third = [&] { return chestOf(laundry->targets3); };
    if (!p->shootWalker(third, p->speedOf(third), 9, [&](rt::Point at) { return at.x < -222; },
                        {-224, -226, -228, -230, -232})) {
        // Missed the moment: he stops to raise the alarm; take him standing.
        ASSERT_TRUE(p->waitFor([&] { return laundry->targets3->currentFrame() == 2; }, 300));
        ASSERT_TRUE(p->shootAt(third, 100, false));
    }
    ASSERT_TRUE(p->shootAt([&] { return chestOf(laundry->targets2); }));
    expectWinPage();
    EXPECT_EQ(globalVar::trophyArray[2], 1);
    EXPECT_EQ(globalVar::money, afterCourt + 200 + 50);
    EXPECT_EQ(globalVar::bonusAcc[2], 1);
    EXPECT_EQ(globalVar::bonusHead[2], 0);
    EXPECT_FALSE(globalVar::lock_briefcase);
    EXPECT_EQ(saved<bool>("lock_briefcase"), false);
    EXPECT_EQ(savedAt("trophyArray", 2), 1);
    EXPECT_EQ(savedAt("bonusAcc", 2), 1);
    EXPECT_EQ(globalVar::won, 3);
    // The armoury hint opens the armoury over the end screen with its
    // lesson, which buys the sling (item 4) for 140; the lesson is used up.
    auto hint = p->screen()->hud->at<rt::Clip>("tutorial");
    EXPECT_EQ(hint->currentFrame(), 8);
    h->tap("hud.tutorial.btn_rifle");
    EXPECT_FALSE(globalVar::tutrifle);
    EXPECT_EQ(hint->currentFrame(), 1);
    const int beforeSling = globalVar::money;
    for (const char* step : {"tut.btn_item", "tut.btn_locked", "tut.btn_buy"}) {
        h->tap(step);
        h->frames(1);
    }
    EXPECT_TRUE(globalVar::item4h && globalVar::item4o);
    EXPECT_EQ(globalVar::money, beforeSling - 140);
    h->tap("backOut");
    h->frames(1);
    EXPECT_EQ(saved<bool>("item4o"), true);
    const int afterLaundry = globalVar::money;

    // ----- the briefcase: only the courier, with nobody close to him
    now("the briefcase");
    ASSERT_EQ(continueToBriefing(), "bg_briefcase_panel");
    p->tapPanel("exit");
    h->frames(2);
    launch();
    auto street = p->scene().cast<bg_briefcase>();
    zoomAll();
    auto clear = [&](rt::Point at) {
        // Nobody else's body (some 26 units of theirs either side, times
        // their scale) within reach of the shot's spread.
        for (size_t i = 1; i < street->targetArray.size(); ++i) {
            const auto& other = street->targetArray[i];
            if (std::abs(other->x() - at.x) < 10 + 30 * other->scaleX()) return false;
        }
        const bool kiosk = at.x > -110 && at.x < -10, post = at.x > 125 && at.x < 165, stop = at.x > -380 && at.x < -330;
        return !kiosk && !post && !stop && at.x < 320;
    };
    auto courier = [&] { return chestOf(street->targets1); };
    // Clear stretches of the pavement between the stop, the man waiting
    // there, the kiosk and the lamp post.
    std::vector<double> spots;
    for (double x = -320; x <= 320; x += 15) spots.push_back(x);
    ASSERT_TRUE(p->shootWalker(courier, p->speedOf(courier), 9, clear, spots));
    expectWinPage();
    EXPECT_EQ(globalVar::money, afterLaundry + 270 + 50);
    EXPECT_EQ(globalVar::won, 4);
    EXPECT_FALSE(globalVar::lock_baydoor);
    EXPECT_EQ(saved<bool>("lock_baydoor"), false);
    EXPECT_EQ(saved<int64_t>("money"), globalVar::money);
    EXPECT_EQ(saved<int64_t>("won"), 4);
    EXPECT_EQ(savedAt("bonusAcc", 3), 1);
    EXPECT_EQ(globalVar::wins, 4);
    EXPECT_EQ(globalVar::achGot, 3);
    // The statistics count every shot of the four missions (one each, three
    // in the laundry), not the tutorial's.
    EXPECT_EQ(globalVar::kills, 6);

    // The end screen's armoury: the range finder (item 7, 990); the second
    // rifle (450) is short of credit until a credit video from the shortage
    // message pays 400; both are fitted for the next sniper screen.
    p->tapEnd("rifle");
    h->frames(1);
    const int beforeShop = globalVar::money;
    ASSERT_GE(beforeShop, 990);
    ASSERT_LT(beforeShop, 990 + 450);
    auto steps = [&](std::initializer_list<const char*> controls) {
        for (const char* c : controls) {
            h->tap(c);
            h->frames(1);
        }
    };
    steps({"btnItems", "item7", "buy_item7", "btnRifles", "btnNext", "buy_gun2"});
    EXPECT_TRUE(globalVar::item7o);
    EXPECT_FALSE(globalVar::gun2h);
    rt::device::scriptVideo(rt::device::VideoOutcome::Interactive);
    steps({"msg.btn_credit2", "ammo.cashVid"});
    h->ms(rt::device::kVideoSeconds * 1000 + 50);
    rt::device::closeVideo();
    h->ms(5);
    EXPECT_EQ(p->game()->ammo->currentFrame(), 1);
    steps({"buy_gun2", "backOut"});
    EXPECT_EQ(globalVar::money, beforeShop - 990 + 400 - 450);
    EXPECT_EQ(globalVar::gunSelect, 2);
    EXPECT_EQ(saved<int64_t>("gunSelect"), 2);
    EXPECT_EQ(saved<bool>("item7o"), true);

    // Continue opens the baydoor's briefing; its first page's back key goes
    // home, and the hub reopens the mission list.
    ASSERT_EQ(continueToBriefing(), "bg_baydoor_panel");
    h->frames(2);
    h->back();
    h->frames(2);
    ASSERT_TRUE(p->game()->level_select_screen);
    rt::Ptr<level_selection> hub = p->game()->level_select_screen;
    auto list = hub->child.as<MissionList>();
    ASSERT_TRUE(list) << "the hub did not reopen the mission list";
    for (const char* open : {"lock_court", "lock_laundry", "lock_briefcase", "lock_baydoor"})
        EXPECT_FALSE(h->at(open)->visible()) << open;
    EXPECT_TRUE(h->at("lock_flash_fence")->visible());
    EXPECT_EQ(h->at<rt::Clip>("acc0")->currentFrame(), 2);
    EXPECT_EQ(h->at<rt::Clip>("head2")->currentFrame(), 1);

    // ----- back to the title screen, and CONTINUE into the list again
    now("the menus");
    h->tap("back_out");
    h->tap("back");
    ASSERT_TRUE(p->game()->splash_screen);
    EXPECT_TRUE(p->game()->splash_screen->sharedCheck) << "CONTINUE is on once a save exists";
    EXPECT_FALSE(p->game()->splash_screen->intro) << "the tutorial is done: no intro";
    h->tap("continueGame");

    // ----- the trophy gallery uncovers the three trophies of the run, and
    // the statistics screen counts its four wins
    now("the trophies and the statistics");
    auto hubButton = [this](const char* name) {
        return p->game()->level_select_screen->at<rt::Clip>("mission_selecter")->findDeep(name);
    };
    EXPECT_TRUE(globalVar::achNew);
    h->tap(hubButton("trophy"));
    h->frames(1);
    EXPECT_FALSE(globalVar::achNew);
    int uncovered = 0;
    for (int n = 0; n < 46; ++n) {
        const double alpha = h->at("a" + std::to_string(n))->alpha();
        EXPECT_EQ(alpha, globalVar::trophyArray[static_cast<size_t>(n)] ? 0.0 : 1.0) << n;
        uncovered += alpha == 0.0;
    }
    EXPECT_EQ(uncovered, 3);
    h->tap("back_out");
    h->tap(hubButton("stats"));
    h->frames(1);
    EXPECT_EQ(h->at<rt::TextField>("stats.wins")->text(), "4");
    EXPECT_EQ(h->at<rt::TextField>("stats.achGot")->text(), "3");
    h->back();
    h->frames(1);
    ASSERT_TRUE(p->game()->level_select_screen);
    h->tap("selectMission");
    h->frames(1);

    // ----- the cafe again from its row: no credit the second time, and no
    // bonus replay before the baydoor row is won
    now("the cafe again");
    h->tap("cafe");
    EXPECT_EQ(h->at<rt::Clip>("gametype.img")->currentFrame(), 1);
    h->tap("cafe_deploy");
    ASSERT_TRUE(p->panel());
    EXPECT_EQ(p->panel()->className(), "bg_cafe_panel");
    p->tapPanel("exit");
    h->frames(2);
    launch();
    auto cafe2 = p->scene();
    ASSERT_EQ(cafe2->className(), "bg_cafe");
    EXPECT_EQ(cafe2->money, 0);
    const int beforeReplay = globalVar::money;
    zoomAll();
    ASSERT_TRUE(p->shootAt([&] { return headOf(cafe2->field("targets1")); }));
    expectWinPage();
    EXPECT_EQ(globalVar::money, beforeReplay) << "the medals are held and the credit was paid once";
    EXPECT_EQ(globalVar::won, 4);
    EXPECT_EQ(globalVar::wins, 5);
    // The end screen's menu: the hub, which reopens the list where it was.
    p->tapEnd("mainMenu");
    h->frames(2);
    ASSERT_TRUE(p->game()->level_select_screen);
    rt::Ptr<level_selection> hub2 = p->game()->level_select_screen;
    ASSERT_TRUE(hub2->child.as<MissionList>());

    // ----- NEW GAME: the warning, the reset, the intro into the tutorial
    now("a new game");
    h->tap("back_out");
    h->tap("back");
    h->tap("newGame");
    ASSERT_TRUE(h->at("newWarning")->visible());
    h->tap("touchYes");
    EXPECT_TRUE(globalVar::lock_lot);
    EXPECT_TRUE(globalVar::lock_court);
    EXPECT_EQ(globalVar::won, 0);
    EXPECT_EQ(saved<bool>("lock_court"), true);
    h->back();
    ASSERT_TRUE(p->waitFor([&] { return p->screen() && p->scene() && p->scene()->className() == "bg_lot"; }, 60));
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
