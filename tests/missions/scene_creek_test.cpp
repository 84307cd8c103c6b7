// The creek: the runner waits for the run timer (4000 ms from the launch)
// and then runs right at the speed he has gathered; he must die before he
// reaches x 170 while the passer-by lives. Trophy 13 for a head kill of the
// alarmed runner on the sniper screen.
#include "missions/chapter5/creek_scene.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

class Creek : public StorySceneTest<bg_creek> {
protected:
    rt::Clip& runner() { return *scene->targets1; }
    rt::Clip& passerBy() { return *scene->targets2; }
    void headShot(const rt::Ptr<rt::Clip>& fig) { shootAt(*scene, pointOn(fig, 0, kHeadY)); }
    void chestShot(const rt::Ptr<rt::Clip>& fig) { shootAt(*scene, pointOn(fig, 0, kChestY)); }
    // On the runner's outline beside his legs: his shape, not his body.
    void grazeRunner() { shootAt(*scene, pointOn(scene->targets1, -36, -80)); }
};

TEST_F(Creek, TheValuesAndThePlacement) {
    EXPECT_EQ(scene->money, 700);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 20));
    EXPECT_EQ(scene->bonusArray, 19);
    EXPECT_EQ(scene->hintNum, 25);
    ASSERT_EQ(scene->targetArray.size(), 2u);
    EXPECT_EQ(scene->targetArray[0], scene->targets2) << "the passer-by first";
    EXPECT_EQ(scene->targetArray[1], scene->targets1);
    EXPECT_DOUBLE_EQ(runner().x(), -203);
    EXPECT_DOUBLE_EQ(runner().scaleX(), 0.76);
    EXPECT_DOUBLE_EQ(passerBy().scaleX(), 0.25);
    // Display order: passer-by, runner, cover, dust; the leaves on top.
    const int passer = scene->getChildIndex(scene->targets2), run = scene->getChildIndex(scene->targets1);
    const int cover = scene->getChildIndex(scene->cover), dust = scene->getChildIndex(scene->field("dust"));
    EXPECT_LT(passer, run);
    EXPECT_LT(run, cover);
    EXPECT_LT(cover, dust);
    EXPECT_DOUBLE_EQ(scene->fx2->x(), scene->fx1->width());
    globalVar::lock_bouncer = false;
    start();
    EXPECT_EQ(scene->money, 0) << "a replay pays nothing";
}

// The runner stands until the timer fires, whatever happens; a near miss
// in that time makes him sprint from the spot when it fires.
TEST_F(Creek, TheRunnerWaitsFor4000MsThenRunsAtTheSpeedHeGathered) {
    struct Case {
        bool graze;
        double cap;
    };
    for (const Case c : {Case{false, bg_creek::kCalmCap}, Case{true, bg_creek::kAlarmedCap}}) {
        SCOPED_TRACE(c.graze);
        restartAs(1);
        if (c.graze) {
            grazeRunner();
            ASSERT_EQ(runner().currentFrame(), bg_creek::kAlarmed);
        }
        h->ms(3900);
        EXPECT_DOUBLE_EQ(runner().x(), -203) << "still before the timer";
        EXPECT_GE(scene->tAccel, c.cap - 1e-9) << "the speed gathered on the spot";
        EXPECT_LT(scene->tAccel, c.cap + 0.1);
        h->ms(200);
        EXPECT_TRUE(scene->runTime);
        const double x0 = runner().x();
        h->frames(1);
        EXPECT_NEAR(runner().x() - x0, scene->tAccel, 1e-9);
    }
}

TEST_F(Creek, TheFrameClockDoesNotHoldTheRunTimer) {
    rt::setFrameRate(10);  // a frame clock at the pause guard
    h->ms(4100);
    EXPECT_TRUE(scene->runTime);
}

TEST_F(Creek, AKillWinsAtFrame150AndOnlyAnAlarmedHeadKillOnTheSniperScreenEarnsTrophy13) {
    struct Case {
        const char* name;
        int gametype;
        bool alarm, head, trophy;
    };
    for (const Case c : {Case{"alarmed head", 1, true, true, true}, Case{"calm head", 1, false, true, false},
                         Case{"alarmed body", 1, true, false, false}, Case{"other screen", 2, true, true, false}}) {
        SCOPED_TRACE(c.name);
        restartAs(c.gametype);
        if (c.alarm) grazeRunner();
        if (c.head)
            headShot(scene->targets1);
        else
            chestShot(scene->targets1);
        if (c.gametype != 1) h->frames(1);  // off the sniper screen the bullet lands an update later
        ASSERT_TRUE(ShotModel::isDead(runner()));
        EXPECT_EQ(globalVar::trophyArray[bg_creek::kTrophy], c.trophy ? 1 : 0);
        EXPECT_EQ(runner().currentFrame(), bg_creek::kSpared) << "a killed runner never counts as escaped";
        until([&] { return scene->decided(); });
        EXPECT_TRUE(scene->win);
        EXPECT_FALSE(scene->fail);
        EXPECT_EQ(ShotModel::bodyFrame(runner()), bg_creek::kDeathOver);
        EXPECT_FALSE(globalVar::lock_bouncer);
        EXPECT_EQ(globalVar::won, 1);
    }
}

TEST_F(Creek, TheRunnerEscapesAtX170) {
    until([&] { return scene->decided(); }, 5000);
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
    EXPECT_GE(runner().x(), bg_creek::kEscapeX - 1e-6);
    EXPECT_LT(runner().x(), bg_creek::kEscapeX + bg_creek::kAlarmedCap);
    EXPECT_TRUE(globalVar::lock_bouncer);
}

// The passer-by killed: no win even with the runner dead; the fail when its
// death animation ends.
TEST_F(Creek, KillingThePasserByFailsAtItsFrame150) {
    headShot(scene->targets1);
    chestShot(scene->targets2);
    ASSERT_TRUE(ShotModel::isDead(passerBy()));
    until([&] { return scene->decided(); });
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
    EXPECT_EQ(ShotModel::bodyFrame(passerBy()), bg_creek::kDeathOver);
}

// A runner killed close to the line slides on with his speed dying away;
// his fall is the one frame the escape test spares. A verdict leaves the
// rest of its update to run: the leaves still drift in the frame of the win.
TEST_F(Creek, AKilledRunnerSlidesOnAndTheWinFrameStillRunsItsRules) {
    EXPECT_EQ(scene->settings().verdicts, shot::Verdicts::BothInFrame);
    runner().setX(bg_creek::kEscapeX - 1);
    scene->runTime = true;
    scene->tAccel = 1.2;
    chestShot(scene->targets1);
    ASSERT_TRUE(ShotModel::isDead(runner()));
    const double x0 = runner().x();
    h->frames(1);
    EXPECT_GT(runner().x(), x0) << "he slides on";
    EXPECT_GT(runner().x(), bg_creek::kEscapeX);
    EXPECT_NEAR(scene->tAccel, 1.2 - 2 * bg_creek::kDeadLoss, 1e-9) << "from the kill's frame on";
    double leaves = scene->fx1->x();
    while (!scene->decided()) {
        leaves = scene->fx1->x();
        h->frames(1);
    }
    EXPECT_TRUE(scene->win);
    EXPECT_FALSE(scene->fail) << "frame 3 is spared";
    EXPECT_NEAR(scene->fx1->x(), leaves + 10, 1e-9) << "the rules after the win ran in its frame";
    const double after = scene->fx1->x();
    h->frames(3);
    EXPECT_DOUBLE_EQ(scene->fx1->x(), after) << "the update is off from the next frame";
}

TEST_F(Creek, TheLeavesDriftAndOneLayerAtATimeStartsAgain) {
    const double w = scene->fx1->width();
    scene->fx1->setX(w - 5);
    scene->fx2->setX(w - 5);
    h->frames(1);
    EXPECT_NEAR(scene->fx1->x(), -w, 10) << "minus its width (turned a little)";
    EXPECT_DOUBLE_EQ(scene->fx1->y(), 0);
    EXPECT_GT(scene->fx2->x(), w) << "at most one layer a frame";
    h->frames(1);
    EXPECT_NEAR(scene->fx2->x(), -w, 10);
}

}  // namespace
