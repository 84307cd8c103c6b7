// The tracks scene on a test play screen: the guard's beat and his facing
// states, the alarms that fail the mission, trophy 4, the distance lesson,
// the win and the tear-down that leaves the scene empty.
#include "missions/chapter1/tracks_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

// Each test starts with the lesson off and gametype 1. A test that needs other globals calls
// restart(), sets them and only then makes a new scene, because the scene has to be built with
// those values already in place.
class Tracks : public ChapterTest {
protected:
    rt::Ptr<bg_tracks> tracks;
    void SetUp() override {
        ChapterTest::SetUp();
        globalVar::tut3 = false;
        globalVar::gametype = 1;
        tracks = host(rt::make<bg_tracks>(game.get()));
    }
    rt::Ptr<rt::Clip> guard() const { return tracks->targets3; }
    // Runs until the guard shows `frame`.
    int untilGuard(int frame, int max = 3000) {
        return until([&] { return guard()->currentFrame() == frame; }, max);
    }
};

TEST_F(Tracks, TheGuardWaitsThenWalksHisBeatBetweenMinus290And12) {
    EXPECT_DOUBLE_EQ(guard()->x(), -62);
    EXPECT_EQ(guard()->currentFrame(), bg_tracks::kStand);
    untilGuard(bg_tracks::kWalkLeft);
    EXPECT_TRUE(tracks->left);
    const double x = guard()->x();
    h->frames(10);
    // Ten frames at 0.3 units each make 3. The tight tolerance also proves that he moves on every
    // one of them.
    EXPECT_NEAR(guard()->x(), x - 3, 1e-9);
    untilGuard(bg_tracks::kWaitLeft);
    EXPECT_LE(guard()->x(), -290);
    // He turns on the first step that reaches -290, so he overshoots by less than one 0.3 step. A
    // guard who kept walking would break this bound.
    EXPECT_GT(guard()->x(), -291);
    untilGuard(bg_tracks::kWalkRight);
    EXPECT_FALSE(tracks->left);
    untilGuard(bg_tracks::kStand, 5000);
    EXPECT_GE(guard()->x(), 12);
}

TEST_F(Tracks, ANearMissOnTheGuardTurnsIntoHisAlarmAndFailsAtIts75thFrame) {
    for (bool walkingLeft : {false, true}) {
        restart();
        globalVar::tut3 = false;
        tracks = host(rt::make<bg_tracks>(game.get()));
        if (walkingLeft) untilGuard(bg_tracks::kWalkLeft);
        shootAt(*tracks, pointOn(guard(), -38, -80));  // on his shape, off his body
        // Standing counts as facing right, so the first pass, which never waits for a walk,
        // expects the right-hand alarm.
        EXPECT_EQ(guard()->currentFrame(), walkingLeft ? bg_tracks::kAlarmLeft : bg_tracks::kAlarmRight);
        // Ties the frame constant to the label in the art, so moving one without the other fails
        // here.
        EXPECT_EQ(guard()->currentFrame(), guard()->frameOf(walkingLeft ? "panicLeft" : "panicRight"));
        until([&] { return tracks->fail; }, 200);
        EXPECT_TRUE(tracks->fail) << walkingLeft;
        // The loop stops on the first frame with the fail set, so the body frame read here is the
        // exact one that triggered it.
        EXPECT_EQ(ShotModel::bodyFrame(*guard()), bg_tracks::kGuardAlarmOver);
    }
}

TEST_F(Tracks, AKillInFrontOfTheGuardAlarmsHimWhileWalkingLeftHeSeesNothing) {
    untilGuard(bg_tracks::kWalkLeft);
    shootAt(*tracks, pointOn(tracks->targets1, 0, kHeadY));
    h->frames(5);
    EXPECT_EQ(guard()->currentFrame(), bg_tracks::kWalkLeft);
    restart();
    globalVar::tut3 = false;
    tracks = host(rt::make<bg_tracks>(game.get()));
    shootAt(*tracks, pointOn(tracks->targets1, 0, kHeadY));
    EXPECT_EQ(guard()->currentFrame(), bg_tracks::kAlarmRight);
}

TEST_F(Tracks, AStartledCrewMemberFailsAtTheEndOfHisAlarm) {
    shootAt(*tracks, pointOn(tracks->targets1, -38, -80));
    EXPECT_EQ(tracks->targets1->currentFrame(), 2);
    until([&] { return tracks->fail; }, 200);
    EXPECT_EQ(ShotModel::bodyFrame(*tracks->targets1), bg_tracks::kAlarm1Over);
}

TEST_F(Tracks, TrophyFourForAHeadShotOnTheGuardWalkingLeftOnTheRifleOnly) {
    struct Case {
        int gametype;
        int frame;
        int trophy;
    };
    // Only the first case meets both conditions. The next two change his facing and the last
    // changes the gametype, so each condition is tested alone.
    for (const Case c : {Case{1, bg_tracks::kWalkLeft, 1}, Case{1, bg_tracks::kWalkRight, 0},
                         Case{1, bg_tracks::kStand, 0}, Case{3, bg_tracks::kWalkLeft, 0}}) {
        SCOPED_TRACE(std::to_string(c.gametype) + " on frame " + std::to_string(c.frame));
        restart();
        globalVar::tut3 = false;
        globalVar::gametype = c.gametype;
        tracks = host(rt::make<bg_tracks>(game.get()));
        // Walking right comes only after the full walk left and the wait there, hence the larger
        // limit.
        if (c.frame != bg_tracks::kStand) untilGuard(c.frame, 6000);
        shootAt(*tracks, pointOn(guard(), 0, kHeadY));
        EXPECT_TRUE(ShotModel::isDead(*guard()));
        EXPECT_EQ(globalVar::trophyArray[4], c.trophy) << c.gametype << " " << c.frame;
        EXPECT_EQ(guard()->currentFrame(), guard()->frameOf(tracks->left ? "headLeft" : "headRight"));
    }
}

TEST_F(Tracks, TheCrewAndThenTheGuardWinAndTheFirstWinPays310) {
    EXPECT_EQ(tracks->money, 310);
    // The crew must die while he walks left; standing, he would see the first kill and raise the
    // alarm.
    untilGuard(bg_tracks::kWalkLeft);
    shootAt(*tracks, pointOn(tracks->targets1, 0, kHeadY));
    shootAt(*tracks, pointOn(tracks->targets2, 0, kHeadY));
    shootAt(*tracks, pointOn(guard(), 0, kChestY));
    EXPECT_EQ(guard()->currentFrame(), guard()->frameOf("deathLeft"));
    // Stopping on a fail as well lets a lost mission show at once in the next check.
    until([&] { return tracks->win || tracks->fail; }, 400);
    EXPECT_TRUE(tracks->win);
    EXPECT_FALSE(globalVar::lock_hospital);
    EXPECT_EQ(globalVar::won, 1);
    // Built after the win is recorded, so the reward is already spent. It is never hosted, so the
    // test tears it down itself.
    auto again = rt::make<bg_tracks>(game.get());
    EXPECT_EQ(again->money, 0);
    again->remover();
}

TEST_F(Tracks, TheDistanceLessonHoldsTheGuardUntilItsOk) {
    restart();
    globalVar::tut3 = true;
    tracks = host(rt::make<bg_tracks>(game.get()));
    auto tut = tracks->hud("tutorial");
    EXPECT_DOUBLE_EQ(tracks->y(), -100);
    EXPECT_EQ(tut->currentFrame(), bg_tracks::kTutorialFrame);
    EXPECT_EQ(tut->at<rt::TextField>("txt_distance")->text(), game->myXML.text("chapter1/OLDtracks/line", 22));
    h->frames(400);
    EXPECT_EQ(guard()->currentFrame(), bg_tracks::kStand) << "he stands still";
    h->tap(tut->at("btn_ok"));
    EXPECT_EQ(tut->currentFrame(), 1);
    // The button clears the flag as well as closing the panel, and the guard's beat starts only
    // after that.
    EXPECT_FALSE(globalVar::tut3);
    untilGuard(bg_tracks::kWalkLeft);
    EXPECT_EQ(guard()->currentFrame(), bg_tracks::kWalkLeft);
}

TEST_F(Tracks, TheTearDownLeavesTheSceneEmpty) {
    // A shot and a few frames come first, so the tear-down is checked on a scene that has been in
    // use, not on a fresh one.
    fire(*tracks, 0, 0, 8);
    h->frames(3);
    tracks->remover();
    EXPECT_EQ(tracks->numChildren(), 0u);
}

}  // namespace
