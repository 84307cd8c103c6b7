// The railway: the wagons' solid parts stop a shot with spark, dust and
// sound, their openings let it through; the first soldier alarms the
// second; two kills through openings earn the trophy; the endless train
// and the leaves; the win on both falls' last frame.
#include "missions/chapter3/railway_scene.hpp"
#include "flashback_points.hpp"

using namespace scenetest;

namespace {

// The wagon's openings, in its own x: one between 60 and 200, one between 400 and 520.
constexpr double kOpening = 130, kOtherOpening = 460, kSolid = -500;

class Railway : public FlashbackTest {
protected:
    rt::Ptr<bg_flash_railway> scene;
    void start() {
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<bg_flash_railway>(game.get()));
    }
    // Puts car1 so that its x `at` lies in front of the figure (car2 a wagon to the right).
    void wagonAt(const rt::Ptr<rt::Clip>& fig, double at) {
        scene->car1->setX(fig->x() - at);
        scene->car2->setX(scene->car1->x() + scene->car1->width());
    }
    static rt::Point chest(const rt::Ptr<rt::Clip>& fig) { return chestOf(fig); }
    static rt::Point head(const rt::Ptr<rt::Clip>& fig) { return headOf(fig); }
};

TEST_F(Railway, TheSoldiersStandBehindTheEndlessTrain) {
    globalVar::lock_flash_warehouse = true;
    start();
    EXPECT_EQ(scene->money, 440);
    EXPECT_EQ(scene->objective, game->myXML.text("objective", 34));
    ASSERT_EQ(scene->targetArray.size(), 2u);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets2), bg_flash_railway::kFirstIdleFrom);
    auto at = [&](const char* f) { return scene->getChildIndex(scene->field(f)); };
    EXPECT_LT(at("targets2"), at("car1"));
    EXPECT_LT(at("car2"), at("cover"));
    EXPECT_LT(at("cover"), at("fx1"));
    const double w = scene->car1->width();
    EXPECT_NEAR(w, 1400, 1);
    EXPECT_DOUBLE_EQ(scene->car2->x(), -w);
    EXPECT_DOUBLE_EQ(scene->fx2->x(), scene->fx1->width());
    h->frames(1);
    EXPECT_DOUBLE_EQ(scene->car1->x(), -2);
    EXPECT_DOUBLE_EQ(scene->car2->x(), w) << "past -W on the first update: it comes back at +W";
    EXPECT_DOUBLE_EQ(scene->fx1->x(), 15);
    EXPECT_DOUBLE_EQ(scene->fx1->y(), 77 + 6);
    EXPECT_NEAR(scene->fx1->rotation(), -0.1, 1e-9);
    // The train never ends: the two wagons follow each other a length apart.
    for (int i = 0; i < 900; ++i) {
        h->frames(1);
        ASSERT_NEAR(std::abs(scene->car2->x() - scene->car1->x()), w, 2.0 + 1e-9);
    }
    EXPECT_FALSE(scene->decided());
}

TEST_F(Railway, ASolidPartStopsTheShotWithSparkDustAndSoundAndNoSoldierIsTouched) {
    start();
    wagonAt(scene->targets2, kSolid);
    const int sounds = plays("impactSound1");
    const int fx2At = scene->getChildIndex(scene->fx2);
    const rt::Point p = chest(scene->targets2);
    shootAt(*scene, p);
    EXPECT_EQ(scene->targets2->currentFrame(), 1) << "no kill, no panic behind the solid part";
    EXPECT_EQ(scene->targets1->currentFrame(), 1);
    EXPECT_EQ(globalVar::mhits, 0);
    EXPECT_EQ(plays("impactSound1"), sounds + 1);
    auto spark = scene->field("spark"), dust = scene->field("dust");
    EXPECT_DOUBLE_EQ(spark->x(), p.x);
    EXPECT_TRUE(spark->isPlaying());
    EXPECT_TRUE(dust->isPlaying());
    // Both took the front leaves layer's place: they now lie just above it.
    EXPECT_EQ(scene->getChildIndex(scene->fx2), fx2At - 2);
    EXPECT_GT(scene->getChildIndex(spark), scene->getChildIndex(scene->fx2));
    EXPECT_GT(scene->getChildIndex(dust), scene->getChildIndex(scene->fx2));
    // The dust rides with the train.
    const double x = dust->x();
    h->frames(5);
    EXPECT_DOUBLE_EQ(dust->x(), x - 10);
}

TEST_F(Railway, TwoKillsThroughTheOpeningsEarnTheTrophyOnceAndTheWinWaitsForBothFalls) {
    globalVar::lock_flash_warehouse = true;
    start();
    wagonAt(scene->targets2, kOpening);
    shootAt(*scene, head(scene->targets2));
    ASSERT_TRUE(ShotModel::isDead(*scene->targets2));
    EXPECT_EQ(scene->targets2->currentLabel(), "headshot");
    EXPECT_EQ(scene->targets1->currentFrame(), 1) << "the second soldier's fall alarms nobody";
    EXPECT_EQ(scene->gapNum, 1);
    wagonAt(scene->targets1, kOtherOpening);
    shootAt(*scene, chest(scene->targets1));
    ASSERT_TRUE(ShotModel::isDead(*scene->targets1));
    EXPECT_EQ(scene->targets1->currentFrame(), 5) << "moved from its death frame to its own fall";
    EXPECT_EQ(scene->gapNum, 2);
    EXPECT_EQ(globalVar::trophyArray[42], 1);
    EXPECT_EQ(globalVar::achGot, 1);
    EXPECT_EQ(globalVar::mhits, 2);
    EXPECT_FALSE(scene->win) << "not at the second kill";
    until([&] { return scene->win; }, 200);
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), bg_flash_railway::kDeathEnd);
    EXPECT_FALSE(globalVar::lock_flash_warehouse);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_TRUE(analyticsGot("mission_win"));
    // A retry that earns it again counts nothing more.
    scene->endCode();
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_flash_railway");
}

TEST_F(Railway, OneKillOutsideTheOpeningsEarnsNoTrophyAndAHeadKillOfTheFirstShowsItsOwnFall) {
    start();
    // No wagon in front of either soldier: both far off to the right.
    scene->car1->setX(4000);
    scene->car2->setX(6000);
    shootAt(*scene, head(scene->targets2));
    scene->car1->setX(scene->targets1->x() - kOpening);
    scene->car2->setX(scene->car1->x() + scene->car1->width());
    shootAt(*scene, head(scene->targets1));
    EXPECT_EQ(scene->targets1->currentFrame(), 6);
    EXPECT_EQ(scene->gapNum, 1);
    EXPECT_EQ(globalVar::trophyArray[42], 0);
    EXPECT_EQ(globalVar::mheadshots, 2);
    EXPECT_EQ(screen->headshots, 2);
}

TEST_F(Railway, TheFirstSoldiersPanicOrDeathAlarmsTheSecondWhoFailsTheMissionAt110) {
    struct Case {
        const char* what;
        bool kill;  // kill the first, else a near miss on him
    };
    for (const Case c : {Case{"killed", true}, Case{"near miss", false}}) {
        SCOPED_TRACE(c.what);
        globalVar::resetForTests();
        if (scene) scene->remover();
        start();
        wagonAt(scene->targets1, kOpening);
        shootAt(*scene, c.kill ? chest(scene->targets1) : besideOf(scene->targets1));
        EXPECT_EQ(scene->targets1->currentFrame(), c.kill ? 5 : 2);
        EXPECT_EQ(scene->targets2->currentFrame(), 2) << "in the same update";
        until([&] { return scene->fail; }, 200);
        EXPECT_TRUE(scene->fail);
        EXPECT_EQ(ShotModel::bodyFrame(c.kill ? *scene->targets2 : *scene->targets1), bg_flash_railway::kAlarmFrame);
        const double x = scene->car1->x();
        h->frames(3);
        EXPECT_DOUBLE_EQ(scene->car1->x(), x) << "the train stops with the verdict";
    }
    // A near miss on the second soldier panics him alone.
    globalVar::resetForTests();
    scene->remover();
    start();
    wagonAt(scene->targets2, kOpening);
    shootAt(*scene, besideOf(scene->targets2));
    EXPECT_EQ(scene->targets2->currentFrame(), 2);
    EXPECT_EQ(scene->targets1->currentFrame(), 1);
}

TEST_F(Railway, ADeadSoldierHitAgainCountsNothingAndContinueOpensTheWarehouseBriefing) {
    start();
    wagonAt(scene->targets2, kOpening);
    const rt::Point p = chest(scene->targets2);
    shootAt(*scene, p);
    wagonAt(scene->targets2, kOpening);
    shootAt(*scene, p);
    EXPECT_EQ(globalVar::mhits, 1);
    EXPECT_EQ(globalVar::mshots, 2);
    EXPECT_EQ(scene->gapNum, 1);
    scene->nextMission();
    ASSERT_EQ(globalVar::panelArray.size(), 1u);
    EXPECT_EQ(globalVar::panelArray[0]->className(), "bg_flash_warehouse_panel");
    EXPECT_FALSE(scene->car1->parent()) << "the wagons leave with the remover";
    EXPECT_FALSE(scene->fx1->parent());
}

}  // namespace
