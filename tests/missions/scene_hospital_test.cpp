// The hospital: the verdict timer, the bystanders' rules, trophy 5 and the
// kill count of the guard alone.
#include "missions/chapter2/hospital_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

class Hospital : public ChapterTest {
protected:
    rt::Ptr<bg_hospital> scene;
    void SetUp() override {
        ChapterTest::SetUp();
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<bg_hospital>(game.get()));
    }
    void kill(const rt::Ptr<rt::Clip>& fig, bool head = false) { shootAt(*scene, pointOn(fig, 0, head ? kHeadY : kChestY)); }
    // A shot on the figure's outline, off its body.
    void nearMiss(const rt::Ptr<rt::Clip>& fig) { shootAt(*scene, pointOn(fig, 36, 0)); }
    bool logged(const std::string& line) const {
        for (const auto& l : h->log())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }
};

TEST_F(Hospital, ACleanKillWins2000msLaterWithTrophy5) {
    ASSERT_TRUE(globalVar::lock_safehouse);
    EXPECT_EQ(scene->money, 260);
    for (bool head : {false, true}) {
        SCOPED_TRACE(head ? "head" : "body");
        if (head) {
            globalVar::resetForTests();
            globalVar::gametype = 1;
            scene->remover();
            scene = host(rt::make<bg_hospital>(game.get()));
        }
        kill(scene->targets1, head);
        ASSERT_TRUE(ShotModel::isDead(*scene->targets1));
        const double killedAt = h->now();
        EXPECT_EQ(scene->targets3->currentFrame(), 3) << "the guard reacts in the frame of the kill";
        EXPECT_TRUE(scene->endTimer->running());
        // Trophy 5 when the death reaches frame 85, before the verdict.
        const int waited = until([&] { return globalVar::trophyArray[5] == 1; });
        EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), 85);
        EXPECT_EQ(waited, 84) << "84 frames after the kill's own";
        EXPECT_TRUE(scene->endWin);
        EXPECT_FALSE(scene->win);
        until([&] { return scene->decided(); }, 500);
        EXPECT_TRUE(scene->win);
        EXPECT_NEAR(h->now() - killedAt, bg_hospital::kVerdictMs, 1000.0 / 48 + 1e-6);
        EXPECT_TRUE(logged("WIN TIMED"));
        EXPECT_FALSE(globalVar::lock_safehouse);
        EXPECT_EQ(globalVar::mhits, 1);
        EXPECT_EQ(globalVar::kills, 0) << "the mark's death is not counted as a kill";
    }
}

TEST_F(Hospital, APanicOfTheMarkSendsTheNurseAndFails2000msLater) {
    nearMiss(scene->targets1);
    ASSERT_EQ(scene->targets1->currentFrame(), 2);
    ASSERT_FALSE(ShotModel::isDead(*scene->targets1));
    until([&] { return scene->targets2->currentFrame() == 3; });
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), 130) << "rule A at the panic's frame 130";
    const double alarmAt = h->now();
    EXPECT_TRUE(scene->endTimer->running());
    until([&] { return scene->decided(); }, 500);
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
    EXPECT_NEAR(h->now() - alarmAt, bg_hospital::kVerdictMs, 1000.0 / 48 + 1e-6);
    EXPECT_TRUE(globalVar::lock_safehouse);
}

TEST_F(Hospital, AKillBeforeTheFirstTickOfAPanicStillWins) {
    nearMiss(scene->targets1);
    until([&] { return scene->targets2->currentFrame() == 3; });
    // The nurse has seen the panic, but the tick comes 2000 ms after it:
    // a kill now whose death reaches frame 85 before that tick wins, with
    // no trophy (the nurse is not calm).
    kill(scene->targets1);
    until([&] { return scene->decided(); }, 500);
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::trophyArray[5], 0);
}

TEST_F(Hospital, TheNurseDeadFailsAfterTheKill) {
    kill(scene->targets2);
    ASSERT_EQ(scene->targets2->currentFrame(), 2);
    kill(scene->targets1);
    until([&] { return scene->decided(); }, 500);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(globalVar::trophyArray[5], 0);
}

TEST_F(Hospital, TheGuardShotFirstIsCountedAndTheMissionCanStillBeWon) {
    kill(scene->targets3);
    EXPECT_EQ(globalVar::kills, 1);
    EXPECT_EQ(globalVar::hits, 1);
    kill(scene->targets1);
    EXPECT_EQ(scene->targets3->currentFrame(), 3) << "sent to its panic frame after the kill";
    until([&] { return scene->decided(); }, 500);
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::kills, 1);
    EXPECT_EQ(globalVar::hits, 2);
}

// In slow motion (or on a machine that drops frames) fewer frames pass before
// the first tick: a clean kill still falling then waits for the next tick,
// while a kill that can no longer win fails at the first.
TEST_F(Hospital, ASlowMotionKillIsJudgedWhenTheFallHasDecided) {
    struct Case {
        const char* name;
        double clock;
        bool nurseShotFirst;
        bool head;
        bool wins;
        double verdictMs;  // after the kill
    };
    const Case cases[] = {
        {"slow motion, body", 24, false, false, true, 4000},
        {"slow motion, head", 24, false, true, true, 4000},
        {"dropped frames", 20, false, false, true, 6000},
        {"full speed", 48, false, false, true, 2000},
        {"slow motion, nurse dead", 24, true, false, false, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        globalVar::resetForTests();
        globalVar::gametype = 1;
        scene->remover();
        rt::setFrameRate(48);
        scene = host(rt::make<bg_hospital>(game.get()));
        if (c.nurseShotFirst) kill(scene->targets2);
        rt::setFrameRate(c.clock);
        kill(scene->targets1, c.head);
        ASSERT_TRUE(ShotModel::isDead(*scene->targets1));
        const double killedAt = h->now();
        until([&] { return scene->decided(); }, 1000);
        ASSERT_TRUE(scene->decided());
        EXPECT_EQ(scene->win, c.wins);
        EXPECT_EQ(scene->fail, !c.wins);
        EXPECT_NEAR(h->now() - killedAt, c.verdictMs, 1000.0 / c.clock + 1e-6);
        EXPECT_EQ(globalVar::trophyArray[5], c.wins ? 1 : 0);
    }
}

// A tick the nurse's alarm started keeps its verdict in slow motion too: a
// kill whose fall is short of frame 85 by then fails.
TEST_F(Hospital, AKillTooLateForTheAlarmsTickFailsAlsoInSlowMotion) {
    for (double clock : {48.0, 24.0}) {
        SCOPED_TRACE(clock);
        globalVar::resetForTests();
        globalVar::gametype = 1;
        scene->remover();
        rt::setFrameRate(48);
        scene = host(rt::make<bg_hospital>(game.get()));
        nearMiss(scene->targets1);
        until([&] { return scene->targets2->currentFrame() == 3; });
        const double alarmAt = h->now();
        rt::setFrameRate(clock);
        h->ms(bg_hospital::kVerdictMs - 500);  // the fall cannot reach frame 85 in 500 ms
        kill(scene->targets1);
        ASSERT_TRUE(ShotModel::isDead(*scene->targets1));
        until([&] { return scene->decided(); }, 500);
        EXPECT_TRUE(scene->fail);
        EXPECT_NEAR(h->now() - alarmAt, bg_hospital::kVerdictMs, 1000.0 / clock + 1e-6);
    }
}

TEST_F(Hospital, ATickWhileThePlayScreenIsPausedGivesNoVerdict) {
    kill(scene->targets1);
    h->frames(90);  // the death past frame 85 (endWin set), the tick 125 ms away
    ASSERT_TRUE(scene->endWin);
    rt::setFrameRate(0);
    h->ms(200);
    EXPECT_FALSE(scene->decided());
    EXPECT_TRUE(logged("WIN TIMED"));
    rt::setFrameRate(48);
    h->ms(1750);
    EXPECT_FALSE(scene->decided()) << "the next tick, 2000 ms after the skipped one";
    h->ms(300);
    EXPECT_TRUE(scene->win);
}

TEST_F(Hospital, TheRemoverStopsTheVerdictTimer) {
    kill(scene->targets1);
    scene->remover();
    rt::setFrameRate(48);
    h->ms(2500);
    EXPECT_FALSE(scene->decided());
    EXPECT_FALSE(scene->endTimer->running());
}

TEST_F(Hospital, ABulletOfRifleOneFlies21FramesAndLands13UnitsLow) {
    const rt::Point p = pointOn(scene->targets1, 0, kChestY);
    fire(*scene, static_cast<int>(p.x), static_cast<int>(p.y) - 13, 8);
    h->frames(20);
    EXPECT_FALSE(ShotModel::isDead(*scene->targets1));
    h->frames(1);
    EXPECT_TRUE(ShotModel::isDead(*scene->targets1));
}

}  // namespace
