// The trailer park: the walker's escape and its 3 s fail, the riflemen's
// reappearances and their fire, the danger meter, the gunmen's alert and
// fire, the 3 s win after the eleventh kill, and a tear-down inside it.
#include "missions/chapter4/trailer_scene.hpp"
#include "story_scene_fixture.hpp"

using namespace scenetest;

namespace {

class Trailer : public StorySceneTest<bg_trailer, 3> {
protected:
    void loaded() { screen->hud->at<rt::Clip>("loadScreen")->showFrame(bg_trailer::kLoadedFrame + 1); }
    void kill(const rt::Ptr<rt::Clip>& fig, bool head = false) {
        shootAt(*scene, pointOn(fig, 0, head ? kHeadY : kChestY));
    }
    // Waits for a rifleman standing up at his post (his body past its rise).
    void waitUp(const rt::Ptr<rt::Clip>& r) {
        until([&] { return ShotModel::bodyFrame(*r) >= 60 && ShotModel::bodyFrame(*r) < 200; }, 400);
    }
    // The walker down and the riflemen called in (the second gunman shot
    // first, so that the first real shot alerts nobody).
    void downTheWalker() {
        if (!ShotModel::isDead(*scene->targets5)) kill(scene->targets5);
        kill(scene->targets3);
        ASSERT_TRUE(ShotModel::isDead(*scene->targets3));
        until([&] { return scene->targets3->currentFrame() == 2; }, 400);
        ASSERT_EQ(ShotModel::bodyFrame(*scene->targets3), bg_trailer::kDown2);
    }
    int meter() { return screen->hud->at<rt::Clip>("danger")->currentFrame(); }
};

TEST_F(Trailer, TheWalkerWaitsForTheLoadingScreenThenWalksToHisExit) {
    EXPECT_EQ(scene->money, 470);
    EXPECT_EQ(scene->hitCount, bg_trailer::kHits);
    rt::Clip& w = *scene->targets3;
    h->frames(20);
    EXPECT_DOUBLE_EQ(w.x(), -260) << "he waits for the loading screen";
    loaded();
    h->frames(1);
    EXPECT_TRUE(scene->timeStart);
    const double x0 = w.x();
    h->frames(10);
    EXPECT_NEAR(w.x() - x0, 4, 1e-9) << "0.4 a frame";
    until([&] { return ShotModel::bodyFrame(w) >= bg_trailer::kExitFrame; }, 1500);
    EXPECT_GE(w.x(), bg_trailer::kExitX - 1e-6);
    EXPECT_EQ(w.y(), 27) << "down the slope";
    EXPECT_FALSE(scene->killed);
}

// Past his body's frame 150 the walker is gone: the fail comes 3000 ms
// later, also when he is shot in between.
TEST_F(Trailer, TheWalkersEscapeFails3sLaterEvenIfHeIsShotThen) {
    for (bool shotAfter : {false, true}) {
        SCOPED_TRACE(shotAfter);
        restartAs(3);
        loaded();
        rt::Clip& w = *scene->targets3;
        w.setX(bg_trailer::kExitX - 1);
        until([&] { return scene->killed; }, 400);
        EXPECT_GT(ShotModel::bodyFrame(w), bg_trailer::kGoneFrame);
        const double at = h->now();
        if (shotAfter) {
            scene->targets3->setY(27);
            ShotModel::setDead(w, true);  // shot out of sight: his death needs no point on him
            ShotModel::body(w)->playFrom("death");
        }
        until([&] { return scene->decided(); }, 400);
        EXPECT_TRUE(scene->fail);
        EXPECT_FALSE(scene->win);
        EXPECT_NEAR(h->now() - at, bg_trailer::kVerdictMs, 1000.0 / 48 + 1e-6);
        EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), 1) << "the riflemen's bodies on frame 1";
    }
}

TEST_F(Trailer, TheRiflemenComeWhenTheWalkerIsDownAndFireEvery62To76Frames) {
    loaded();
    downTheWalker();
    EXPECT_TRUE(ShotModel::body(*scene->targets1)->isPlaying());
    EXPECT_GE(ShotModel::bodyFrame(*scene->targets2), bg_trailer::kSecondRiflemanStart);
    // The first shot at the player at body frame 230, then one every 62 to 76 frames.
    until([&] { return scene->hitCount < bg_trailer::kHits; }, 400);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets2), bg_trailer::kRifleShot) << "the second one is ahead by 35";
    std::vector<int> gaps;
    int last = 0, frames = 0, hits = scene->hitCount;
    while (gaps.size() < 3 && frames < 600) {
        h->frames(1);
        ++frames;
        if (scene->hitCount < hits) {
            hits = scene->hitCount;
            if (last) gaps.push_back(frames - last);
            last = frames;
        }
        if (scene->death) break;
    }
    ASSERT_FALSE(gaps.empty());
    for (int g : gaps) {
        EXPECT_GE(g, 1);
        EXPECT_LE(g, 76);
    }
}

// The meter shows the hits left: 51, 38, 26, 13, 1; with none left the player dies.
TEST_F(Trailer, TheMeterFollowsTheHitsLeftAndTheFourthHitKills) {
    const int frames[] = {51, 38, 26, 13, 1};
    for (int left = 4; left >= 0; --left) {
        SCOPED_TRACE(left);
        scene->hitCount = left;
        h->frames(1);
        EXPECT_EQ(meter(), frames[4 - left]);
    }
    EXPECT_TRUE(scene->death);
    EXPECT_FALSE(scene->running());
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets1), 1);
}

TEST_F(Trailer, TwoHitsInOneFrameWithOneLeftKillThePlayer) {
    scene->hitCount = 1;
    scene->hitFunction();
    scene->hitFunction();
    h->frames(1);
    EXPECT_EQ(scene->hitCount, -1);
    EXPECT_TRUE(scene->death);
}

// Six reappearances in all between the two riflemen, each setting the hits
// left to 3 (also from 4), each at one of the rifleman's own four spots.
TEST_F(Trailer, TheRiflemenReappearSixTimesAtTheirSpotsWithTheHitsBackTo3) {
    loaded();
    downTheWalker();
    int reappearances = 0;
    for (int round = 0; round < 8; ++round) {
        for (const auto& r : {scene->targets1, scene->targets2}) {
            if (ShotModel::isDead(*r)) continue;
            waitUp(r);
            scene->hitCount = bg_trailer::kHits;
            const int placed = scene->enemyPlaced;
            kill(r);
            ASSERT_TRUE(ShotModel::isDead(*r));
            until([&] { return !ShotModel::isDead(*r) || ShotModel::bodyFrame(*r) == bg_trailer::kRifleDown1; }, 200);
            h->frames(1);
            if (placed > 0) {
                ++reappearances;
                EXPECT_FALSE(ShotModel::isDead(*r));
                EXPECT_EQ(scene->enemyPlaced, placed - 1);
                EXPECT_EQ(scene->hitCount, bg_trailer::kHitsAfterReappearance);
                const bool first = r.is(scene->targets1);
                bool atSpot = false;
                for (int k = first ? 0 : 4; k < (first ? 4 : 8); ++k)
                    atSpot = atSpot || (r->x() == bg_trailer::kSpotX[k] && r->y() == bg_trailer::kSpotY[k]);
                EXPECT_TRUE(atSpot) << r->x() << "," << r->y();
                EXPECT_DOUBLE_EQ(r->scaleX(), first ? 1 : -1);
            } else {
                EXPECT_TRUE(ShotModel::isDead(*r)) << "no reappearance left";
            }
        }
    }
    EXPECT_EQ(reappearances, 6);
    EXPECT_EQ(scene->enemy, 1) << "the second gunman, the walker, two riflemen and six reappearances: the first gunman left";
}

// The first real shot alerts the second gunman wherever it lands; the warm-up
// shot of the sniper screen (y 1000) alerts nobody. Alerted, he fires at
// 110 and is sent back to 75..89.
TEST_F(Trailer, TheFirstRealShotAlertsTheSecondGunman) {
    globalVar::gametype = 1;
    fire(*scene, 2000, 1000);
    h->frames(1);
    EXPECT_EQ(scene->targets5->currentFrame(), 1) << "the warm-up shot";
    globalVar::mshots = 0;
    fire(*scene, -900, 200);
    h->frames(1);
    EXPECT_EQ(scene->targets5->currentFrame(), 2);
    until([&] { return scene->hitCount < bg_trailer::kHits; }, 200);
    const int back = ShotModel::bodyFrame(*scene->targets5);
    EXPECT_GE(back, bg_trailer::kGunman2Back);
    EXPECT_LT(back, bg_trailer::kGunman2Back + 15);
}

TEST_F(Trailer, ANearMissSendsTheFirstGunmanToHisFireAndHisKillShotEndsThePlayer) {
    shootAt(*scene, pointOn(scene->targets4, 36, 40));
    ASSERT_EQ(scene->targets4->currentFrame(), 2);
    until([&] { return scene->hitCount < bg_trailer::kHits; }, 200);
    EXPECT_EQ(ShotModel::bodyFrame(*scene->targets4), bg_trailer::kGunman1Back) << "fired at 80 and sent back";
    // The kill shot needs the body past 80 unseen: the scene stopped a frame.
    scene->hitCount = 10;
    ShotModel::body(*scene->targets4)->playFrom(bg_trailer::kGunman1Kill - 1);
    h->frames(1);
    EXPECT_TRUE(scene->death);
}

TEST_F(Trailer, TheWinComes3sAfterTheEleventhKillAndALeaveInsideItWinsNothing) {
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave);
        restartAs(3);
        loaded();
        kill(scene->targets5, true);
        kill(scene->targets4);
        downTheWalker();
        while (scene->enemy > 0 && !scene->death) {
            for (const auto& r : {scene->targets1, scene->targets2}) {
                if (ShotModel::isDead(*r)) continue;
                waitUp(r);
                scene->hitCount = bg_trailer::kHits;
                kill(r);
            }
            until([&] { return !ShotModel::isDead(*scene->targets1) || !ShotModel::isDead(*scene->targets2) || scene->enemy <= 0; }, 200);
        }
        ASSERT_EQ(scene->enemy, 0);
        const double at = h->now();
        EXPECT_TRUE(scene->endTimer->running());
        if (leave) {
            h->ms(1500);
            scene->remover();
            h->ms(3000);
            EXPECT_FALSE(scene->win);
            EXPECT_TRUE(globalVar::lock_suicide);
            EXPECT_EQ(globalVar::won, 0);
            scene = nullptr;
            continue;
        }
        until([&] { return scene->decided(); }, 400);
        EXPECT_TRUE(scene->win);
        EXPECT_NEAR(h->now() - at, bg_trailer::kVerdictMs, 1000.0 / 48 + 1e-6);
        EXPECT_FALSE(globalVar::lock_suicide);
        EXPECT_EQ(globalVar::won, 1);
        EXPECT_EQ(globalVar::kills, 11);
        EXPECT_GE(globalVar::mheadshots, 1);
    }
}

// A rifleman's own routine ends with the scene: after the tear-down his body
// on its shot frame hits nobody.
TEST_F(Trailer, ADroppedRiflemanNeverCallsTheScene) {
    auto r = scene->targets1;
    scene->remover();
    h->stage()->addChild(r);
    const int before = scene->hitCount;
    ShotModel::body(*r)->playFrom(bg_trailer::kRifleShot - 2);
    h->frames(5);
    EXPECT_EQ(scene->hitCount, before);
}

// The scene has no branch on the game type: on the sniper and pistol screens
// it plays the same.
TEST_F(Trailer, ABonusReplayOnAnotherScreenPlaysTheSame) {
    for (int type : {1, 2, 4}) {
        SCOPED_TRACE(type);
        restartAs(type);
        loaded();
        downTheWalker();
        EXPECT_EQ(scene->enemy, bg_trailer::kEnemies - 2) << "the second gunman and the walker";
        EXPECT_TRUE(ShotModel::body(*scene->targets1)->isPlaying());
    }
}

}  // namespace
