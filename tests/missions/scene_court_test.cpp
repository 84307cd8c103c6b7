// The court: the mark walks right to left across the courthouse square.
#include "missions/chapter1/court_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

// SetUp hosts one scene for each test. A test that needs another attempt hosts a new scene and
// assigns it to the same member.
class Court : public ChapterTest {
protected:
    rt::Ptr<bg_court> scene;
    void SetUp() override {
        ChapterTest::SetUp();
        scene = host(rt::make<bg_court>(game.get()));
    }
    // Read from the scene at each call, so it follows a scene that a test has hosted anew.
    rt::Ptr<rt::Clip> mark() { return scene->targets1; }
};

TEST_F(Court, LeftAloneTheMarkEscapesAndTheMissionFailsTheFrameAfter) {
    // After 1120 updates he stands exactly on the escape line at -430, and the mission is still
    // open. The verdict comes in update 1121, which leaves one frame in which a kill can still
    // count.
    h->frames(1120);
    EXPECT_DOUBLE_EQ(mark()->x(), -430);
    EXPECT_FALSE(scene->fail);
    h->frames(1);
    EXPECT_TRUE(scene->fail);
    EXPECT_TRUE(globalVar::lock_laundry);
}

// Killed in the frame his escape would be judged, by a body or a head
// shot: the kill wins.
TEST_F(Court, AKillAtTheEdgeWinsWhateverTheShot) {
    for (bool head : {false, true}) {
        SCOPED_TRACE(head ? "head" : "body");
        // Each pass needs a fresh mark, because the one before ends with him dead and the mission
        // decided.
        scene = host(rt::make<bg_court>(game.get()));
        h->frames(1120);
        ASSERT_DOUBLE_EQ(mark()->x(), bg_court::kEscapeX);
        shootAt(*scene, pointOn(mark(), 0, head ? kHeadY : kChestY));
        ASSERT_TRUE(ShotModel::isDead(*mark()));
        // Waiting for either verdict ends the loop at once if the escape is judged first, and the
        // next line then shows which of the two came.
        until([&] { return scene->win || scene->fail; });
        EXPECT_TRUE(scene->win);
    }
}

TEST_F(Court, HisLegsMoveAsHeWalks) {
    auto leg = ShotModel::body(*mark())->at("legFront");
    const double r0 = leg->rotation();
    h->frames(20);
    EXPECT_NE(leg->rotation(), r0);
}

TEST_F(Court, ABodyShotWinsWhenHisDeathReachesFrame150) {
    h->frames(100);
    shootAt(*scene, pointOn(mark(), 0, kChestY));
    // The kill moves the clip itself to frame 3, while the death plays in the body inside it. That
    // is why the win below is checked against the body's frame.
    ASSERT_EQ(mark()->currentFrame(), 3);
    until([&] { return scene->win; });
    EXPECT_EQ(ShotModel::bodyFrame(*mark()), 150);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_FALSE(globalVar::lock_laundry);
    EXPECT_EQ(globalVar::trophyArray[1], 0);
}

TEST_F(Court, AWallBehindHimShowsMissesBelowHim) {
    shootAt(*scene, {300, -200});
    rt::Ptr<rt::Node> impact;
    // The loop keeps the last match, which is the topmost impact if there are several.
    for (auto& c : scene->children())
        if (c->className() == "shotHitImpact") impact = c;
    ASSERT_TRUE(impact);
    EXPECT_EQ(scene->getChildIndex(impact) + 1, scene->getChildIndex(mark()));
    EXPECT_EQ(plays("impactSound1"), 1);
}

TEST_F(Court, TheSplatLiesBelowHimAtScaleHalfAndOpacity08) {
    shootAt(*scene, pointOn(mark(), 0, kChestY));
    rt::Ptr<rt::Node> splat;
    for (auto& c : scene->children())
        if (c->className() == "bloodSplat") splat = c;
    ASSERT_TRUE(splat);
    EXPECT_DOUBLE_EQ(splat->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(splat->alpha(), 0.8);
    // Below him, under the strike on the wall behind (placed after it, also just below him).
    EXPECT_EQ(scene->getChildIndex(splat) + 2, scene->getChildIndex(mark()));
    EXPECT_EQ(scene->getChildAt(scene->getChildIndex(splat) + 1)->className(), "shotHitImpact");
}

struct TrophyCase {
    double x;
    bool head;
    bool trophy;
};
class CourtTrophy : public Court, public ::testing::WithParamInterface<TrophyCase> {};

TEST_P(CourtTrophy, AHeadShotInTheOpenEarnsTrophyOne) {
    const TrophyCase c = GetParam();
    // He must be moved before the shot is aimed, since pointOn works from where he stands now.
    mark()->setX(c.x);
    shootAt(*scene, pointOn(mark(), 0, c.head ? kHeadY : kChestY));
    ASSERT_TRUE(ShotModel::isDead(*mark()));
    h->frames(2);
    EXPECT_EQ(globalVar::trophyArray[1], c.trophy ? 1 : 0);
}

// The open lies on both sides of a stretch that earns nothing: on the right 92 earns the trophy
// and 91 does not, on the left -400 earns it and -379 does not. The body shot at 300 shows that
// the place alone is not enough.
INSTANTIATE_TEST_SUITE_P(Court, CourtTrophy,
                         ::testing::Values(TrophyCase{300, true, true}, TrophyCase{92, true, true},
                                           TrophyCase{300, false, false}, TrophyCase{0, true, false},
                                           TrophyCase{91, true, false}, TrophyCase{-400, true, true},
                                           TrophyCase{-379, true, false}));

}  // namespace
