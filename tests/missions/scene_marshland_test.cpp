// The marshland: the display order with the cover at index 2, the two
// patrols, the alarm chain of the guard by the boat and of the guard on the
// jetty, panics passing to alarms, the reeds' mud, the win with its events,
// trophy 17 only without zoom on the sniper screen, and the end page's
// blocker outside a bonus replay.
#include "missions/chapter5/marshland_scene.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

using M = bg_marshland;

class Marshland : public StorySceneTest<bg_marshland> {
protected:
    rt::Ptr<rt::Clip> guard(int n) {
        const rt::Ptr<rt::Clip> g[] = {nullptr,          scene->targets1, scene->targets2, scene->targets3,
                                       scene->targets4, scene->targets5, scene->targets6};
        return g[n];
    }
    int frame(int n) { return guard(n)->currentFrame(); }
    void headShot(int n) {
        shootAt(*scene, pointOnBody(guard(n), 0, kHeadY));
        if (globalVar::gametype != 1) h->frames(1);
        ASSERT_TRUE(ShotModel::isDead(*guard(n))) << "targets" << n;
    }
    void nearMiss(int n) { shootAt(*scene, pointOnBody(guard(n), 0, -88)); }
    // The six in an order that alarms nobody, and the frames until the verdict.
    void winQuietly() {
        for (int n : {1, 2, 5, 6, 3, 4}) headShot(n);
        until([&] { return scene->decided(); });
        ASSERT_TRUE(scene->win);
    }
    double blockerY() { return screen->hud->at("ender.blocker")->y(); }
};

TEST_F(Marshland, TheValuesAndTheDisplayOrder) {
    EXPECT_EQ(scene->money, 950);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 29));
    EXPECT_EQ(scene->objective, "• KILL THE GUARDS");
    EXPECT_EQ(scene->totalHeadshots, 6);
    EXPECT_EQ(scene->enemyCount, 6);
    EXPECT_TRUE(scene->achGot);
    ASSERT_EQ(scene->targetArray.size(), 6u);
    // Above the backdrop's two lowest children the six in list order, then
    // the cover, the backdrop's own zone and effects, and the weather on top.
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(scene->targetArray[n - 1], guard(n));
        EXPECT_EQ(scene->getChildIndex(guard(n)), n + 1) << n;
    }
    EXPECT_EQ(scene->getChildIndex(scene->cover), 8);
    EXPECT_GT(scene->getChildIndex(scene->getChildByName("noHit")), 8);
    const int top = static_cast<int>(scene->numChildren()) - 1;
    EXPECT_EQ(scene->getChildIndex(scene->fog), top);
    EXPECT_EQ(scene->getChildIndex(scene->fx2), top - 1);
    EXPECT_EQ(scene->getChildIndex(scene->fx1), top - 2);
    EXPECT_DOUBLE_EQ(scene->fog->alpha(), 0.3);
    EXPECT_DOUBLE_EQ(scene->fx2->x(), scene->fx1->width());
    EXPECT_DOUBLE_EQ(scene->targets5->scaleX(), 0.95);
    EXPECT_EQ(frame(5), M::kWalkLeft);
    EXPECT_EQ(frame(6), M::kWalkLeft);
}

// Each walker steps 0.3 an update; at a bound he turns, and turning right
// he takes his first step back in the same update.
TEST_F(Marshland, TheWalkersPatrolBetweenTheirBounds) {
    struct Case {
        int n;
        double right;
    };
    for (const Case c : {Case{5, M::kRightEnd5}, Case{6, M::kRightEnd6}}) {
        SCOPED_TRACE(c.n);
        rt::Clip& g = *guard(c.n);
        const double x = g.x();
        h->frames(1);
        EXPECT_NEAR(g.x(), x - M::kStep, 1e-9);
        until([&] { return g.currentFrame() != M::kWalkLeft; }, 1000);
        ASSERT_EQ(g.currentFrame(), M::kWalkRight);
        EXPECT_DOUBLE_EQ(g.x(), M::kLeftEnd);
        h->frames(1);
        EXPECT_NEAR(g.x(), M::kLeftEnd + M::kStep, 1e-9);
        until([&] { return g.currentFrame() != M::kWalkRight; }, 1000);
        ASSERT_EQ(g.currentFrame(), M::kWalkLeft);
        EXPECT_NEAR(g.x(), c.right - M::kStep, 1e-9) << "the turn and the first step back in one update";
        restartAs(1);
    }
    EXPECT_FALSE(scene->decided());
}

// The guard by the boat disturbed: the standing guards and each walker on
// his walk left are alarmed in the same update; a walker walking right is
// alarmed the moment he turns left at his bound.
TEST_F(Marshland, TheGuardByTheBoatAlarmsTheCalmAndTheWalkersFacingHim) {
    guard(6)->showFrame(M::kWalkRight);
    headShot(4);
    EXPECT_EQ(frame(1), M::kAlarm);
    EXPECT_EQ(frame(2), M::kAlarm);
    EXPECT_EQ(frame(3), M::kCalm) << "the jetty sees nobody";
    EXPECT_EQ(frame(5), M::kAlarmLeft);
    EXPECT_EQ(frame(6), M::kWalkRight) << "walking right he is spared";
    guard(6)->setX(M::kRightEnd6 + 0.1);
    h->frames(1);
    EXPECT_EQ(frame(6), M::kAlarmLeft) << "turned left, he sees the body";
    until([&] { return scene->decided(); }, 200);
    EXPECT_TRUE(scene->fail);
}

// The guard on the jetty disturbed alarms the near walker while he walks
// right, and only him; walking left he is alarmed once he turns right.
TEST_F(Marshland, TheJettyAlarmsTheNearWalkerWalkingRightOnly) {
    struct Case {
        int near, far;
        int nearAfter, farAfter;
    };
    for (const Case c : {Case{M::kWalkRight, M::kWalkRight, M::kAlarmRight, M::kWalkRight},
                         Case{M::kWalkLeft, M::kWalkLeft, M::kWalkLeft, M::kWalkLeft}}) {
        SCOPED_TRACE(c.near);
        restartAs(1);
        guard(5)->showFrame(c.near);
        guard(6)->showFrame(c.far);
        nearMiss(3);
        ASSERT_EQ(frame(3), M::kPanic);
        EXPECT_EQ(frame(5), c.nearAfter);
        EXPECT_EQ(frame(6), c.farAfter);
        for (int n : {1, 2, 4}) EXPECT_EQ(frame(n), M::kCalm) << n;
    }
    // Walking left: nothing until he turns at -80 and walks right.
    guard(5)->setX(M::kLeftEnd + 0.1);
    h->frames(1);
    EXPECT_EQ(frame(5), M::kAlarmRight);
}

// Panics pass to the alarm of the same set at body frame 40; an alarm
// fails the mission at 80.
TEST_F(Marshland, PanicsPassToAlarmsAndAlarmsFailAt80) {
    struct Case {
        int n;
        int walk;
        const char* panic;
        int alarm;
    };
    for (const Case c : {Case{2, 0, "panic", M::kAlarm}, Case{6, M::kWalkLeft, "panic", M::kAlarmLeft},
                         Case{6, M::kWalkRight, "panic2", M::kAlarmRight}}) {
        SCOPED_TRACE(testing::Message() << "targets" << c.n << " " << c.panic);
        restartAs(1);
        if (c.walk) guard(c.n)->showFrame(c.walk);
        nearMiss(c.n);
        ASSERT_TRUE(ShotModel::shows(*guard(c.n), c.panic));
        until([&] { return !ShotModel::shows(*guard(c.n), c.panic); }, 100);
        EXPECT_EQ(frame(c.n), c.alarm);
        EXPECT_EQ(ShotModel::bodyFrame(*guard(c.n)), 1) << "the alarm's own animation";
        until([&] { return scene->decided(); }, 200);
        EXPECT_TRUE(scene->fail);
        EXPECT_EQ(ShotModel::bodyFrame(*guard(c.n)), M::kRaised);
    }
}

// A walker walking right dies with the second set's labels.
TEST_F(Marshland, AWalkerWalkingRightDiesWithTheSecondLabels) {
    headShot(6);
    EXPECT_TRUE(ShotModel::shows(*scene->targets6, "head"));
    guard(5)->showFrame(M::kWalkRight);
    headShot(5);
    EXPECT_TRUE(ShotModel::shows(*scene->targets5, "head2"));
}

// A shot on a guard's legs in the reeds: no hit, the guard panics, and the
// placed dust rises there, turned to a whole angle.
TEST_F(Marshland, AShotIntoTheReedsThrowsUpMudAndAlarmsTheGuard) {
    const rt::Point legs = pointOnBody(scene->targets1, -6, 40);
    ASSERT_TRUE(ShotModel::body(*scene->targets1)->hitTestPoint(scene->localToGlobal(legs).x, scene->localToGlobal(legs).y, true))
        << "the point lies on his body";
    shootAt(*scene, legs);
    EXPECT_FALSE(ShotModel::isDead(*scene->targets1));
    EXPECT_EQ(frame(1), M::kPanic);
    EXPECT_EQ(globalVar::mhits, 0);
    auto dust = scene->field("dust");
    ASSERT_TRUE(dust);
    EXPECT_NEAR(dust->x(), legs.x, 1);  // the aim is whole units
    EXPECT_NEAR(dust->y(), legs.y, 1);
    const double turn = dust->rotation() < 0 ? dust->rotation() + 360 : dust->rotation();
    EXPECT_DOUBLE_EQ(turn, std::round(turn));
}

// The reeds keep shots off legs, never off a head: every guard's head,
// the walkers' anywhere on their paths, lies clear of `noHit`.
TEST_F(Marshland, NoHeadStandsInTheReeds) {
    auto reeds = scene->getChildByName("noHit");
    ASSERT_TRUE(reeds);
    auto clear = [&](const rt::Ptr<rt::Clip>& g) {
        const rt::Point head = ShotModel::body(*g)->localToGlobal({0, kHeadY});
        return !reeds->hitTestPoint(head.x, head.y, true);
    };
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(clear(guard(n))) << "targets" << n;
    for (int n : {5, 6})
        for (double x = M::kLeftEnd; x <= (n == 5 ? M::kRightEnd5 : M::kRightEnd6); x += 5) {
            guard(n)->setX(x);
            EXPECT_TRUE(clear(guard(n))) << "targets" << n << " at x " << x;
        }
}

// The first win: credit, won, "mission_win" then "beatgame", trophy 17
// without zoom, the blocker moved, the credits unlocked.
TEST_F(Marshland, TheFirstWinEndsTheStory) {
    winQuietly();
    EXPECT_EQ(globalVar::mheadshots, 6);
    for (auto& t : scene->targetArray) EXPECT_EQ(ShotModel::bodyFrame(*t), M::kDeathOver);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_FALSE(globalVar::lock_credits);
    const auto& got = gui_analytics::received();
    auto win = std::find(got.begin(), got.end(), "mission_win");
    auto beat = std::find(got.begin(), got.end(), "beatgame");
    ASSERT_NE(win, got.end());
    ASSERT_NE(beat, got.end());
    EXPECT_LT(win, beat);
    EXPECT_EQ(globalVar::trophyArray[M::kTrophy], 1);
    EXPECT_EQ(globalVar::achGot, 1);
    EXPECT_TRUE(globalVar::achNew);
    EXPECT_DOUBLE_EQ(blockerY(), M::kBlockerY);
}

// Trophy 17 on the sniper screen without a single zoom step; one step,
// undone at once, denies it; another screen never earns it. A later win
// awards it if still unearned, and pays and sends nothing.
TEST_F(Marshland, Trophy17OnlyWithoutZoomOnTheSniperScreen) {
    struct Case {
        int gametype;
        bool zoomStep, laterWin, trophy;
    };
    for (const Case c : {Case{1, false, false, true}, Case{1, true, false, false}, Case{3, false, false, false},
                         Case{1, false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.gametype << (c.zoomStep ? " zoomed" : "")
                                        << (c.laterWin ? " later win" : ""));
        restartAs(c.gametype);
        if (c.laterWin) {
            globalVar::lock_credits = false;
            start();
            EXPECT_EQ(scene->money, 0);
        }
        gui_analytics::clear();
        if (c.zoomStep) {
            scene->setScale(1.5);
            h->frames(1);
            scene->setScale(1);
            EXPECT_FALSE(scene->achGot);
        }
        winQuietly();
        EXPECT_EQ(globalVar::trophyArray[M::kTrophy], c.trophy ? 1 : 0);
        EXPECT_EQ(globalVar::won, c.laterWin ? 0 : 1);
        EXPECT_EQ(analyticsGot("beatgame"), !c.laterWin);
        EXPECT_EQ(analyticsGot("mission_win"), !c.laterWin);
        EXPECT_FALSE(globalVar::lock_credits);
    }
}

TEST_F(Marshland, ABonusReplaysWinLeavesTheBlocker) {
    globalVar::playBonus = true;
    const double y = blockerY();
    winQuietly();
    EXPECT_DOUBLE_EQ(blockerY(), y);
}

}  // namespace

namespace {

// The art of both guard posts: each living frame's body reaches the frames
// the rules test (panics 40, alarms 80, the driveway walker's waits 350 and
// 335), every kill label's body rests on 150.
TEST_F(Marshland, TheGuardsAnimationsReachTheRulesFrames) {
    struct Case {
        const char* symbol;
        int frame, reaches;
    };
    const Case cases[] = {
        {"bg_driveway_t1", 2, 80},  {"bg_driveway_t1", 3, 40},  {"bg_marshland_t1", 2, 80},
        {"bg_marshland_t1", 3, 40}, {"bg_marshland_t2", 2, 80}, {"bg_marshland_t2", 3, 40},
        {"bg_driveway_t3", 1, 350}, {"bg_driveway_t3", 6, 335}, {"bg_driveway_t3", 3, 80},
        {"bg_driveway_t3", 4, 40},  {"bg_driveway_t3", 8, 80},  {"bg_driveway_t3", 9, 40},
        {"bg_marshland_t3", 2, 80}, {"bg_marshland_t3", 3, 40}, {"bg_marshland_t3", 6, 80},
        {"bg_marshland_t3", 7, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.symbol << " frame " << c.frame);
        auto fig = rt::Clip::make(c.symbol);
        h->stage()->addChild(fig);
        fig->showFrame(c.frame);
        ASSERT_TRUE(ShotModel::body(*fig));
        EXPECT_TRUE(ShotModel::body(*fig)->find("head"));
        EXPECT_EQ(until([&] { return ShotModel::bodyFrame(*fig) == c.reaches; }, c.reaches + 5), c.reaches - 1);
        h->frames(5);
        EXPECT_EQ(fig->currentFrame(), c.frame) << "the guard holds still on his frame";
        fig->removeFromParent();
    }
    for (const char* symbol : {"bg_driveway_t1", "bg_driveway_t3", "bg_marshland_t1", "bg_marshland_t2", "bg_marshland_t3"})
        for (const char* kill : {"death", "head", "death2", "head2"}) {
            SCOPED_TRACE(testing::Message() << symbol << " " << kill);
            auto fig = rt::Clip::make(symbol);
            h->stage()->addChild(fig);
            fig->showFrame(kill);
            h->frames(200);
            EXPECT_EQ(ShotModel::bodyFrame(*fig), M::kDeathOver);
            fig->removeFromParent();
        }
}

}  // namespace
