// The whole baydoor mission on the real screens: the briefing's launch, the
// direct hand-over to the loading bay, the middle briefing, the warehouse
// floor and its end screen, judged over all three phases. Shots go to the
// scene as the pistol screen sends them (the point, then bulletPlace).
#include "pistol_run_fixture.hpp"

#include "missions/chapter1/baydoor_briefing.hpp"
#include "missions/chapter1/baydoor_scene.hpp"
#include "shell/panel_host.hpp"

namespace {

class BaydoorRun : public pistolrun::PistolRun {
protected:
    void head(const rt::Ptr<rt::Clip>& fig) { shoot(fig, 0, -63); }
    // Through the briefing to the launch.
    void launchFromBriefing() {
        globalVar::panelArray = {rt::make<bg_baydoor_panel>(main())};
        main()->play_the_panel();
        h->frames(60);
        h->tap("exit");
        h->frames(30);
        h->tap("execute");
        h->frames(1);
    }
};

TEST_F(BaydoorRun, APerfectRunCounts13Shots13Hits12HeadShotsAndPaysBothPistolMedals) {
    globalVar::pistol = 2;
    const int money = globalVar::money;
    launchFromBriefing();
    ASSERT_TRUE(scene());
    ASSERT_EQ(scene()->className(), "bg_baydoor_a");
    auto firstScreen = pistolScreen();

    // The bay door: one head shot; the next phase opens on a new pistol screen.
    h->frames(60);
    head(scene()->field("targets1"));
    ASSERT_TRUE(waitFor([&] { return scene() && scene()->className() == "bg_baydoor"; }));
    EXPECT_FALSE(firstScreen->parent());
    EXPECT_EQ(globalVar::pistolShots, 1) << "the first phase's shot reached the pistol's totals at the hand-over";

    // The loading bay: three head shots, and trophy 3 on the pistol.
    h->frames(60);
    auto bay = scene();
    for (const char* f : {"targets1", "targets4", "targets2"}) head(bay->field(f));
    EXPECT_EQ(globalVar::trophyArray[3], 1);
    ASSERT_TRUE(waitFor([&] { return main()->panel_screen != nullptr; }));
    EXPECT_FALSE(main()->play_screen2) << "the emptied pistol screen is gone behind the middle briefing";
    EXPECT_EQ(globalVar::pistolShots, 4);

    // The middle briefing launches the floor at once from "exit".
    h->frames(40);
    h->tap("exit");
    h->frames(1);
    auto floor = scene().as<bg_baydoor2>();
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->money, 410);

    // The floor: each gunman shot in the head as soon as he stands up.
    int fallen = 0;
    for (int frame = 0; frame < 6000 && floor->targets3->currentFrame() == bg_baydoor2::kWaiting; ++frame) {
        for (auto& g : {floor->targets1, floor->targets2}) {
            const int b = ShotModel::bodyFrame(*g);
            if (!ShotModel::isDead(*g) && b >= 125 && b <= 190) {
                head(g);
                ASSERT_TRUE(ShotModel::isDead(*g));
                ++fallen;
            }
        }
        h->frames(1);
    }
    EXPECT_EQ(fallen, 8);
    // The boss, in the body above the crates, before he is past his run's frame 40.
    ASSERT_TRUE(waitFor([&] { return floor->targets3->currentFrame() >= 5; }));
    shoot(floor->targets3, 0, -40);
    ASSERT_TRUE(waitFor([&] { return floor->win || floor->fail; }));
    ASSERT_TRUE(floor->win);
    ASSERT_TRUE(waitFor([&] { return pistolScreen()->hud->at("ender")->visible(); }));
    h->frames(120);

    EXPECT_EQ(shots, 13);
    EXPECT_EQ(globalVar::mshots, 13);
    EXPECT_EQ(globalVar::mhits, 13);
    EXPECT_EQ(globalVar::mheadshots, 12);
    auto ender = pistolScreen()->hud->at("ender");
    EXPECT_EQ(ender->at<rt::TextField>("accuracy")->text(), "100%");
    EXPECT_EQ(ender->at<rt::TextField>("headshots")->text(), "12/12");
    EXPECT_EQ(globalVar::bonusAcc_2[4], 1);
    EXPECT_EQ(globalVar::bonusHead_2[4], 1);
    EXPECT_EQ(globalVar::money, money + 510) << "the row's 410 and 50 for each medal";
    EXPECT_EQ(main()->ammo->at<rt::TextField>("moneyAnim.anim.money")->text(), "+510");
    EXPECT_FALSE(globalVar::lock_flash_fence);

    // Continue: the last phase's own 9 shots reach the totals, the carried
    // 4 are not counted again, and every counter starts from 0.
    h->tap("hud.ender.cont");
    h->frames(2);
    EXPECT_EQ(globalVar::pistolShots, 13);
    EXPECT_EQ(globalVar::pistolHits, 13);
    for (int c : {globalVar::mshots, globalVar::mhits, globalVar::mheadshots, globalVar::baydoorShots,
                  globalVar::baydoorHits, globalVar::baydoorHead})
        EXPECT_EQ(c, 0);
}

// Every phase starts its ambience when it is built: a hand-over stops all
// sound first and only then builds the next phase, so it plays on.
TEST_F(BaydoorRun, EachPhasesAmbiencePlaysAfterItsHandOver) {
    globalVar::pistol = 2;
    auto ambiencePlays = [&](const char* phase) {
        SCOPED_TRACE(phase);
        ASSERT_TRUE(scene());
        ASSERT_EQ(scene()->className(), phase);
        ASSERT_TRUE(scene()->ambChannel);
        EXPECT_TRUE(scene()->ambChannel->playing());
        h->frames(30);
        EXPECT_TRUE(scene()->ambChannel->playing()) << "still playing once the screen runs";
    };
    launchFromBriefing();
    ambiencePlays("bg_baydoor_a");
    h->frames(30);
    head(scene()->field("targets1"));
    ASSERT_TRUE(waitFor([&] { return scene() && scene()->className() == "bg_baydoor"; }));
    ambiencePlays("bg_baydoor");
    auto bay = scene();
    for (const char* f : {"targets1", "targets4", "targets2"}) head(bay->field(f));
    ASSERT_TRUE(waitFor([&] { return main()->panel_screen != nullptr; }));
    h->frames(40);
    h->tap("exit");
    h->frames(1);
    ambiencePlays("bg_baydoor2");
}

TEST_F(BaydoorRun, DyingInTheLoadingBayAndRetryingKeepsOnlyTheFirstPhasesCarry) {
    globalVar::pistol = 2;
    launchFromBriefing();
    h->frames(60);
    shoot(scene()->field("targets1"), 300, -300);  // a miss
    head(scene()->field("targets1"));
    ASSERT_TRUE(waitFor([&] { return scene() && scene()->className() == "bg_baydoor"; }));
    auto bay = scene();
    while (bay->hitCount > 0) bay->hitFunction();
    ASSERT_TRUE(waitFor([&] { return pistolScreen()->hud->at("ender")->visible(); }, 800));
    EXPECT_TRUE(bay->fail);
    h->frames(60);
    h->tap("hud.ender.retry");
    h->frames(2);
    ASSERT_TRUE(scene());
    EXPECT_EQ(scene()->className(), "bg_baydoor") << "the first phase is not played again";
    EXPECT_EQ(globalVar::baydoorShots, 2);
    EXPECT_EQ(globalVar::baydoorHits, 1);
    EXPECT_EQ(globalVar::mshots, 0);
}

}  // namespace
