// The driveway: the walking guard's waits and walks, the first guard's
// alarm of the walker while he faces right, panics passing to alarms, the
// kill and panic labels of each set of frames, the win and its first-win
// rule, the leaves, and the tear-down.
#include "missions/chapter5/driveway_scene.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

using D = bg_driveway;

class Driveway : public StorySceneTest<bg_driveway> {
protected:
    rt::Ptr<rt::Clip> guard(int n) {
        const rt::Ptr<rt::Clip> g[] = {nullptr, scene->targets1, scene->targets2, scene->targets3};
        return g[n];
    }
    int frame(int n) { return guard(n)->currentFrame(); }
    void headShot(int n) {
        shootAt(*scene, pointOnBody(guard(n), 0, kHeadY));
        ASSERT_TRUE(ShotModel::isDead(*guard(n))) << "targets" << n;
    }
    void bodyShot(int n) {
        shootAt(*scene, pointOnBody(guard(n), 0, kChestY));
        ASSERT_TRUE(ShotModel::isDead(*guard(n))) << "targets" << n;
    }
    // A shot on the guard's outline above his head, off his body.
    void nearMiss(int n) { shootAt(*scene, pointOnBody(guard(n), 0, -88)); }
    // The walker on `f`, at `x`, his body at its start.
    void walkerOn(int f, double x) {
        scene->targets3->showFrame(f);
        scene->targets3->setX(x);
    }
};

TEST_F(Driveway, TheValuesAndTheDisplayOrder) {
    EXPECT_EQ(scene->money, 830);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 28));
    EXPECT_EQ(scene->objective, "• KILL THE GUARDS");
    EXPECT_EQ(scene->totalHeadshots, 3);
    EXPECT_EQ(scene->enemyCount, 3);
    ASSERT_EQ(scene->targetArray.size(), 3u);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(scene->targetArray[n - 1], guard(n));
    int last = -1;
    for (const rt::Ptr<rt::Node>& n :
         {rt::Ptr<rt::Node>(scene->targets1), rt::Ptr<rt::Node>(scene->targets2), rt::Ptr<rt::Node>(scene->targets3),
          rt::Ptr<rt::Node>(scene->cover), rt::Ptr<rt::Node>(scene->fx1), rt::Ptr<rt::Node>(scene->fx2),
          rt::Ptr<rt::Node>(scene->fog)}) {
        const int at = scene->getChildIndex(n);
        EXPECT_GT(at, last);
        last = at;
    }
    EXPECT_EQ(scene->targets2->className(), "bg_marshland_t2");
    EXPECT_DOUBLE_EQ(scene->targets3->scaleX(), -2.3);
    EXPECT_DOUBLE_EQ(scene->targets3->scaleY(), 2.3);
    EXPECT_DOUBLE_EQ(scene->fog->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(scene->fx1->scaleX(), 1.5);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(frame(n), 1);
}

// He waits at the right end until his body reaches 350, walks left a
// quarter unit an update (stepping in the update the walk starts) until
// past 232, waits until 335, and walks back until past 312.
TEST_F(Driveway, TheWalkerWaitsAtEachEndAndWalksBetween) {
    rt::Clip& g = *scene->targets3;
    until([&] { return g.currentFrame() != D::kWaitRight; }, 400);
    ASSERT_EQ(g.currentFrame(), D::kWalkLeft);
    EXPECT_TRUE(ShotModel::shows(g, "walk2"));
    EXPECT_DOUBLE_EQ(g.x(), D::kRightEnd - D::kStep) << "the first step in the update the walk starts";
    const int steps = until([&] { return g.currentFrame() != D::kWalkLeft; }, 1000);
    EXPECT_EQ(g.currentFrame(), D::kWaitLeft);
    EXPECT_LT(g.x(), D::kLeftEnd);
    EXPECT_EQ(steps, 321) << "past 232 after 80.25 units at a quarter, the arrival without a step";
    const double x = g.x();
    h->frames(1);
    EXPECT_DOUBLE_EQ(g.x(), x) << "no step while he waits";
    until([&] { return g.currentFrame() != D::kWaitLeft; }, 400);
    ASSERT_EQ(g.currentFrame(), D::kWalkRight);
    EXPECT_TRUE(ShotModel::shows(g, "walk"));
    until([&] { return g.currentFrame() != D::kWalkRight; }, 1000);
    EXPECT_EQ(g.currentFrame(), D::kWaitRight);
    EXPECT_GT(g.x(), D::kRightEnd);
    EXPECT_FALSE(scene->decided());
}

// The first guard disturbed alarms the walker in the same update while he
// waits at the right end or walks right; at the left end or walking left he
// stays calm until he walks right again.
TEST_F(Driveway, TheFirstGuardDisturbedAlarmsTheWalkerOnlyWhileHeFacesRight) {
    struct Case {
        int walker;
        bool killed;  // else a near miss
        int after;
    };
    for (const Case c : {Case{D::kWaitRight, true, D::kAlarmRight}, Case{D::kWalkRight, true, D::kAlarmRight},
                         Case{D::kWalkRight, false, D::kAlarmRight}, Case{D::kWaitLeft, true, D::kWaitLeft},
                         Case{D::kWalkLeft, true, D::kWalkLeft}, Case{D::kWalkLeft, false, D::kWalkLeft}}) {
        SCOPED_TRACE(testing::Message() << "walker on " << c.walker << (c.killed ? ", kill" : ", near miss"));
        restartAs(1);
        walkerOn(c.walker, 280);
        if (c.killed)
            headShot(1);
        else
            nearMiss(1);
        EXPECT_EQ(frame(3), c.after);
        EXPECT_EQ(frame(2), D::kCalm) << "the second guard sees nobody";
    }
}

TEST_F(Driveway, AWalkerAtTheLeftEndIsAlarmedWhenHeWalksRightUnlessHeDiesFirst) {
    walkerOn(D::kWaitLeft, 230);
    headShot(1);
    until([&] { return frame(3) != D::kWaitLeft; }, 400);
    EXPECT_EQ(frame(3), D::kAlarmRight) << "the walk right starts and he sees the body";
    until([&] { return scene->decided(); }, 200);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets3), D::kRaised);

    restartAs(1);
    walkerOn(D::kWaitLeft, 230);
    headShot(1);
    headShot(3);
    headShot(2);
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->win);
}

// A near miss: the second guard panics, his panic passes to the alarm at
// body frame 40 and the alarm fails the mission at 80. Nobody else reacts.
TEST_F(Driveway, APanickingGuardIsAlarmedAt40AndFailsTheMissionAt80) {
    nearMiss(2);
    ASSERT_EQ(frame(2), D::kPanic);
    until([&] { return frame(2) != D::kPanic; }, 100);
    EXPECT_EQ(frame(2), D::kAlarm);
    EXPECT_EQ(frame(1), D::kCalm);
    EXPECT_EQ(frame(3), D::kWaitRight);
    EXPECT_FALSE(scene->decided());
    until([&] { return scene->decided(); }, 200);
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
}

// The walker's kills and panics show the labels of the set of frames he is on.
TEST_F(Driveway, TheWalkerShowsTheLabelsOfHisSetOfFrames) {
    struct Case {
        int on;
        const char* kill;
        const char* panic;
        int alarm;
    };
    for (const Case c : {Case{D::kWaitRight, "head", "panic", D::kAlarmRight},
                         Case{D::kWalkRight, "head", "panic", D::kAlarmRight},
                         Case{D::kWaitLeft, "head2", "panic2", D::kAlarmLeft},
                         Case{D::kWalkLeft, "head2", "panic2", D::kAlarmLeft}}) {
        SCOPED_TRACE(c.on);
        restartAs(1);
        walkerOn(c.on, 280);
        nearMiss(3);
        EXPECT_TRUE(ShotModel::shows(*scene->targets3, c.panic));
        until([&] { return ShotModel::shows(*scene->targets3, c.panic) == false; }, 100);
        EXPECT_EQ(frame(3), c.alarm) << "the panic passes to the alarm of the same set";
        restartAs(1);
        walkerOn(c.on, 280);
        headShot(3);
        EXPECT_TRUE(ShotModel::shows(*scene->targets3, c.kill));
    }
}

// Body kills count as kills and win once the deaths are over; the
// head-shot medal needs three head kills. A shot through the hedge counts.
TEST_F(Driveway, ThreeBodyKillsWinAndTheFirstWinPaysAndCounts) {
    walkerOn(D::kWalkLeft, 280);
    // The second guard's shin, behind the hedge.
    const rt::Point thigh = pointOnBody(scene->targets2, -6, 45);
    ASSERT_TRUE(scene->cover->hitTestPoint(scene->localToGlobal(thigh).x, scene->localToGlobal(thigh).y, true))
        << "the point lies behind the cover";
    shootAt(*scene, thigh);
    ASSERT_TRUE(ShotModel::isDead(*scene->targets2));
    bodyShot(1);
    bodyShot(3);
    EXPECT_EQ(globalVar::mheadshots, 0);
    EXPECT_EQ(globalVar::mhits, 3);
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->win);
    EXPECT_FALSE(scene->fail);
    for (auto& t : scene->targetArray) EXPECT_EQ(ShotModel::bodyFrame(*t), D::kDeathOver);
    EXPECT_FALSE(globalVar::lock_marshland);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_TRUE(analyticsGot("mission_win"));

    // A later win pays nothing and counts nothing.
    gui_analytics::clear();
    start();
    EXPECT_EQ(scene->money, 0);
    walkerOn(D::kWalkLeft, 280);
    for (int n : {1, 2, 3}) headShot(n);
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_FALSE(analyticsGot("mission_win"));
}

// Both layers drift 15 units left and turn; a layer gone past its width
// comes back on the right at y 100, unturned, one layer an update.
TEST_F(Driveway, TheLeavesDriftLeftAndWrapOneLayerAnUpdate) {
    rt::Clip& a = *scene->fx1;
    rt::Clip& b = *scene->fx2;
    const double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    EXPECT_DOUBLE_EQ(bx, a.width());
    h->frames(1);
    EXPECT_DOUBLE_EQ(a.x(), ax - 15);
    EXPECT_DOUBLE_EQ(b.x(), bx - 15);
    EXPECT_DOUBLE_EQ(a.y(), ay - 1);
    EXPECT_DOUBLE_EQ(b.y(), by + 1);
    EXPECT_NEAR(a.rotation(), -0.2, 1e-9);
    a.setX(-a.width() + 10);
    b.setX(-b.width() + 10);
    h->frames(1);
    // Its width as it stood, turned, when it wrapped.
    EXPECT_NEAR(a.x(), a.width(), 0.01 * a.width());
    EXPECT_DOUBLE_EQ(a.y(), 100);
    EXPECT_DOUBLE_EQ(a.rotation(), 0);
    EXPECT_LT(b.x(), -b.width()) << "the second waits for the next update";
    h->frames(1);
    EXPECT_NEAR(b.x(), b.width(), 0.01 * b.width());
    EXPECT_DOUBLE_EQ(b.y(), 100);
}

TEST_F(Driveway, TheTearDownTakesOffTheWeatherAndLeavesTheBodies) {
    headShot(2);
    h->frames(10);
    auto fig = scene->targets2;
    const int body = ShotModel::bodyFrame(*fig);
    auto fx1 = scene->fx1, fx2 = scene->fx2, fog = scene->fog;
    scene->remover();
    for (auto& n : {fx1, fx2, fog, fig}) EXPECT_EQ(n->parent(), nullptr);
    EXPECT_EQ(ShotModel::bodyFrame(*fig), body) << "the bodies are not reset";
    EXPECT_FALSE(scene->running());
    scene = nullptr;
}

TEST_F(Driveway, ContinueOpensTheMarshlandBriefing) {
    EXPECT_TRUE(scene->settings().nextPanel) << "the marshland's briefing is built";
}

}  // namespace
