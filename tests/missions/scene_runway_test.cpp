// The airfield: the walk after the guard's body frame 330, the pilot's
// stairs and ground and his ride in the car, the captors' fire once
// alarmed, the win when both captors' deaths are over, trophy 11 only after
// the pilot reached the ground unalarmed, both verdicts in one frame, and
// the tear-down.
#include "missions/chapter4/runway_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

// Each test gets a freshly hosted scene from SetUp; the tests that loop over cases call start()
// again for each case and remover() at its end.
class Runway : public ChapterTest {
protected:
    rt::Ptr<bg_runway> scene;
    void SetUp() override {
        ChapterTest::SetUp();
        start();
    }
    void start() {
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        // Locked on purpose: the winning test expects to find lock_bank cleared, which would prove
        // nothing if it began false.
        globalVar::lock_bank = true;
        scene = host(rt::make<bg_runway>(game.get()));
    }
    // These three read through scene at every call, so they follow start() to the new figures; a
    // reference kept across start() would still mean the old ones.
    rt::Clip& pilot() { return *scene->targets1; }
    rt::Clip& captor() { return *scene->targets2; }
    rt::Clip& guard() { return *scene->targets3; }
    // The captor's figure stands 40 units left of his place.
    void kill(const rt::Ptr<rt::Clip>& fig, double dx = 0) { shootAt(*scene, pointOn(fig, dx, kChestY)); }
    void killCaptor() { kill(scene->targets2, -40); }
    // On the figure's shape, off its body: to the left of it, or (the pilot,
    // whose captor walks on his left) to the right.
    void nearMiss(const rt::Ptr<rt::Clip>& fig, double dx = 0) {
        // The side offset is added to dx: for the captor, whose figure is already 40 to the left,
        // nearMiss(fig, -40) aims at -40 - 34 = -74.
        const double side = fig == scene->targets1 ? 36 : -34;
        shootAt(*scene, pointOn(fig, dx + side, -20));
    }
    // Puts the guard's body one frame past his wait, the condition that sets the pilot walking, so
    // a test need not play the whole wait.
    void startWalk() { ShotModel::body(guard())->showFrame(bg_runway::kGuardWaits + 1); }
    void deathsOver() {
        // The wait also ends after 400 frames without a verdict, so callers must check win or fail
        // themselves.
        until([&] { return scene->decided(); }, 400);
    }
};

TEST_F(Runway, LeftAloneThePilotWalksDownTheStairsToTheCarAndTheMissionFails) {
    EXPECT_EQ(scene->money, 550);
    h->frames(bg_runway::kGuardWaits - 10);
    EXPECT_DOUBLE_EQ(pilot().x(), -50) << "nothing moves while the guard waits";
    until([&] { return ShotModel::bodyFrame(guard()) > bg_runway::kGuardWaits; }, 100);
    // Measured from wherever he is now, so it does not matter whether the frame that ended the
    // wait already moved him.
    const double x0 = pilot().x();
    h->frames(4);
    EXPECT_DOUBLE_EQ(pilot().x(), x0 + 4 * bg_runway::kWalkStep);
    EXPECT_DOUBLE_EQ(captor().x(), pilot().x() - 10) << "a step behind him";
    // Stops in the first frame of the stairs state: x has passed its limit, but y is still that of
    // the top.
    until([&] { return pilot().currentFrame() == 2; }, 400);
    EXPECT_GT(pilot().x(), bg_runway::kStairsAfterX);
    EXPECT_DOUBLE_EQ(pilot().y(), bg_runway::kPilotTop);
    // Frame 1 is also his state at the top of the stairs, so onGround and y are what tell the two
    // walks apart.
    until([&] { return pilot().currentFrame() == 1; }, 800);
    EXPECT_TRUE(scene->onGround);
    EXPECT_GT(pilot().y(), bg_runway::kGroundBelowY);
    EXPECT_LT(pilot().y(), bg_runway::kGroundBelowY + 0.2);
    until([&] { return pilot().currentFrame() == bg_runway::kPilotCar; }, 800);
    EXPECT_GT(pilot().x(), bg_runway::kCarAfterX);
    const double x = pilot().x();
    // The body is on frame 1 when the count starts, so reaching frame N takes N - 1 frames.
    EXPECT_EQ(until([&] { return scene->fail; }, 200), bg_runway::kPilotCarOver - 1);
    EXPECT_DOUBLE_EQ(pilot().x(), x) << "on frame 5 he stands still";
    EXPECT_FALSE(scene->win);
}

TEST_F(Runway, KillingTheGuardStopsTheWalkAndTheCaptorsDeathThenWinsWithoutTheTrophy) {
    startWalk();
    h->frames(20);
    kill(scene->targets3);
    ASSERT_TRUE(ShotModel::isDead(guard()));
    const double x = pilot().x();
    h->frames(20);
    EXPECT_DOUBLE_EQ(pilot().x(), x) << "the walk stops at once";
    killCaptor();
    ASSERT_TRUE(ShotModel::isDead(captor()));
    EXPECT_FALSE(ShotModel::isDead(pilot())) << "the shot at the captor spares the pilot";
    deathsOver();
    EXPECT_TRUE(scene->win);
    EXPECT_FALSE(scene->fail);
    // The guard was shot at least 20 frames earlier, so the captor's death is the last to finish
    // and the win falls on its final frame.
    EXPECT_EQ(ShotModel::bodyFrame(captor()), bg_runway::kDeathOver);
    EXPECT_EQ(globalVar::trophyArray[bg_runway::kTrophy], 0) << "the pilot never reached the ground";
    EXPECT_FALSE(globalVar::lock_bank);
    EXPECT_EQ(globalVar::won, 1);
}

TEST_F(Runway, Trophy11AfterThePilotReachedTheGroundUnalarmed) {
    struct Case {
        bool alarmBeforeGround;
        int trophy;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.alarmBeforeGround);
        start();
        startWalk();
        // Both cases part here, on the stairs, where the pilot has left the top but not yet
        // reached the ground.
        until([&] { return pilot().currentFrame() == 2; }, 400);
        if (c.alarmBeforeGround) {
            nearMiss(scene->targets1);
            EXPECT_TRUE(bg_runway::alerted(pilot()));
            EXPECT_FALSE(bg_runway::alerted(captor()));
            EXPECT_FALSE(ShotModel::isDead(captor()));
            const double x = pilot().x(), y = pilot().y();
            h->frames(30);
            EXPECT_DOUBLE_EQ(pilot().x(), x) << "an alarmed pilot stops for good";
            EXPECT_DOUBLE_EQ(pilot().y(), y);
        } else {
            until([&] { return scene->onGround; }, 800);
            // Without this, a wait that ran out would show up only as a missing trophy.
            ASSERT_TRUE(scene->onGround);
        }
        kill(scene->targets3);
        killCaptor();
        deathsOver();
        EXPECT_TRUE(scene->win);
        EXPECT_EQ(globalVar::trophyArray[bg_runway::kTrophy], c.trophy);
        // start() leaves trophyArray alone, so the 1 earned in the first case would still be there
        // when the second expects 0.
        globalVar::trophyArray[bg_runway::kTrophy] = 0;
        scene->remover();
    }
}

TEST_F(Runway, AnAlarmedCaptorShootsThePilotAndTheMissionFailsWhenHisDeathPlaysOut) {
    struct Case {
        bool onStairs;  // the near miss on the captor beside him, else on the guard
        int fireFrame;
    };
    for (const Case c : {Case{true, bg_runway::kCaptorFires}, Case{false, bg_runway::kGuardFires}}) {
        SCOPED_TRACE(c.onStairs);
        start();
        if (c.onStairs)
            nearMiss(scene->targets2, -40);
        else
            nearMiss(scene->targets3);
        // Bound after start() and the shot, so it is the figure of this case's scene.
        rt::Clip& alarmed = c.onStairs ? captor() : guard();
        // currentFrame() is the figure's state, while bodyFrame() below is the position in the
        // animation that plays inside that state.
        EXPECT_EQ(alarmed.currentFrame(), c.onStairs ? bg_runway::kCaptorAlarm : bg_runway::kGuardAlarm);
        EXPECT_FALSE(ShotModel::isDead(pilot()));
        until([&] { return pilot().currentFrame() == bg_runway::kPilotDeath; }, 300);
        // The wait ends in the frame the pilot enters his death state, so the shooter's body must
        // be exactly on his fire frame.
        EXPECT_EQ(ShotModel::bodyFrame(alarmed), c.fireFrame);
        EXPECT_EQ(until([&] { return scene->fail; }, 300), bg_runway::kPilotDeathOver - 1);
        EXPECT_FALSE(scene->win);
        scene->remover();
    }
}

TEST_F(Runway, BothVerdictsInOneFrameSetBothFlags) {
    // Dead flag, state and body frame are set by hand to bring both deaths one frame short of
    // their end. The state comes before the body, because body() gives the clip of the state being
    // shown.
    for (rt::Clip* c : {&captor(), &guard()}) {
        ShotModel::setDead(*c, true);
        c->showFrame("death");
        ShotModel::body(*c)->playFrom(bg_runway::kDeathOver - 1);
    }
    // The pilot's ride is also put one frame short of its end, so the single frame below completes
    // the win and the loss together.
    pilot().showFrame(bg_runway::kPilotCar);
    ShotModel::body(pilot())->playFrom(bg_runway::kPilotCarOver - 1);
    h->frames(1);
    EXPECT_TRUE(scene->win);
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->running());
}

TEST_F(Runway, TheTearDownTakesTheFiguresTheStairsAndTheCarOff) {
    // Held outside the scene, so the checks can still reach them after remover(), whatever becomes
    // of the scene's own fields.
    auto cover2 = scene->cover2, car = scene->car;
    auto figure = scene->targets1;
    EXPECT_EQ(scene->getChildIndex(car) + 1, scene->getChildIndex(scene->targets3)) << "the guard on top";
    scene->remover();
    EXPECT_FALSE(cover2->parent());
    EXPECT_FALSE(car->parent());
    EXPECT_FALSE(figure->parent());
}

}  // namespace
