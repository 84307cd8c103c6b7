// The harbour bridge: placements from the loading screen's frame 120 at the
// screen's pace, a busy slot losing its tick, ducks only while a gunman
// stands up, kills by body frames, the win 5000 ms after the eighteenth
// kill (paused or not) and trophy 10, the return fire with its cost and
// jolt, the danger meter, the player down freezing every gunman, the
// surfaces, and the tear-down.
#include <set>

#include "missions/chapter4/bridge_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

class Bridge : public ChapterTest {
protected:
    rt::Ptr<bg_bridge> scene;
    void start(int gametype = 3) {
        if (scene) scene->remover();
        rt::setFrameRate(48);
        globalVar::gametype = gametype;
        scene = host(rt::make<bg_bridge>(game.get()));
    }
    void SetUp() override {
        ChapterTest::SetUp();
        start();
    }
    void loaded() { screen->hud->at<rt::Clip>("loadScreen")->showFrame(bg_bridge::kLoadedFrame + 1); }
    rt::Ptr<rt::Clip> slot(int i) { return scene->targetArray.at(static_cast<size_t>(i)); }
    rt::Ptr<rt::Clip> bodyOf(int i) { return ShotModel::body(*slot(i)); }
    // The gunman of slot i up on body frame f (stopped there), alive.
    void up(int i, int f = 100) {
        ShotModel::setDead(*slot(i), false);
        bodyOf(i)->showFrame(f);
    }
    void kill(int i, bool head = false) { shootAt(*scene, pointOn(slot(i), 0, head ? kHeadY : kChestY)); }
    int meter() { return screen->hud->at<rt::Clip>("danger")->currentFrame(); }
    // All eighteen down, each put up at slot k % 9 and shot in the chest.
    void killAll() {
        for (int k = 0; k < bg_bridge::kGunmen; ++k) {
            up(k % bg_bridge::kSlots);
            kill(k % bg_bridge::kSlots);
        }
    }
};

TEST_F(Bridge, PlacingStartsPastTheLoadingScreensFrame120AtTheScreensPace) {
    struct Case {
        int gametype;
        double ms;
    };
    for (const Case c : {Case{3, 3800}, Case{1, 5200}, Case{2, 3800}, Case{4, 3800}}) {
        SCOPED_TRACE(c.gametype);
        start(c.gametype);
        h->frames(5);
        EXPECT_FALSE(scene->timeStart);
        EXPECT_FALSE(scene->enemyTimer->running()) << "nothing runs until the loading screen passes 120";
        EXPECT_EQ(meter(), 51) << "full health";
        loaded();
        h->frames(1);
        EXPECT_TRUE(scene->timeStart);
        EXPECT_TRUE(scene->enemyTimer->running());
        h->ms(c.ms - 60);
        EXPECT_EQ(scene->placeEnemy, bg_bridge::kGunmen);
        h->ms(120);
        EXPECT_EQ(scene->placeEnemy, bg_bridge::kGunmen - 1) << "every slot is free at the first tick";
        const int placed = scene->ran;
        EXPECT_GT(bodyOf(placed)->currentFrame(), 1) << "he comes up";
        EXPECT_FALSE(ShotModel::isDead(*slot(placed)));
        // Paused, a tick places nobody.
        rt::setFrameRate(0);
        h->ms(c.ms * 2);
        EXPECT_EQ(scene->placeEnemy, bg_bridge::kGunmen - 1);
        rt::setFrameRate(48);
    }
}

TEST_F(Bridge, ABusySlotLosesItsTickAndTheLastPlacementStopsTheTimer) {
    loaded();
    h->frames(1);
    for (int i = 0; i < bg_bridge::kSlots; ++i) up(i, 50);
    for (int t = 0; t < 6; ++t) {
        scene->placeTick();
        EXPECT_GE(scene->ran, 0);
        EXPECT_LT(scene->ran, bg_bridge::kSlots);
        EXPECT_EQ(scene->placeEnemy, bg_bridge::kGunmen) << "a busy slot places nobody";
    }
    // Free one slot again (his fall ended back on frame 1): only a tick that
    // draws it places him.
    bodyOf(4)->showFrame(1);
    std::set<int> drawn;
    while (scene->placeEnemy == bg_bridge::kGunmen && drawn.size() < 200) {
        scene->placeTick();
        drawn.insert(scene->ran);
        if (scene->ran != 4) {
            EXPECT_EQ(scene->placeEnemy, bg_bridge::kGunmen);
        }
    }
    EXPECT_EQ(scene->ran, 4);
    EXPECT_EQ(scene->placeEnemy, bg_bridge::kGunmen - 1);
    // The eighteenth placement stops the timer.
    for (int i = 0; i < bg_bridge::kSlots; ++i) bodyOf(i)->showFrame(1);
    scene->placeEnemy = 1;
    scene->placeTick();
    EXPECT_EQ(scene->placeEnemy, 0);
    EXPECT_FALSE(scene->enemyTimer->running());
}

TEST_F(Bridge, ANearShotMakesAGunmanDuckOnlyWhileHeStandsUp) {
    struct Case {
        int frame;
        bool ducks;
    };
    for (const Case c : {Case{30, false}, Case{65, false}, Case{66, true}, Case{100, true}, Case{139, true},
                         Case{150, false}, Case{250, false}}) {
        SCOPED_TRACE(c.frame);
        up(3, c.frame);
        shootAt(*scene, pointOn(slot(3), 50, -100));  // on his shape, off his body
        EXPECT_FALSE(ShotModel::isDead(*slot(3)));
        EXPECT_EQ(bodyOf(3)->currentFrame(), c.ducks ? bg_bridge::kDuckFrom : c.frame);
    }
    // A shot on his body where the barrier covers it is a near shot too.
    up(3, 100);
    const rt::Point low = pointOn(slot(3), 0, 2);
    const rt::Point st = scene->localToGlobal(low);
    ASSERT_TRUE(bodyOf(3)->hitTestPoint(st.x, st.y, true));
    shootAt(*scene, low);
    EXPECT_FALSE(ShotModel::isDead(*slot(3)));
    EXPECT_EQ(bodyOf(3)->currentFrame(), bg_bridge::kDuckFrom);
    // An empty slot has no body to hit.
    bodyOf(5)->showFrame(1);
    ShotModel::setDead(*slot(5), false);
    kill(5);
    EXPECT_FALSE(ShotModel::isDead(*slot(5)));
    EXPECT_EQ(scene->enemyNumber, bg_bridge::kGunmen);
}

TEST_F(Bridge, KillsShowTheirFallsAndTheWinComes5000msAfterTheLastEvenPaused) {
    globalVar::lock_runway = true;
    start();
    EXPECT_EQ(scene->money, 850);
    loaded();
    h->frames(1);
    up(2);
    kill(2, true);
    EXPECT_TRUE(ShotModel::isDead(*slot(2)));
    EXPECT_EQ(bodyOf(2)->currentFrame(), bg_bridge::kHeadKill);
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(screen->headshots, 1);
    kill(2);
    EXPECT_EQ(globalVar::kills, 1) << "a dead gunman counts nothing";
    up(6);
    kill(6);
    EXPECT_EQ(bodyOf(6)->currentFrame(), bg_bridge::kBodyKill);
    EXPECT_EQ(scene->enemyNumber, bg_bridge::kGunmen - 2);
    // The fall ends back on frame 1: the slot is free again.
    until([&] { return bodyOf(6)->currentFrame() == 1; }, 200);
    EXPECT_EQ(bodyOf(6)->currentFrame(), 1);
    h->frames(3);
    EXPECT_EQ(bodyOf(6)->currentFrame(), 1) << "and holds";

    for (int k = 2; k < bg_bridge::kGunmen; ++k) {
        up(k % bg_bridge::kSlots);
        kill(k % bg_bridge::kSlots);
    }
    EXPECT_EQ(scene->enemyNumber, 0);
    EXPECT_EQ(globalVar::kills, bg_bridge::kGunmen);
    EXPECT_EQ(globalVar::mhits, bg_bridge::kGunmen);
    EXPECT_TRUE(scene->winTimer->running());
    h->ms(4800);
    EXPECT_FALSE(scene->win);
    rt::setFrameRate(0);  // paused: the win tick comes all the same
    h->ms(400);
    EXPECT_TRUE(scene->win);
    EXPECT_FALSE(scene->running());
    EXPECT_FALSE(scene->enemyTimer->running());
    EXPECT_FALSE(globalVar::lock_runway);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_TRUE(analyticsGot("mission_win"));
}

TEST_F(Bridge, Trophy10NeedsTheAssaultRifleAndNoShotMissed) {
    struct Case {
        int gametype;
        bool miss;
        bool trophy;
    };
    for (const Case c : {Case{3, false, true}, Case{3, true, false}, Case{1, false, false}, Case{2, false, false},
                         Case{4, false, false}}) {
        SCOPED_TRACE(std::to_string(c.gametype) + (c.miss ? " with a miss" : ""));
        globalVar::trophyArray[bg_bridge::kTrophy] = 0;
        globalVar::mshots = globalVar::mhits = 0;
        start(c.gametype);
        if (c.miss) shootAt(*scene, {0, -600});
        killAll();
        h->frames(1);
        EXPECT_EQ(globalVar::trophyArray[bg_bridge::kTrophy], c.trophy ? 1 : 0);
        // Shots after the last kill change nothing.
        shootAt(*scene, {0, -600});
        h->frames(2);
        EXPECT_EQ(globalVar::trophyArray[bg_bridge::kTrophy], c.trophy ? 1 : 0);
    }
}

TEST_F(Bridge, GunmenFireAtFrame130EachShotCostsOneAndTheMeterShowsWhatIsLeft) {
    loaded();
    h->frames(1);
    // Two gunmen fire in one update: 2 health, and both jolt the view (the
    // impact leaves its idle frame only when the next frame is drawn).
    for (int i : {1, 7}) {
        up(i, bg_bridge::kFireFrame - 1);
        bodyOf(i)->play();
    }
    const double x0 = scene->x();
    h->frames(1);
    EXPECT_EQ(scene->hitCount, bg_bridge::kHealth - 2);
    EXPECT_DOUBLE_EQ(scene->x(), x0 - 40);
    h->frames(1);
    EXPECT_DOUBLE_EQ(scene->x(), x0 - 40);
    for (int i : {1, 7}) {
        EXPECT_GE(bodyOf(i)->currentFrame(), bg_bridge::kAimAgain);
        EXPECT_LT(bodyOf(i)->currentFrame(), bg_bridge::kAimAgain + bg_bridge::kAimSpread);
    }
    struct Case {
        int health, frame;
    };
    for (const Case c : {Case{32, 51}, Case{16, 26}, Case{1, 2}}) {
        scene->hitCount = c.health;
        h->frames(1);
        EXPECT_EQ(meter(), c.frame) << c.health;
    }
}

TEST_F(Bridge, AtNoHealthLeftEveryGunmanFreezesOnEveryUpdateAndNoWinStarts) {
    loaded();
    h->frames(1);
    scene->hitCount = 1;
    up(0, bg_bridge::kFireFrame - 1);
    bodyOf(0)->play();
    up(4, 90);
    bodyOf(4)->play();
    h->frames(1);
    EXPECT_EQ(scene->hitCount, 0);
    EXPECT_TRUE(scene->death);
    EXPECT_EQ(meter(), 2) << "the meter is set before the fire";
    h->frames(1);
    EXPECT_EQ(meter(), 1);
    EXPECT_FALSE(scene->enemyTimer->running());
    const int frozen = bodyOf(4)->currentFrame();
    h->frames(10);
    EXPECT_EQ(bodyOf(4)->currentFrame(), frozen);
    EXPECT_TRUE(scene->running()) << "the update runs on";
    // A frozen gunman can still be killed; his fall freezes at once.
    kill(4);
    EXPECT_TRUE(ShotModel::isDead(*slot(4)));
    h->frames(5);
    EXPECT_EQ(bodyOf(4)->currentFrame(), bg_bridge::kBodyKill);
    // No win starts without health, even with every gunman down.
    scene->enemyNumber = 0;
    h->frames(2);
    EXPECT_FALSE(scene->winTimer->running());
    scene->hitCount = -3;
    h->frames(1);
    EXPECT_EQ(meter(), 1) << "below 0 shows frame 1";
}

TEST_F(Bridge, EachSurfaceShowsItsOwnEffect) {
    struct Case {
        double x, y;
        const char* clip;
        double scaleX;
        bool turned;
    };
    for (const Case c : {Case{-725, -400, "spark", 1, false}, Case{0, 400, "dustUp", 1, true},
                         Case{-800, 0, "dustUp2", 1, true}, Case{-460, -120, "glassDust", 0.3, false},
                         Case{480, -110, "glassDust", -0.3, false}}) {
        SCOPED_TRACE(c.clip);
        shootAt(*scene, {c.x, c.y});
        auto fx = scene->field(c.clip);
        ASSERT_TRUE(fx);
        EXPECT_DOUBLE_EQ(fx->x(), c.x);
        EXPECT_DOUBLE_EQ(fx->y(), c.y);
        EXPECT_DOUBLE_EQ(fx->scaleX(), c.scaleX);
        if (c.turned) {
            EXPECT_GE(fx->rotation(), -40);
            EXPECT_LT(fx->rotation(), 40);
        }
    }
}

TEST_F(Bridge, TheTearDownStopsEveryBodyAndTakesTheSlotsAndCoverOff) {
    loaded();
    h->frames(1);
    up(3, 50);
    auto b = bodyOf(3);
    b->play();
    auto cover = scene->cover;
    auto first = slot(0);
    EXPECT_EQ(scene->getChildIndex(first) + 1, scene->getChildIndex(slot(1))) << "later slots above earlier ones";
    EXPECT_LT(scene->getChildIndex(slot(8)), scene->getChildIndex(cover)) << "all below the cover";
    EXPECT_EQ(scene->getChildIndex(cover) + 1, scene->getChildIndex(scene->field("dustUp2")));
    EXPECT_DOUBLE_EQ(first->scaleX(), -1);
    EXPECT_DOUBLE_EQ(slot(7)->scaleX(), 1.1);
    EXPECT_DOUBLE_EQ(slot(7)->scaleY(), 1);
    scene->remover();
    EXPECT_FALSE(b->isPlaying());
    EXPECT_FALSE(first->parent());
    EXPECT_FALSE(cover->parent());
    EXPECT_TRUE(scene->targetArray.empty());
    EXPECT_FALSE(scene->enemyTimer->running());
}

}  // namespace
