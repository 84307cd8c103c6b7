// Verdicts and the ways out: the first-win rule and credit, retry,
// continue, tear-down, the head-shot medals a scene sets, and the
// hand-over of phases with the carried counters.
#include "frontend/hub.hpp"
#include "model_scene.hpp"
#include "play/pistol_screen.hpp"
#include "play/sniper_screen.hpp"
#include "shell/briefing_panel.hpp"
#include "shell/panel_host.hpp"

using namespace scenetest;

namespace {

// Checks how a scene of the shot model ends and what it leaves behind. paying() builds the
// settings, the fixture registers the scene under its class name, and each test hosts one and
// calls a verdict, an exit or a hand-over. Results are read from globalVar, which scenes share:
// the win count, the locks, the mission and panel arrays, and the baydoor counters that carry
// shots, hits and head shots from phase to phase. A bare panel stands in for the next briefing, so
// the tests can tell which way the flow went.
class TestPanel : public BriefingPanel {
public:
    explicit TestPanel(the_game* g) : BriefingPanel(g) { setClassName("st_panel"); }
    // Both exits do nothing: the tests need the panel just to be opened and recognised by its
    // class name.
    void rewinder() override {}
    void homer() override {}
};

// One figure and one cover are placed, so tear-down has something of each kind to take off. The
// lock is given by name and refers to the globalVar flag that a win clears.
shot::Settings paying(int credit = 120, const std::string& lock = "lock_court") {
    shot::Settings s = testSettings({target("targets1", 0, 0), coverAt(0, 100)});
    s.credit = credit;
    s.nextLock = lock;
    s.nextPanel = [](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<TestPanel>(g)); };
    s.objectiveLine = 1;
    return s;
}

class Verdict : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The key must equal the class name ModelScene gives itself, because retry makes the fresh
        // scene by that name.
        scenes::add("st_model_scene", [](the_game* g) { return rt::Ptr<MissionScene>(makeScene(g, paying())); });
    }
    void TearDown() override {
        // The registration goes before the base tear-down, the reverse of SetUp, so it does not
        // outlast the test.
        scenes::remove("st_model_scene");
        SceneTest::TearDown();
    }
};

TEST_F(Verdict, ValuesComeFromTheSettings) {
    shot::Settings s = paying();
    s.distActual = 1.4;
    s.wind = -0.3;
    s.bonusArray = 7;
    s.hintNum = 6;
    s.totalHeadshots = 3;
    s.enemyCount = 4;
    // The scene is built but not hosted, so these values must be in place as soon as the
    // constructor has run.
    auto scene = makeScene(game.get(), s);
    EXPECT_DOUBLE_EQ(scene->distActual, 1.4);
    EXPECT_DOUBLE_EQ(scene->wind, -0.3);
    EXPECT_EQ(scene->bonusArray, 7);
    EXPECT_EQ(scene->hintNum, 6);
    EXPECT_EQ(scene->totalHeadshots, 3);
    EXPECT_EQ(scene->enemyCount, 4);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 1));
    // Without this, the comparison above would also pass if the text were missing on both sides.
    EXPECT_FALSE(scene->objective.empty());
}

TEST_F(Verdict, FirstWinPaysCountsAndOpensTheNextMissionOnce) {
    auto scene = host(makeScene(game.get(), paying()));
    EXPECT_EQ(scene->money, 120);
    scene->declareWin();
    EXPECT_TRUE(scene->win);
    EXPECT_FALSE(scene->running());
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_FALSE(globalVar::lock_court);
    EXPECT_TRUE(analyticsGot("mission_win"));
    EXPECT_EQ(scene->wins, 1);

    // Drops the event of the first win, so the later check can see just what the second scene
    // sends.
    gui_analytics::clear();
    auto again = makeScene(game.get(), paying());
    EXPECT_EQ(again->money, 0) << "a scene built after the first win pays nothing";
    again->declareWin();
    // The second win leaves the count at 1 and sends no event, so replaying a won mission changes
    // neither.
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_FALSE(analyticsGot("mission_win"));
}

TEST_F(Verdict, AWinNotCountedInWonStillSendsTheEventAndClearsTheLock) {
    shot::Settings s = paying(0, "lock_lot");
    // countWon governs the counter alone; the event and the lock are handled apart from it.
    s.countWon = false;
    auto scene = host(makeScene(game.get(), s));
    scene->declareWin();
    EXPECT_EQ(globalVar::won, 0);
    EXPECT_FALSE(globalVar::lock_lot);
    EXPECT_TRUE(analyticsGot("mission_win"));
}

TEST_F(Verdict, OneVerdictOnly) {
    auto scene = host(makeScene(game.get(), paying()));
    // The first verdict stands: the win that follows is ignored, so it does not open the next
    // mission either.
    scene->declareFail();
    scene->declareWin();
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
    EXPECT_TRUE(globalVar::lock_court);
}

TEST_F(Verdict, RetryPutsAFreshSceneOfTheSameClassIntoTheSlot) {
    auto scene = host(makeScene(game.get(), paying()));
    scene->endCode();
    // The slot still holds a single scene, so the fresh one takes the old one's place instead of
    // being added behind it.
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    auto next = globalVar::missionArray[0];
    EXPECT_FALSE(next.is(scene));
    EXPECT_EQ(next->className(), "st_model_scene");
    EXPECT_TRUE(scene->targetArray.empty()) << "the old one is torn down";
}

TEST_F(Verdict, ContinueOpensTheNextBriefing) {
    auto scene = host(makeScene(game.get(), paying()));
    scene->declareWin();
    scene->nextMission();
    ASSERT_EQ(globalVar::panelArray.size(), 1u);
    EXPECT_EQ(globalVar::panelArray[0]->className(), "st_panel");
    ASSERT_TRUE(game->panel_screen);
    EXPECT_TRUE(scene->targetArray.empty());
}

TEST_F(Verdict, ContinueWithoutANextBriefingGoesToTheHub) {
    shot::Settings s = paying();
    // With no panel to make, continuing falls back to the level select screen and leaves the panel
    // array empty.
    s.nextPanel = nullptr;
    auto scene = host(makeScene(game.get(), s));
    scene->nextMission();
    EXPECT_TRUE(globalVar::panelArray.empty());
    EXPECT_TRUE(game->level_select_screen);
}

TEST_F(Verdict, TearDownTakesOffFiguresAndCoverAndStopsTheUpdate) {
    auto scene = host(makeScene(game.get(), paying()));
    // Figure and cover are held here because tear-down empties targetArray, and their parents are
    // checked after it.
    auto fig = scene->targetArray[0];
    auto cover = scene->cover;
    h->frames(2);
    const int updates = scene->updates;
    scene->remover();
    EXPECT_FALSE(fig->parent());
    EXPECT_FALSE(cover->parent());
    EXPECT_TRUE(scene->targetArray.empty());
    h->frames(3);
    EXPECT_EQ(scene->updates, updates);
    scene->remover();  // twice is harmless
}

TEST_F(Verdict, TearDownCanResetTheBodies) {
    shot::Settings s = paying();
    s.resetBodiesAtEnd = true;
    auto scene = host(makeScene(game.get(), s));
    auto fig = scene->targetArray[0];
    // Lets the body play off frame 1 first; otherwise the reset could not be told from a body that
    // had not moved.
    h->frames(5);
    auto body = ShotModel::body(*fig);
    ASSERT_GT(body->currentFrame(), 1);
    scene->remover();
    EXPECT_EQ(body->currentFrame(), 1);
}

TEST_F(Verdict, WinCanSetTheRowsHeadShotMedalOfEveryWeaponAndBlankTheLine) {
    shot::Settings s = paying();
    s.bonusArray = 9;
    s.headMedalsAtWin = true;
    auto scene = host(makeScene(game.get(), s));
    scene->declareWin();
    // The settings' bonusArray, 9 here, is the row set in each of the four weapon lists.
    for (auto* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"})
        EXPECT_EQ(globalVar::list(list)[9], 1) << list;
    auto line = screen->hud->at<rt::TextField>("ender.headshots");
    // The head line still shows at 790 ms and is blank at 810 ms, so the delay after the win lies
    // between the two.
    h->ms(790);
    EXPECT_EQ(line->text(), "1/1");
    h->ms(20);
    EXPECT_EQ(line->text(), "");
    EXPECT_EQ(screen->hud->at<rt::TextField>("ender.txt_desc3")->text(), "");
    EXPECT_FALSE(scene->hud("ender.bonusHead")->visible());
}

TEST_F(Verdict, HeadLineBlankingIsCancelledByTheTearDown) {
    shot::Settings s = paying();
    s.headMedalsAtWin = true;
    auto scene = host(makeScene(game.get(), s));
    scene->declareWin();
    scene->remover();
    // Goes well past the blanking time, so the text that remains shows that the timer went with
    // the scene.
    h->ms(1000);
    EXPECT_EQ(screen->hud->at<rt::TextField>("ender.headshots")->text(), "1/1");
}

// --- phases

shot::Settings phase(shot::Phase p, bool heads = true) {
    shot::Settings s = paying(300, "lock_flash_fence");
    s.phase = p;
    // With heads false, head shots are left out of the carry while shots and hits are still added.
    s.carryHeads = heads;
    return s;
}

// The reset happens when a scene of the first phase is built, without hosting. A later phase must
// leave the counters alone, or it would lose what earlier phases handed over.
TEST_F(Verdict, FirstPhaseStartsTheCarryFromZero) {
    globalVar::baydoorShots = globalVar::baydoorHits = globalVar::baydoorHead = 5;
    makeScene(game.get(), phase(shot::Phase::Middle));
    EXPECT_EQ(globalVar::baydoorShots, 5) << "later phases leave it";
    makeScene(game.get(), phase(shot::Phase::First));
    EXPECT_EQ(globalVar::baydoorShots, 0);
    EXPECT_EQ(globalVar::baydoorHits, 0);
    EXPECT_EQ(globalVar::baydoorHead, 0);
}

TEST_F(Verdict, DirectHandOverOnTheSniperScreenCarriesAndOpensTheNextPhase) {
    globalVar::gametype = 1;
    auto first = host(makeScene(game.get(), phase(shot::Phase::First)));
    globalVar::mshots = 3;
    globalVar::mhits = 2;
    globalVar::mheadshots = 1;
    rt::Ptr<ModelScene> next;
    first->handOver(
        [&](the_game* g) {
            // Keeps the scene made inside the callback, so the test can check that this very
            // object landed in the mission slot.
            next = makeScene(g, phase(shot::Phase::Last));
            return rt::Ptr<MissionScene>(next);
        },
        true);
    // The first phase zeroed the carry when it was built, so the carry now equals its own results:
    // 3 shots, 2 hits, 1 head shot.
    EXPECT_EQ(globalVar::baydoorShots, 3);
    EXPECT_EQ(globalVar::baydoorHits, 2);
    EXPECT_EQ(globalVar::baydoorHead, 1);
    EXPECT_TRUE(analyticsGot("mission_win"));
    EXPECT_TRUE(globalVar::lock_flash_fence) << "the lock stays until the last phase";
    EXPECT_EQ(screen->removers, 1);
    EXPECT_FALSE(first->parent()) << "it takes itself off the sniper screen";
    EXPECT_TRUE(first->targetArray.empty());
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_TRUE(globalVar::missionArray[0].is(next));
    EXPECT_TRUE(game->play_screen);
}

TEST_F(Verdict, HandOverOnThePistolScreenOpensThePistolScreen) {
    globalVar::gametype = 2;
    auto first = host(makeScene(game.get(), phase(shot::Phase::First)));
    // The flag is left out here and no event arrives, while the hand-over above passes true and
    // sends mission_win.
    first->handOver([](the_game* g) { return rt::Ptr<MissionScene>(makeScene(g, phase(shot::Phase::Last))); });
    EXPECT_TRUE(game->play_screen2);
    EXPECT_FALSE(gui_analytics::received().size() > 0);
}

TEST_F(Verdict, HandOverThroughAMiddlePanelAddsToTheCarry) {
    globalVar::baydoorShots = 4;
    globalVar::baydoorHits = 4;
    globalVar::baydoorHead = 2;
    auto middle = host(makeScene(game.get(), phase(shot::Phase::Middle, false)));
    globalVar::mshots = 5;
    globalVar::mhits = 3;
    globalVar::mheadshots = 3;
    middle->handOver([](the_game* g) { return rt::Ptr<BriefingPanel>(rt::make<TestPanel>(g)); });
    // A middle phase adds to what came before: 4 + 5 = 9 shots and 4 + 3 = 7 hits. The 3 head
    // shots are dropped, so that carry stays at 2.
    EXPECT_EQ(globalVar::baydoorShots, 9);
    EXPECT_EQ(globalVar::baydoorHits, 7);
    EXPECT_EQ(globalVar::baydoorHead, 2) << "this mission carries no head shots";
    ASSERT_EQ(globalVar::panelArray.size(), 1u);
    EXPECT_TRUE(game->panel_screen);
}

TEST_F(Verdict, LastPhaseWinAddsTheCarryBackAndContinueZeroesEverything) {
    globalVar::baydoorShots = 4;
    globalVar::baydoorHits = 3;
    globalVar::baydoorHead = 2;
    auto last = host(makeScene(game.get(), phase(shot::Phase::Last)));
    globalVar::mshots = 10;
    globalVar::mhits = 10;
    globalVar::mheadshots = 8;
    EXPECT_FALSE(last->carryAdded);
    last->declareWin();
    EXPECT_TRUE(last->carryAdded);
    // The win turns the last phase's figures into mission totals: 10 + 4 shots, 10 + 3 hits and 8
    // + 2 head shots. carryAdded records that this has been done.
    EXPECT_EQ(globalVar::mshots, 14);
    EXPECT_EQ(globalVar::mhits, 13);
    EXPECT_EQ(globalVar::mheadshots, 10);
    EXPECT_FALSE(globalVar::lock_flash_fence);
    last->nextMission();
    // Continuing clears the mission counters along with the carry, so the next mission does not
    // inherit them.
    for (int v : {globalVar::mshots, globalVar::mhits, globalVar::mheadshots, globalVar::baydoorShots,
                  globalVar::baydoorHits, globalVar::baydoorHead})
        EXPECT_EQ(v, 0);
}

}  // namespace
