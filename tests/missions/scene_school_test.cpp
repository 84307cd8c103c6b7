// The school on a test play screen: the bird that flies off at a near miss
// or falls when shot, alarming the far guard and luring the guard on the
// right to it; the guards who alarm each other; the right-facing states
// while the bird falls; the splats; the win with trophy 41 only while the
// bird sits untouched; the flight ended by the tear-down.
#include "flashback_fixture.hpp"
#include "missions/chapter3/school_scene.hpp"

using namespace scenetest;

namespace {

class School : public FlashbackTest {
protected:
    rt::Ptr<bg_flash_school> scene;
    void start() {
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<bg_flash_school>(game.get()));
    }
    void restart() {
        if (scene) scene->remover();
        globalVar::resetForTests();
        start();
    }
    rt::Ptr<rt::Clip> bird() const { return scene->targets2; }
    void kill(const rt::Ptr<rt::Clip>& fig, bool head = false) { FlashbackTest::kill(*scene, fig, head); }
    // The bird's body, and a point on its shape off its body.
    rt::Point birdBody() const { return centreOf(ShotModel::body(*bird())->getBounds(scene)); }
    rt::Point nearBird() const {
        const rt::Rect r = bird()->getBounds(scene);
        return {r.x + 3, r.y + r.height / 2};
    }
};

TEST_F(School, FourGuardsAndABirdBehindTheWall) {
    globalVar::lock_flash_railway = true;
    start();
    EXPECT_EQ(scene->money, 140);
    EXPECT_EQ(scene->bonusArray, 32);
    EXPECT_EQ(scene->hintNum, 15);
    EXPECT_EQ(scene->totalHeadshots, 4);
    EXPECT_EQ(scene->objective, game->myXML.text("objective", 33));
    ASSERT_EQ(scene->targetArray.size(), 5u);
    EXPECT_EQ(bird()->className(), "t_bird");
    EXPECT_DOUBLE_EQ(bird()->x(), 393);
    EXPECT_DOUBLE_EQ(bird()->y(), -172);
    EXPECT_DOUBLE_EQ(scene->targets4->scaleX(), -0.2);
    EXPECT_DOUBLE_EQ(scene->targets5->scaleX(), -0.21);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets5), bg_flash_school::kSecondIdle);
    EXPECT_LT(ShotModel::bodyFrame(*scene->targets3), bg_flash_school::kSecondIdle);
    EXPECT_EQ(scene->getChildIndex(scene->cover), static_cast<int>(scene->numChildren()) - 1);
    scene->remover();
    globalVar::lock_flash_railway = false;
    start();
    EXPECT_EQ(scene->money, 0) << "won before";
}

TEST_F(School, ANearMissSendsTheBirdOffForFourSecondsAndAlarmsNobody) {
    start();
    shootAt(*scene, nearBird());
    EXPECT_TRUE(ShotModel::shows(*bird(), "panic"));
    EXPECT_FALSE(ShotModel::isDead(*bird()));
    h->ms(2000);
    EXPECT_LT(bird()->x(), 393);
    EXPECT_LT(bird()->y(), -172);
    // A second near miss on the way: a new flight from where it is.
    const double x = bird()->x();
    shootAt(*scene, nearBird());
    h->ms(4100);
    EXPECT_NEAR(bird()->x(), x - 1000, 12) << "from where the second shot found it";
    EXPECT_DOUBLE_EQ(bird()->y(), -850);
    for (auto& g : {scene->targets1, scene->targets3, scene->targets4, scene->targets5}) EXPECT_EQ(frameOf(g), 1);
}

// The bird shot: the far guard panics at once; the bird falls 55 frames to
// the ground and lies upside down; its landing sends the guard on the right
// walking to it, to x 320, and his neighbour on to his second idle.
TEST_F(School, AShotBirdFallsAlarmsTheFarGuardAndLuresTheGuardOnTheRight) {
    start();
    shootAt(*scene, birdBody());
    ASSERT_TRUE(ShotModel::isDead(*bird()));
    EXPECT_EQ(frameOf(bird()), bg_flash_school::kBirdDead);
    EXPECT_EQ(globalVar::kills, 1) << "the bird counts like a guard";
    EXPECT_TRUE(scene->field("feathers")->isPlaying());
    EXPECT_EQ(frameOf(scene->targets1), 2) << "the far guard saw it fall";
    int fell = 0;
    while (bird()->y() < scene->ground && fell < 100) {
        EXPECT_TRUE(scene->right) << "while it falls";
        h->frames(1);
        ++fell;
    }
    EXPECT_EQ(fell + 1, 55) << "its first step in the frame it was hit";
    EXPECT_DOUBLE_EQ(bird()->y(), 129);
    EXPECT_DOUBLE_EQ(bird()->rotation(), 180);
    EXPECT_EQ(ShotModel::bodyFrame(*bird()), bg_flash_school::kBirdLanded);
    EXPECT_EQ(frameOf(scene->targets4), bg_flash_school::kWalk);
    EXPECT_GE(ShotModel::bodyFrame(*scene->targets3), bg_flash_school::kSecondIdle);
    EXPECT_EQ(frameOf(scene->targets3), 1) << "on his second idle, not alarmed";
    // The far guard is still to be killed in time: kill him, then watch the walk.
    kill(scene->targets1);
    const int n = until([&] { return frameOf(scene->targets4) != bg_flash_school::kWalk; }, 2000);
    EXPECT_EQ(frameOf(scene->targets4), bg_flash_school::kArrived);
    EXPECT_GE(scene->targets4->x(), scene->distance);
    EXPECT_LT(scene->targets4->x(), scene->distance + 37.5 + 1e-6) << "he stops at the end of the cycle that reaches it";
    EXPECT_GT(n, 265);
    EXPECT_FALSE(scene->fail);
}

TEST_F(School, TheGuardOnTheRightKilledWhileTheBirdFallsDiesFacingRightOnce) {
    for (bool head : {false, true}) {
        SCOPED_TRACE(head ? "head" : "body");
        restart();
        shootAt(*scene, birdBody());
        h->frames(5);
        kill(scene->targets4, head);
        h->frames(1);
        EXPECT_EQ(scene->targets4->currentLabel(), head ? "headshot2" : "death2");
        EXPECT_TRUE(scene->right) << "set again by the next step of the fall";
    }
    // Shown in "panic2", the right flag clear: his death faces left.
    restart();
    scene->targets4->showFrame("panic2");
    kill(scene->targets4);
    h->frames(1);
    EXPECT_EQ(scene->targets4->currentLabel(), "death");
}

// Who alarms whom: targets4 falling or panicking alarms an idle targets3;
// nothing else alarms anybody.
TEST_F(School, TheGuardOnTheRightAlarmsHisNeighbourUnlessHeIsDeadFirst) {
    struct Case {
        const char* name;
        std::function<void()> act;
        int t3;  // targets3's frame after it
    };
    const Case cases[] = {
        {"targets4 killed", [this] { kill(scene->targets4); }, 2},
        {"targets4 panics", [this] { shootAt(*scene, besideOf(scene->targets4)); }, 2},
        {"targets3 first, then targets4", [this] {
             kill(scene->targets3);
             kill(scene->targets4);
         }, 3},
        {"targets5 killed", [this] { kill(scene->targets5); }, 1},
        {"targets1 killed", [this] { kill(scene->targets1); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        c.act();
        h->frames(1);
        EXPECT_EQ(frameOf(scene->targets3), c.t3);
        EXPECT_EQ(frameOf(scene->targets5), ShotModel::isDead(*scene->targets5) ? 3 : 1) << "targets5 reacts to nothing";
    }
}

TEST_F(School, AnAlarmedGuardFailsTheMissionAtHisPanicsFrame110) {
    for (const char* label : {"panic", "panic2"}) {
        SCOPED_TRACE(label);
        restart();
        scene->targets4->showFrame(label);
        const int n = until([&] { return scene->fail; }, 200);
        EXPECT_TRUE(scene->fail);
        EXPECT_EQ(ShotModel::bodyFrame(*scene->targets4), bg_flash_school::kAlarmFrame);
        EXPECT_GT(n, 100);
    }
}

TEST_F(School, TheNearGuardsLeaveASplatBelowTheFarOneTheFarOneAndTheBirdNone) {
    start();
    auto splats = [&] {
        int n = 0;
        for (auto& c : scene->children())
            if (c->className() == "bloodSplat") ++n;
        return n;
    };
    kill(scene->targets3);
    EXPECT_EQ(splats(), 1);
    auto splat = scene->getChildAt(scene->getChildIndex(scene->targets1) - 1);
    EXPECT_EQ(splat->className(), "bloodSplat") << "just below the far guard";
    EXPECT_DOUBLE_EQ(splat->alpha(), 0.8);
    EXPECT_DOUBLE_EQ(splat->scaleX(), 0.4);
    kill(scene->targets1);
    shootAt(*scene, birdBody());
    EXPECT_EQ(splats(), 1);
}

// Every guard dead with his death over: the win, the railway unlocked once,
// and trophy 41 only with the bird still sitting where it was.
TEST_F(School, TheWinAndTrophy41OnlyWithTheBirdUntouched) {
    struct Case {
        const char* name;
        std::function<void()> bird;
        bool trophy;
    };
    const Case cases[] = {
        {"untouched", [] {}, true},
        {"flown off", [this] { shootAt(*scene, nearBird()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        globalVar::lock_flash_railway = true;
        c.bird();
        for (auto& g : {scene->targets3, scene->targets4, scene->targets5, scene->targets1}) kill(g, true);
        EXPECT_FALSE(scene->win) << "not at the last kill";
        untilDeathsEnd(*scene, {scene->targets1, scene->targets3, scene->targets4, scene->targets5});
        h->frames(1);
        ASSERT_TRUE(scene->win);
        EXPECT_FALSE(scene->fail);
        EXPECT_EQ(globalVar::trophyArray[bg_flash_school::kTrophy], c.trophy ? 1 : 0);
        EXPECT_FALSE(globalVar::lock_flash_railway);
        EXPECT_EQ(globalVar::won, 1);
        EXPECT_EQ(globalVar::mheadshots, 4);
    }
}

// The tear-down ends the bird's flight with the scene.
TEST_F(School, TheTearDownEndsTheBirdsFlight) {
    start();
    shootAt(*scene, nearBird());
    h->ms(500);
    auto b = bird();
    const double x = b->x(), y = b->y();
    scene->endCode();
    h->ms(4000);
    EXPECT_DOUBLE_EQ(b->x(), x);
    EXPECT_DOUBLE_EQ(b->y(), y);
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_flash_school");
}

}  // namespace
