// The apartment: the quiet men, their alarms and the pop-up gunman they call,
// his count of deaths, his own hit test and ducking, the man who shoots
// back, the player's 15 hit points on the danger meter, and the art the
// rules read.
#include "missions/chapter2/apartment_scene.hpp"
#include "missions/chapter2/barn_scene.hpp"
#include "play/sniper_screen.hpp"
#include "scene_fixture.hpp"
#include "shell/briefing_panel.hpp"

using namespace scenetest;

namespace {

class Apartment : public ChapterTest {
protected:
    rt::Ptr<bg_apartment> scene;
    void start() {
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<bg_apartment>(game.get()));
    }
    bg_baydoor2_t1& gunman() { return *scene->targets5; }
    int gunmanFrame() { return ShotModel::bodyFrame(gunman()); }
    void kill(const rt::Ptr<rt::Clip>& fig, bool head = false) { shootAt(*scene, pointOn(fig, 0, head ? kHeadY : kChestY)); }
    // A point on the gunman's head, or on his body just below it.
    rt::Point onGunman(bool head) {
        auto b = ShotModel::body(gunman());
        auto hz = b->at("head");
        const rt::Rect r = hz->getBounds(scene.get());
        const rt::Point p{r.x + r.width / 2, head ? r.y + r.height / 2 : r.y + r.height * 2};
        const rt::Point st = scene->localToGlobal(p);
        EXPECT_TRUE(b->hitTestPoint(st.x, st.y, true));
        EXPECT_EQ(hz->hitTestPoint(st.x, st.y, true), head);
        return p;
    }
    // Waits for him to stand in his fire loop, before his next shot.
    void waitExposed() {
        until([&] { return gunmanFrame() >= bg_baydoor2_t1::kFireLoop && gunmanFrame() < 190; }, 400);
        ASSERT_GE(gunmanFrame(), bg_baydoor2_t1::kFireLoop);
    }
    void killQuietly() {
        kill(scene->targets1);
        kill(scene->targets2);
        kill(scene->targets3);
        kill(scene->targets4);
    }
    // A near miss: on the figure's shape, off its body.
    void nearMiss(const rt::Ptr<rt::Clip>& fig) { shootAt(*scene, pointOn(fig, 34, -20)); }
};

TEST_F(Apartment, TheGunmanRisesWhenTheFourthManFallsLastAndSixDeathsWin) {
    globalVar::lock_flash_range = true;
    start();
    EXPECT_EQ(scene->money, 450);
    EXPECT_EQ(scene->hitCount, 15);
    EXPECT_EQ(gunmanFrame(), bg_apartment::kGunmanHeld);
    killQuietly();
    EXPECT_EQ(globalVar::kills, 4);
    // Held until the fourth man's death reaches body frame 90.
    until([&] { return ShotModel::bodyFrame(*scene->targets4) == bg_apartment::kFourthHeld; }, 200);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets4), bg_apartment::kFourthHeld);
    h->frames(1);
    EXPECT_NE(gunmanFrame(), bg_apartment::kGunmanHeld) << "he plays on";
    EXPECT_EQ(scene->enemy, bg_apartment::kGunmen);

    for (int death = 1; death <= 6; ++death) {
        SCOPED_TRACE(death);
        waitExposed();
        shootAt(*scene, onGunman(false));
        EXPECT_TRUE(ShotModel::isDead(gunman()));
        EXPECT_EQ(gunmanFrame(), bg_baydoor2_t1::kBodyDeathFrom);
        const int before = scene->enemy;
        // Counted on the frame his body death has played out.
        EXPECT_EQ(until([&] { return scene->enemy < before; }, 200),
                  bg_baydoor2_t1::kBodyDeathEnd - bg_baydoor2_t1::kBodyDeathFrom);
        EXPECT_EQ(scene->enemy, bg_apartment::kGunmen - death);
        EXPECT_EQ(ShotModel::isDead(gunman()), death == 6) << "he comes back while the count is above 1";
        EXPECT_FALSE(scene->win);
    }
    // The sixth death leaves the count at 1: he stays down, and the next frame wins.
    EXPECT_EQ(scene->enemy, 1);
    EXPECT_FALSE(scene->win);
    h->frames(1);
    EXPECT_EQ(scene->enemy, 0);
    EXPECT_TRUE(scene->win);
    EXPECT_FALSE(globalVar::lock_flash_range);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_TRUE(analyticsGot("mission_win"));
    EXPECT_EQ(globalVar::kills, 10);
    EXPECT_EQ(globalVar::mhits, 10);
}

TEST_F(Apartment, ALaterWinPaysNothingAndCountsNoWin) {
    globalVar::lock_flash_range = false;
    start();
    EXPECT_EQ(scene->money, 0);
    scene->enemy = 1;
    killQuietly();
    until([&] { return ShotModel::bodyFrame(*scene->targets4) == bg_apartment::kFourthHeld; }, 200);
    waitExposed();
    shootAt(*scene, onGunman(true));
    until([&] { return scene->win; }, 300);
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::won, 0);
}

TEST_F(Apartment, ANearMissAlarmsEveryoneEachAlarmAddsOneAndTheManByTheWindowFires) {
    start();
    nearMiss(scene->targets1);
    ASSERT_EQ(scene->targets1->currentFrame(), 2);
    EXPECT_EQ(scene->targets2->currentFrame(), 1);
    // Body frame 90 of the first alarm: the gunman up, the others alarmed.
    EXPECT_EQ(until([&] { return scene->enemy == 8; }, 200), 89);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), bg_apartment::kAlarmHeld);
    h->frames(1);
    EXPECT_NE(gunmanFrame(), bg_apartment::kGunmanHeld);
    for (auto* t : {scene->targets2.get(), scene->targets3.get(), scene->targets4.get()}) EXPECT_EQ(t->currentFrame(), 2);
    // The window man fires once his body reaches 160, then every 26 to 40 frames.
    const int hp = scene->hitCount;
    scene->targets5->remove();  // the gunman's own volleys out of the count
    EXPECT_EQ(until([&] { return scene->hitCount < hp; }, 300), 159 - 1);
    const int firstShot = scene->hitCount;
    const int gap = until([&] { return scene->hitCount < firstShot; }, 300);
    EXPECT_GE(gap, 26);
    EXPECT_LE(gap, 40);
    // The other two alarms each add one death, and only one.
    EXPECT_EQ(scene->enemy, 10);
    h->frames(200);
    EXPECT_EQ(scene->enemy, 10);
    EXPECT_FALSE(scene->decided());
}

TEST_F(Apartment, TheWindowMansAlarmAlertsTheCardPlayerOnly) {
    start();
    nearMiss(scene->targets2);
    ASSERT_EQ(scene->targets2->currentFrame(), 2);
    EXPECT_EQ(scene->targets3->currentFrame(), 2) << "the same frame";
    EXPECT_EQ(scene->targets1->currentFrame(), 1);
    EXPECT_EQ(scene->targets4->currentFrame(), 1);
}

TEST_F(Apartment, TheGunmanDucksAtShotsOffHisBodyAndEveryShotOnHimCounts) {
    start();
    // At the far right window, clear of the men at the table.
    gunman().setPosition(bg_apartment::xArray[3], bg_apartment::yArray[3]);
    nearMiss(scene->targets1);
    until([&] { return gunmanFrame() > bg_baydoor2_t1::kDuckAfter && gunmanFrame() < 150; }, 400);
    // A shot into the wall far from him.
    shootAt(*scene, {0, -300});
    EXPECT_EQ(gunmanFrame(), bg_baydoor2_t1::kDuckFrom);
    waitExposed();
    // A shot on his body that lands on the wall (noHit) does not hit him: he ducks.
    auto noHit = scene->at("noHit");
    const rt::Point onHim = onGunman(false);
    const rt::Point st = scene->localToGlobal(onHim);
    if (noHit->hitTestPoint(st.x, st.y, true)) {
        shootAt(*scene, onHim);
        EXPECT_FALSE(ShotModel::isDead(gunman()));
        waitExposed();
    }
    // A head shot: one kill and one head shot, the head-shot death.
    shootAt(*scene, onGunman(true));
    EXPECT_TRUE(ShotModel::isDead(gunman()));
    EXPECT_EQ(gunmanFrame(), bg_baydoor2_t1::kHeadDeathFrom);
    EXPECT_EQ(globalVar::kills, 1);
    EXPECT_EQ(globalVar::headshots, 1);
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(screen->headshots, 1);
    // A second shot on the dying man counts again and restarts his head death.
    h->frames(10);
    shootAt(*scene, onGunman(true));
    EXPECT_EQ(gunmanFrame(), bg_baydoor2_t1::kHeadDeathFrom);
    EXPECT_EQ(globalVar::kills, 2);
    EXPECT_EQ(globalVar::mhits, 2);
}

TEST_F(Apartment, TheDangerMeterShowsTheHitPointsLeftAndFrame1BelowNone) {
    start();
    auto meter = scene->hud("danger");
    const std::pair<int, int> cases[] = {{15, 51}, {14, 47}, {13, 44}, {10, 34}, {7, 24}, {3, 11}, {1, 4}, {0, 1}, {-1, 1}, {-4, 1}};
    for (auto [left, frame] : cases) {
        SCOPED_TRACE(left);
        scene->hitCount = left;
        h->frames(1);
        EXPECT_EQ(meter->currentFrame(), frame);
    }
}

TEST_F(Apartment, FifteenHitsKillThePlayerAndTheGunmansDeathNoLongerWins) {
    start();
    scene->enemy = 1;
    for (int i = 0; i < 14; ++i) scene->hitFunction();
    h->frames(1);
    EXPECT_FALSE(scene->death);
    scene->hitFunction();
    scene->hitFunction();  // two hits in one frame both count
    EXPECT_EQ(scene->hitCount, -1);
    h->frames(1);
    EXPECT_TRUE(scene->death);
    const int f = ShotModel::bodyFrame(*scene->targets2);
    h->frames(5);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets2), f) << "the bodies stay stopped";
    // His death played out afterwards: no win, and he does not come back.
    ShotModel::setDead(gunman(), true);
    ShotModel::body(gunman())->showFrame(bg_baydoor2_t1::kBodyDeathEnd);
    h->frames(3);
    EXPECT_FALSE(scene->win);
    EXPECT_LE(scene->enemy, 0);
    EXPECT_TRUE(gunman().fallen());
}

TEST_F(Apartment, RetryBuildsAFreshSceneAndStopsTheOldGunman) {
    start();
    nearMiss(scene->targets1);
    h->frames(120);
    scene->endCode();
    EXPECT_TRUE(gunman().removed());
    EXPECT_FALSE(gunman().visible());
    const int f = gunmanFrame();
    h->frames(30);
    EXPECT_EQ(gunmanFrame(), f);
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    auto fresh = globalVar::missionArray[0].as<bg_apartment>();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->enemy, bg_apartment::kGunmen);
    EXPECT_EQ(fresh->hitCount, bg_apartment::kHealth);
}

TEST_F(Apartment, TheBarnsContinueOpensTheApartmentBriefing) {
    auto barn = rt::make<bg_barn>(game.get());
    ASSERT_TRUE(barn->settings().nextPanel);
    EXPECT_EQ(barn->settings().nextPanel(game.get())->className(), "bg_apartment_panel");
}

// The art the rules read: the alarms at body frame 90 and the hold on 85,
// the window man's fire frame with his loop back, and the fourth man's
// death passing frame 90 again while he lies there, so that the gunman
// rises whoever dies last.
TEST_F(Apartment, TheFiguresReachTheFramesTheRulesRead) {
    for (const char* sym : {"bg_apartment_t1", "bg_apartment_t2", "bg_apartment_t3", "bg_apartment_t4"}) {
        SCOPED_TRACE(sym);
        auto fig = rt::Clip::make(sym);
        h->stage()->addChild(fig);
        EXPECT_EQ(fig->frameOf("panic"), 2);
        fig->showFrame(2);
        EXPECT_TRUE(ShotModel::body(*fig)->find("head"));
        h->frames(89);
        EXPECT_EQ(ShotModel::bodyFrame(*fig), 90);
    }
    auto t2 = rt::Clip::make("bg_apartment_t2");
    t2->showFrame(2);
    EXPECT_GE(ShotModel::body(*t2)->totalFrames(), bg_apartment::kFireFrame);
    auto t4 = rt::Clip::make("bg_apartment_t4");
    h->stage()->addChild(t4);
    for (const char* kill : {"death", "head"}) {
        SCOPED_TRACE(kill);
        t4->showFrame(kill);
        EXPECT_GE(ShotModel::body(*t4)->totalFrames(), bg_apartment::kFourthHeld);
        h->frames(160);
        int seen = 0;
        for (int i = 0; i < 100; ++i, h->frames(1)) seen += ShotModel::bodyFrame(*t4) == bg_apartment::kAlarmFrame;
        EXPECT_GE(seen, 1) << "his body passes frame 90 again while he lies there";
    }
}

// On the sniper screen the player's death plays the killed animation, which
// fails the mission.
class ApartmentOnScreen : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        start(the_game::kIntroLastFrame + 1);
    }
};

TEST_F(ApartmentOnScreen, FifteenHitsFailTheMission) {
    globalVar::gametype = 1;
    auto scene = rt::make<bg_apartment>(main());
    globalVar::missionArray = {scene};
    main()->play_the_game();
    ASSERT_TRUE(main()->play_screen);
    h->frames(the_game_itself::kLoadingEnd + 2);
    for (int i = 0; i < 15; ++i) scene->hitFunction();
    int n = 0;
    while (!scene->fail && n < 400) {
        h->frames(1);
        ++n;
    }
    EXPECT_TRUE(scene->death);
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
    EXPECT_EQ(main()->play_screen->hud->at<rt::Clip>("danger")->currentFrame(), 1);
}

}  // namespace
