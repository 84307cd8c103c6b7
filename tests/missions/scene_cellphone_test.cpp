// The cellphone: the man's random place, the kill that wins at the dying
// figure's frame 120, the alarm that sends him to his car, the car's
// drive-off to the left and the fail at x -1360.
#include "missions/chapter5/cellphone_scene.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

class Cellphone : public StorySceneTest<bg_cellphone> {
protected:
    rt::Clip& man() { return *scene->targets1; }
    int figureFrame() { return scene->figure() ? scene->figure()->currentFrame() : 0; }
    // A point on the man's figure, in its own coordinates.
    rt::Point onFigure(double fx, double fy) {
        return scene->globalToLocal(scene->figure()->localToGlobal({fx, fy}));
    }
    void headShot() { shootAt(*scene, onFigure(0, kHeadY)); }
    void chestShot() { shootAt(*scene, onFigure(0, kChestY)); }
    // On the car, inside the target clip but off the man.
    void shotOnTheCar() {
        auto car = man().find<rt::Clip>("car");
        shootAt(*scene, scene->globalToLocal(car->localToGlobal({40, 0})));
    }
};

TEST_F(Cellphone, TheValuesAndTheMansPlaceDrawnForEachAttempt) {
    EXPECT_EQ(scene->money, 740);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 23));
    EXPECT_EQ(scene->bonusArray, 22);
    EXPECT_EQ(scene->hintNum, 28);
    EXPECT_DOUBLE_EQ(man().y(), -45);
    EXPECT_DOUBLE_EQ(man().scaleX(), 0.7);
    EXPECT_GE(figureFrame(), bg_cellphone::kIdleFrom) << "the idle from frame 12";
    EXPECT_LT(scene->getChildIndex(scene->targets1), scene->getChildIndex(scene->cover));
    // A fixed seed gives a fixed place; the places cover -130 to 419 in whole units.
    rt::Runtime::get().random().seed(7);
    start();
    const double seeded = man().x();
    rt::Runtime::get().random().seed(7);
    start();
    EXPECT_DOUBLE_EQ(man().x(), seeded);
    for (int i = 0; i < 20; ++i) {
        start();
        EXPECT_GE(man().x(), -130);
        EXPECT_LE(man().x(), 419);
        EXPECT_EQ(man().x(), static_cast<int>(man().x()));
    }
}

TEST_F(Cellphone, AHeadOrBodyKillWinsAtTheDyingFiguresFrame120) {
    struct Case {
        bool head;
        const char* label;
    };
    for (const Case c : {Case{true, "head"}, Case{false, "death"}}) {
        SCOPED_TRACE(c.label);
        restartAs(1);
        if (c.head)
            headShot();
        else
            chestShot();
        ASSERT_TRUE(ShotModel::isDead(man()));
        EXPECT_EQ(man().currentFrame(), bg_cellphone::kOnFoot) << "the clip stays on foot";
        EXPECT_TRUE(ShotModel::body(man())->currentFrame() == ShotModel::body(man())->frameOf(c.label));
        EXPECT_EQ(globalVar::mheadshots, c.head ? 1 : 0);
        until([&] { return scene->decided(); });
        EXPECT_TRUE(scene->win);
        EXPECT_EQ(figureFrame(), bg_cellphone::kDeathOver);
        EXPECT_FALSE(scene->figure()->isPlaying()) << "the figure stops";
        EXPECT_FALSE(globalVar::lock_field);
        EXPECT_EQ(globalVar::won, 1);
    }
}

// A shot on the car alarms him: he runs to it from figure frame 985, gets
// in at 1010 and drives off left, 0.1, 0.2, 0.3 ... units a frame; no shot
// reaches him in the car, and the fail comes at x -1360.
TEST_F(Cellphone, AnAlarmedManDrivesOffAndNoShotReachesHimInTheCar) {
    const double x0 = man().x();
    shotOnTheCar();
    EXPECT_FALSE(ShotModel::isDead(man()));
    EXPECT_GE(figureFrame(), bg_cellphone::kRunFrom);
    EXPECT_TRUE(man().find<rt::Clip>("car")->isPlaying()) << "the car plays from frame 1";
    until([&] { return man().currentFrame() == bg_cellphone::kInCar; });
    ASSERT_EQ(man().currentFrame(), bg_cellphone::kInCar);
    EXPECT_NEAR(man().x(), x0 - 0.1, 1e-9) << "the first move in the frame he gets in";
    h->frames(2);
    EXPECT_NEAR(man().x(), x0 - 0.6, 1e-9);
    const double xs = man().x();
    chestShot();
    EXPECT_FALSE(ShotModel::isDead(man())) << "in the car no shot counts";
    EXPECT_LT(man().x(), xs);
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
    EXPECT_LE(man().x(), bg_cellphone::kGone);
    EXPECT_TRUE(globalVar::lock_field);
}

TEST_F(Cellphone, AShotOutsideTheClipChangesNothing) {
    shootAt(*scene, {man().x() + 600, -300});
    h->frames(30);
    EXPECT_LT(figureFrame(), bg_cellphone::kRunFrom);
    EXPECT_FALSE(man().find<rt::Clip>("car")->isPlaying());
}

TEST_F(Cellphone, AReplayPaysNothingAndStillWins) {
    globalVar::lock_field = false;
    restartAs(2);
    globalVar::lock_field = false;
    start();
    EXPECT_EQ(scene->money, 0);
    headShot();
    h->frames(1);  // off the sniper screen the bullet lands an update later
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::won, 0);
}

}  // namespace
