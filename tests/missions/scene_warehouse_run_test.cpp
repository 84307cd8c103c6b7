// The whole warehouse mission in a bonus replay on the real pistol screen:
// the yard's clear takes the emptied pistol screen off behind the middle
// briefing, the briefing launches the duel on the same screen, and every
// shot of both stages reaches the pistol's totals once, also over a retry
// after the win.
#include "pistol_run_fixture.hpp"

#include "missions/chapter3/duel_scene.hpp"
#include "missions/chapter3/warehouse_scene.hpp"

namespace {

class WarehouseRun : public pistolrun::PistolRun {
protected:
    // A head shot: the middle of the figure's head zone.
    void head(const rt::Ptr<rt::Clip>& fig) {
        const rt::Rect r = ShotModel::body(*fig)->at("head")->getBounds(fig.get());
        shoot(fig, r.x + r.width / 2, r.y + r.height / 2);
    }
    void killEnemy(const rt::Ptr<bg_flash_warehouse2>& duel) {
        duel->targets1->setPosition(bg_flash_warehouse2::xArray[0], bg_flash_warehouse2::yArray[0]);
        const rt::Rect r = ShotModel::body(*duel->targets1)->getBounds(duel->targets1.get());
        shoot(duel->targets1, r.x + r.width * 0.6, r.y + r.height * 0.6);
    }
    void awayFromEverything(const rt::Ptr<ShotModel>& s) {
        s->tracerX = -500;
        s->tracerY = 280;
        s->bulletPlace();
        ++shots;
        h->frames(1);
    }
};

TEST_F(WarehouseRun, ABonusReplayOnThePistolScreenCountsEveryShotOnceThroughBothStagesAndARetry) {
    globalVar::lock_garage = false;  // a bonus replay: the row is won already
    globalVar::gametype = 2;
    globalVar::playBonus = true;
    globalVar::pistol = 2;
    globalVar::missionArray = {rt::make<bg_flash_warehouse>(main())};
    main()->play_the_game2();
    h->frames(60);
    auto yard = scene().as<bg_flash_warehouse>();
    ASSERT_TRUE(yard);
    std::weak_ptr<the_game_itself2> yardScreen = pistolScreen().shared();
    yard->walkers[1].clip->setX(-60);  // targets5 walking back, out of targets6's sight
    awayFromEverything(yard);
    for (auto* t : {&yard->targets5, &yard->targets6, &yard->targets1, &yard->targets2, &yard->targets4})
        head(*t);
    // The clear comes inside the yard's own update, which takes it off the
    // screen: nothing but the hand-over holds it then, until the update returns.
    auto last = yard->targets3;
    std::weak_ptr<bg_flash_warehouse> gone = yard.shared();
    yard = nullptr;
    globalVar::missionArray.clear();
    head(last);
    ASSERT_TRUE(waitFor([&] { return main()->panel_screen != nullptr; }));
    EXPECT_TRUE(yardScreen.expired()) << "the emptied pistol screen is taken off behind the middle briefing";
    EXPECT_FALSE(main()->play_screen2);
    EXPECT_EQ(globalVar::pistolShots, 7) << "the yard's shots folded once, at the hand-over";
    EXPECT_EQ(globalVar::pistolHits, 6);
    EXPECT_EQ(globalVar::baydoorShots, 7);
    EXPECT_TRUE(gone.expired()) << "released once its update returned";

    h->frames(60);
    h->tap("exit");
    h->frames(30);
    auto duel = scene().as<bg_flash_warehouse2>();
    ASSERT_TRUE(duel) << "the duel on the kept game type's screen";
    EXPECT_EQ(duel->money, 0);
    killEnemy(duel);
    ASSERT_TRUE(waitFor([&] { return duel->win; }));
    EXPECT_EQ(globalVar::mshots, 8) << "both stages judged together";
    EXPECT_EQ(globalVar::mheadshots, 7);
    ASSERT_TRUE(waitFor([&] { return pistolScreen()->hud->at("ender")->visible(); }));
    h->frames(100);
    EXPECT_EQ(globalVar::bonusHead_2[34], 1) << "seven head kills of seven on the pistol's list";
    EXPECT_EQ(globalVar::bonusAcc_2[34], 0) << "one shot of eight missed";

    // Retry after the win: the duel again, with the carry kept, then the menu.
    h->tap("hud.ender.retry");
    h->frames(60);
    auto again = scene().as<bg_flash_warehouse2>();
    ASSERT_TRUE(again);
    ASSERT_NE(again.get(), duel.get());
    EXPECT_EQ(globalVar::baydoorShots, 7);
    EXPECT_EQ(globalVar::pistolShots, 8) << "the won duel's own shot folded once; the carry not again";
    killEnemy(again);
    ASSERT_TRUE(waitFor([&] { return again->win; }));
    ASSERT_TRUE(waitFor([&] { return pistolScreen()->hud->at("ender")->visible(); }));
    h->frames(100);
    h->tap("hud.ender.mainMenu");
    h->frames(5);
    EXPECT_EQ(globalVar::pistolShots, 9);
    EXPECT_EQ(globalVar::pistolHits, 8);
}

// The duel alone on the pistol screen: a miss brings the lethal shot and,
// through the screen's death animation, the fail page.
TEST_F(WarehouseRun, AMissKillsThePlayerAndTheScreensDeathAnimationFailsTheDuel) {
    globalVar::gametype = 2;
    globalVar::missionArray = {rt::make<bg_flash_warehouse2>(main())};
    main()->play_the_game2();
    h->frames(200);  // past the loading screen
    auto duel = scene().as<bg_flash_warehouse2>();
    ASSERT_TRUE(duel);
    awayFromEverything(duel);
    EXPECT_EQ(duel->shotNum, 1);
    h->ms(1300);
    EXPECT_TRUE(duel->death);
    ASSERT_TRUE(waitFor([&] { return duel->fail; }, 400)) << "the death animation gives the fail";
    ASSERT_TRUE(waitFor([&] { return pistolScreen()->hud->at("ender")->visible(); }));
    EXPECT_FALSE(duel->win);
    EXPECT_EQ(globalVar::fails, 1);
}

}  // namespace
