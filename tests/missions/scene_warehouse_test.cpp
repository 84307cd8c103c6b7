// The warehouse yard: six soldiers in the snow, who sees whom, the walkers'
// rounds and mirrored states, the body that tips over in sight of targets4,
// the dust of a shot on the ground, the alarm, and the clear that carries
// the stage's counts to the middle briefing with no end page.
#include <cmath>

#include "flashback_points.hpp"
#include "missions/chapter3/warehouse_scene.hpp"

using namespace scenetest;

namespace {

using W = bg_flash_warehouse;

// Fixture for the yard tests. SetUp builds no scene: each test sets the globals it needs and then
// calls start, or restart for each case of a loop. Who notices a death depends on a walker's state
// and place, so the tests put walkers where they need them with setWalker and setX before
// shooting.
class Yard : public FlashbackTest {
protected:
    rt::Ptr<W> scene;
    void start() {
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<W>(game.get()));
    }
    void restart() {
        globalVar::resetForTests();
        // The previous case's scene is taken down before the next one is hosted; on the first pass
        // there is none yet.
        if (scene) scene->remover();
        start();
    }
    void kill(const rt::Ptr<rt::Clip>& fig, bool head = false) { shootAt(*scene, head ? headOf(fig) : chestOf(fig)); }
    // The walkers are indexed apart from targetArray: entry 0 drives targets2 and entry 1 drives
    // targets5.
    W::Walker& walker2() { return scene->walkers[0]; }
    W::Walker& walker5() { return scene->walkers[1]; }
    void setWalker(W::Walker& w, int frame, int bodyFrame) {
        w.clip->showFrame(frame);
        // Walking out and idling far it keeps the flag the turn out gave it.
        w.right = frame == W::kWalkBack || frame == W::kIdleNear;
        // This has to follow showFrame, so that the frame applies to the body of the state just
        // chosen.
        ShotModel::body(*w.clip)->playFrom(bodyFrame);
    }
    int frameOf(const rt::Ptr<rt::Clip>& t) { return t->currentFrame(); }
    int at(const rt::Ptr<rt::Node>& n) { return scene->getChildIndex(n); }
};

TEST_F(Yard, SixSoldiersStandAndWalkUnderTheCoversTheSnowAndTheFog) {
    // Left over from an earlier run, as it were: without values other than 0 the check below could
    // not show that the scene clears them.
    globalVar::baydoorHits = globalVar::baydoorShots = globalVar::baydoorHead = 4;
    start();
    EXPECT_EQ(globalVar::baydoorHits + globalVar::baydoorShots + globalVar::baydoorHead, 0) << "the carry starts at 0";
    EXPECT_EQ(scene->money, 0);
    EXPECT_EQ(scene->objective, game->myXML.text("objective", 35));
    ASSERT_EQ(scene->targetArray.size(), 6u);
    // The order is not numerical: targets6 comes before targets5.
    const std::vector<rt::Ptr<rt::Clip>> order = {scene->targets1, scene->targets2, scene->targets3,
                                                  scene->targets4, scene->targets6, scene->targets5};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(scene->targetArray[i].is(order[i])) << i;
    EXPECT_DOUBLE_EQ(scene->targets2->scaleX(), -0.13);
    EXPECT_EQ(frameOf(scene->targets2), W::kWalkOut);
    EXPECT_FALSE(walker2().right);
    EXPECT_EQ(frameOf(scene->targets5), W::kWalkBack);
    EXPECT_TRUE(walker5().right);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets4), W::kIdleFrom);
    ASSERT_EQ(scene->flakeArray.size(), 100u);
    for (auto& f : scene->flakeArray) {
        EXPECT_LT(f.clip->y(), -640 + 1e-9) << "every flake starts above the view";
        // k is used as degrees, so a flake turns by at most about 3.14 degrees a frame. On the
        // first frame the cosine is therefore between about 0.9985 and 1, and the drift is close
        // to 1.2 to the left.
        EXPECT_GE(f.k, -M_PI);
        EXPECT_LT(f.k, 0);
        const double a = f.clip->alpha() * 10;
        // Ten times the alpha must be a whole number from 5 to 9, which allows just 0.5, 0.6, 0.7,
        // 0.8 and 0.9.
        EXPECT_NEAR(a, std::round(a), 1e-9);
        EXPECT_GE(a, 5 - 1e-9);
        EXPECT_LE(a, 9 + 1e-9);
    }
    // Depth: the soldiers, cover2, cover1, the snow, the fog on top.
    EXPECT_LT(at(scene->targets5), at(scene->cover2));
    EXPECT_LT(at(scene->cover2), at(scene->cover1));
    EXPECT_LT(at(scene->cover1), at(scene->flakeArray.front().clip));
    EXPECT_EQ(at(scene->field("fog")), static_cast<int>(scene->numChildren()) - 1);
    // The snow falls: its angle turns by k degrees a frame, it drifts left by cos + 0.2.
    const yard::Flake f = scene->flakeArray[0];
    // The copied flake still points at the clip on the stage, so its position has to be saved as
    // numbers before the frame moves it.
    const double x = f.clip->x(), y = f.clip->y();
    h->frames(1);
    const double rad = f.k * M_PI / 180;
    EXPECT_NEAR(scene->flakeArray[0].clip->x(), x - (std::cos(rad) + 0.2), 1e-9);
    EXPECT_NEAR(scene->flakeArray[0].clip->y(), y + f.speed, 1e-9);
}

TEST_F(Yard, KillingTargets3PanicsTargets6AtOnceAndTargets4OnlyWhenTheBodyTipsOverUnderCover1) {
    start();
    setWalker(walker5(), W::kWalkBack, 1);
    scene->targets5->setX(-20);  // walking back, too far left to see targets6
    kill(scene->targets3);
    EXPECT_EQ(frameOf(scene->targets6), 2) << "in the same update";
    EXPECT_EQ(frameOf(scene->targets4), 1) << "not at the shot";
    EXPECT_EQ(frameOf(scene->targets5), W::kWalkBack);
    const int n = until([&] { return frameOf(scene->targets4) != 1; }, 100);
    // The wait stops on the first frame in which targets4 has changed, so the body's frame at that
    // moment is exactly the one that alarms him.
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets3), W::kTipOver);
    EXPECT_GT(n, 30);
    EXPECT_EQ(frameOf(scene->targets4), 2);
    // The falling body is lifted above cover2 and targets5 but stays hidden behind cover1.
    EXPECT_EQ(at(scene->targets3) + 1, at(scene->cover1)) << "directly beneath cover1";
    EXPECT_GT(at(scene->targets3), at(scene->cover2));
    EXPECT_GT(at(scene->targets3), at(scene->targets5));
    h->frames(2);
    EXPECT_GT(ShotModel::bodyFrame(*scene->targets3), W::kTipOver) << "the body plays on";
}

TEST_F(Yard, Targets5WalkingOutOrIdlingFarTurnsToTheMirroredPanicWhenTargets3IsDisturbed) {
    // Both states leave the walker's right flag false, which is what selects the mirrored panic.
    for (int frame : {W::kWalkOut, W::kIdleFar}) {
        SCOPED_TRACE(frame);
        restart();
        setWalker(walker5(), frame, 2);
        kill(scene->targets3);
        EXPECT_EQ(frameOf(scene->targets6), 2);
        EXPECT_EQ(scene->targets5->currentLabel(), "panic2");
    }
}

TEST_F(Yard, AWalkerKilledWalkingOutOrIdlingFarShowsTheMirroredDeathInTheSameUpdate) {
    // A walker's state, where he is hit, and the label his death must show.
    struct Case {
        int frame;
        bool head;
        const char* label;
    };
    // The label follows the right flag: false, walking out or idling far, gives the names ending
    // in 2; true, walking back or idling near, gives the plain ones.
    const Case cases[] = {{W::kWalkOut, false, "death2"}, {W::kIdleFar, true, "headshot2"},
                          {W::kWalkBack, false, "death"}, {W::kIdleNear, true, "headshot"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        restart();
        setWalker(walker5(), c.frame, 2);
        // Clear of targets6's outline, so the shot lands on targets5 alone.
        scene->targets5->setX(-80);
        kill(scene->targets5, c.head);
        EXPECT_EQ(scene->targets5->currentLabel(), c.label);
        EXPECT_EQ(frameOf(scene->targets1), 1) << "nobody watches targets5";
        EXPECT_EQ(frameOf(scene->targets6), 1);
    }
}

TEST_F(Yard, Targets2SeesTargets1FallOnlyOnTheWayBack) {
    start();
    setWalker(walker2(), W::kWalkOut, 2);
    kill(scene->targets1);
    // Several frames are run because a sighting could also come later than the shot itself.
    h->frames(5);
    EXPECT_EQ(frameOf(scene->targets2), W::kWalkOut) << "walking out, he looks away";
    scene->targets2->setX(-130.2);
    setWalker(walker2(), W::kWalkBack, 30);
    // No new shot is fired: targets1 already lies dead, and one frame of walking back is enough to
    // notice him. The sighting is thus checked from frame to frame, not just when the shot lands.
    h->frames(1);
    EXPECT_EQ(frameOf(scene->targets2), 2);
    EXPECT_EQ(scene->targets2->currentLabel(), "panic") << "walking back he faces the other way";
}

TEST_F(Yard, ANearMissPanicsTheSoldierAndTheStageFailsWhenThePanicReaches110) {
    start();
    shootAt(*scene, besideOf(scene->targets1));
    EXPECT_EQ(frameOf(scene->targets1), 2);
    until([&] { return scene->fail; }, 200);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), W::kAlarmFrame);
    EXPECT_FALSE(scene->win);
    // A retry after the alarm queues the yard itself again, not the stage that follows it.
    scene->endCode();
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_flash_warehouse");
}

TEST_F(Yard, AShotOnTheGroundRaisesTheDustTurnedAtCover2sPlaceWithNoSound) {
    start();
    auto dust = scene->field("dust");
    const int sounds = plays("impactSound1");
    // Twelve shots sample the varying rotation, and each lands one unit further right, so the x
    // check proves that the dust moved for that very shot.
    for (int i = 0; i < 12; ++i) {
        // Read again before every shot, because putting the dust at cover2's index moves cover2 to
        // another one.
        const int place = at(scene->cover2);
        shootAt(*scene, {-500.0 + i, 280});
        EXPECT_EQ(at(dust), place);
        EXPECT_GE(dust->rotation(), -45);
        EXPECT_LE(dust->rotation(), 44);
        EXPECT_DOUBLE_EQ(dust->x(), -500.0 + i);
    }
    EXPECT_EQ(plays("impactSound1"), sounds);
    EXPECT_EQ(globalVar::mshots, 12);
}

TEST_F(Yard, TheClearCarriesTheCountsAndOpensTheMiddleBriefingWithNoEndPage) {
    // Locked beforehand, so that the check at the end can tell an untouched lock from one the
    // clear has opened.
    globalVar::lock_garage = true;
    start();
    // targets5 walking back on the left, where nobody alarms him.
    setWalker(walker5(), W::kWalkBack, 2);
    scene->targets5->setX(-60);
    shootAt(*scene, {-500, 280});  // one miss on the ground
    // An order in which no one sees another fall: targets5, whom nobody
    // watches; targets6; targets1 while targets2 walks out; targets2; then
    // targets4 and targets3.
    for (auto* t : {&scene->targets5, &scene->targets6, &scene->targets1, &scene->targets2, &scene->targets4,
                    &scene->targets3}) {
        // The briefing must not be queued while a soldier is still alive.
        ASSERT_TRUE(globalVar::panelArray.empty());
        shootAt(*scene, headOf(*t));
        // The first eight letters are compared, so that both "headshot" and the mirrored
        // "headshot2" are accepted.
        EXPECT_EQ((*t)->currentLabel().substr(0, 8), "headshot") << (*t)->name() << " " << (*t)->currentFrame();
    }
    EXPECT_EQ(globalVar::mheadshots, 6);
    until([&] { return !globalVar::panelArray.empty(); }, 300);
    ASSERT_EQ(globalVar::panelArray.size(), 1u);
    EXPECT_EQ(globalVar::panelArray[0]->className(), "bg_flash_warehouse2_panel");
    EXPECT_EQ(globalVar::baydoorHits, 6);
    // One miss on the ground and six kills make seven shots, against six hits and six head shots.
    EXPECT_EQ(globalVar::baydoorShots, 7);
    EXPECT_EQ(globalVar::baydoorHead, 6);
    // The stage reports its win to the analytics, yet win stays false, because the mission goes on
    // after the briefing.
    EXPECT_FALSE(scene->win);
    EXPECT_TRUE(globalVar::lock_garage) << "no lock, credit or won at the clear";
    EXPECT_EQ(globalVar::won, 0);
    EXPECT_TRUE(analyticsGot("mission_win"));
    EXPECT_EQ(screen->removers, 1);
    // The hand-over also tears the scene down: its lists are emptied and it no longer runs.
    EXPECT_TRUE(scene->targetArray.empty());
    EXPECT_TRUE(scene->flakeArray.empty());
    EXPECT_FALSE(scene->running());
}

}  // namespace
