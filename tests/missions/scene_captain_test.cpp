// The captain: his walk to the escape at x 105, the alarm of a near miss
// and his run, trophy 8 for a hit while he is alarmed, the head shot bounded
// by noHit, the two dust bursts, the win at the end of his death, the
// sentry's idle and the bullet's flight in the wind.
#include "missions/chapter3/captain_scene.hpp"
#include "scene_fixture.hpp"
#include "shell/panel_factory.hpp"

using namespace scenetest;

namespace {

class Captain : public ChapterTest {
protected:
    rt::Ptr<bg_captain> scene;
    void SetUp() override {
        ChapterTest::SetUp();
        start();
    }
    void start(double x = bg_captain::kStartX) {
        if (scene) scene->remover();
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<bg_captain>(game.get()));
        captain().setX(x);
    }
    rt::Clip& captain() { return *scene->targets1; }
    rt::Clip& sentry() { return *scene->targets2; }
    void shoot(const rt::Ptr<rt::Clip>& fig, double fy, double fx = 0) { shootAt(*scene, pointOn(fig, fx, fy)); }
    // A point beside the body, inside the figure's own near-miss zone.
    void nearMiss(const rt::Ptr<rt::Clip>& fig) { shoot(fig, -40, 36); }
};

TEST_F(Captain, HeWalksToTheEscapeLineAndTheMissionFailsThere) {
    const int frames = until([&] { return scene->decided(); }, 2000);
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
    EXPECT_FALSE(scene->death);
    EXPECT_EQ(frames, 1163) << "465 units at 0.4 a frame, then past 105";
    EXPECT_GT(captain().x(), bg_captain::kEscapeX);
    EXPECT_TRUE(globalVar::lock_cabin);
    h->frames(10);
    EXPECT_NEAR(captain().x(), -360 + 0.4 * 1163, 1e-6) << "the update has stopped";
}

TEST_F(Captain, TheStartIsAtMinus360To281) {
    for (int i = 0; i < 40; ++i) {
        scene->remover();
        scene = host(rt::make<bg_captain>(game.get()));
        EXPECT_GE(captain().x(), -360);
        EXPECT_LE(captain().x(), -281);
        EXPECT_EQ(captain().x(), std::floor(captain().x()));
    }
}

TEST_F(Captain, ANearMissStartlesHimFor39FramesThenHeRuns) {
    h->frames(10);
    nearMiss(scene->targets1);
    ASSERT_EQ(captain().currentFrame(), bg_captain::kAlarmed);
    const double at = captain().x();
    until([&] { return ShotModel::bodyFrame(captain()) == 39; }, 100);
    EXPECT_DOUBLE_EQ(captain().x(), at) << "he stands while startled";
    h->frames(1);
    EXPECT_EQ(ShotModel::bodyFrame(captain()), 40);
    EXPECT_NEAR(captain().x(), at + 1.8, 1e-9);
    h->frames(100);  // his run loops and he keeps running
    EXPECT_NEAR(captain().x(), at + 1.8 * 101, 1e-6);
    until([&] { return scene->decided(); }, 400);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(globalVar::trophyArray[8], 0);
}

TEST_F(Captain, OnlyANearMissOnHimAlarmsHim) {
    nearMiss(scene->targets2);
    EXPECT_EQ(sentry().currentFrame(), 2);
    EXPECT_EQ(captain().currentFrame(), bg_captain::kWalk);
    shoot(scene->targets2, kChestY);  // the sentry's death leaves him walking too
    EXPECT_TRUE(ShotModel::isDead(sentry()));
    EXPECT_EQ(captain().currentFrame(), bg_captain::kWalk);
    shootAt(*scene, {-700, -300});  // the sky
    EXPECT_EQ(captain().currentFrame(), bg_captain::kWalk);
    h->frames(300);
    EXPECT_FALSE(scene->decided());
}

TEST_F(Captain, ABodyHitWhileHeIsAlarmedEarnsTrophy8Once) {
    struct Case {
        const char* name;
        bool alarm;      // a near miss first
        int waitFrames;  // then frames before the hit
        int earned;      // trophy 8 already earned
        bool trophy;
    };
    for (const Case c : {Case{"walking", false, 0, 0, false}, Case{"startled", true, 5, 0, true},
                         Case{"running", true, 60, 0, true}, Case{"earned before", true, 5, 1, false}}) {
        SCOPED_TRACE(c.name);
        globalVar::resetForTests();
        globalVar::trophyArray[8] = c.earned;
        start();
        if (c.alarm) nearMiss(scene->targets1);
        h->frames(c.waitFrames);
        shoot(scene->targets1, kChestY);
        EXPECT_TRUE(ShotModel::isDead(captain())) << "the same landing kills him";
        EXPECT_EQ(globalVar::trophyArray[8], c.trophy || c.earned ? 1 : 0);
        EXPECT_EQ(globalVar::achGot, c.trophy ? 1 : 0);
        EXPECT_EQ(globalVar::achNew, c.trophy);
    }
}

TEST_F(Captain, AHeadShotCountsOnlyInsideTheBoundsOfNoHit) {
    // Before the hotel wall: a head shot.
    shoot(scene->targets1, kHeadY);
    EXPECT_TRUE(ShotModel::shows(captain(), "head"));
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(screen->headshots, 1);
    EXPECT_EQ(until([&] { return scene->decided(); }, 300), 149);
    EXPECT_TRUE(scene->win);
    // At the alley's mouth, outside the bounds: a body kill.
    globalVar::resetForTests();
    start(90);
    shoot(scene->targets1, kHeadY);
    EXPECT_TRUE(ShotModel::isDead(captain()));
    EXPECT_TRUE(ShotModel::shows(captain(), "death"));
    EXPECT_EQ(globalVar::mheadshots, 0);
    EXPECT_EQ(globalVar::headshots, 0);
    EXPECT_EQ(screen->headshots, 0) << "no kill photo";
    EXPECT_EQ(globalVar::mhits, 1);
}

TEST_F(Captain, ShotsRaiseTheSmallDustOnTheHitterAndTheLargeOnNoHit) {
    auto small = scene->field("dust");
    auto large = scene->field("dust2");
    ASSERT_TRUE(small && large);
    EXPECT_DOUBLE_EQ(small->scaleX(), 0.45);
    EXPECT_DOUBLE_EQ(large->scaleX(), 0.65);
    // The sandbags, clear of the sentry.
    shootAt(*scene, {-170, 80});
    EXPECT_DOUBLE_EQ(small->x(), -170);
    EXPECT_LE(small->currentFrame(), 2);
    EXPECT_GE(small->rotation(), -70);
    EXPECT_LE(small->rotation(), 70);
    EXPECT_NE(large->x(), -170);
    // A body shot with the hotel wall behind him kills him and raises the large dust.
    h->frames(30);
    const rt::Point chest = pointOn(scene->targets1, 0, kChestY);
    shootAt(*scene, chest);
    EXPECT_TRUE(ShotModel::isDead(captain()));
    EXPECT_NEAR(large->x(), chest.x, 1) << "where the shot lands";
    EXPECT_LE(large->currentFrame(), 2);
}

TEST_F(Captain, TheWinComesAtTheEndOfHisDeathAndPaysOnTheFirstWinOnly) {
    ASSERT_EQ(scene->money, 450);
    shoot(scene->targets1, kChestY);
    ASSERT_TRUE(ShotModel::isDead(captain()));
    EXPECT_FALSE(scene->decided());
    EXPECT_EQ(until([&] { return scene->decided(); }, 300), 149);
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(ShotModel::bodyFrame(captain()), 150);
    EXPECT_FALSE(globalVar::lock_cabin);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_TRUE(analyticsGot("mission_win"));
    EXPECT_EQ(globalVar::kills, 1);
    // Continue opens the cabin's briefing where this build has it, else the hub.
    const auto& next = scene->settings().nextPanel;
    ASSERT_EQ(static_cast<bool>(next), panels::table().knows("bg_cabin_panel"));
    if (next) { EXPECT_EQ(next(game.get())->className(), "bg_cabin_panel"); }
    // A replay: the lock is clear, so no credit and no count.
    start();
    EXPECT_EQ(scene->money, 0);
    shoot(scene->targets1, kChestY);
    until([&] { return scene->decided(); }, 300);
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::won, 1);
}

TEST_F(Captain, TheSentryRepeatsHisIdleUntilTheCaptainIsPastMinus200) {
    // What follows the end of the first part, body frame 85.
    auto afterFirstPart = [&] {
        until([&] { return ShotModel::bodyFrame(sentry()) == bg_captain::kFirstPartEnd - 1; }, 200);
        h->frames(1);
        return ShotModel::bodyFrame(sentry());
    };
    EXPECT_EQ(afterFirstPart(), 1) << "the captain is still at " << captain().x();
    captain().setX(-199);
    EXPECT_EQ(afterFirstPart(), bg_captain::kSecondPart);
    // Killed at -200 or before, the captain leaves him repeating it.
    start(-300);
    shoot(scene->targets1, kChestY);
    EXPECT_EQ(afterFirstPart(), 1);
}

TEST_F(Captain, ARifleOfRange8FliesFor47FramesDroppingAndDriftingLeft) {
    // Aimed 28 right of and 39 above the sentry's chest, the shot comes down on it.
    const rt::Point chest = pointOn(scene->targets2, 0, kChestY);
    fire(*scene, static_cast<int>(std::lround(chest.x + 28.2)), static_cast<int>(std::lround(chest.y - 39)), 8);
    h->frames(46);
    EXPECT_FALSE(ShotModel::isDead(sentry()));
    h->frames(1);
    EXPECT_TRUE(ShotModel::isDead(sentry()));
    EXPECT_EQ(globalVar::mshots, 1);
}

TEST_F(Captain, TheRemoverTakesTheCoverTheDustLayersAndBothFiguresOff) {
    auto cover = scene->cover;
    auto fx1 = scene->fx1;
    auto fx2 = scene->fx2;
    auto captainClip = scene->targets1;
    EXPECT_DOUBLE_EQ(fx2->x(), fx1->width());
    scene->remover();
    for (auto& c : {cover, fx1, fx2, captainClip}) EXPECT_FALSE(c->parent());
    EXPECT_TRUE(scene->targetArray.empty());
    EXPECT_FALSE(scene->running());
}

}  // namespace
