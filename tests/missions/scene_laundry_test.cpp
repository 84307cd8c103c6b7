// The laundry yard: three guards, the third steps out after the first dies;
// trophy 2 and the armoury hint.
#include "missions/chapter1/laundry_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

// Plays the laundry mission through a hosted scene: shots are aimed at the guards, frames are run
// on, and figure frames, flags and globals are then checked. The guards depend on one another,
// since the third leaves his hidden frame 1 only once the first guard's death has played to body
// frame 71. A test that needs the third therefore kills the first beforehand.
class Laundry : public ChapterTest {
protected:
    rt::Ptr<bg_laundry> scene;
    void SetUp() override {
        ChapterTest::SetUp();
        scene = host(rt::make<bg_laundry>(game.get()));
    }
    void kill(const rt::Ptr<rt::Clip>& fig, bool head = false) { shootAt(*scene, pointOn(fig, 0, head ? kHeadY : kChestY)); }
    // The third guard out from behind the hut, where a shot can reach him.
    void waitForTheThirdInTheOpen() {
        // Frame 5 is his walk, from x -184 at 0.2 a frame. He passes -220 after about 180 steps,
        // which leaves some 70 frames to shoot him before he raises the alarm at -234.
        until([&] { return scene->targets3->currentFrame() == 5 && scene->targets3->x() <= -220; });
    }
    // The order matters: the first guard's death brings the third out, and killing the first
    // before the second is also what trophy 2 asks for. A failed ASSERT here leaves only this
    // helper, so the calling test still runs on.
    void winAll() {
        kill(scene->targets1);
        kill(scene->targets2);
        waitForTheThirdInTheOpen();
        kill(scene->targets3);
        until([&] { return scene->win || scene->fail; });
        ASSERT_TRUE(scene->win);
    }
    // Looked up anew on each call, so it follows `scene` when a test hosts another one.
    rt::Ptr<rt::Clip> tutorial() { return scene->hud("tutorial"); }
};

// The list runs from the bottom up: third, first, second. `cover2` lies over the third guard
// alone, `cover` over all three.
TEST_F(Laundry, EachGuardAndCoverLiesAboveTheOneBefore) {
    ASSERT_EQ(scene->targetArray.size(), 3u);
    EXPECT_EQ(scene->targetArray[0], scene->targets3);
    EXPECT_EQ(scene->targetArray[1], scene->targets1);
    EXPECT_EQ(scene->targetArray[2], scene->targets2);
    // Each placed above the one before, all above the backdrop's own clips.
    const int splat = scene->getChildIndex(scene->find("splat"));
    EXPECT_LT(splat, scene->getChildIndex(scene->targets3));
    EXPECT_LT(scene->getChildIndex(scene->targets3), scene->getChildIndex(scene->cover2));
    EXPECT_LT(scene->getChildIndex(scene->cover2), scene->getChildIndex(scene->targets1));
    EXPECT_LT(scene->getChildIndex(scene->targets1), scene->getChildIndex(scene->targets2));
    EXPECT_LT(scene->getChildIndex(scene->targets2), scene->getChildIndex(scene->cover));
}

TEST_F(Laundry, TheThirdGuardStepsOutAfterTheFirstDiesAndRaisesTheAlarm) {
    EXPECT_FALSE(scene->live);
    kill(scene->targets1);
    const int wait = until([&] { return scene->targets3->currentFrame() == 5; });
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), 71);
    // The death is on body frame 1 when the kill returns, so 70 more frames bring it to 71.
    EXPECT_EQ(wait, 70);
    EXPECT_TRUE(scene->live);
    h->frames(100);
    // 101 steps, not 100: the step-out frame already moved him once, giving -184 - 20.2 = -204.2.
    EXPECT_NEAR(scene->targets3->x(), -184 - 0.2 * 101, 1e-6);
    // He walks exactly 250 frames, 0.2 a frame, to x -234 (his first step
    // is in the frame he steps out), whatever the rounding of the steps.
    const int walked = 1 + 100 + until([&] { return scene->targets3->currentFrame() == 2; });
    EXPECT_EQ(walked, 250);
    EXPECT_NEAR(scene->targets3->x(), bg_laundry::kAlarmX, 1e-9);
    EXPECT_FALSE(scene->fail);
    // Reaching the end of the walk does not lose the mission yet. His alarm has to play from body
    // frame 1 to 115, which takes 114 frames.
    EXPECT_EQ(until([&] { return scene->fail; }), 114);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets3), 115);
}

// The aim is straight at his chest, yet on frame 1 he is neither hit nor alarmed. Once he is on
// frame 5, a shot stopped by the hut does alarm him.
TEST_F(Laundry, ANearMissOnTheHiddenGuardHasNoEffect) {
    shootAt(*scene, pointOn(scene->targets3, 0, kChestY));
    EXPECT_EQ(scene->targets3->currentFrame(), 1);
    EXPECT_FALSE(ShotModel::isDead(*scene->targets3));
    EXPECT_EQ(globalVar::mhits, 0);
}

TEST_F(Laundry, AllThreeDownWinsWhenTheThirdsDeathEnds) {
    kill(scene->targets1);
    kill(scene->targets2);
    waitForTheThirdInTheOpen();
    kill(scene->targets3, true);
    ASSERT_TRUE(ShotModel::isDead(*scene->targets3));
    until([&] { return scene->win || scene->fail; });
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets3), 150);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_FALSE(globalVar::lock_briefcase);
    EXPECT_EQ(globalVar::trophyArray[2], 1);
    EXPECT_EQ(globalVar::mheadshots, 1);
}

// The third's death needs 150 body frames, so after 160 it is over and only the living second
// guard holds back the win. His own death is not waited for: no frames are run between the kill
// and the check.
TEST_F(Laundry, WhenAnotherGuardDiesLastTheWinComesInThatFrame) {
    kill(scene->targets1);
    waitForTheThirdInTheOpen();
    kill(scene->targets3);
    h->frames(160);
    ASSERT_FALSE(scene->win);
    kill(scene->targets2);
    EXPECT_TRUE(scene->win);
}

TEST_F(Laundry, AnAlarmedGuardCanStillBeKilled) {
    shootAt(*scene, pointOn(scene->targets2, 35, kChestY));
    ASSERT_EQ(scene->targets2->currentFrame(), 2);
    h->frames(40);
    kill(scene->targets2);
    // 40 + 60 frames is past body frame 75, where this guard's alarm would have lost the mission
    // had he lived.
    h->frames(60);
    EXPECT_FALSE(scene->fail);
}

struct AlarmCase {
    int guard;  // 1 or 2
    // Body frame of the alarm animation at which `fail` is set.
    int lostAt;
};
class LaundryAlarm : public Laundry, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(LaundryAlarm, AnAlarmedGuardLosesTheMission) {
    auto g = GetParam().guard == 1 ? scene->targets1 : scene->targets2;
    // 35 units to the side of his centre the shot misses the body but still alarms him.
    shootAt(*scene, pointOn(g, 35, kChestY));
    ASSERT_EQ(g->currentFrame(), 2);
    until([&] { return scene->fail; });
    EXPECT_EQ(ShotModel::bodyFrame(*g), GetParam().lostAt);
}

INSTANTIATE_TEST_SUITE_P(Laundry, LaundryAlarm, ::testing::Values(AlarmCase{1, 60}, AlarmCase{2, 75}));

struct LaundryTrophyCase {
    bool firstBeforeSecond;
    int gametype;
    bool trophy;
};
class LaundryTrophy : public Laundry, public ::testing::WithParamInterface<LaundryTrophyCase> {};

TEST_P(LaundryTrophy, TheSecondGuardAfterTheFirstOnTheSniperScreen) {
    const auto c = GetParam();
    // Set after SetUp has hosted the scene, but before the first shot.
    globalVar::gametype = c.gametype;
    if (c.firstBeforeSecond) {
        kill(scene->targets1);
        kill(scene->targets2);
    } else {
        kill(scene->targets2);
        kill(scene->targets1);
    }
    EXPECT_EQ(globalVar::trophyArray[2], c.trophy ? 1 : 0);
}

// The first case earns the trophy; each other case changes one thing, either the order of the
// kills or the game type.
INSTANTIATE_TEST_SUITE_P(Laundry, LaundryTrophy,
                         ::testing::Values(LaundryTrophyCase{true, 1, true}, LaundryTrophyCase{false, 1, false},
                                           LaundryTrophyCase{true, 2, false}, LaundryTrophyCase{true, 3, false}));

TEST_F(Laundry, OneBulletThroughTheFirstAndTheSecondEarnsTheTrophy) {
    // Six units apart at the same height, the two bodies overlap at the aimed point. Two deaths
    // from one bullet count as two hits, and as the first guard before the second.
    scene->targets2->setPosition(scene->targets1->x() + 6, scene->targets1->y());
    kill(scene->targets1);
    EXPECT_TRUE(ShotModel::isDead(*scene->targets1));
    EXPECT_TRUE(ShotModel::isDead(*scene->targets2));
    EXPECT_EQ(globalVar::trophyArray[2], 1);
    EXPECT_EQ(globalVar::mhits, 2);
}

TEST_F(Laundry, ThePlacedSplatMovesToEachKill) {
    auto splat = scene->field("splat");
    kill(scene->targets1);
    const rt::Point p = pointOn(scene->targets1, 0, kChestY);
    // The aim is cut to whole units, so the expected x is cut the same way.
    EXPECT_NEAR(splat->x(), static_cast<int>(p.x), 1e-9);
    int splats = 0;
    for (auto& c : scene->children())
        if (c->className() == "bloodSplat") ++splats;
    // A single `bloodSplat` child after the kill shows that the placed clip was moved and no new
    // one added.
    EXPECT_EQ(splats, 1);
}

TEST_F(Laundry, AWinWithTheArmouryLessonPendingShowsTheHint) {
    ASSERT_TRUE(globalVar::tutrifle);
    winAll();
    ASSERT_EQ(tutorial()->currentFrame(), 8);
    EXPECT_EQ(tutorial()->at<rt::TextField>("txt_distance")->text(), game->myXML.text("check", 0));
    EXPECT_EQ(screen->rifles, 0);
    h->tap(tutorial()->at("btn_rifle"));
    EXPECT_EQ(screen->rifles, 1);
    EXPECT_EQ(tutorial()->currentFrame(), 1);
    EXPECT_FALSE(globalVar::tutrifle);
}

// With no armoury to open, the lesson is not used up: the hint closes and
// the next laundry win shows it again.
TEST_F(Laundry, TheHintKeepsTheLessonWhileThereIsNoArmoury) {
    screen->armoury = false;
    winAll();
    ASSERT_EQ(tutorial()->currentFrame(), 8);
    h->tap(tutorial()->at("btn_rifle"));
    // The button still asks the screen for the rifles; only the lesson flag is treated
    // differently.
    EXPECT_EQ(screen->rifles, 1);
    EXPECT_EQ(tutorial()->currentFrame(), 1);
    EXPECT_TRUE(globalVar::tutrifle);
    // The old scene is stopped and its holder taken off before the next is hosted. `scene` must be
    // reassigned because `winAll` and `tutorial` work through it.
    scene->remover();
    holder->removeFromParent();
    scene = host(rt::make<bg_laundry>(game.get()));
    winAll();
    EXPECT_EQ(tutorial()->currentFrame(), 8);
}

TEST_F(Laundry, NoHintOnceTheLessonIsDone) {
    globalVar::tutrifle = false;
    winAll();
    EXPECT_EQ(tutorial()->currentFrame(), 1);
}

}  // namespace

namespace {

TEST_F(Laundry, TheHutShieldsTheThirdGuardAsHeStepsOut) {
    kill(scene->targets1);
    until([&] { return scene->targets3->currentFrame() == 5; });
    // Shot in the very frame he steps out, at about x -184.2, he is still behind the hut; the
    // other tests wait for -220.
    kill(scene->targets3);
    EXPECT_FALSE(ShotModel::isDead(*scene->targets3));
    EXPECT_EQ(scene->targets3->currentFrame(), 2) << "a shot that hits the hut alarms him";
}

}  // namespace
