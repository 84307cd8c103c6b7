// The cabin on the real screens: the patrol cleared in the walkers' backs,
// the middle briefing, the tanks won and the mission's end page judged over
// both stages; each shot reaching the weapon's totals once, in story play
// on the sniper screen, in a bonus replay on the pistol screen (whose
// emptied screen the hand-over takes off) and on a retry after a win. Shots
// go to the scene as a screen sends them (the point, then bulletPlace),
// landing on the next update.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <functional>

#include "missions/chapter3/cabin_briefing.hpp"
#include "missions/chapter3/cabin_scene.hpp"
#include "play/play_screen_base.hpp"
#include "shell/panel_host.hpp"
#include "state/global_state.hpp"

namespace {

class CabinRun : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        start(the_game::kIntroLastFrame + 1);
    }
    PlayScreenBase* screen() const {
        for (const rt::Ptr<PlayScreen>& s : {main()->play_screen.handle(), main()->play_screen2.handle(),
                                              main()->play_screen3.handle()})
            if (s) return dynamic_cast<PlayScreenBase*>(s.get());
        return nullptr;
    }
    rt::Ptr<ShotModel> scene() const {
        PlayScreenBase* s = screen();
        return s && s->bg ? s->bg.as<ShotModel>() : nullptr;
    }
    bool waitFor(const std::function<bool()>& done, int max = 3000) {
        for (int i = 0; i < max && !done(); ++i) h->frames(1);
        return done();
    }
    // A shot at a point of the scene, landing on the next update.
    void shootAt(rt::Point p) {
        auto s = scene();
        s->tracerX = static_cast<int>(p.x);
        s->tracerY = static_cast<int>(p.y);
        s->distNumber = 0;
        s->bulletPlace();
        ++shots;
        h->frames(1);
    }
    void headShot(const rt::Ptr<rt::Clip>& fig) {
        const rt::Rect r = ShotModel::body(*fig)->at("head")->getBounds(scene());
        shootAt({r.x + r.width / 2, r.y + r.height / 2});
    }
    void miss() { shootAt({0, -900}); }

    // The patrol through the briefing, or built as a bonus replay builds it.
    void launchStory() {
        globalVar::panelArray = {rt::make<bg_cabin_panel>(main())};
        main()->play_the_panel();
        h->frames(60);
        h->tap("exit");
        h->frames(60);
        h->tap("execute");
        h->frames(1);
    }
    void launchReplay(int gametype) {
        globalVar::gametype = gametype;
        globalVar::playBonus = true;
        globalVar::mission = "bg_flash_patrol";
        globalVar::missionArray = {rt::make<bg_flash_patrol>(main())};
        main()->play_game_type(gametype);
        h->frames(1);
    }
    // The patrol cleared unseen: both walkers past the man at the door,
    // then the door, the man on the left, the rear walker, the one ahead.
    bool clearThePatrol() {
        auto patrol = scene().as<bg_flash_patrol>();
        if (!patrol) return false;
        miss();
        // Past him and clear of his outline: a shot at one would land on both.
        const auto outline = [](const rt::Ptr<rt::Clip>& f) { return f->getBounds(f->parent()); };
        if (!waitFor([&] { return outline(patrol->targets2).left() > outline(patrol->targets1).right(); }))
            return false;
        for (auto& f : {patrol->targets1, patrol->targets4, patrol->targets2, patrol->targets3}) {
            headShot(f);
            if (!ShotModel::isDead(*f)) return false;
        }
        return waitFor([&] { return main()->panel_screen != nullptr; }, 400);
    }
    // The middle briefing's exit, and the tanks' commanders as they come into view.
    bool winTheTanks() {
        h->frames(40);
        h->tap("exit");
        h->frames(1);
        if (!waitFor([&] { return scene() && scene()->className() == "bg_tanks"; }, 200)) return false;
        return winTanksHere();
    }
    bool winTanksHere() {
        auto tanks = scene().as<bg_tanks>();
        if (!tanks || !waitFor([&] { return tanks->targets2->x() < 500; })) return false;
        miss();
        for (auto& t : {tanks->targets1, tanks->targets2}) headShot(t);
        return waitFor([&] { return tanks->win || tanks->fail; }, 400) && tanks->win &&
               waitFor([&] { return screen()->hud->at("ender")->visible(); }, 400);
    }
    int shots = 0;
};

TEST_F(CabinRun, TheStoryOnTheSniperScreenJudgesBothStagesAndCountsEachShotOnce) {
    globalVar::lock_flash_school = true;
    const int money = globalVar::money;
    launchStory();
    ASSERT_TRUE(scene());
    ASSERT_TRUE(clearThePatrol());
    EXPECT_EQ(main()->play_screen.handle()->numChildren(), 0) << "the sniper screen emptied behind the middle briefing";
    EXPECT_EQ(globalVar::sniperShots, 5) << "the patrol's shots reached the totals at the hand-over";
    EXPECT_EQ(globalVar::sniperHits, 4);
    EXPECT_EQ(globalVar::mshots, 0);
    EXPECT_EQ(globalVar::wins, 1);
    ASSERT_TRUE(winTheTanks());
    h->frames(120);
    EXPECT_EQ(globalVar::mshots, 8);
    EXPECT_EQ(globalVar::mheadshots, 6);
    auto ender = screen()->hud->at("ender");
    EXPECT_EQ(ender->at<rt::TextField>("headshots")->text(), "6/6");
    EXPECT_EQ(globalVar::bonusHead[9], 1) << "six head shots over both stages";
    EXPECT_EQ(globalVar::bonusAcc[9], 0) << "six hits of eight shots";
    EXPECT_EQ(globalVar::money, money + 380 + 50) << "the row's 380 once and the head medal";
    EXPECT_EQ(globalVar::wins, 2);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_FALSE(globalVar::lock_flash_school);
    h->tap("hud.ender.cont");
    h->frames(2);
    EXPECT_EQ(globalVar::sniperShots, 8) << "the tanks' own 3 shots, the carried 5 not again";
    EXPECT_EQ(globalVar::sniperHits, 6);
    for (int c : {globalVar::mshots, globalVar::mhits, globalVar::mheadshots, globalVar::baydoorShots,
                  globalVar::baydoorHits, globalVar::baydoorHead})
        EXPECT_EQ(c, 0);
    ASSERT_TRUE(main()->panel_screen);
    EXPECT_EQ(globalVar::panelArray.at(0)->className(), "bg_flash_school_panel");
}

// A retry after the win repeats the tanks with the carry: the second win
// judges both stages again but pays nothing and folds only its own shots.
TEST_F(CabinRun, ARetryAfterTheWinKeepsTheCarryAndCountsEachShotOnce) {
    globalVar::lock_flash_school = true;
    launchStory();
    ASSERT_TRUE(clearThePatrol());
    ASSERT_TRUE(winTheTanks());
    h->frames(120);
    const int money = globalVar::money;
    h->tap("hud.ender.retry");
    h->frames(2);
    ASSERT_TRUE(scene());
    EXPECT_EQ(scene()->className(), "bg_tanks");
    EXPECT_EQ(scene()->money, 0);
    EXPECT_EQ(globalVar::sniperShots, 8);
    EXPECT_EQ(globalVar::baydoorShots, 5) << "the carry kept";
    ASSERT_TRUE(winTanksHere());
    h->frames(120);
    EXPECT_EQ(globalVar::mshots, 8) << "this attempt's 3 and the carried 5";
    EXPECT_EQ(globalVar::money, money);
    EXPECT_EQ(globalVar::won, 1);
    h->tap("hud.ender.mainMenu");
    h->frames(2);
    EXPECT_EQ(globalVar::sniperShots, 11);
    EXPECT_EQ(globalVar::sniperHits, 8);
}

// A bonus replay on the pistol screen: the same chain, the emptied pistol
// screen taken off at the hand-over, the tanks on a new pistol screen,
// the end page's medals on the pistol's lists and no continue.
TEST_F(CabinRun, ABonusReplayOnThePistolPlaysTheSameChainAndCountsEachShotOnce) {
    globalVar::lock_flash_school = false;
    launchReplay(2);
    ASSERT_TRUE(scene());
    auto first = main()->play_screen2.handle();
    ASSERT_TRUE(clearThePatrol());
    EXPECT_FALSE(main()->play_screen2) << "the emptied pistol screen taken off";
    EXPECT_FALSE(first->parent());
    EXPECT_EQ(globalVar::pistolShots, 5);
    EXPECT_EQ(globalVar::gametype, 2);
    EXPECT_TRUE(globalVar::playBonus);
    ASSERT_TRUE(winTheTanks());
    EXPECT_TRUE(main()->play_screen2);
    h->frames(120);
    EXPECT_EQ(globalVar::bonusHead_2[9], 1);
    EXPECT_DOUBLE_EQ(screen()->hud->at("ender.blockerBonus")->y(), 0) << "a bonus replay covers continue";
    h->tap("hud.ender.mainMenu");
    h->frames(2);
    EXPECT_EQ(globalVar::pistolShots, 8);
    EXPECT_EQ(globalVar::pistolHits, 6);
    EXPECT_EQ(globalVar::sniperShots, 0);
    EXPECT_EQ(globalVar::won, 0);
}

// On the assault rifle the hand-over takes its emptied screen off too.
TEST_F(CabinRun, ABonusReplayOnTheAssaultRifleHandsOverToANewScreen) {
    launchReplay(3);
    ASSERT_TRUE(scene());
    ASSERT_TRUE(clearThePatrol());
    EXPECT_FALSE(main()->play_screen3);
    EXPECT_EQ(globalVar::arShots, 5);
    h->frames(40);
    h->tap("exit");
    h->frames(2);
    EXPECT_TRUE(main()->play_screen3);
    ASSERT_TRUE(scene());
    EXPECT_EQ(scene()->className(), "bg_tanks");
}

}  // namespace
