// The highway: the black car among the third to fifth cars, the bomb's
// window over the road (both ends outside), the verdict 5 s after the first
// shot on a car, the blast or the escape (what `wins` holds then, a later
// shot on a car turning it), no verdict while paused, the traffic after a
// shot, the blast's counts and medals, the first-win rule, and the
// tear-down ending both explosions.
#include "missions/chapter5/highway_scene.hpp"
#include "runtime/runtime.hpp"
#include "shell/explosion.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

class Highway : public StorySceneTest<bg_highway, 1> {
protected:
    // On the bomb zone, clear of any car on the road.
    static constexpr rt::Point kBomb{-99, 105};
    // On the bomb zone and on a car standing over its middle.
    static constexpr rt::Point kBombUnderCar{-99, 74};
    static constexpr double kOverBomb = -99;

    rt::Point onCar() const { return pointOn(scene->car, 0, -30); }
    // The car `frame` standing at `x`.
    void carAt(int frame, double x) {
        scene->car->showFrame(frame);
        scene->car->setX(x);
    }
    // Runs until the car now on the road has left it (a few frames: it is
    // moved to the end of the road first).
    void passCar() {
        const int before = scene->carPass;
        scene->car->setX(bg_highway::kGoneX + 1);
        until([&] { return scene->carPass > before; }, 10);
    }
};

TEST_F(Highway, ThePlacementTheAmbienceAndTheOffViewExplosion) {
    auto& s = *scene;
    EXPECT_TRUE(s.targetArray.empty());
    EXPECT_EQ(s.car->x(), bg_highway::kStartX);
    EXPECT_EQ(s.car->y(), bg_highway::kRoadY);
    EXPECT_DOUBLE_EQ(s.car->scaleX(), bg_highway::kCarScale);
    EXPECT_GE(s.car->currentFrame(), 2);
    EXPECT_LE(s.car->currentFrame(), 4);
    EXPECT_GE(s.speed, 7);
    EXPECT_LT(s.speed, 8);
    EXPECT_EQ(s.explo->currentFrame(), 1);
    ASSERT_EQ(s.bombArray.size(), 1u);
    EXPECT_EQ(s.bombArray[0]->x(), 1500);
    EXPECT_EQ(s.bombArray[0]->yPos, 1500);
    EXPECT_TRUE(s.bombArray[0]->running());
    // Bottom to top: the explosion, the car, the two leaf layers, the cover.
    EXPECT_LT(s.getChildIndex(s.bombArray[0]), s.getChildIndex(s.car));
    EXPECT_LT(s.getChildIndex(s.car), s.getChildIndex(s.fx1));
    EXPECT_LT(s.getChildIndex(s.fx1), s.getChildIndex(s.fx2));
    EXPECT_LT(s.getChildIndex(s.fx2), s.getChildIndex(s.cover));
    EXPECT_TRUE(s.firstAmbChannel && s.ambChannel && s.firstAmbChannel != s.ambChannel) << "two loops";
    EXPECT_EQ(s.money, 720);
    EXPECT_EQ(s.objective, game->myXML.text("obj/line", 27));
}

// With any seed the black car is the third, fourth or fifth; the fixed seeds
// below give each of the three, and an escaped black car never comes back.
TEST_F(Highway, TheBlackCarIsTheThirdFourthOrFifthCar) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        rt::Runtime::get().random().seed(seed);
        start();
        int black = 0;
        for (int car = 1; car <= 5 && !black; ++car) {
            ASSERT_EQ(scene->carPass, car);
            if (scene->car->currentFrame() == bg_highway::kBlackCar) black = car;
            else passCar();
        }
        ASSERT_GE(black, 3);
        ASSERT_LE(black, 5);
        seen.insert(black);
        passCar();
        h->frames(5);
        EXPECT_LT(scene->car->x(), bg_highway::kGoneX) << "the black car is not brought back";
        EXPECT_FALSE(scene->wins);
        EXPECT_TRUE(scene->winTimer->running());
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

// The blast wins only under the black car strictly inside (-184, -14); it
// wrecks any car in the window and leaves a car outside it driving on.
TEST_F(Highway, TheBlastsWindowExcludesBothEnds) {
    struct Case {
        int frame;
        double x;
        bool wins, wrecked;
    };
    const Case cases[] = {{1, -184, false, false}, {1, -183.5, true, true}, {1, kOverBomb, true, true},
                          {1, -14.5, true, true},  {1, -14, false, false},  {1, 400, false, false},
                          {3, kOverBomb, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " at " << c.x);
        start();
        carAt(c.frame, c.x);
        shootAt(*scene, kBomb);
        EXPECT_EQ(scene->wins, c.wins);
        EXPECT_EQ(scene->car->currentFrame(), c.wrecked ? bg_highway::kWreck : c.frame);
        EXPECT_EQ(scene->car->x() != c.x, !c.wrecked) << "a wreck stands, another car drives on";
        EXPECT_EQ(scene->bombArray.size(), 2u);
        h->frames(1);
        EXPECT_GT(scene->explo->currentFrame(), 1) << "the drawn blast plays";
        h->ms(5100);
        EXPECT_EQ(scene->win, c.wins);
        EXPECT_EQ(scene->fail, !c.wins);
    }
}

// A point on both the black car and the bomb zone, the car in the window:
// the blast's verdict comes after the car's, and wins.
TEST_F(Highway, AShotOnTheBlackCarOverTheBombWins) {
    carAt(bg_highway::kBlackCar, kOverBomb);
    ASSERT_TRUE(scene->car->hitTestPoint(scene->localToGlobal(kBombUnderCar).x,
                                         scene->localToGlobal(kBombUnderCar).y, true));
    shootAt(*scene, kBombUnderCar);
    EXPECT_TRUE(scene->wins);
    EXPECT_EQ(scene->car->currentFrame(), bg_highway::kWreck);
    h->ms(5100);
    EXPECT_TRUE(scene->win);
}

// Until the tick a later shot on a car still turns the verdict: a shot on
// the wreck after a winning blast fails; a shot on the black car's body, then
// a winning blast, wins at the tick the first shot set.
TEST_F(Highway, TheVerdictIsWhatWinsHoldsAtTheTickOfTheFirstEvent) {
    carAt(bg_highway::kBlackCar, kOverBomb);
    shootAt(*scene, kBomb);
    ASSERT_TRUE(scene->wins);
    h->ms(1000);
    shootAt(*scene, onCar());
    EXPECT_FALSE(scene->wins) << "the wreck is a car";
    h->ms(4100);
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);

    start();
    carAt(bg_highway::kBlackCar, kOverBomb);
    shootAt(*scene, onCar());
    EXPECT_TRUE(scene->panic);
    EXPECT_FALSE(scene->wins);
    h->ms(4500);
    ASSERT_FALSE(scene->decided());
    carAt(bg_highway::kBlackCar, kOverBomb);
    shootAt(*scene, kBomb);
    EXPECT_TRUE(scene->wins);
    h->ms(600);
    EXPECT_TRUE(scene->win) << "5000 ms after the shot on the car, not after the blast";
}

// The bomb goes off once: with `explo` past frame 1 the zone is inert.
TEST_F(Highway, TheBombGoesOffOnce) {
    carAt(3, 600);
    shootAt(*scene, kBomb);
    const int hits = globalVar::mhits;
    h->frames(60);
    ASSERT_NE(scene->explo->currentFrame(), 1);
    shootAt(*scene, kBomb);
    EXPECT_EQ(globalVar::mhits, hits);
    EXPECT_EQ(scene->bombArray.size(), 2u) << "no third explosion";
}

// A tick while paused gives no verdict; the first tick with the game running does.
TEST_F(Highway, NoVerdictWhilePaused) {
    carAt(bg_highway::kBlackCar, kOverBomb);
    shootAt(*scene, kBomb);
    rt::setFrameRate(0);
    h->ms(10100);
    EXPECT_FALSE(scene->decided()) << "two ticks passed while paused";
    EXPECT_TRUE(scene->winTimer->running());
    rt::setFrameRate(48);
    h->ms(4000);
    EXPECT_FALSE(scene->decided());
    h->ms(1000);
    EXPECT_TRUE(scene->win);
    EXPECT_FALSE(scene->winTimer->running());
}

// The blast counts a hit, win or not; only the win counts a kill and sets the
// row's head-shot medal on all four lists, and 800 ms later the end page's
// head-shot line is blank. No head-shot counter moves.
TEST_F(Highway, TheBlastsCountsTheWinsMedalsAndTheBlankHeadLine) {
    for (bool black : {false, true}) {
        SCOPED_TRACE(black ? "win" : "fail");
        restartAs(1);
        const int kills = globalVar::kills, hits = globalVar::hits;
        carAt(black ? bg_highway::kBlackCar : 2, kOverBomb);
        shootAt(*scene, kBomb);
        EXPECT_EQ(globalVar::mhits, 1);
        EXPECT_EQ(globalVar::hits, hits + 1);
        EXPECT_EQ(screen->vibrations, 1);
        h->ms(5100);
        EXPECT_EQ(globalVar::kills, kills + (black ? 1 : 0));
        EXPECT_EQ(globalVar::mheadshots, 0);
        for (const char* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"})
            EXPECT_EQ(globalVar::list(list)[26], black ? 1 : 0) << list;
        h->ms(900);
        auto line = screen->hud->at<rt::TextField>("ender.headshots");
        EXPECT_EQ(line->text().empty(), black);
        EXPECT_EQ(screen->hud->at<rt::Clip>("ender.bonusHead")->visible(), !black);
    }
}

// The first win pays and counts; a later one pays nothing, counts nothing
// and still clears the driveway's lock.
TEST_F(Highway, TheFirstWinPaysCountsAndSendsTheWin) {
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "first win" : "replay");
        restartAs(1);
        globalVar::lock_driveway = locked;
        start();
        EXPECT_EQ(scene->money, locked ? 720 : 0);
        const int won = globalVar::won;
        carAt(bg_highway::kBlackCar, kOverBomb);
        shootAt(*scene, kBomb);
        h->ms(5100);
        ASSERT_TRUE(scene->win);
        EXPECT_EQ(globalVar::won, won + (locked ? 1 : 0));
        EXPECT_EQ(analyticsGot("mission_win"), locked);
        EXPECT_FALSE(globalVar::lock_driveway);
        gui_analytics::clear();
    }
}

// After a shot on a car, a car right of x 0 brakes to a standstill and its
// animation stops; one left of it speeds up to 10. The black car escaping
// on the left fails the mission.
TEST_F(Highway, AfterAShotTheTrafficStopsAndAnEscapeFails) {
    carAt(2, 900);
    scene->speed = 7.5;
    shootAt(*scene, onCar());
    h->frames(60);
    EXPECT_EQ(scene->speed, 0);
    EXPECT_GT(scene->car->x(), 0);
    EXPECT_FALSE(scene->car->find<rt::Clip>("anim")->isPlaying());

    start();
    carAt(bg_highway::kBlackCar, -300);
    scene->speed = 7;
    shootAt(*scene, onCar());
    h->frames(30);
    const double top = scene->speed;
    EXPECT_GE(top, bg_highway::kTopSpeed);
    h->frames(5);
    EXPECT_EQ(scene->speed, top) << "no faster once at 10";
    until([&] { return scene->carPass > 1; }, 200);
    EXPECT_FALSE(scene->wins);
    h->ms(5100);
    EXPECT_TRUE(scene->fail);
}

// The leaves drift left 25 units a frame, fx1 rising, fx2 sinking; a layer
// past its width to the left goes back to the right, one layer per frame.
TEST_F(Highway, TheLeavesDriftAndComeBackOneLayerAFrame) {
    auto& s = *scene;
    const double x1 = s.fx1->x(), x2 = s.fx2->x(), y1 = s.fx1->y(), y2 = s.fx2->y();
    h->frames(1);
    EXPECT_DOUBLE_EQ(s.fx1->x(), x1 - bg_highway::kLeavesStep);
    EXPECT_DOUBLE_EQ(s.fx2->x(), x2 - bg_highway::kLeavesStep);
    EXPECT_DOUBLE_EQ(s.fx1->y(), y1 - 2);
    EXPECT_DOUBLE_EQ(s.fx2->y(), y2 + 2);
    s.fx1->setX(-s.fx1->width() - 1);
    s.fx2->setX(-s.fx2->width() - 1);
    h->frames(1);
    EXPECT_GT(s.fx1->x(), 0);
    EXPECT_EQ(s.fx1->y(), 0);
    EXPECT_EQ(s.fx1->rotation(), 0);
    EXPECT_LT(s.fx2->x(), 0) << "fx2 waits a frame";
    h->frames(1);
    EXPECT_GT(s.fx2->x(), 0);
}

// A blast while the off-view explosion still runs, then at once a retry:
// the tear-down ends both explosions and both timers, and takes off the
// cover and the leaves; the car stays for the play screen.
TEST_F(Highway, ARetryEndsBothExplosionsAndTheTimers) {
    carAt(bg_highway::kBlackCar, kOverBomb);
    shootAt(*scene, kBomb);
    std::vector<rt::Ptr<bomb_clip>> bombs = scene->bombArray;
    ASSERT_EQ(bombs.size(), 2u);
    h->ms(900);  // the head line's delay would be due at the win only
    scene->endCode();
    EXPECT_TRUE(scene->bombArray.empty());
    for (auto& b : bombs) EXPECT_TRUE(b->ended());
    EXPECT_FALSE(scene->winTimer->running());
    EXPECT_FALSE(scene->running());
    EXPECT_FALSE(scene->fx1);
    EXPECT_FALSE(scene->cover);
    EXPECT_TRUE(scene->car->parent());
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_highway");
    h->ms(6000);
    EXPECT_FALSE(scene->decided()) << "no verdict after the tear-down";
}

}  // namespace
