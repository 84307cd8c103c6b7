// The field: who notices whose death, the patrol's legs and waits, the
// horn at the first man's fall, the alarms, the win, trophy 10.
#include "missions/chapter5/field_scene.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

class Field : public StorySceneTest<bg_field> {
protected:
    rt::Ptr<rt::Clip> man(int n) {
        const rt::Ptr<rt::Clip> men[] = {nullptr, scene->targets1, scene->targets2, scene->targets3, scene->targets4,
                                         scene->targets5};
        return men[n];
    }
    // A head shot on man n (targets<n>), landing in the next update.
    void headShot(int n) {
        shootAt(*scene, pointOnBody(man(n), 0, kHeadY));
        ASSERT_TRUE(ShotModel::isDead(*man(n))) << "targets" << n;
    }
    int frame(int n) { return man(n)->currentFrame(); }
};

TEST_F(Field, TheValuesAndTheDisplayOrder) {
    EXPECT_EQ(scene->money, 730);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 24));
    EXPECT_EQ(scene->totalHeadshots, 5);
    ASSERT_EQ(scene->targetArray.size(), 5u);
    const rt::Ptr<rt::Clip> order[] = {scene->targets5, scene->targets4, scene->targets2, scene->targets3,
                                       scene->targets1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(scene->targetArray[i], order[i]) << i;
    int last = -1;
    for (const rt::Ptr<rt::Node>& n : {rt::Ptr<rt::Node>(scene->targets5), rt::Ptr<rt::Node>(scene->targets4),
                                       rt::Ptr<rt::Node>(scene->targets2), rt::Ptr<rt::Node>(scene->targets3),
                                       rt::Ptr<rt::Node>(scene->targets1), rt::Ptr<rt::Node>(scene->cover),
                                       rt::Ptr<rt::Node>(scene->fx1), rt::Ptr<rt::Node>(scene->fx2),
                                       rt::Ptr<rt::Node>(scene->fog)}) {
        const int at = scene->getChildIndex(n);
        EXPECT_GT(at, last);
        last = at;
    }
    EXPECT_DOUBLE_EQ(scene->targets5->scaleX(), -0.35);
    EXPECT_DOUBLE_EQ(scene->targets1->scaleX(), -0.5);
    EXPECT_EQ(frame(4), bg_field::kWalkLeft);
    EXPECT_TRUE(scene->left);
    EXPECT_DOUBLE_EQ(scene->fx1->scaleX(), 0.8);
}

// A death alerts exactly the men the table names, in the update of the
// kill; the patrol only on the leg that faces the dead man.
TEST_F(Field, EachDeathAlertsTheMenWhoSeeIt) {
    struct Case {
        int victim;
        int patrolFrame;  // the leg the patrol is on when the shot lands
        bool t1, t2, t3;
        int patrolAfter;
    };
    const Case cases[] = {
        {1, bg_field::kWalkLeft, false, false, false, bg_field::kWalkLeft},
        {2, bg_field::kWalkLeft, true, false, true, bg_field::kAlertLeft},
        {2, bg_field::kWaitLeft, true, false, true, bg_field::kAlertLeft},
        {2, bg_field::kWalkRight, true, false, true, bg_field::kWalkRight},
        {3, bg_field::kWalkLeft, true, false, false, bg_field::kAlertLeft},
        {3, bg_field::kWaitRight, true, false, false, bg_field::kWaitRight},
        {4, bg_field::kWalkLeft, true, true, false, 0},
        {5, bg_field::kWalkRight, true, true, false, bg_field::kAlert},
        {5, bg_field::kWaitRight, true, true, false, bg_field::kAlert},
        {5, bg_field::kWalkLeft, true, true, false, bg_field::kWalkLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "targets" << c.victim << " dead, patrol on " << c.patrolFrame);
        restartAs(1);
        scene->targets4->showFrame(c.patrolFrame);
        scene->left = c.patrolFrame == bg_field::kWalkLeft || c.patrolFrame == bg_field::kWaitLeft;
        headShot(c.victim);
        if (c.victim != 1) { EXPECT_EQ(frame(1) == bg_field::kAlert, c.t1); }
        if (c.victim != 2) { EXPECT_EQ(frame(2) == bg_field::kAlert, c.t2); }
        if (c.victim != 3) { EXPECT_EQ(frame(3) == bg_field::kAlert, c.t3); }
        if (c.victim != 4) { EXPECT_EQ(frame(4), c.patrolAfter); }
        if (c.victim != 5) { EXPECT_EQ(frame(5), 1) << "nobody's death alerts the man at the hut"; }
    }
}

// A death the patrol does not see at once he sees when he next reaches that leg.
TEST_F(Field, ThePatrolNoticesADeathWhenHeReachesThatLeg) {
    // The first man dead and his horn sounded, so that nobody else sees the
    // man at the hut fall.
    headShot(1);
    until([&] { return scene->soundPlayed; }, 100);
    headShot(5);
    EXPECT_EQ(frame(4), bg_field::kWalkLeft);
    scene->targets4->setX(bg_field::kLeftEnd + 0.1);
    h->frames(1);
    ASSERT_EQ(frame(4), bg_field::kWaitLeft);
    until([&] { return frame(4) != bg_field::kWaitLeft; }, 400);
    EXPECT_EQ(frame(4), bg_field::kAlert) << "on the right leg he sees the dead man";
}

TEST_F(Field, ThePatrolWalksBetweenHisTwoWaits) {
    rt::Clip& p = *scene->targets4;
    const double x0 = p.x();
    h->frames(1);
    EXPECT_NEAR(p.x(), x0 - bg_field::kPatrolStep, 1e-9);
    until([&] { return p.currentFrame() != bg_field::kWalkLeft; }, 1000);
    EXPECT_EQ(p.currentFrame(), bg_field::kWaitLeft);
    EXPECT_LE(p.x(), bg_field::kLeftEnd + 1e-6);
    EXPECT_TRUE(scene->left);
    until([&] { return p.currentFrame() != bg_field::kWaitLeft; }, 400);
    EXPECT_EQ(p.currentFrame(), bg_field::kWalkRight);
    EXPECT_FALSE(scene->left);
    until([&] { return p.currentFrame() != bg_field::kWalkRight; }, 1000);
    EXPECT_EQ(p.currentFrame(), bg_field::kWaitRight);
    EXPECT_GE(p.x(), bg_field::kRightEnd - 1e-6);
    until([&] { return p.currentFrame() != bg_field::kWaitRight; }, 400);
    EXPECT_EQ(p.currentFrame(), bg_field::kWalkLeft);
    EXPECT_TRUE(scene->left);
    EXPECT_FALSE(scene->decided());
}

// A kill or a near miss on the patrol shows the side version of its label
// in the same update.
TEST_F(Field, ThePatrolsKillShowsItsSideLabel) {
    struct Case {
        bool left;
        const char* label;
    };
    for (const Case c : {Case{true, "headLeft"}, Case{false, "headRight"}}) {
        SCOPED_TRACE(c.label);
        restartAs(1);
        scene->targets4->showFrame(c.left ? bg_field::kWalkLeft : bg_field::kWalkRight);
        scene->left = c.left;
        headShot(4);
        EXPECT_TRUE(ShotModel::shows(*scene->targets4, c.label));
    }
}

// The first man's fall sounds the horn once at its frame 20; the two men
// still calm react, and the one at the wagon turns at 495 and walks off.
TEST_F(Field, TheHornSoundsOnceAtTheFirstMansFrame20) {
    headShot(1);
    EXPECT_EQ(frame(2), 1) << "his death alerts nobody";
    EXPECT_EQ(frame(3), 1);
    until([&] { return scene->soundPlayed; }, 100);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), bg_field::kHornAt);
    EXPECT_EQ(plays("horn"), 1);
    EXPECT_GE(ShotModel::bodyFrame(*scene->targets2), bg_field::kHornFrom);
    EXPECT_GE(ShotModel::bodyFrame(*scene->targets3), bg_field::kHornFrom);
    until([&] { return frame(2) != 1; }, 300);
    EXPECT_EQ(frame(2), bg_field::kWalkAway);
    EXPECT_DOUBLE_EQ(scene->targets2->scaleX(), bg_field::kTurnedScale);
    const double x = scene->targets2->x();
    h->frames(1);
    EXPECT_NEAR(scene->targets2->x(), x - bg_field::kWalkStep, 1e-9);
    until([&] { return frame(2) != bg_field::kWalkAway; }, 1500);
    EXPECT_TRUE(ShotModel::shows(*scene->targets2, "panic"));
    EXPECT_LT(scene->targets2->x(), bg_field::kGoneX);
    EXPECT_EQ(plays("horn"), 1);
    EXPECT_FALSE(scene->decided()) << "walking off raises no alarm";
}

TEST_F(Field, AnAlertedManRaisesTheAlarmAtHisFrame) {
    headShot(2);  // the first man sees it
    ASSERT_EQ(frame(1), bg_field::kAlert);
    until([&] { return scene->decided(); }, 200);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), bg_field::kAlarm1);
}

TEST_F(Field, TheRightOrderWinsWhenAllFiveDeathsAreOver) {
    for (int n : {1, 4, 5, 3, 2}) headShot(n);
    for (int n = 1; n <= 5; ++n) EXPECT_NE(frame(n), bg_field::kAlert) << n;
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->win);
    EXPECT_FALSE(scene->fail);
    for (auto& t : scene->targetArray) EXPECT_EQ(ShotModel::bodyFrame(*t), bg_field::kDeathOver);
    EXPECT_FALSE(globalVar::lock_parkade);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_EQ(globalVar::mheadshots, 5);
}

// Trophy 10: a head shot on the man at the hut while the first man is
// alert, on any screen, once.
TEST_F(Field, Trophy10ForTheHutMansHeadWhileTheFirstIsAlert) {
    struct Case {
        int gametype;
        bool alertFirst, trophy;
    };
    for (const Case c : {Case{1, true, true}, Case{3, true, true}, Case{1, false, false}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.gametype << " alert " << c.alertFirst);
        restartAs(c.gametype);
        if (c.alertFirst) {
            shootAt(*scene, pointOnBody(man(4), 0, kHeadY));
            if (c.gametype != 1) h->frames(1);
            ASSERT_EQ(frame(1), bg_field::kAlert);
        }
        shootAt(*scene, pointOnBody(man(5), 0, kHeadY));
        if (c.gametype != 1) h->frames(1);
        ASSERT_TRUE(ShotModel::isDead(*man(5)));
        EXPECT_EQ(globalVar::trophyArray[bg_field::kTrophy], c.trophy ? 1 : 0);
        EXPECT_EQ(globalVar::achGot, c.trophy ? 1 : 0);
    }
}

// The art: each man's alert reaches the frame of his alarm, the deaths
// rest on 150, the first man's fall passes 20 and the reactions run.
TEST_F(Field, TheMensAnimationsReachTheRulesFrames) {
    struct Case {
        const char* symbol;
        int alert, alarm;
    };
    for (const Case c : {Case{"bg_tracks_t1", 2, bg_field::kAlarm1}, Case{"bg_field_t2", 2, bg_field::kAlarm2},
                         Case{"bg_field_t3", 2, bg_field::kAlarm3}, Case{"bg_tracks_t3", 2, bg_field::kAlarm4},
                         Case{"bg_tracks_t3", 7, bg_field::kAlarm4}, Case{"bg_cabin_t3", 2, bg_field::kAlarm5}}) {
        SCOPED_TRACE(c.symbol);
        auto fig = rt::Clip::make(c.symbol);
        h->stage()->addChild(fig);
        fig->showFrame(c.alert);
        h->frames(c.alarm + 5);
        EXPECT_GT(ShotModel::bodyFrame(*fig), c.alarm);
        for (const char* kill : {"death", "head"}) {
            fig->showFrame(kill);
            h->frames(200);
            EXPECT_EQ(ShotModel::bodyFrame(*fig), bg_field::kDeathOver) << kill;
        }
    }
    auto t2 = rt::Clip::make("bg_field_t2");
    h->stage()->addChild(t2);
    h->frames(400);
    EXPECT_LT(ShotModel::bodyFrame(*t2), bg_field::kIdleBelow) << "the idle loops below 345";
    ShotModel::body(*t2)->playFrom(bg_field::kHornFrom);
    h->frames(200);
    EXPECT_EQ(ShotModel::bodyFrame(*t2), bg_field::kTurnAt);
}

}  // namespace
