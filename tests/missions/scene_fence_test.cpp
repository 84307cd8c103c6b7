// The fence flashback's two phases on a test play screen: the cans, their
// flight and the guarded wait before the middle briefing; the bird, its
// verdict 3000 ms after the deciding shot, its fall and its medals; the .22
// lent and given back around the scenes.
#include "missions/chapter1/fence_briefing.hpp"
#include "missions/chapter1/fence_scene.hpp"
#include "scene_fixture.hpp"
#include "state/held_loadout.hpp"

using namespace scenetest;

namespace {

// Shoots through two linked phases, twelve cans and then a bird, with SetUp hosting the scene in
// game type 4. The cans scene starts the shot carry from 0 when it is made and writes shots and
// hits once its wait is over; the bird scene adds that carry to its own totals on a win. Both
// phases wait 3000 ms after the deciding shot, so the tests step time to just before and just
// after that moment. The retry test also follows the lent pistol until the tear-down returns it.
class Cans : public ChapterTest {
protected:
    rt::Ptr<bg_flash_fence> fence;
    void SetUp() override {
        ChapterTest::SetUp();
        globalVar::gametype = 4;
        fence = host(rt::make<bg_flash_fence>(game.get()));
    }
    // Cans keep their place in targetArray when hit, so an index stays good for the whole test and
    // can even name a can that is already down.
    void hitCan(size_t i) { shootAt(*fence, pointOn(fence->targetArray.at(i), 0, -15)); }
};

TEST_F(Cans, TwelveCansOpenTheMiddleBriefing3000msAfterTheLastAWaitThatStandsWhilePaused) {
    globalVar::baydoorShots = 9;  // a carry left over: the first phase starts it from 0
    // SetUp has already made a scene, so another is made after the carry is spoiled, to show that
    // making it does the clearing.
    fence = host(rt::make<bg_flash_fence>(game.get()));
    EXPECT_EQ(globalVar::baydoorShots, 0);
    fire(*fence, 0, -300);  // a miss changes nothing and fails nothing
    h->frames(1);
    for (size_t i = 0; i < 12; ++i) hitCan(i);
    EXPECT_EQ(fence->cansHit, 12);
    EXPECT_EQ(globalVar::mhits, 12);
    EXPECT_EQ(globalVar::kills, 0) << "cans are no kills";
    // Rate 0 is the pause. The tick at 3000 ms falls inside the next 3100 and is logged, yet opens
    // nothing, and the wait runs for another round.
    rt::setFrameRate(0);
    h->ms(3100);
    EXPECT_TRUE(globalVar::panelArray.empty()) << "the wait goes on while the clock stands";
    EXPECT_TRUE(h->logged("WIN TIMED"));
    rt::setFrameRate(48);
    h->ms(2800);  // the next tick, 6000 ms after the last can
    EXPECT_TRUE(globalVar::panelArray.empty());
    // So far 3100 + 2800 = 5900 ms have gone by; these 200 carry the test past the tick at 6000.
    h->ms(200);
    ASSERT_EQ(globalVar::panelArray.size(), 1u);
    EXPECT_EQ(globalVar::panelArray[0]->className(), "bg_flash_fence2_panel");
    // One miss and twelve hits make 13 shots.
    EXPECT_EQ(globalVar::baydoorShots, 13);
    EXPECT_EQ(globalVar::baydoorHits, 12);
    EXPECT_TRUE(h->logged("HITS:12, 12"));
    EXPECT_TRUE(h->logged("SHOTS:13, 13"));
    EXPECT_TRUE(analyticsGot("mission_win"));
    EXPECT_EQ(screen->removers, 1);
    EXPECT_FALSE(fence->win || fence->fail || fence->death);
}

TEST_F(Cans, AHitCanJumpsSpinsAndVanishesOnceItFallsBelow120) {
    auto can = fence->targetArray.at(4);
    const double y = can->y();
    hitCan(4);
    EXPECT_TRUE(ShotModel::shows(*can, "death"));
    EXPECT_EQ(plays("impact_can"), 1);
    h->frames(3);
    // y grows downwards, so a smaller value means the can has risen.
    EXPECT_LT(can->y(), y) << "up first";
    until([&] { return !can->visible(); }, 200);
    EXPECT_FALSE(can->visible());
    EXPECT_GT(can->y(), bg_flash_fence::kFallenY);
    hitCan(4);  // a hit can is hit no more
    EXPECT_EQ(fence->cansHit, 1);
}

TEST_F(Cans, EveryCanLiesBelowTheOnesPlacedBeforeIt) {
    // Comparing neighbours is enough: if each can lies below the one before it, the whole row is
    // in order.
    for (size_t i = 1; i < fence->targetArray.size(); ++i)
        EXPECT_LT(fence->getChildIndex(fence->targetArray[i]), fence->getChildIndex(fence->targetArray[i - 1]));
}

// ---------------------------------------------------------------------------
// the bird

class Bird : public ChapterTest {
protected:
    rt::Ptr<bg_flash_fence2> fence;
    void SetUp() override {
        ChapterTest::SetUp();
        globalVar::gametype = 4;
        // The same carry the cans test ends with, set before the scene is made.
        globalVar::baydoorShots = 13;
        globalVar::baydoorHits = 12;
        fence = host(rt::make<bg_flash_fence2>(game.get()));
    }
    rt::Ptr<rt::Clip> bird() const { return fence->targets1; }
};

TEST_F(Bird, ItPerchesAtOneOfEightSpotsFacingItsWay) {
    // These scenes are made but not hosted, so each is removed by hand. The loop checks whichever
    // spots turn up and does not demand that all eight do.
    for (int i = 0; i < 30; ++i) {
        auto s = rt::make<bg_flash_fence2>(game.get());
        const double x = s->targets1->x();
        auto it = std::find(bg_flash_fence2::xArray.begin(), bg_flash_fence2::xArray.end(), x);
        ASSERT_NE(it, bg_flash_fence2::xArray.end()) << x;
        const size_t spot = static_cast<size_t>(it - bg_flash_fence2::xArray.begin());
        EXPECT_DOUBLE_EQ(s->targets1->y(), bg_flash_fence2::yArray[spot]);
        // The first four spots face right with a negative scale: spot 3 gives -0.5 and right true,
        // spot 4 gives 0.5 and right false.
        EXPECT_DOUBLE_EQ(s->targets1->scaleX(), spot < 4 ? -0.5 : 0.5);
        EXPECT_DOUBLE_EQ(s->targets1->scaleY(), 0.5);
        EXPECT_EQ(s->right, spot < 4);
        s->remover();
    }
}

TEST_F(Bird, ABodyHitWins3000msLaterForBothPhasesWithTheHeadMedalOnEveryList) {
    EXPECT_EQ(fence->money, 440);
    shootAt(*fence, pointOn(bird(), 0, 0));
    EXPECT_TRUE(ShotModel::isDead(*bird()));
    EXPECT_EQ(bird()->currentFrame(), 3);
    EXPECT_EQ(globalVar::kills, 1);
    EXPECT_EQ(screen->headshots, 0) << "no kill photo";
    auto puff1 = fence->field("puff1"), puff2 = fence->field("puff2");
    EXPECT_EQ(fence->getChildIndex(puff1), fence->getChildIndex(bird()) + 1);
    EXPECT_EQ(fence->getChildIndex(puff2), fence->getChildIndex(bird()) - 1);
    EXPECT_TRUE(fence->field("feathers")->isPlaying());
    // Stops 100 ms short of the verdict, by which time the fall must already be over.
    h->ms(2900);
    EXPECT_FALSE(fence->win);
    // It falls to the ground and lies there.
    EXPECT_DOUBLE_EQ(bird()->y(), bg_flash_fence2::kGround);
    EXPECT_DOUBLE_EQ(bird()->rotation(), 180);
    EXPECT_GE(ShotModel::bodyFrame(*bird()), 20);
    h->ms(200);
    ASSERT_TRUE(fence->win);
    // The carry of 13 shots and 12 hits plus this one shot, which hit, gives 14 and 13.
    EXPECT_EQ(globalVar::mshots, 14);
    EXPECT_EQ(globalVar::mhits, 13);
    // Marks that the carry is already in the totals.
    EXPECT_TRUE(fence->carryAdded);
    // The shot struck the body, not the head, yet entry 29 is set on all four lists.
    for (const char* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"})
        EXPECT_EQ(globalVar::list(list)[29], 1) << list;
    EXPECT_FALSE(globalVar::lock_tracks);
    EXPECT_EQ(globalVar::won, 1);
    // Gives the end screen time to come up before its head line and star are read.
    h->ms(900);
    EXPECT_EQ(screen->hud->at<rt::TextField>("ender.headshots")->text(), "") << "the head line blanked";
    auto star = screen->hud->at<rt::Clip>("ender.bonusHead");
    EXPECT_FALSE(star->visible());
    EXPECT_EQ(star->currentFrame(), ShotModel::kBlankStarFrame) << "the star stopped on its blank frame";
    EXPECT_FALSE(star->isPlaying());
}

TEST_F(Bird, ANearMissScaresItOffAndFails3000msLater) {
    const double x = bird()->x();
    shootAt(*fence, pointOn(bird(), 0, -60));  // on its shape, off its body
    EXPECT_TRUE(ShotModel::shows(*bird(), "panic"));
    EXPECT_FALSE(ShotModel::isDead(*bird()));
    h->ms(1000);
    EXPECT_NE(bird()->x(), x);
    EXPECT_LT(bird()->y(), bg_flash_fence2::yArray[0]);
    // Once it flies, a hit on its body does nothing.
    shootAt(*fence, fence->globalToLocal(ShotModel::body(*bird())->localToGlobal({0, 0})));
    EXPECT_FALSE(ShotModel::isDead(*bird()));
    // With the 1000 ms above this makes 3100 since the near miss, so the second shot has not
    // restarted the wait.
    h->ms(2100);
    EXPECT_TRUE(fence->fail);
    EXPECT_FALSE(fence->win);
    EXPECT_TRUE(globalVar::lock_tracks);
}

TEST_F(Bird, AHeadHitCountsAHeadShotButTheMedalComesWithAnyWin) {
    // This point lies on the head, unlike the 0, 0 of the body hit.
    shootAt(*fence, pointOn(bird(), 38, -14));
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(fence->hud("headshot")->isPlaying(), true);
    h->ms(3100);
    EXPECT_TRUE(fence->win);
}

TEST_F(Bird, RetryReplaysTheBirdWithTheCarryAndTheRifleLentAgain) {
    // The player's own variant has to be in place before the loan, since it is what must come back
    // at the end.
    globalVar::pistol = 2;
    lendTheRifle();
    shootAt(*fence, pointOn(bird(), 0, -60));
    h->ms(3100);
    ASSERT_TRUE(fence->fail);
    // Ending a failed mission queues a new bird scene, not the cans, and lends the rifle again.
    fence->endCode();
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_flash_fence2");
    EXPECT_EQ(globalVar::pistol, 3);
    EXPECT_TRUE(loadout::own("pistol") == state::FieldValue(2));
    // The failed try's shot is not added to the carry, so the replay starts from 13 again and not
    // from 14.
    EXPECT_EQ(globalVar::baydoorShots, 13);
    globalVar::missionArray[0]->remover();
    EXPECT_EQ(globalVar::pistol, 2) << "the tear-down gives the pistol back";
}

}  // namespace
