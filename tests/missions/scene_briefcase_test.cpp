// The briefcase exchange: the mark among walking passers-by.
#include "missions/chapter1/briefcase_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

// Plays the street scene frame by frame and checks who may be shot and how the mission ends. SetUp
// hosts a new scene for each test, and two tests host another for each pass of their loop, so
// random starts and speeds are drawn again. Most tests first move the passers-by aside, then set
// the mark at a chosen x, shoot through the shared fixture and run frames until win or fail is
// set.
class Briefcase : public ChapterTest {
protected:
    rt::Ptr<bg_briefcase> scene;
    void SetUp() override {
        ChapterTest::SetUp();
        scene = host(rt::make<bg_briefcase>(game.get()));
    }
    rt::Ptr<rt::Clip> mark() { return scene->targets1; }
    // Everyone else out of the way: the passers-by far to the sides.
    void clearTheStreet() {
        // The sides follow the walking directions: targets2 walks right and targets3 walks left,
        // so neither comes back into the street while a test runs.
        scene->targets2->setX(-2000);
        scene->targets3->setX(2000);
        scene->targets4->setX(2000);
    }
    // Only aims at the chest and promises no kill, since cover can stop the bullet; callers check
    // isDead themselves.
    void kill(const rt::Ptr<rt::Clip>& fig) { shootAt(*scene, pointOn(fig, 0, kChestY)); }
};

TEST_F(Briefcase, BuiltWithRandomStartsAndSpeedsInTheirRanges) {
    ASSERT_EQ(scene->targetArray.size(), 5u);
    const char* classes[] = {"bg_subway_t3", "bg_subway_t4", "bg_subway_t2", "bg_subway_t5", "bg_briefcase_t5"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(scene->targetArray[i]->className(), classes[i]);
    EXPECT_GE(mark()->x(), -800);
    EXPECT_LE(mark()->x(), -551);
    EXPECT_GE(scene->targets2->x(), -1100);
    EXPECT_LE(scene->targets2->x(), -851);
    EXPECT_GE(scene->targets3->x(), 200);
    EXPECT_GE(scene->targets4->x(), 300);
    EXPECT_DOUBLE_EQ(scene->targets5->x(), -232);
    EXPECT_DOUBLE_EQ(scene->targets5->scaleX(), 1.1);
    EXPECT_DOUBLE_EQ(scene->targets4->scaleX(), 0.45);
    EXPECT_GE(scene->walk[0], 0.4);
    EXPECT_LT(scene->walk[0], 0.8);
    // The second speed builds on the first: with walk[0] at 0.5, walk[1] falls from 0.5 up to but
    // not including 0.7, so targets2 is never slower than the mark.
    EXPECT_GE(scene->walk[1], scene->walk[0]);
    EXPECT_LT(scene->walk[1], scene->walk[0] + 0.2);
    EXPECT_LE(scene->walk[2], -0.4);
    EXPECT_GT(scene->walk[2], -0.8);
    EXPECT_DOUBLE_EQ(scene->walk[4], 0);
    // Each figure just below the cover, the cover just below the spray.
    const int cover = scene->getChildIndex(scene->cover);
    EXPECT_EQ(scene->getChildIndex(scene->targets5), cover - 1);
    EXPECT_EQ(scene->getChildIndex(mark()), cover - 5);
    EXPECT_EQ(scene->getChildIndex(scene->find("spray")), cover + 1);
    EXPECT_EQ(scene->money, 270);
    EXPECT_DOUBLE_EQ(scene->distActual, 1.1);
    EXPECT_EQ(scene->ambChannel->soundName(), "ambience_traffic1");
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 4));
}

TEST_F(Briefcase, TwoAttemptsStartDifferently) {
    auto other = rt::make<bg_briefcase>(game.get());
    EXPECT_FALSE(other->targets1->x() == mark()->x() && other->walk[0] == scene->walk[0]);
}

TEST_F(Briefcase, LeftAloneTheMarkReachesTheEndOfTheBlockAndTheMissionFails) {
    clearTheStreet();
    mark()->setX(330);
    // Replaces the random speed so the arithmetic is exact: 330 plus 20 steps of 0.5 is 340, where
    // the mission is still open, and the next update fails it.
    scene->walk[0] = 0.5;
    h->frames(20);
    EXPECT_DOUBLE_EQ(mark()->x(), 340);
    EXPECT_FALSE(scene->fail);
    h->frames(1);
    EXPECT_TRUE(scene->fail);
}

TEST_F(Briefcase, EveryoneWalksByTheirOwnSpeedWhileAlive) {
    const double x0 = mark()->x(), x2 = scene->targets3->x();
    h->frames(10);
    // The speed is added once per frame, so rounding can build up and the comparison needs a small
    // tolerance.
    EXPECT_NEAR(mark()->x(), x0 + 10 * scene->walk[0], 1e-9);
    EXPECT_NEAR(scene->targets3->x(), x2 + 10 * scene->walk[2], 1e-9);
    EXPECT_DOUBLE_EQ(scene->targets5->x(), -232);
}

TEST_F(Briefcase, KillingTheMarkAloneWins) {
    clearTheStreet();
    mark()->setX(-200);
    kill(mark());
    ASSERT_TRUE(ShotModel::isDead(*mark()));
    // The shot's coordinates are cut to whole numbers, so the expected height is truncated the
    // same way.
    EXPECT_DOUBLE_EQ(scene->field("spray")->y(), static_cast<int>(pointOn(mark(), 0, kChestY).y));
    EXPECT_TRUE(scene->field("puff")->isPlaying());
    until([&] { return scene->win || scene->fail; });
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_FALSE(globalVar::lock_baydoor);
}

// Killed in the frame his escape would be judged, by a body or a head
// shot: the kill wins.
TEST_F(Briefcase, AKillAtTheEndOfTheBlockWinsWhateverTheShot) {
    for (bool head : {false, true}) {
        SCOPED_TRACE(head ? "head" : "body");
        scene = host(rt::make<bg_briefcase>(game.get()));
        clearTheStreet();
        mark()->setX(bg_briefcase::kEscapeX);
        shootAt(*scene, pointOn(mark(), 0, head ? kHeadY : kChestY));
        ASSERT_TRUE(ShotModel::isDead(*mark()));
        until([&] { return scene->win || scene->fail; });
        EXPECT_TRUE(scene->win);
    }
}

TEST_F(Briefcase, KillingAnyoneElseFailsWhenTheirDeathEnds) {
    for (size_t victim = 1; victim < 5; ++victim) {
        SCOPED_TRACE(victim);
        scene = host(rt::make<bg_briefcase>(game.get()));
        clearTheStreet();
        // Keeps the escape out of the result: below 0.8 a frame, 149 frames move him less than
        // 120, leaving him left of -580.
        mark()->setX(-700);
        auto fig = scene->targetArray[victim];
        // The last figure stands still, so he is shot at his own place, while the walkers are
        // brought to a clear spot.
        fig->setX(victim == 4 ? -232 : 250);
        kill(fig);
        ASSERT_TRUE(ShotModel::isDead(*fig));
        const int n = until([&] { return scene->fail || scene->win; });
        EXPECT_TRUE(scene->fail);
        EXPECT_EQ(n, 149);
    }
}

TEST_F(Briefcase, OneBulletThroughTheMarkAndTheManBehindHimFails) {
    clearTheStreet();
    mark()->setX(-200);
    // Three units apart, the two bodies overlap at the aimed point, so one shot kills both, and
    // the bystander's death outweighs the mark's.
    scene->targets2->setX(-197);
    kill(mark());
    EXPECT_TRUE(ShotModel::isDead(*scene->targets2));
    until([&] { return scene->fail || scene->win; });
    EXPECT_TRUE(scene->fail);
}

TEST_F(Briefcase, TheKioskShieldsAWalkerAndShowsTheStrike) {
    clearTheStreet();
    // The same chest shot kills him at -200; only the position behind the kiosk differs here.
    mark()->setX(-60);
    kill(mark());
    EXPECT_EQ(mark()->currentFrame(), 2);
    EXPECT_EQ(plays("impactSound1"), 1);
}

}  // namespace
