// The parkade: the alarm of every living gunman a shot misses, wounds by
// pistol variant, the return fire and its loop-backs, the danger meter on
// six and twelve hits, the player's death, trophy 15 within a second of the
// first shot on the pistol screen only, the first-win rule, the tear-down.
#include "missions/chapter5/parkade_scene.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

class Parkade : public StorySceneTest<bg_parkade, 2> {
protected:
    void shoot(const rt::Ptr<rt::Clip>& fig, bool head) {
        shootAt(*scene, pointOn(fig, 0, head ? kHeadY : kChestY));
    }
    std::vector<rt::Ptr<rt::Clip>> all() const {
        return {scene->targets1, scene->targets2, scene->targets3, scene->targets4};
    }
    int meter() { return screen->hud->at<rt::Clip>("danger")->currentFrame(); }
    // Every gunman shot in the head, one shot a frame, in this order.
    void killAll() {
        for (auto& t : all()) shoot(t, true);
    }
    void waitForVerdict() {
        until([&] { return scene->decided(); }, 400);
    }
};

TEST_F(Parkade, TheGunmenStandInTheirOrderBehindAndInFrontOfTheCar) {
    ASSERT_EQ(scene->targetArray.size(), 4u);
    EXPECT_TRUE(scene->targetArray[0].is(scene->targets3));
    EXPECT_TRUE(scene->targetArray[1].is(scene->targets4));
    EXPECT_TRUE(scene->targetArray[2].is(scene->targets1));
    EXPECT_TRUE(scene->targetArray[3].is(scene->targets2));
    const int c = scene->getChildIndex(scene->cover);
    EXPECT_LT(scene->getChildIndex(scene->targets1), scene->getChildIndex(scene->targets2));
    EXPECT_LT(scene->getChildIndex(scene->targets2), c);
    EXPECT_LT(c, scene->getChildIndex(scene->targets3));
    EXPECT_LT(scene->getChildIndex(scene->targets3), scene->getChildIndex(scene->targets4));
    EXPECT_LT(scene->getChildIndex(scene->targets4), scene->getChildIndex(scene->field("impact")));
    for (auto& t : all()) EXPECT_EQ(ShotModel::health(*t), bg_parkade::kHealth);
    EXPECT_EQ(scene->money, 720);
    EXPECT_EQ(scene->objective, game->myXML.text("obj/line", 25));
}

// A shot alarms every living gunman it does not touch: the one hit never
// panics, a miss alarms all, the warm-up shot below the line alarms nobody.
TEST_F(Parkade, EveryShotAlarmsEachLivingGunmanItMisses) {
    struct Case {
        const char* name;
        int hit;  // index into all(), -1: a miss
        int y;    // a miss's y
        int alarmed;
    };
    for (const Case c : {Case{"hit targets1", 0, 0, 3}, Case{"hit targets4", 3, 0, 3}, Case{"miss", -1, -300, 4},
                         Case{"warm-up shot", -1, 1000, 0}}) {
        SCOPED_TRACE(c.name);
        restartAs(2);
        globalVar::pistol = 1;
        start();
        if (c.hit >= 0)
            shoot(all()[c.hit], false);
        else {
            fire(*scene, -700, c.y);
            h->frames(1);
        }
        int alarmed = 0;
        for (size_t i = 0; i < 4; ++i) {
            const auto t = all()[i];
            if (static_cast<int>(i) == c.hit) {
                EXPECT_EQ(ShotModel::health(*t), 1) << "wounded, not alarmed";
                continue;
            }
            if (ShotModel::shows(*t, "panic")) ++alarmed;
        }
        EXPECT_EQ(alarmed, c.alarmed);
        EXPECT_TRUE(scene->achTiming) << "every shot starts the trophy timer, the warm-up shot too";
        EXPECT_TRUE(scene->achTimer->running());
    }
}

// Pistol variant 1 wounds with a body hit (frame 2, the body from "hurt"),
// variant 2 kills with it; a head hit kills with either; a shot on the
// dead changes nothing but bleeds.
TEST_F(Parkade, WoundsAndKillsByPistolVariant) {
    struct Case {
        int pistol;
        bool head;
        bool dead;
    };
    for (const Case c : {Case{1, false, false}, Case{2, false, true}, Case{1, true, true}, Case{2, true, true}}) {
        SCOPED_TRACE(testing::Message() << "pistol " << c.pistol << (c.head ? " head" : " body"));
        restartAs(2);
        globalVar::pistol = c.pistol;
        start();
        EXPECT_EQ(scene->power, c.pistol);
        shoot(scene->targets3, c.head);
        EXPECT_EQ(ShotModel::isDead(*scene->targets3), c.dead);
        EXPECT_EQ(scene->hits, c.dead ? 1 : 0);
        if (!c.dead) {
            EXPECT_EQ(scene->targets3->currentFrame(), 2);
            EXPECT_EQ(ShotModel::bodyFrame(*scene->targets3), ShotModel::body(*scene->targets3)->frameOf("hurt"));
        } else {
            EXPECT_TRUE(ShotModel::shows(*scene->targets3, c.head ? "head" : "death"));
        }
    }
    // The dead: no counter moves, the spray still shows at the point.
    const int kills = globalVar::kills, hitsBefore = globalVar::mhits;
    auto spray = scene->field("spray");
    spray->setPosition(0, 2000);
    shoot(scene->targets3, false);
    EXPECT_EQ(globalVar::kills, kills);
    EXPECT_EQ(globalVar::mhits, hitsBefore);
    EXPECT_EQ(scene->hits, 1);
    EXPECT_LT(spray->y(), 500) << "the blood shows on the dead";
}

// A gunman on his firing frame hits the player when his body reaches its
// fire frame, then plays on from his loop-back range.
TEST_F(Parkade, EachGunmanFiresAtHisFrameAndLoopsBack) {
    struct Case {
        const char* name;
        int index;
        bg_parkade::Fire fire;
    };
    for (const Case c : {Case{"targets1", 0, bg_parkade::kFire1}, Case{"targets2", 1, bg_parkade::kFire2},
                         Case{"targets3", 2, bg_parkade::kFire3}, Case{"targets4", 3, bg_parkade::kFire4}}) {
        SCOPED_TRACE(c.name);
        restartAs(2);
        const auto t = all()[c.index];
        t->showFrame(2);
        for (int round = 0; round < 5; ++round) {
            const int before = scene->hitCount;
            until([&] { return scene->hitCount < before; }, 200);
            ASSERT_EQ(scene->hitCount, before - 1);
            const int f = ShotModel::bodyFrame(*t);
            EXPECT_GE(f, c.fire.loopBack);
            EXPECT_LT(f, c.fire.loopBack + c.fire.spread + 1) << "played on one frame from the loop-back";
            scene->hitCount = bg_parkade::kPistolHits;
        }
    }
}

// The meter: floor(left / health x 50) + 1 after each hit; the last hit
// sets death and stops every body; a hit while the impact plays moves nothing.
TEST_F(Parkade, TheMeterCountsDownOnSixHitsOnThePistolAndTwelveOnTheSniperScreen) {
    struct Case {
        int gametype;
        std::vector<int> frames;
    };
    for (const Case& c : {Case{2, {42, 34, 26, 17, 9, 1}}, Case{1, {46, 42, 38, 34, 30, 26, 21, 17, 13, 9, 5, 1}}}) {
        SCOPED_TRACE(c.gametype);
        restartAs(c.gametype);
        ASSERT_EQ(scene->hitCount, static_cast<int>(c.frames.size()));
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_FALSE(scene->death);
            scene->hitFunction();
            EXPECT_EQ(meter(), c.frames[i]) << "hit " << i + 1;
            h->frames(1);
        }
        EXPECT_TRUE(scene->death);
        EXPECT_FALSE(ShotModel::body(*scene->targets1)->isPlaying());
        scene->hitFunction();
        EXPECT_EQ(meter(), 1) << "below 0 the meter stays on frame 1";
    }
}

TEST_F(Parkade, AHitWhileTheImpactStillPlaysOnlyCounts) {
    const double x0 = scene->x();
    scene->hitFunction();
    EXPECT_EQ(scene->x(), x0 - 20);
    h->frames(1);
    const double moved = scene->x();
    ASSERT_TRUE(scene->field("impact")->isPlaying());
    audio().clearRecords();
    scene->hitFunction();
    EXPECT_EQ(scene->x(), moved);
    EXPECT_EQ(audio().plays("impactEarthSound"), 0);
    EXPECT_EQ(scene->hitCount, bg_parkade::kPistolHits - 2);
}

// Trophy 15: all four killed within 1000 ms of the first shot, on the
// pistol screen only; the warm-up shot starts the timer too.
TEST_F(Parkade, Trophy15OnlyForAllFourWithinASecondOfTheFirstShotOnThePistolScreen) {
    struct Case {
        const char* name;
        int gametype;
        double waitMs;  // after a first shot that misses everyone
        bool warmup;
        bool awarded;
    };
    for (const Case c : {Case{"at once", 2, 0, false, true}, Case{"after 900 ms", 2, 900, false, true},
                         Case{"after 1100 ms", 2, 1100, false, false}, Case{"sniper screen", 1, 0, false, false},
                         Case{"assault rifle", 3, 0, false, false},
                         Case{"warm-up shot 1100 ms before", 2, 1100, true, false}}) {
        SCOPED_TRACE(c.name);
        restartAs(c.gametype);
        globalVar::trophyArray[bg_parkade::kTrophy] = 0;
        if (c.waitMs > 0) {
            fire(*scene, -700, c.warmup ? 1000 : -300);
            h->ms(c.waitMs);
            // the alarmed men are reset, so that none fires in the wait
            for (auto& t : all()) t->showFrame(1);
        }
        killAll();
        waitForVerdict();
        EXPECT_TRUE(scene->win);
        EXPECT_EQ(globalVar::trophyArray[bg_parkade::kTrophy], c.awarded ? 1 : 0);
    }
}

TEST_F(Parkade, TheFirstWinPaysAndCountsALaterWinNeither) {
    globalVar::lock_skybar = true;
    restartAs(2);
    globalVar::lock_skybar = true;
    globalVar::won = 29;
    start();
    killAll();
    waitForVerdict();
    ASSERT_TRUE(scene->win);
    for (auto& t : all()) EXPECT_EQ(ShotModel::bodyFrame(*t), 150);
    EXPECT_FALSE(globalVar::lock_skybar);
    EXPECT_EQ(globalVar::won, 30);
    EXPECT_TRUE(analyticsGot("mission_win"));
    EXPECT_FALSE(scene->running());
    start();
    EXPECT_EQ(scene->money, 0);
    killAll();
    waitForVerdict();
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::won, 30);
}

// The tear-down ends the trophy timer with the scene: its tick no longer
// reaches the old scene.
TEST_F(Parkade, TheTearDownEndsTheTrophyTimer) {
    fire(*scene, -700, -300);
    h->frames(1);
    ASSERT_TRUE(scene->achTimer->running());
    auto old = scene;
    old->remover();
    EXPECT_FALSE(old->achTimer->running());
    h->ms(1500);
    EXPECT_TRUE(old->achGot);
}

// A retry builds a fresh scene with a fresh timer and the trophy in reach.
TEST_F(Parkade, ARetryGivesAFreshTimer) {
    fire(*scene, -700, -300);
    h->ms(1100);
    EXPECT_FALSE(scene->achGot);
    start();
    EXPECT_TRUE(scene->achGot);
    EXPECT_FALSE(scene->achTiming);
    EXPECT_FALSE(scene->achTimer->running());
}

}  // namespace
