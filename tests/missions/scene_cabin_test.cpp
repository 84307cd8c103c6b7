// The cabin's two stages on a test play screen. The patrol: who sees whom,
// the alarm of a panic that runs its course, the walkers' escape, the blood
// stacked at the soldier hit, and the clear that counts a win and hands
// over to the middle briefing with the stage's counts. The tanks: the drive
// and the bob, the dust on the hull, the commanders' deaths, the escape and
// the alarm, the win over both stages and the continue.
#include "flashback_fixture.hpp"
#include "missions/chapter3/cabin_briefing.hpp"
#include "missions/chapter3/cabin_scene.hpp"
#include "missions/chapter3/school_scene.hpp"

using namespace scenetest;

namespace {

class Patrol : public FlashbackTest {
protected:
    rt::Ptr<bg_flash_patrol> scene;
    void start() {
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<bg_flash_patrol>(game.get()));
    }
    void restart() {
        if (scene) scene->remover();
        globalVar::resetForTests();
        start();
    }
    // Both walkers stopped where a case wants them (a still target; their
    // frames stay as they are).
    void placeWalkers(double x2, double x3) {
        scene->targets2->setX(x2);
        scene->targets3->setX(x3);
    }
    void kill(const rt::Ptr<rt::Clip>& fig, bool head = false) { FlashbackTest::kill(*scene, fig, head); }
    // The walkers between the standing two and past the man at the door,
    // each clear of every other soldier's outline: a shot at anyone lands
    // on him alone, and nobody sees a kill.
    static constexpr double kApartX2 = -128, kApartX3 = 10;
};

TEST_F(Patrol, FourSoldiersTwoWalkingUnderTheLeavesAndTheFog) {
    globalVar::baydoorShots = 9;
    globalVar::lock_flash_school = true;
    start();
    EXPECT_EQ(globalVar::baydoorShots, 0) << "the first stage starts the carry from 0";
    EXPECT_EQ(scene->money, 0);
    EXPECT_EQ(scene->bonusArray, 100);
    EXPECT_EQ(scene->hintNum, 14);
    EXPECT_EQ(scene->totalHeadshots, 4);
    EXPECT_EQ(scene->objective, game->myXML.text("objective2", 2));
    ASSERT_EQ(scene->targetArray.size(), 4u);
    EXPECT_TRUE(scene->targetArray[1].is(scene->targets4)) << "targets4 is tested second";
    EXPECT_DOUBLE_EQ(scene->targets4->scaleX(), -0.13);
    EXPECT_DOUBLE_EQ(scene->targets3->scaleX(), 0.14);
    const double x2 = scene->targets2->x(), x3 = scene->targets3->x();
    EXPECT_GE(x2, -310);
    EXPECT_LT(x2, -260);
    EXPECT_GE(x3 - x2, 50);
    EXPECT_LT(x3 - x2, 75);
    EXPECT_EQ(frameOf(scene->targets2), bg_flash_patrol::kWalker2Frame);
    EXPECT_EQ(frameOf(scene->targets3), 1);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), bg_flash_patrol::kStandFrom);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets4), bg_flash_patrol::kStandFrom);
    auto at = [&](const char* f) { return scene->getChildIndex(scene->field(f)); };
    EXPECT_LT(at("puff2"), at("targets1"));
    EXPECT_LT(at("targets1"), at("targets4"));
    EXPECT_LT(at("targets4"), at("targets2"));
    EXPECT_LT(at("targets2"), at("targets3"));
    EXPECT_LT(at("targets3"), at("cover"));
    EXPECT_LT(at("cover"), at("leaves1"));
    EXPECT_LT(at("leaves2"), at("fog"));
    EXPECT_DOUBLE_EQ(scene->field("leaves2")->x(), scene->field("leaves1")->width());
    h->frames(10);
    EXPECT_NEAR(scene->targets2->x(), x2 + 10 * 0.15, 1e-9);
    EXPECT_NEAR(scene->targets3->x(), x3 + 10 * 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(scene->targets1->x(), -73);
}

// Who notices a kill, by where the walkers are: each watcher on his normal
// frame turns to frame 2, and the alarm passes on down the watchers.
TEST_F(Patrol, WhoSeesTheKill) {
    struct Case {
        const char* name;
        double x2, x3;                 // the walkers stopped there
        const char* victim;
        std::vector<const char*> alarmed;  // every other soldier stays on his normal frame
    };
    const Case cases[] = {
        {"targets4 first: nobody watches him", -330, -270, "targets4", {}},
        {"targets2 left of targets4", -250, -190, "targets2", {"targets4"}},
        {"targets2 between the standing two", -128, -40, "targets2", {}},
        {"targets2 past targets1", 10, 90, "targets2", {"targets1"}},
        {"targets3 ahead of a walking targets2", -170, -125, "targets3", {"targets2"}},
        {"targets3 past targets1", -120, 10, "targets3", {"targets1", "targets2"}},
        {"targets1 with both walkers before him", -250, -190, "targets1", {"targets2", "targets3", "targets4"}},
        {"targets1 with both walkers past him", 10, 90, "targets1", {}},
    };
    const char* const all[] = {"targets1", "targets2", "targets3", "targets4"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        placeWalkers(c.x2, c.x3);
        // The shot lands on the victim alone: a point on a neighbour's
        // outline would panic him as well.
        const rt::Point at = bodyOf(scene->field(c.victim));
        const rt::Point onStage = scene->localToGlobal(at);
        for (const char* f : all) {
            if (std::string(f) == c.victim) continue;
            EXPECT_FALSE(scene->field(f)->hitTestPoint(onStage.x, onStage.y, true)) << "the shot also lands on " << f;
        }
        shootAt(*scene, at);
        ASSERT_TRUE(ShotModel::isDead(*scene->field(c.victim)));
        for (const char* f : all) {
            if (std::string(f) == c.victim) continue;
            const bool expected = std::find_if(c.alarmed.begin(), c.alarmed.end(), [&](const char* a) {
                                      return std::string(a) == f;
                                  }) != c.alarmed.end();
            EXPECT_EQ(frameOf(scene->field(f)) == bg_flash_patrol::kAlarmed, expected) << f;
        }
    }
}

TEST_F(Patrol, ANearMissPanicsASoldierWhoseComradesSeeHimAndThePanicFailsAtItsFrame110) {
    start();
    placeWalkers(-250, -190);
    shootAt(*scene, besideOf(scene->targets1));
    EXPECT_EQ(frameOf(scene->targets1), 2) << "panic";
    EXPECT_FALSE(ShotModel::isDead(*scene->targets1));
    h->frames(1);
    EXPECT_EQ(frameOf(scene->targets2), 2) << "the walkers see him";
    EXPECT_EQ(frameOf(scene->targets3), 2);
    EXPECT_EQ(frameOf(scene->targets4), 2) << "and targets4 sees the walker on his left";
    const int n = until([&] { return scene->fail; }, 200);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), bg_flash_patrol::kAlarmFrame);
    EXPECT_EQ(n, 108);
    EXPECT_FALSE(scene->running());
}

TEST_F(Patrol, ALivingWalkerAtX620FailsTheStageADeadOneDoesNot) {
    for (bool dead : {true, false}) {
        SCOPED_TRACE(dead ? "dead" : "alive");
        restart();
        for (auto& f : {scene->targets1, scene->targets4, scene->targets2}) ShotModel::setDead(*f, true);
        scene->targets3->setX(620);
        if (dead) ShotModel::setDead(*scene->targets3, true);
        h->frames(1);
        EXPECT_EQ(scene->fail, !dead);
    }
}

TEST_F(Patrol, AKillStacksTheSprayAndTheFirstPuffJustAboveTheSoldierAndTheSecondJustBelow) {
    start();
    auto t = scene->targets4;
    const rt::Point q = headOf(t);
    const size_t children = scene->numChildren();
    kill(t, true);
    EXPECT_EQ(scene->numChildren(), children) << "no splat, nothing new";
    EXPECT_TRUE(ShotModel::shows(*t, "headshot"));
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(screen->headshots, 1);
    const int i = scene->getChildIndex(t);
    EXPECT_EQ(scene->getChildIndex(scene->field("puff1")), i + 1);
    EXPECT_EQ(scene->getChildIndex(scene->field("blood")), i + 2);
    EXPECT_EQ(scene->getChildIndex(scene->field("puff2")), i - 1);
    for (const char* fx : {"blood", "puff1", "puff2"}) {
        EXPECT_NEAR(scene->field(fx)->x(), q.x, 1) << fx << " at the point";
        EXPECT_NEAR(scene->field(fx)->y(), q.y, 1) << fx;
    }
}

// The clear: on the frame the fourth death ends, a win counted with no win
// page, the captain's lock cleared, the stage's counts carried and the
// attempt's folded by the screen, and the middle briefing opened.
TEST_F(Patrol, TheClearCountsAWinCarriesTheCountsAndOpensTheMiddleBriefing) {
    for (bool firstWin : {true, false}) {
        SCOPED_TRACE(firstWin ? "first win" : "won before");
        restart();
        gui_analytics::clear();
        globalVar::lock_flash_school = firstWin;
        globalVar::lock_captain = true;
        placeWalkers(kApartX2, kApartX3);
        fire(*scene, 0, -600);  // a miss
        h->frames(1);
        kill(scene->targets4, true);
        kill(scene->targets2);  // between the standing two: nobody sees him
        kill(scene->targets1, true);
        kill(scene->targets3);  // the others lie dead
        EXPECT_EQ(globalVar::mshots, 5);
        EXPECT_EQ(globalVar::mhits, 4);
        EXPECT_EQ(globalVar::mheadshots, 2);
        EXPECT_TRUE(globalVar::panelArray.empty()) << "not at the last kill";
        rt::Ptr<bg_flash_patrol> held = scene;
        const int n = untilDeathsEnd(*scene, {held->targets1, held->targets2, held->targets3, held->targets4});
        EXPECT_GT(n, 100);
        ASSERT_EQ(globalVar::panelArray.size(), 1u);
        EXPECT_EQ(globalVar::panelArray[0]->className(), "bg_cabin2_panel");
        EXPECT_EQ(globalVar::wins, 1);
        EXPECT_FALSE(globalVar::lock_captain);
        EXPECT_EQ(globalVar::lock_flash_school, firstWin) << "the tanks clear it";
        EXPECT_EQ(analyticsGot("mission_win"), firstWin);
        EXPECT_EQ(globalVar::won, 0);
        EXPECT_EQ(globalVar::baydoorShots, 5);
        EXPECT_EQ(globalVar::baydoorHits, 4);
        EXPECT_EQ(globalVar::baydoorHead, 2);
        EXPECT_EQ(screen->removers, 1) << "the play screen's remover folds and zeroes the attempt";
        EXPECT_FALSE(scene->win || scene->fail);
        EXPECT_TRUE(scene->targetArray.empty());
        EXPECT_FALSE(scene->running());
        EXPECT_FALSE(scene->field("leaves1")) << "the weather is taken off";
    }
}

// The clear hands over from inside the stage's own update, and the screen
// lets go of the stage as the real ones do: the stage is held until the
// update returns, and let go then.
TEST_F(Patrol, AStageThatHandsOverInsideItsUpdateLivesUntilTheUpdateReturns) {
    struct LettingGo : TestScreen {
        using TestScreen::TestScreen;
        void remover() override {
            TestScreen::remover();
            removeChildren();
        }
    };
    rt::setFrameRate(48);
    auto patrol = rt::make<bg_flash_patrol>(game.get());
    auto s = rt::make<LettingGo>(game.get());
    s->addChildAt(patrol, 0);
    holder = rt::make<rt::Node>();
    holder->setPosition(the_game::kHomeX, the_game::kHomeY);
    holder->addChild(s);
    h->stage()->addChild(holder);
    patrol->targets2->setX(kApartX2);
    patrol->targets3->setX(kApartX3);
    for (auto& f : {patrol->targets4, patrol->targets2, patrol->targets1, patrol->targets3})
        FlashbackTest::kill(*patrol, f);
    std::weak_ptr<rt::Node> weak = patrol.shared();
    patrol = nullptr;
    h->frames(200);
    EXPECT_EQ(globalVar::panelArray.size(), 1u);
    EXPECT_EQ(s->removers, 1);
    EXPECT_TRUE(weak.expired()) << "let go once the update returned";
}

TEST_F(Patrol, RetryBuildsAFreshPatrolAndTheLeavesWrapOneAtATime) {
    start();
    scene->endCode();
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_flash_patrol");
    EXPECT_FALSE(scene->running());
    globalVar::missionArray.clear();
    start();
    auto l1 = scene->field("leaves1"), l2 = scene->field("leaves2");
    const double w = l1->width();
    h->frames(1);
    EXPECT_DOUBLE_EQ(l1->x(), 25);
    EXPECT_DOUBLE_EQ(l1->y(), cabin::Leaves::kY + 4);
    EXPECT_DOUBLE_EQ(l1->rotation(), -0.3);
    EXPECT_NEAR(l2->x(), -l2->width(), 10) << "the second, past its width, came back at the left";
    EXPECT_DOUBLE_EQ(l2->y(), 0);
    EXPECT_GT(w, 1000);
}

// ---------------------------------------------------------------------------
// the tanks

class Tanks : public FlashbackTest {
protected:
    rt::Ptr<bg_tanks> scene;
    void start() {
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<bg_tanks>(game.get()));
    }
    void restart() {
        if (scene) scene->remover();
        globalVar::resetForTests();
        start();
    }
    // Both tanks still in view, the bob held: a still target.
    void park(double x1 = 100, double x2 = 400) {
        scene->targets1->setX(x1);
        scene->targets2->setX(x2);
    }
    void kill(const rt::Ptr<rt::Clip>& tank, bool head = false) {
        shootAt(*scene, head ? headOf(tank) : bodyOf(tank, 0.75));
    }
};

TEST_F(Tanks, TwoTanksDriveInFromTheRightAndBobTowardsHalfTheirMark) {
    globalVar::lock_flash_school = true;
    start();
    EXPECT_EQ(scene->money, 380);
    EXPECT_EQ(scene->bonusArray, 9);
    EXPECT_EQ(scene->totalHeadshots, 6);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 10));
    EXPECT_DOUBLE_EQ(scene->targets1->x(), 1200);
    EXPECT_GE(scene->targets2->x(), 1500);
    EXPECT_LT(scene->targets2->x(), 1650);
    for (auto& t : {scene->targets1, scene->targets2}) {
        EXPECT_GE(bg_tanks::tankY(*t), 46);
        EXPECT_LT(bg_tanks::tankY(*t), 56);
    }
    auto at = [&](const char* f) { return scene->getChildIndex(scene->field(f)); };
    EXPECT_EQ(at("targets1") + 1, at("targets2"));
    EXPECT_EQ(at("targets2") + 1, at("cover"));
    EXPECT_EQ(at("cover") + 1, at("dust"));
    EXPECT_LT(at("dust"), at("leaves1"));
    EXPECT_LT(at("leaves2"), at("fog"));
    const double y = scene->targets1->y(), mark = bg_tanks::tankY(*scene->targets1);
    h->frames(1);
    EXPECT_DOUBLE_EQ(scene->targets1->x(), 1200 - 1.2);
    EXPECT_DOUBLE_EQ(scene->targets1->y(), y - (2 * y - mark) / 25);
    h->frames(300);
    EXPECT_GT(scene->targets1->y(), 60) << "about half its new mark";
    EXPECT_LT(scene->targets1->y(), 71);
}

// The bob timer: every 600 ms new marks, also while the clock stands; the
// tear-down ends it with the scene.
TEST_F(Tanks, TheBobTimerRunsWhateverTheClockUntilTheTearDown) {
    start();
    rt::setFrameRate(0);
    h->ms(600);
    EXPECT_GE(bg_tanks::tankY(*scene->targets1), 130);
    EXPECT_LT(bg_tanks::tankY(*scene->targets1), 141);
    EXPECT_GE(bg_tanks::tankY(*scene->targets2), 120);
    EXPECT_LT(bg_tanks::tankY(*scene->targets2), 131);
    auto t1 = scene->targets1;
    t1->set("tankY", 0.0);
    scene->remover();
    h->ms(1300);
    EXPECT_DOUBLE_EQ(bg_tanks::tankY(*t1), 0) << "no tick after the tear-down";
    EXPECT_FALSE(scene->tankTimer->running());
}

TEST_F(Tanks, WhatAShotOnATankDoes) {
    start();
    park();
    h->frames(1);
    // On the hull: dust, tilted, and the commander panics.
    auto t1 = scene->targets1;
    const rt::Rect hull = t1->at("hitter")->getBounds(scene);
    const rt::Point onHull{hull.x + hull.width * 0.8, hull.y + hull.height * 0.8};
    shootAt(*scene, onHull);
    auto dust = scene->field("dust");
    EXPECT_NEAR(dust->x(), onHull.x, 1);
    EXPECT_TRUE(dust->isPlaying());
    EXPECT_GE(dust->rotation(), -70);
    EXPECT_LE(dust->rotation(), 70);
    EXPECT_TRUE(ShotModel::shows(*t1, "panic"));
    EXPECT_FALSE(ShotModel::isDead(*t1));
    // On the commander inside noHit: no kill, a panic.
    auto t2 = scene->targets2;
    const rt::Point onHim = bodyOf(t2, 0.75);
    scene->at("noHit")->setY(onHim.y - 720);  // its strip over him
    shootAt(*scene, onHim);
    EXPECT_FALSE(ShotModel::isDead(*t2));
    EXPECT_TRUE(ShotModel::shows(*t2, "panic"));
    scene->at("noHit")->setY(0);
    // The head: "head", counted, the puff and the spray at the point.
    shootAt(*scene, headOf(t2));
    EXPECT_TRUE(ShotModel::shows(*t2, "head"));
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(screen->headshots, 1);
    EXPECT_TRUE(scene->field("puff")->isPlaying());
    // The body of a panicking commander: "death".
    kill(t1);
    EXPECT_TRUE(ShotModel::shows(*t1, "death"));
    EXPECT_EQ(globalVar::mhits, 2);
}

TEST_F(Tanks, ALivingCommanderFailsAtXMinus780AndAPanicAtItsFrame190) {
    start();
    scene->targets1->setX(-780);
    h->frames(1);
    EXPECT_TRUE(scene->fail);

    restart();
    park();
    scene->targets1->showFrame("panic");
    const int n = until([&] { return scene->fail; }, 300);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), bg_tanks::kAlarmFrame);
    EXPECT_GT(n, 180);
}

TEST_F(Tanks, ATankWhoseCommanderIsDeadDrivesOnToXMinus1100AndFailsNothing) {
    start();
    park(-700, 400);
    kill(scene->targets1);
    ASSERT_TRUE(ShotModel::isDead(*scene->targets1));
    h->frames(400);
    EXPECT_FALSE(scene->fail);
    EXPECT_LE(scene->targets1->x(), -1100);
    EXPECT_GT(scene->targets1->x(), -1100 - 1.2);
}

// The win on the frame both deaths end: the patrol's carry added back for
// the end page, the first win on the school's lock; continue zeroes every
// counter and opens the school's briefing.
TEST_F(Tanks, TheWinJudgesBothStagesAndContinueOpensTheSchool) {
    for (bool firstWin : {true, false}) {
        SCOPED_TRACE(firstWin ? "first win" : "won before");
        restart();
        gui_analytics::clear();
        globalVar::lock_flash_school = firstWin;
        scene->remover();
        start();
        EXPECT_EQ(scene->money, firstWin ? 380 : 0);
        globalVar::baydoorShots = 5;
        globalVar::baydoorHits = 4;
        globalVar::baydoorHead = 4;
        park();
        kill(scene->targets1, true);
        kill(scene->targets2, true);
        EXPECT_FALSE(scene->win) << "not at the second kill";
        untilDeathsEnd(*scene, {scene->targets1, scene->targets2});
        h->frames(1);
        ASSERT_TRUE(scene->win);
        EXPECT_TRUE(scene->carryAdded);
        EXPECT_EQ(globalVar::mshots, 7);
        EXPECT_EQ(globalVar::mhits, 6);
        EXPECT_EQ(globalVar::mheadshots, 6) << "enough for the head medal";
        EXPECT_FALSE(globalVar::lock_flash_school);
        EXPECT_EQ(globalVar::won, firstWin ? 1 : 0);
        EXPECT_EQ(analyticsGot("mission_win"), firstWin);
        scene->nextMission();
        for (int c : {globalVar::mshots, globalVar::mhits, globalVar::mheadshots, globalVar::baydoorShots,
                      globalVar::baydoorHits, globalVar::baydoorHead})
            EXPECT_EQ(c, 0);
        ASSERT_EQ(globalVar::panelArray.size(), 1u);
        EXPECT_EQ(globalVar::panelArray[0]->className(), "bg_flash_school_panel");
        globalVar::panelArray.clear();
    }
}

TEST_F(Tanks, RetryRepeatsTheTankStageAloneAndKeepsTheCarry) {
    start();
    globalVar::baydoorShots = 5;
    globalVar::baydoorHits = 4;
    scene->endCode();
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_tanks");
    EXPECT_EQ(globalVar::baydoorShots, 5);
    EXPECT_EQ(globalVar::baydoorHits, 4);
}

}  // namespace

namespace {

// What the cabin's and the school's rules read of the figures: each state on
// its frame, its body reaching the frame a rule waits for, the head zone on
// the living states; the lured guard's walk cycle, and the tanks' zone.
class CabinArt : public FlashbackTest {};

TEST_F(CabinArt, TheFiguresReachTheFramesTheRulesRead) {
    struct State {
        const char* symbol;
        const char* label;
        int frame;      // the state's own frame
        int bodyFrame;  // the body frame a rule waits for
        bool head;      // the body holds the head zone
    };
    const State states[] = {
        {"bg_flash_school_t4", "panic", 2, 110, true},     {"bg_flash_school_t4", "death", 3, 150, false},
        {"bg_flash_school_t4", "headshot", 4, 150, false}, {"bg_flash_school_t4", "panic2", 7, 110, true},
        {"bg_flash_school_t4", "death2", 8, 150, false},   {"bg_flash_school_t4", "headshot2", 9, 150, false},
        {"bg_flash_patrol_t3", "panic", 2, 110, true},     {"bg_flash_patrol_t3", "death", 3, 150, false},
        {"bg_flash_patrol_t3", "headshot", 4, 150, false}, {"bg_tanks_t1", "panic", 2, 190, true},
        {"bg_tanks_t1", "death", 3, 150, false},           {"bg_tanks_t1", "head", 4, 150, false},
        {"bg_tanks_t2", "panic", 2, 190, true},            {"bg_tanks_t2", "head", 4, 150, false},
    };
    for (const State& st : states) {
        SCOPED_TRACE(std::string(st.symbol) + " " + st.label);
        auto fig = rt::Clip::make(st.symbol);
        h->stage()->addChild(fig);
        ASSERT_TRUE(fig->hasLabel(st.label));
        EXPECT_EQ(fig->frameOf(st.label), st.frame);
        fig->showFrame(st.label);
        ASSERT_TRUE(ShotModel::body(*fig));
        if (st.head) {
            EXPECT_TRUE(ShotModel::body(*fig)->find("head"));
        }
        int seen = 0;
        for (int i = 0; i < 300 && seen != st.bodyFrame; ++i) {
            h->frames(1);
            seen = ShotModel::bodyFrame(*fig);
        }
        EXPECT_EQ(seen, st.bodyFrame);
        fig->removeFromParent();
    }
    // The living frames hold the head zone: the idles, the walks.
    for (auto [sym, frame] : {std::pair{"bg_flash_school_t4", 1}, {"bg_flash_school_t4", 5}, {"bg_flash_school_t4", 6},
                              {"bg_flash_patrol_t3", 1}, {"bg_tanks_t1", 1}, {"bg_tanks_t2", 1}}) {
        auto fig = rt::Clip::make(sym);
        fig->showFrame(frame);
        EXPECT_TRUE(ShotModel::body(*fig) && ShotModel::body(*fig)->find("head")) << sym << " " << frame;
    }
    // The lured guard's walk: a cycle that restarts at its label and ends on 265.
    auto t4 = rt::Clip::make("bg_flash_school_t4");
    t4->showFrame("walk");
    auto walk = ShotModel::body(*t4);
    ASSERT_TRUE(walk->hasLabel("walk"));
    EXPECT_EQ(walk->totalFrames(), bg_flash_school::kCycleEnd);
    EXPECT_GT(walk->frameOf("walk"), 1);
    EXPECT_LE(walk->frameOf("walk"), 141);
    // The patrol's walkers start their bodies anywhere up to frame 190.
    auto walker = rt::Clip::make("bg_flash_patrol_t3");
    EXPECT_GE(ShotModel::body(*walker)->totalFrames(), 2);
    for (const char* tank : {"bg_tanks_t1", "bg_tanks_t2"}) EXPECT_TRUE(rt::Clip::make(tank)->find("hitter")) << tank;
}

}  // namespace
