// The garage: the gunman's death wins at his body's frame 150 while the
// hostage lives; the hostage shot or lost fails at his frame 110; the rescue
// shows "saved" in the same update as any verdict.
#include "missions/chapter4/garage_scene.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

class Garage : public StorySceneTest<bg_garage> {
protected:
    rt::Clip& hostage() { return *scene->targets1; }
    rt::Clip& gunman() { return *scene->targets2; }
    // The gunman's head shows above the hostage's; his chest is behind the hostage.
    void headShotOnGunman() { shootAt(*scene, pointOn(scene->targets2, 0, kHeadY)); }
    void shotThroughBoth() { shootAt(*scene, pointOn(scene->targets1, 4, -10)); }
    // On the hostage's outline beside his legs: his shape, not his body.
    void grazeHostage() { shootAt(*scene, pointOn(scene->targets1, -28, 30)); }
};

TEST_F(Garage, TheGunmansDeathWinsAtHisFrame150WithTheHostageSavedInThatFrame) {
    ASSERT_TRUE(globalVar::lock_trailer);
    EXPECT_EQ(scene->money, 490);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 13));
    headShotOnGunman();
    ASSERT_TRUE(ShotModel::isDead(gunman()));
    EXPECT_TRUE(ShotModel::shows(gunman(), "head"));
    EXPECT_FALSE(ShotModel::isDead(hostage()));
    EXPECT_TRUE(ShotModel::shows(hostage(), "saved")) << "the rescue shows in the frame of the kill";
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(screen->headshots, 1) << "the kill photo";
    until([&] { return scene->decided() || ShotModel::bodyFrame(gunman()) >= bg_garage::kWinFrame; });
    EXPECT_EQ(ShotModel::bodyFrame(gunman()), bg_garage::kWinFrame);
    EXPECT_TRUE(scene->win) << "the win in the update where his body reaches 150";
    EXPECT_FALSE(scene->fail);
    EXPECT_TRUE(ShotModel::shows(hostage(), "saved"));
    EXPECT_FALSE(globalVar::lock_trailer);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_TRUE(analyticsGot("mission_win"));
    EXPECT_EQ(scene->totalHeadshots, 1);
    EXPECT_EQ(scene->bonusArray, 12);
    // The bodies keep their frames at the tear-down.
    scene->remover();
    EXPECT_EQ(ShotModel::bodyFrame(gunman()), bg_garage::kWinFrame);
}

TEST_F(Garage, AShotThroughBothKillsBothAndFailsAtTheHostagesFrame110) {
    shotThroughBoth();
    ASSERT_TRUE(ShotModel::isDead(gunman())) << "the gunman is tested first, and the test goes on";
    ASSERT_TRUE(ShotModel::isDead(hostage()));
    EXPECT_EQ(hostage().currentFrame(), bg_garage::kShot);
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
    EXPECT_EQ(ShotModel::bodyFrame(hostage()), bg_garage::kFailFrame);
    EXPECT_NE(ShotModel::bodyFrame(gunman()), bg_garage::kWinFrame) << "the fail comes before his death is over";
    h->frames(60);
    EXPECT_FALSE(scene->win) << "no win after the fail";
    EXPECT_TRUE(globalVar::lock_trailer);
}

// A graze makes the hostage struggle: the gunman killed before the
// struggle's frame 20 is a rescue; later the hostage is lost for good.
TEST_F(Garage, AStruggleIsARescueOnlyBeforeItsFrame20) {
    struct Case {
        int waitFrames;  // frames of struggle before the gunman's death
        bool wins;
    };
    for (const Case c : {Case{3, true}, Case{bg_garage::kLostAfter + 2, false}}) {
        SCOPED_TRACE(c.waitFrames);
        restartAs(1);
        grazeHostage();
        ASSERT_EQ(hostage().currentFrame(), bg_garage::kPanic);
        ASSERT_FALSE(ShotModel::isDead(gunman()));
        h->frames(c.waitFrames);
        EXPECT_EQ(ShotModel::isDead(hostage()), !c.wins);
        headShotOnGunman();
        ASSERT_TRUE(ShotModel::isDead(gunman()));
        EXPECT_EQ(ShotModel::shows(hostage(), "saved"), c.wins);
        until([&] { return scene->decided(); });
        EXPECT_EQ(scene->win, c.wins);
        EXPECT_EQ(scene->fail, !c.wins);
        if (!c.wins) { EXPECT_EQ(ShotModel::bodyFrame(hostage()), bg_garage::kFailFrame); }
    }
}

// The scene never reads the game type: a bonus replay on the pistol or the
// assault-rifle screen plays the same, and a retry after the first win pays nothing.
TEST_F(Garage, ABonusReplayOnAnyScreenPlaysTheSame) {
    for (int type : {2, 3, 4}) {
        SCOPED_TRACE(type);
        globalVar::resetForTests();
        globalVar::gametype = type;
        globalVar::lock_trailer = false;
        start();
        EXPECT_EQ(scene->money, 0);
        headShotOnGunman();
        until([&] { return scene->decided(); });
        EXPECT_TRUE(scene->win);
        EXPECT_EQ(globalVar::won, 0) << "the lock was clear";
    }
}

TEST_F(Garage, BothFiguresStartTheirIdleOnOneRandomFrame) {
    for (int i = 0; i < 5; ++i) {
        start();
        EXPECT_GE(scene->ranNum, 1);
        EXPECT_LE(scene->ranNum, bg_garage::kIdleFrames);
        EXPECT_EQ(ShotModel::bodyFrame(hostage()), ShotModel::bodyFrame(gunman()));
    }
}

// The art: the hostage's struggle and his death reach the fail frame, the
// gunman's death animation rests on 150, and the hostage has "saved".
TEST_F(Garage, TheFiguresAnimationsReachTheRulesFrames) {
    auto t1 = rt::Clip::make("bg_garage_t1");
    auto t2 = rt::Clip::make("bg_garage_t2");
    h->stage()->addChild(t1);
    h->stage()->addChild(t2);
    for (const char* label : {"panic", "death", "head", "saved"}) EXPECT_TRUE(t1->hasLabel(label)) << label;
    for (int f : {bg_garage::kPanic, bg_garage::kShot}) {
        t1->showFrame(f);
        h->frames(bg_garage::kFailFrame + 5);
        EXPECT_GE(ShotModel::bodyFrame(*t1), bg_garage::kFailFrame) << f;
    }
    for (const char* kill : {"death", "head"}) {
        t2->showFrame(kill);
        h->frames(200);
        EXPECT_EQ(ShotModel::bodyFrame(*t2), bg_garage::kWinFrame) << kill;
    }
}

}  // namespace
