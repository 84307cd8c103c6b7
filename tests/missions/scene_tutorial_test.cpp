// The tutorial: the drag, zoom and shoot lessons, the invert toggles, the
// calm-down, the win with its stars and no rewards.
#include "missions/chapter1/tutorial_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

// Fixture for the lesson tests. The scene is built in SetUp after gear other than the starter's
// has been equipped, and the helpers drive it through its own setters, then run frames so that its
// per-frame code sees the change. The lessons come in order: passDrag ends the first, and zoomIn
// after it ends the second.
class Lot : public ChapterTest {
protected:
    rt::Ptr<bg_lot> scene;
    void SetUp() override {
        ChapterTest::SetUp();
        // These values differ on purpose from what the scene must set. With rifle 1 and scope 1
        // here, the starter rifle test would pass even if the scene changed nothing.
        globalVar::gunSelect = 7;
        globalVar::scopeSelect = 6;
        globalVar::item7o = globalVar::item8o = true;
        scene = host(rt::make<bg_lot>(game.get()));
        h->frames(1);
    }
    rt::Ptr<rt::Clip> tutorial() { return scene->hud("tutorial"); }
    rt::Ptr<rt::Clip> buttons() { return scene->hud("buttons"); }
    rt::Ptr<rt::Clip> criminal() { return scene->targets1; }
    // The position is set once and stays after the frames have run, so a second call with the same
    // point continues the hold: 142 frames and then 1 make 143.
    void holdView(double x, double y, int frames) {
        scene->setPosition(x, y);
        h->frames(frames);
    }
    // The point lies near the middle of the window, and 143 is the smallest number of frames that
    // passes.
    void passDrag() { holdView(-104, 26, 143); }
    void zoomIn() {
        scene->setScale(2);
        h->frames(1);
    }
    // Expected captions are read from the game's own text by index, so rewording a line does not
    // break the tests, but reordering the lines does.
    std::string lot(int i) { return game->myXML.text("lot/line", i); }
};

TEST_F(Lot, BuiltWithTheStarterRifleAndNoRewards) {
    EXPECT_EQ(globalVar::gunSelect, 1);
    EXPECT_EQ(globalVar::scopeSelect, 1);
    EXPECT_FALSE(globalVar::item7o);
    EXPECT_FALSE(globalVar::item8o);
    EXPECT_EQ(scene->money, 0);
    EXPECT_EQ(scene->bonusArray, 50);
    EXPECT_EQ(scene->hintNum, -1);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 0));
    EXPECT_EQ(scene->ambChannel->soundName(), "ambience_night1");
    EXPECT_DOUBLE_EQ(criminal()->scaleX(), 0.85);
    // Two neighbouring indices at a time fix the order criminal, cover, blood, with nothing in
    // between.
    EXPECT_EQ(scene->getChildIndex(scene->cover) + 1, scene->getChildIndex(scene->find("blood")));
    EXPECT_EQ(scene->getChildIndex(criminal()) + 1, scene->getChildIndex(scene->cover));
}

TEST_F(Lot, EntryOpensTheDragLesson) {
    EXPECT_TRUE(globalVar::playLot);
    EXPECT_EQ(tutorial()->currentFrame(), 2);
    EXPECT_EQ(tutorial()->at<rt::TextField>("txt_drag")->text(), lot(1));
    EXPECT_EQ(tutorial()->at<rt::TextField>("txt_invx")->text(), lot(2));
    EXPECT_EQ(tutorial()->at<rt::TextField>("txt_invy")->text(), lot(3));
    EXPECT_EQ(tutorial()->at<rt::Clip>("invx")->currentFrame(), 1);
    // The two marks use separate frame pairs: invx shows 1 for off and 2 for on, invy shows 3 for
    // off and 4 for on.
    EXPECT_EQ(tutorial()->at<rt::Clip>("invy")->currentFrame(), 3);
    EXPECT_FALSE(buttons()->visible());
    EXPECT_EQ(scene->aim->at<rt::TextField>("txt_aimhere")->text(), lot(0));
}

// The drag step passes only with the view held strictly inside its window
// for 143 frames in a row.
struct DragCase {
    // View position handed to setPosition, in the same units as the window's borders.
    double x, y;
    int frames;
    bool passes;
};
class LotDrag : public Lot, public ::testing::WithParamInterface<DragCase> {};

TEST_P(LotDrag, HoldTheViewOnTheMark) {
    const DragCase c = GetParam();
    holdView(c.x, c.y, c.frames);
    // Any frame other than 2 counts as passed, because the next lesson is on frame 3 or 4
    // depending on the side of the buttons.
    EXPECT_EQ(tutorial()->currentFrame() != 2, c.passes);
}

// The window is x between -131 and -77 and y between -14 and 67, borders excluded: -78 passes and
// -77 does not. Failing positions are held for 300 frames, over twice the time needed, so that
// only the place can be the reason. Of the rounding cases, -130.99999999999997 and
// 66.99999999999999 are inside by a hair and must still count as on the border.
INSTANTIATE_TEST_SUITE_P(Lot, LotDrag,
                         ::testing::Values(DragCase{-104, 26, 143, true}, DragCase{-104, 26, 142, false},
                                           DragCase{-78, -13, 143, true}, DragCase{-130, 66, 143, true},
                                           DragCase{-77, 26, 300, false}, DragCase{-131, 26, 300, false},
                                           DragCase{-104, -14, 300, false}, DragCase{-104, 67, 300, false},
                                           // on the border but for the rounding of a drag in fractions
                                           DragCase{-76.99999999999999, 26, 300, false},
                                           DragCase{-130.99999999999997, 26, 300, false},
                                           DragCase{-104, 66.99999999999999, 300, false},
                                           DragCase{0, 0, 300, false}));

TEST_F(Lot, LeavingTheWindowOneFrameEarlyStartsTheHoldAgain) {
    holdView(-104, 26, 142);
    // The mark is its own counter: it starts on frame 1 and moves one frame per frame held, so 142
    // frames leave it on 143 and the next one passes.
    EXPECT_EQ(scene->aim->currentFrame(), 143);
    holdView(0, 0, 1);
    EXPECT_EQ(scene->aim->currentFrame(), 1);
    holdView(-104, 26, 142);
    EXPECT_EQ(tutorial()->currentFrame(), 2);
    holdView(-104, 26, 1);
    EXPECT_NE(tutorial()->currentFrame(), 2);
}

TEST_F(Lot, TheCaptionIsSetAgainWheneverTheMarkIsBackOnItsFirstFrame) {
    scene->aim->at<rt::TextField>("txt_aimhere")->setText("");
    // At 0,0 the view is outside the window, which keeps the mark on frame 1, where the emptied
    // caption has to be written again.
    holdView(0, 0, 1);
    EXPECT_EQ(scene->aim->at<rt::TextField>("txt_aimhere")->text(), lot(0));
}

TEST_F(Lot, PassingTheDragShowsTheButtonsWithFireOutOfReach) {
    passDrag();
    EXPECT_EQ(plays("hitGoodSound"), 1);
    EXPECT_FALSE(scene->aim->visible());
    EXPECT_EQ(scene->aim->currentFrame(), 1);
    EXPECT_TRUE(buttons()->visible());
    // At 530 the fire button cannot be used yet; reaching the top zoom brings it to 129.
    EXPECT_DOUBLE_EQ(buttons()->at("fire")->y(), 530);
    EXPECT_EQ(tutorial()->currentFrame(), 3);
    EXPECT_DOUBLE_EQ(buttons()->x(), 440);
    EXPECT_EQ(tutorial()->at<rt::TextField>("txt_zoomin")->text(), lot(4));
    EXPECT_EQ(tutorial()->at<rt::TextField>("txt_zoom")->text(), lot(5));
}

TEST_F(Lot, WithTheButtonsOnTheLeftTheLessonsFollowThem) {
    // The flag changes after the scene was built, so this also shows that the side is not fixed at
    // construction.
    globalVar::buttonRight = false;
    passDrag();
    EXPECT_EQ(tutorial()->currentFrame(), 4);
    EXPECT_DOUBLE_EQ(buttons()->x(), -440);
    zoomIn();
    EXPECT_EQ(tutorial()->at<rt::Clip>("img_layout")->currentFrame(), 1);
    EXPECT_DOUBLE_EQ(buttons()->x(), -440);
}

TEST_F(Lot, ReachingTheTopZoomOpensTheShootLesson) {
    passDrag();
    // A zoom below the top one, held for several frames, must not open the next lesson.
    scene->setScale(1.5);
    h->frames(3);
    EXPECT_EQ(tutorial()->currentFrame(), 3);
    zoomIn();
    EXPECT_EQ(plays("hitGoodSound"), 2);
    EXPECT_EQ(tutorial()->currentFrame(), 5);
    EXPECT_DOUBLE_EQ(buttons()->at("fire")->y(), 129);
    EXPECT_EQ(tutorial()->at<rt::Clip>("img_layout")->currentFrame(), 2);
    EXPECT_EQ(tutorial()->at<rt::TextField>("img_layout.txt_shoot")->text(), lot(7));
    EXPECT_DOUBLE_EQ(screen->accuracy, 2);
    EXPECT_EQ(screen->mag, 100);
    scene->setScale(1.5);
    h->frames(2);
    zoomIn();
    EXPECT_EQ(plays("hitGoodSound"), 2) << "zooming out and in again changes nothing more";
}

TEST_F(Lot, InvertTogglesFlipTheSettingAndTheAimAtOnce) {
    h->tap(tutorial()->at("btn_invx"));
    EXPECT_TRUE(globalVar::invertX);
    // The saved setting and the multiplier the screen aims with must change together; otherwise
    // the toggle would show one direction and the drag would follow the other.
    EXPECT_EQ(screen->invertXnum, -1);
    EXPECT_EQ(tutorial()->at<rt::Clip>("invx")->currentFrame(), 2);
    EXPECT_EQ(plays("ui_tap"), 1);
    h->tap(tutorial()->at("btn_invy"));
    EXPECT_TRUE(globalVar::invertY);
    EXPECT_EQ(screen->invertYnum, -1);
    EXPECT_EQ(tutorial()->at<rt::Clip>("invy")->currentFrame(), 4);
    h->tap(tutorial()->at("btn_invx"));
    EXPECT_FALSE(globalVar::invertX);
    EXPECT_EQ(screen->invertXnum, 1);
    EXPECT_EQ(tutorial()->at<rt::Clip>("invx")->currentFrame(), 1);
}

TEST_F(Lot, ANearMissOnlyStartlesHimForAWhile) {
    // 36 to the side of his middle misses the body but is close enough to startle him.
    shootAt(*scene, pointOn(criminal(), 36, kChestY));
    ASSERT_EQ(criminal()->currentFrame(), 2);
    EXPECT_EQ(globalVar::mshots, 1);
    // The shot counts for the mission only; the lasting total stays untouched in the tutorial.
    EXPECT_EQ(globalVar::shots, 0);
    until([&] { return criminal()->currentFrame() == 1; });
    EXPECT_FALSE(scene->fail);
    // The extra 300 frames make sure that no delayed alarm follows once he has calmed down.
    h->frames(300);
    EXPECT_FALSE(scene->fail);
}

// One winning shot, at the head or the chest, and the stars it must light. A single shot that hits
// is full accuracy, so both cases earn that star.
struct LotWinCase {
    bool head;
    bool accStar, headStar;
};
class LotWin : public Lot, public ::testing::WithParamInterface<LotWinCase> {};

TEST_P(LotWin, TheWinPlaysTheStarsAndPaysNothing) {
    const LotWinCase c = GetParam();
    const int wonBefore = globalVar::won;
    shootAt(*scene, pointOn(criminal(), 0, c.head ? kHeadY : kChestY));
    ASSERT_TRUE(ShotModel::isDead(*criminal()));
    // The win comes some frames after the death, so the end page can be checked only after this
    // wait.
    until([&] { return scene->win; });
    EXPECT_EQ(tutorial()->currentFrame(), 1);
    EXPECT_EQ(scene->hud("ender.bonusAcc")->isPlaying(), c.accStar);
    EXPECT_EQ(scene->hud("ender.bonusHead")->isPlaying(), c.headStar);
    EXPECT_DOUBLE_EQ(scene->hud("ender.blocker")->y(), -146);
    // The mission's hits and shots are already back at 0 when the win shows, although one shot was
    // fired and hit; the head shot count is kept.
    EXPECT_EQ(globalVar::mhits, 0);
    EXPECT_EQ(globalVar::mshots, 0);
    EXPECT_EQ(globalVar::mheadshots, c.head ? 1 : 0);
    EXPECT_FALSE(globalVar::lock_lot);
    EXPECT_TRUE(analyticsGot("mission_win"));
    EXPECT_EQ(globalVar::won, wonBefore);
    EXPECT_EQ(globalVar::shots + globalVar::hits + globalVar::kills + globalVar::headshots, 0);
    EXPECT_EQ(scene->money, 0);
}

INSTANTIATE_TEST_SUITE_P(Lot, LotWin, ::testing::Values(LotWinCase{false, true, false}, LotWinCase{true, true, true}));

TEST_F(Lot, AMissBeforeTheKillLeavesTheAccuracyStarOut) {
    // This shot hits nothing, so the kill makes one hit out of two shots.
    shootAt(*scene, {-400, 200});
    shootAt(*scene, pointOn(criminal(), 0, kChestY));
    until([&] { return scene->win; });
    EXPECT_FALSE(scene->hud("ender.bonusAcc")->isPlaying());
}

TEST_F(Lot, TearDownEndsTheTutorialFlag) {
    scene->remover();
    EXPECT_FALSE(globalVar::playLot);
    // The same tap flips the setting while the scene lives, so an unchanged flag shows that the
    // button no longer listens.
    h->tap(tutorial()->at("btn_invx"));
    EXPECT_FALSE(globalVar::invertX) << "the toggles are off with the scene";
}

TEST_F(Lot, RetryEquipsTheStarterRifleAgain) {
    // Changed after the build, so the 1 below can come only from the retry.
    globalVar::gunSelect = 4;
    scene->endCode();
    EXPECT_EQ(globalVar::gunSelect, 1);
    EXPECT_EQ(globalVar::missionArray.at(0)->className(), "bg_lot");
}

}  // namespace
