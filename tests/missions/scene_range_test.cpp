// The range test: the plate's timer (the first rise at spot 7 4 s after the
// scene is built, each hit putting it up again 1 s later, the win 3 s after
// the tenth hit), the plate's own hit test, the fail of a plate that drops
// unhit, the head medals of every weapon with the head line blanked, and the
// lent loadout through retry, tear-down and bonus replay.
#include "missions/chapter2/apartment_scene.hpp"
#include "missions/chapter3/range_briefing.hpp"
#include "missions/chapter3/range_scene.hpp"
#include "scene_fixture.hpp"
#include "shell/briefing_panel.hpp"
#include "state/held_loadout.hpp"

using namespace scenetest;

namespace {

class Range : public ChapterTest {
protected:
    rt::Ptr<bg_flash_range> scene;
    void start() {
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<bg_flash_range>(game.get()));
    }
    rt::Clip& plate() { return *scene->targets1; }
    // The plate up and standing (its raise done, its lowering not begun).
    bool plateUp() {
        const int f = plate().currentFrame();
        return f >= 20 && f < 190;
    }
    // A shot at the middle of the plate.
    void hitPlate() { shootAt(*scene, pointOn(scene->targets1, 0, -18)); }
    // Waits for the plate to stand, then hits it.
    void hitWhenUp() {
        until([&] { return plateUp(); }, 400);
        ASSERT_TRUE(plateUp());
        const int before = scene->plateHits;
        hitPlate();
        ASSERT_EQ(scene->plateHits, before + 1);
    }
    bool atASpot() const {
        for (size_t i = 0; i < bg_flash_range::xArray.size(); ++i)
            if (scene->targets1->x() == bg_flash_range::xArray[i] && scene->targets1->y() == bg_flash_range::yArray[i])
                return true;
        return false;
    }
};

TEST_F(Range, TheFirstPlateRisesAtSpot7FourSecondsAfterTheSceneIsBuilt) {
    globalVar::lock_flash_factory = true;
    start();
    EXPECT_EQ(scene->money, 340);
    EXPECT_EQ(scene->objective, game->myXML.text("objective", 31));
    EXPECT_EQ(scene->targetArray.size(), 1u);
    EXPECT_LT(scene->getChildIndex(scene->targets1), scene->getChildIndex(scene->field("cover")))
        << "the cover in front of the plate";
    EXPECT_DOUBLE_EQ(plate().x(), 71);
    EXPECT_DOUBLE_EQ(plate().y(), -70);
    h->ms(3990);
    EXPECT_EQ(plate().currentFrame(), 1);
    h->ms(30);
    EXPECT_GT(plate().currentFrame(), 1) << "it rises";
    EXPECT_DOUBLE_EQ(plate().x(), 71);
    EXPECT_FALSE(scene->targetTimer->running()) << "only a hit starts the timer again";
    EXPECT_DOUBLE_EQ(scene->targetTimer->delay(), bg_flash_range::kNextDelay);
}

TEST_F(Range, TenHitsWinThreeSecondsAfterTheTenthAndHitsAfterItDoNotMoveTheWin) {
    globalVar::lock_flash_factory = true;
    start();
    h->ms(4000);
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        hitWhenUp();
        EXPECT_EQ(plate().currentFrame(), bg_flash_range::kHitFrom);
        EXPECT_EQ(globalVar::mhits, i);
        EXPECT_EQ(globalVar::kills, 0) << "no kill count";
        // 1000 ms later the plate rises again at one of the spots.
        h->ms(990);
        EXPECT_GE(plate().currentFrame(), bg_flash_range::kHitFrom);
        h->ms(30);
        EXPECT_LT(plate().currentFrame(), bg_flash_range::kHitFrom);
        EXPECT_TRUE(atASpot());
    }
    hitWhenUp();
    const double tenth = h->now();
    EXPECT_TRUE(scene->setWin);
    // A second landing on the plate in its hit animation counts again.
    h->frames(2);
    hitPlate();
    EXPECT_EQ(scene->plateHits, 11);
    EXPECT_EQ(globalVar::mhits, 11);
    EXPECT_EQ(globalVar::hits, 11);
    until([&] { return scene->win; }, 400);
    ASSERT_TRUE(scene->win);
    EXPECT_NEAR(h->now() - tenth, bg_flash_range::kWinDelay, 1000.0 / 48 + 1e-6);
    EXPECT_FALSE(scene->fail);
    EXPECT_FALSE(globalVar::lock_flash_factory);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_TRUE(analyticsGot("mission_win"));
    for (const char* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"})
        EXPECT_EQ(globalVar::list(list)[30], 1) << list;
    // The end page's head line, blanked 800 ms after the win.
    auto desc = screen->hud->at<rt::TextField>("ender.txt_desc3");
    desc->setText("HEAD SHOTS");
    h->ms(780);
    EXPECT_EQ(desc->text(), "HEAD SHOTS");
    h->ms(40);
    EXPECT_EQ(desc->text(), "");
    EXPECT_EQ(screen->hud->at<rt::TextField>("ender.headshots")->text(), "");
    EXPECT_EQ(screen->hud->at<rt::TextField>("ender.moneyHead")->text(), "");
    EXPECT_FALSE(screen->hud->at("ender.bonusHead")->visible());
    EXPECT_EQ(screen->hud->at<rt::Clip>("ender.bonusHead")->currentFrame(), ShotModel::kBlankStarFrame);
}

TEST_F(Range, APlateThatDropsUnhitFailsAtOnceAlsoAfterNineHits) {
    start();
    h->ms(4000);
    for (int i = 0; i < 9; ++i) {
        hitWhenUp();
        h->ms(1000);
    }
    // A miss into the ground raises dust and leaves the plate standing.
    until([&] { return plateUp(); }, 400);
    shootAt(*scene, {0, 100});
    EXPECT_LT(plate().currentFrame(), bg_flash_range::kDownUnhit);
    until([&] { return scene->fail; }, 400);
    ASSERT_TRUE(scene->fail);
    EXPECT_EQ(plate().currentFrame(), bg_flash_range::kDownUnhit);
    EXPECT_FALSE(scene->win);
    EXPECT_EQ(globalVar::mshots, 10);
    EXPECT_EQ(globalVar::mhits, 9);
}

TEST_F(Range, ATickWhileThePlayIsPausedIsDroppedAndComesOneDelayLater) {
    start();
    rt::setFrameRate(10);
    h->ms(4010);
    EXPECT_EQ(plate().currentFrame(), 1);
    EXPECT_TRUE(scene->targetTimer->running());
    rt::setFrameRate(48);
    h->ms(3980);
    EXPECT_EQ(plate().currentFrame(), 1);
    h->ms(30);
    EXPECT_GT(plate().currentFrame(), 1);
}

TEST_F(Range, ShotsOffThePlateNeverCount) {
    start();
    h->ms(4000);
    until([&] { return plateUp(); }, 400);
    // Beside the plate, on its post (metal: sparks), and a plate seen through
    // the bottom zone that keeps shots off it.
    shootAt(*scene, pointOn(scene->targets1, 30, -18));
    shootAt(*scene, pointOn(scene->targets1, 0, 1));
    EXPECT_EQ(scene->plateHits, 0);
    EXPECT_EQ(globalVar::mhits, 0);
    scene->targets1->setPosition(0, 300);  // inside noHit
    shootAt(*scene, pointOn(scene->targets1, 0, -18));
    EXPECT_EQ(scene->plateHits, 0);
}

TEST_F(Range, RetryLendsTheLoadoutAgainInStoryPlayAndABonusReplayNeverTouchesIt) {
    globalVar::gunSelect = 3;
    globalVar::scopeSelect = 2;
    globalVar::item1o = false;
    globalVar::item4o = false;
    globalVar::item2o = true;
    lendTheRangeLoadout();
    globalVar::lock_flash_factory = true;
    start();
    globalVar::lock_flash_factory = false;
    scene->endCode();
    EXPECT_TRUE(loadout::held());
    EXPECT_EQ(globalVar::gunSelect, 8);
    EXPECT_EQ(globalVar::scopeSelect, 5);
    EXPECT_TRUE(globalVar::item1o);
    EXPECT_FALSE(globalVar::item2o);
    EXPECT_TRUE(loadout::own("gunSelect") == state::FieldValue(3)) << "the player's own, held once";
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    auto fresh = globalVar::missionArray[0].as<bg_flash_range>();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->money, 0) << "the fresh scene looks at the lock again";
    EXPECT_NE(fresh, scene);
    // The tear-down (menu, continue) gives the player's own back.
    fresh->remover();
    EXPECT_FALSE(loadout::held());
    EXPECT_EQ(globalVar::gunSelect, 3);
    EXPECT_EQ(globalVar::scopeSelect, 2);
    EXPECT_TRUE(globalVar::item2o);
    EXPECT_FALSE(globalVar::item4o);

    globalVar::playBonus = true;
    scene->remover();
    start();
    scene->endCode();
    EXPECT_FALSE(loadout::held());
    EXPECT_EQ(globalVar::gunSelect, 3);
    globalVar::missionArray[0].as<bg_flash_range>()->remover();
    EXPECT_EQ(globalVar::gunSelect, 3);
}

TEST_F(Range, TheApartmentsContinueOpensTheRangeBriefing) {
    auto apartment = rt::make<bg_apartment>(game.get());
    ASSERT_TRUE(apartment->settings().nextPanel);
    EXPECT_EQ(apartment->settings().nextPanel(game.get())->className(), "bg_flash_range_panel");
    apartment->remover();
}

}  // namespace
