// The fountain: the killer drawn for every attempt, his approach and strike,
// the early strike on the victim's alarm, the win at his death's frame 120
// with the other two alive, and the fails.
#include "missions/chapter4/fountain_scene.hpp"
#include <set>

#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

class Fountain : public StorySceneTest<bg_fountain> {
protected:
    // A fresh scene whose killer is `n`: the seed's first draw decides.
    void startWithKiller(int n) {
        for (uint64_t seed = 1; seed < 200; ++seed) {
            rt::Random probe(seed);
            if (1 + static_cast<int>(probe.next() * 3) != n) continue;
            rt::Runtime::get().random().seed(seed);
            start();
            ASSERT_EQ(scene->killerNum, n) << "the killer is the scene's first draw";
            return;
        }
        FAIL() << "no seed draws killer " << n;
    }
    // A shot at the body where it stands now (the killer's approach moves it
    // inside his figure): his chest or head, by his head zone's place.
    void kill(const rt::Ptr<rt::Clip>& fig, bool head = false) {
        auto zone = ShotModel::body(*fig)->at("head");
        shootAt(*scene, scene->globalToLocal(zone->localToGlobal({0, head ? kHeadY : kChestY})));
    }
    rt::Ptr<rt::Clip> fig(int n) { return scene->targetArray.at(static_cast<size_t>(n - 1)); }
    rt::Clip& man(int n) { return *fig(n); }
    rt::Clip& victim() { return *scene->targets4; }
};

TEST_F(Fountain, EachDrawMakesItsManTheKillerWhoStrikesAtHisFrame) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        startWithKiller(n);
        for (int m = 1; m <= 3; ++m) EXPECT_EQ(man(m).currentFrame(), m == n ? bg_fountain::kApproach : 1) << m;
        const int strike = bg_fountain::kStrike[n - 1];
        until([&] { return victim().currentFrame() == bg_fountain::kStruck; }, strike + 10);
        EXPECT_EQ(ShotModel::bodyFrame(man(n)), strike);
        for (int m = 1; m <= 3; ++m)
            if (m != n) { EXPECT_EQ(man(m).currentFrame(), bg_fountain::kAlarmed) << "alarmed by the strike"; }
        shootAt(*scene, pointOn(scene->targets4, -36, -80));
        EXPECT_EQ(victim().currentFrame(), bg_fountain::kStruck) << "a near miss leaves the struck victim struck";
        // Killing him now does not win: the fail comes at the victim's frame 100.
        kill(fig(n), true);
        ASSERT_TRUE(ShotModel::isDead(man(n)));
        until([&] { return scene->decided(); }, 200);
        EXPECT_TRUE(scene->fail);
        EXPECT_FALSE(scene->win);
        if (victim().currentFrame() == bg_fountain::kStruck) {
            EXPECT_EQ(ShotModel::bodyFrame(victim()), bg_fountain::kStruckOver);
        }
    }
}

TEST_F(Fountain, TheKillerDeadBeforeHisStrikeWinsAtHisDeathsFrame120) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        globalVar::resetForTests();
        globalVar::gametype = 1;
        startWithKiller(n);
        EXPECT_EQ(scene->money, 710);
        h->frames(100);
        kill(fig(n), n == 2);
        ASSERT_TRUE(ShotModel::isDead(man(n)));
        until([&] { return scene->decided(); }, 300);
        EXPECT_TRUE(scene->win);
        EXPECT_EQ(ShotModel::bodyFrame(man(n)), bg_fountain::kDeathOver);
        EXPECT_FALSE(globalVar::lock_bridge);
        EXPECT_EQ(globalVar::won, 1);
        EXPECT_FALSE(ShotModel::body(victim())->isPlaying()) << "every body stops";
    }
}

// The victim alarmed makes the killer jump to his early frame, 65, 63 or 30
// frames before his strike.
TEST_F(Fountain, TheVictimsAlarmBringsTheStrikeForward) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        startWithKiller(n);
        h->frames(50);
        victim().showFrame("panic");
        ASSERT_EQ(victim().currentFrame(), bg_fountain::kAlarmed);
        h->frames(1);
        EXPECT_EQ(ShotModel::bodyFrame(man(n)), bg_fountain::kEarly[n - 1]);
        const int gap = until([&] { return victim().currentFrame() == bg_fountain::kStruck; }, 200);
        EXPECT_EQ(gap, bg_fountain::kStrike[n - 1] - bg_fountain::kEarly[n - 1]);
    }
}

TEST_F(Fountain, ABystanderKilledFailsAndTheKillerNeverFlinches) {
    startWithKiller(2);
    // A near miss on the killer: no panic.
    shootAt(*scene, pointOn(scene->targets2, 36, 40));
    EXPECT_EQ(man(2).currentFrame(), bg_fountain::kApproach);
    kill(fig(1));
    ASSERT_TRUE(ShotModel::isDead(man(1)));
    until([&] { return scene->decided(); }, 300);
    EXPECT_TRUE(scene->fail);
    EXPECT_EQ(ShotModel::bodyFrame(man(1)), bg_fountain::kDeathOver);
    EXPECT_TRUE(globalVar::lock_bridge);
}

// The victim shot by the player: no win for the killer's death after it,
// and the fail when her death is over.
TEST_F(Fountain, TheVictimShotByThePlayerFails) {
    startWithKiller(1);
    kill(scene->targets4);
    ASSERT_TRUE(ShotModel::isDead(victim()));
    kill(fig(1));
    ASSERT_TRUE(ShotModel::isDead(man(1)));
    until([&] { return scene->decided(); }, 300);
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(scene->win);
    EXPECT_TRUE(globalVar::lock_bridge);
}

TEST_F(Fountain, EveryRetryDrawsItsKillerAnewAndPaysNothingAfterTheFirstWin) {
    std::set<int> killers;
    globalVar::lock_bridge = false;
    for (int i = 0; i < 30; ++i) {
        scene->endCode();
        scene = globalVar::missionArray.at(0).as<bg_fountain>();
        ASSERT_TRUE(scene);
        host(scene);
        killers.insert(scene->killerNum);
        EXPECT_EQ(scene->money, 0);
    }
    EXPECT_EQ(killers, (std::set<int>{1, 2, 3}));
}

// On the pistol and assault-rifle screens the shot lands at once; the scene
// plays the same.
TEST_F(Fountain, ABonusReplayOnAHandWeaponScreenPlaysTheSame) {
    for (int type : {2, 3}) {
        SCOPED_TRACE(type);
        restartAs(type);
        const int n = scene->killerNum;
        kill(fig(n));
        until([&] { return scene->decided(); }, 300);
        EXPECT_TRUE(scene->win);
    }
}

}  // namespace
