// The cafe: the mark and the woman at the window table.
#include "missions/chapter1/cafe_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

// Each test gets a freshly hosted cafe in which targets1 is the mark and targets2 the woman. The
// accessors read the current scene, so they follow along when a test hosts another one.
class Cafe : public ChapterTest {
protected:
    rt::Ptr<bg_cafe> scene;
    void SetUp() override {
        ChapterTest::SetUp();
        scene = host(rt::make<bg_cafe>(game.get()));
    }
    rt::Ptr<rt::Clip> mark() { return scene->targets1; }
    rt::Ptr<rt::Clip> woman() { return scene->targets2; }
    // Aims at the figure's centre line, at head or chest height. It only fires: the scene's own
    // rules decide whether the shot kills, so tests check the outcome themselves.
    void kill(const rt::Ptr<rt::Clip>& fig, bool head = false) { shootAt(*scene, pointOn(fig, 0, head ? kHeadY : kChestY)); }
};

// The two orders differ: the woman comes first in targetArray, yet she lies beneath the mark in
// the child list.
TEST_F(Cafe, TheWomanLiesBelowTheMarkAndTheGlassBelowBoth) {
    ASSERT_EQ(scene->targetArray.size(), 2u);
    EXPECT_EQ(scene->targetArray[0], woman());
    EXPECT_EQ(scene->targetArray[1], mark());
    EXPECT_LT(scene->getChildIndex(woman()), scene->getChildIndex(mark()));
    EXPECT_LT(scene->getChildIndex(mark()), scene->getChildIndex(scene->cover));
    EXPECT_LT(scene->getChildIndex(scene->find("glass")), scene->getChildIndex(woman()));
}

TEST_F(Cafe, FirstWinCountsOnceAndASecondPaysNothing) {
    kill(mark());
    ASSERT_TRUE(ShotModel::isDead(*mark()));
    EXPECT_FALSE(scene->win);
    until([&] { return scene->win; });
    // The kill alone does not win; the win waits until his death clip reaches body frame 150.
    EXPECT_EQ(ShotModel::bodyFrame(*mark()), 150);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_FALSE(globalVar::lock_court);
    EXPECT_TRUE(analyticsGot("mission_win"));

    // endCode queues a new cafe in missionArray. It is built after the first win cleared
    // lock_court, so it offers no money and its win leaves won at 1.
    scene->endCode();
    auto again = globalVar::missionArray.at(0).cast<bg_cafe>();
    EXPECT_EQ(again->money, 0);
    scene = host(again);
    kill(mark(), true);
    until([&] { return scene->win; });
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::won, 1);
}

TEST_F(Cafe, AnyKillEarnsTrophyZero) {
    kill(woman());
    EXPECT_EQ(globalVar::trophyArray[0], 1);
    EXPECT_EQ(globalVar::achGot, 1);
}

// She has no head zone: a shot at her head kills her as a body shot does,
// and either fails the mission.
TEST_F(Cafe, KillingTheWomanFailsWhenHerDeathReachesFrame110) {
    for (bool head : {false, true}) {
        SCOPED_TRACE(head ? "head" : "body");
        scene = host(rt::make<bg_cafe>(game.get()));
        kill(woman(), head);
        EXPECT_TRUE(ShotModel::shows(*woman(), "death"));
        EXPECT_EQ(globalVar::mheadshots, 0);
        const int n = until([&] { return scene->fail; });
        EXPECT_EQ(ShotModel::bodyFrame(*woman()), 110);
        // Her death starts on body frame 1, so 109 further frames bring it to 110.
        EXPECT_EQ(n, 109);
        kill(mark());  // the update is off: nothing lands
        EXPECT_FALSE(ShotModel::isDead(*mark()));
    }
}

// The mark dies first, but his win needs body frame 150 while her death fails the mission at 110,
// so the failure comes first and lock_court stays set.
TEST_F(Cafe, KillingBothPreventsTheWin) {
    for (bool head : {false, true}) {
        SCOPED_TRACE(head ? "head" : "body");
        scene = host(rt::make<bg_cafe>(game.get()));
        kill(mark());
        kill(woman(), head);
        until([&] { return scene->fail || scene->win; });
        EXPECT_TRUE(scene->fail);
        EXPECT_FALSE(scene->win);
        EXPECT_TRUE(globalVar::lock_court);
    }
}

TEST_F(Cafe, APanickingMarkCanStillBeKilled) {
    // 35 left of his centre line misses his body; the 50 frames then let the panic run before the
    // real shot.
    shootAt(*scene, pointOn(mark(), -35, kChestY));
    h->frames(50);
    kill(mark());
    until([&] { return scene->win || scene->fail; });
    EXPECT_TRUE(scene->win);
}

TEST_F(Cafe, TheTableShieldsHimAndShowsTheStrike) {
    shootAt(*scene, {17, 96});  // on the table in front of his body
    // He goes to frame 2 although no hit is counted.
    EXPECT_EQ(mark()->currentFrame(), 2);
    EXPECT_EQ(globalVar::mhits, 0);
    EXPECT_EQ(plays("impactSound1"), 1);
    int impacts = 0;
    for (auto& c : scene->children())
        if (c->className() == "shotHitImpact") ++impacts;
    EXPECT_EQ(impacts, 1);
}

TEST_F(Cafe, AShotThroughTheWindowLeavesAHoleBelowTheFrame) {
    kill(mark());
    rt::Ptr<rt::Node> hole;
    for (auto& c : scene->children())
        if (c->className() == "glassHitImpact") hole = c;
    ASSERT_TRUE(hole);
    // The hole sits directly under the cover, mirrored and at half width.
    EXPECT_EQ(scene->getChildIndex(hole) + 1, scene->getChildIndex(scene->cover));
    EXPECT_DOUBLE_EQ(hole->scaleX(), -0.5);
}

}  // namespace
