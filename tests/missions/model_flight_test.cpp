// The flying bullet: where and when it lands, its shrinking scale, several
// bullets at once, the trail, the ambience fade, and nothing after the
// verdict.
#include <cmath>

#include "model_scene.hpp"
#include "shell/sprite_pool.hpp"

using namespace scenetest;

namespace {

// Fixture for tests that follow one scene update by update: h->frames(n) advances it, and
// scene->tracerArray holds the bullets still in flight. Tests that need settings make() does not
// take build and host their own scene into the same member.
class Flight : public SceneTest {
protected:
    rt::Ptr<ModelScene> scene;
    void SetUp() override {
        SceneTest::SetUp();
    }
    // The defaults mean no drift and no trail, so a test that passes only a distance factor sees
    // the bare flight.
    void make(double distActual, double wind = 0, double trail = 0) {
        shot::Settings s = testSettings();
        s.distActual = distActual;
        s.wind = wind;
        s.trailOpacity = trail;
        scene = host(makeScene(game.get(), s));
    }
    rt::Ptr<rt::Clip> marker() { return scene->field("marker"); }
};

// One shot and its expected flight. The bullet needs distNumber x distActual steps, rounded up: 8
// x 1.05 = 8.4 gives 9. It lands low by the steps beyond distNumber, 9 - 8 = 1, and aside by wind
// x steps, as in 6 x -0.4 = -2.4.
struct LandingCase {
    int distNumber;
    double distActual, wind;
    int updates;       // the update in which the bullet lands
    double dx, dy;     // the landing point off the aim point
};

class FlightLanding : public Flight, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(FlightLanding, LandsAfterItsStepsWithDropAndDrift) {
    const LandingCase c = GetParam();
    make(c.distActual, c.wind);
    fire(*scene, 100, 50, c.distNumber);
    // Stops one update short of the landing, so a bullet that comes down too soon is reported with
    // its update number. The zero-distance row skips this loop.
    for (int i = 1; i < c.updates; ++i) {
        h->frames(1);
        ASSERT_EQ(scene->tracerPlaced, 1) << "landed early, in update " << i;
    }
    h->frames(1);
    EXPECT_EQ(scene->tracerPlaced, 0);
    EXPECT_TRUE(scene->tracerArray.empty());
    EXPECT_NEAR(marker()->x(), 100 + c.dx, 1e-9);
    EXPECT_NEAR(marker()->y(), 50 + c.dy, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Model, FlightLanding,
                         ::testing::Values(LandingCase{8, 1, 0, 8, 0, 0},          // at the aim point, 8th update
                                           LandingCase{8, 1.1, 0, 9, 0, 1},        // 9th update, one unit low
                                           LandingCase{8, 1.05, 0, 9, 0, 1},
                                           LandingCase{8, 1.3, 0.5, 11, 5.5, 3},   // 11 steps: 3 low, 11 x wind aside
                                           LandingCase{6, 1, -0.4, 6, -2.4, 0},
                                           LandingCase{0, 1, 0.5, 1, 0, 0}));      // no drop: first update, no drift

// The factor 3 makes the flight 10 x 3 = 30 steps, so the bullet is still in the air after the 25
// updates run here. Each step takes 0.1 off the scale: 2 - 5 x 0.1 = 1.5.
TEST_F(Flight, BulletStartsAboveTheAimAtScaleTwoAndShrinksToAFifth) {
    make(3);
    fire(*scene, 0, 0, 10);
    ASSERT_EQ(scene->tracerArray.size(), 1u);
    auto b = scene->tracerArray[0].clip;
    EXPECT_EQ(b->className(), "shotBullet");
    EXPECT_DOUBLE_EQ(b->y(), -10);
    EXPECT_DOUBLE_EQ(b->scaleX(), 2);
    EXPECT_DOUBLE_EQ(scene->tracerArray[0].dist, 30);
    h->frames(5);
    EXPECT_NEAR(b->scaleX(), 1.5, 1e-9);
    EXPECT_NEAR(b->scaleY(), 1.5, 1e-9);
    h->frames(20);
    EXPECT_NEAR(b->scaleX(), 0.2, 1e-9) << "stops shrinking after 18 steps";
}

// A bulletScale of 0 leaves the clip's scale as it is; it does not shrink the bullet to nothing.
TEST_F(Flight, UnscaledBulletStartsAtItsOwnScale) {
    shot::Settings s = testSettings();
    s.bulletScale = 0;
    scene = host(makeScene(game.get(), s));
    fire(*scene, 0, 0, 8);
    EXPECT_DOUBLE_EQ(scene->tracerArray[0].clip->scaleX(), 1);
}

TEST_F(Flight, ShotCountsOnceInTheAttemptAndTheTotals) {
    make(1);
    fire(*scene, 0, 0, 8);
    EXPECT_EQ(globalVar::mshots, 1);
    EXPECT_EQ(globalVar::shots, 1);
}

TEST_F(Flight, OlderBulletLandsAndTheYoungerStillStepsInTheSameFrame) {
    make(1);
    fire(*scene, 0, 0, 8);
    h->frames(3);
    fire(*scene, 40, 0, 8);
    auto younger = scene->tracerArray[1].clip;
    h->frames(4);
    const double before = younger->y();
    // The older bullet makes its eighth step and leaves the array, which moves the younger to
    // index 0. A step of exactly 1 shows that the removal neither skips the younger nor steps it
    // twice.
    h->frames(1);  // the older lands in this update
    EXPECT_EQ(scene->tracerPlaced, 1);
    EXPECT_EQ(scene->tracerArray[0].clip, younger);
    EXPECT_DOUBLE_EQ(younger->y(), before + 1);
    // The younger has made 5 of its 8 steps, so three more bring it down, and the marker moves to
    // its aim point.
    h->frames(3);
    EXPECT_EQ(scene->tracerPlaced, 0);
    EXPECT_DOUBLE_EQ(marker()->x(), 40);
}

TEST_F(Flight, AfterTheVerdictABulletInFlightNeverLands) {
    shot::Settings s = testSettings({target("targets1", 0, 0)});
    scene = host(makeScene(game.get(), s));
    bool failNow = false;
    // The rule fails the scene only once failNow is set, which gives the bullet three ordinary
    // updates first.
    scene->rule = [&](ModelScene& m) {
        if (failNow) m.declareFail();
    };
    fire(*scene, 0, 0, 8);
    h->frames(3);
    failNow = true;
    h->frames(1);
    ASSERT_TRUE(scene->fail);
    auto bullet = scene->tracerArray.at(0).clip;
    const double y = bullet->y();
    // Far more updates than the 8-step flight needs: the bullet must hang where the verdict caught
    // it, still counted and with the target untouched.
    h->frames(30);
    EXPECT_EQ(scene->tracerPlaced, 1);
    EXPECT_DOUBLE_EQ(bullet->y(), y);
    EXPECT_EQ(scene->targetArray[0]->currentFrame(), 1);
    EXPECT_EQ(globalVar::mhits, 0);
    EXPECT_FALSE(scene->win);
}

TEST_F(Flight, NoUpdateBeforeTheSceneReachesTheStage) {
    shot::Settings s = testSettings();
    auto off = makeScene(game.get(), s);
    // At distance 0 the bullet would land in the first update, so one still in flight after five
    // frames confirms that none ran.
    fire(*off, 0, 0, 0);
    h->frames(5);
    EXPECT_EQ(off->updates, 0);
    EXPECT_EQ(off->tracerPlaced, 1);
    host(off);
    h->frames(1);
    EXPECT_EQ(off->updates, 1);
    EXPECT_EQ(off->tracerPlaced, 0);
}

TEST_F(Flight, TrailPuffEveryTwoStepsAtTheLatestBullet) {
    make(2, 0, 0.8);
    fire(*scene, 0, 0, 8);  // 16 steps
    h->frames(1);
    int puffs = 0;
    for (auto& c : scene->children())
        if (c->className() == "trail_mc") ++puffs;
    EXPECT_EQ(puffs, 0);
    // The second step brings the puff. The bullet started at y -8 and scale 2, so it is now at -6
    // and 1.8.
    h->frames(1);
    std::vector<rt::Ptr<rt::Node>> trail;
    for (auto& c : scene->children())
        if (c->className() == "trail_mc") trail.push_back(c);
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_NEAR(trail[0]->alpha(), 0.8 - 0.025, 1e-9) << "placed, then faded once in the same update";
    EXPECT_DOUBLE_EQ(trail[0]->scaleY(), 2 * 1.8) << "twice the bullet's scale while it is above 1";
    EXPECT_NEAR(trail[0]->x(), 0, 1);
    EXPECT_DOUBLE_EQ(trail[0]->y(), -6);
}

TEST_F(Flight, TrailPuffOfABulletAtScaleOneOrLessStandsAtScaleOne) {
    shot::Settings s = testSettings();
    s.distActual = 2;
    s.trailOpacity = 0.5;
    s.bulletScale = 0;  // the bullet's own scale, 1
    scene = host(makeScene(game.get(), s));
    fire(*scene, 0, 0, 8);
    h->frames(2);
    int puffs = 0;
    for (auto& c : scene->children()) {
        if (c->className() != "trail_mc") continue;
        ++puffs;
        EXPECT_DOUBLE_EQ(c->scaleY(), 1);
    }
    // Without this count the test would pass with no puff at all, since the loop would check
    // nothing.
    EXPECT_EQ(puffs, 1);
}

TEST_F(Flight, AmbienceLoopsFromConstructionAndFadesBackAfterAShot) {
    make(1);
    ASSERT_TRUE(scene->ambChannel);
    EXPECT_EQ(scene->ambChannel->soundName(), "ambience_test1");
    EXPECT_EQ(plays("ambience_test1"), 1);
    // Only the scene's transform is silenced, so the fade itself has to carry the volume to the
    // channel. Reaching 0.5 in 500 frames is 0.001 a frame; 600 more would add up to 1.1, so the
    // exact 1 below shows the cap.
    scene->ambTransform.volume = 0;
    h->frames(500);
    EXPECT_NEAR(scene->ambChannel->volume(), 0.5, 1e-6);
    h->frames(600);
    EXPECT_DOUBLE_EQ(scene->ambChannel->volume(), 1);
}

TEST_F(Flight, AmbienceWithoutFadeStaysSilencedAfterAShot) {
    shot::Settings s = testSettings();
    s.ambienceFade = 0;
    scene = host(makeScene(game.get(), s));
    scene->ambTransform.volume = 0;
    // With no fade to pass the transform on, the test applies it to the channel itself.
    scene->ambChannel->setSoundTransform(scene->ambTransform);
    h->frames(100);
    EXPECT_DOUBLE_EQ(scene->ambChannel->volume(), 0);
}

}  // namespace
