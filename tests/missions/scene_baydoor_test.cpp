// The baydoor's three phases on a test play screen: the weapon's damage and
// the gunmen's return fire, the hand-overs, trophy 3, the pop-up gunmen's
// routine and turnover, and the boss's run, capture, death and escape.
#include "missions/chapter1/baydoor_briefing.hpp"
#include "missions/chapter1/baydoor_scene.hpp"
#include "scene_fixture.hpp"

using namespace scenetest;

namespace {

// Sets the tests up on the pistol with the stronger weapon. SetUp runs once per test, so a test
// that calls restart() halfway has to assign the globals it relies on again.
class Baydoor : public ChapterTest {
protected:
    void SetUp() override {
        ChapterTest::SetUp();
        globalVar::gametype = 2;
        globalVar::pistol = 2;
    }
    // Runs frames until the scene's player health drops, and returns the frames run.
    int untilHit(ShotModel& s, int max = 400) {
        // The baseline is taken anew on each call, so back-to-back calls measure the gap from one
        // hit to the next.
        const int before = s.hitCount;
        return until([&] { return s.hitCount < before; }, max);
    }
};

// A chest shot takes off the weapon's power: at power 1 the gunman is left with 1 health and plays
// "hurt", at power 2 the same shot kills him. The two halves differ only in globalVar::pistol,
// which is set before the scene is built.
TEST_F(Baydoor, WeakPistolWoundsAndTheGunmanFiresEvery9To18FramesStrongPistolKills) {
    globalVar::pistol = 1;
    auto a = host(rt::make<bg_baydoor_a>(game.get()));
    EXPECT_EQ(a->power, 1);
    EXPECT_DOUBLE_EQ(a->targets1->scaleX(), -1.25) << "placed mirrored";
    shootAt(*a, pointOn(a->targets1, 0, kChestY));
    EXPECT_EQ(a->targets1->currentFrame(), 2);
    EXPECT_EQ(ShotModel::health(*a->targets1), 1);
    EXPECT_EQ(ShotModel::bodyFrame(*a->targets1), ShotModel::body(*a->targets1)->frameOf("hurt"));
    EXPECT_FALSE(ShotModel::isDead(*a->targets1));
    // He fires at his body's frame 85 and loops back to 67..76: one hit on
    // the player every 9 to 18 frames, each one landing.
    untilHit(*a);
    // The wait above is not measured, because it starts from the wound and not from a shot of the
    // firing loop. From there the bounds follow from the frames: 85 - 76 = 9 and 85 - 67 = 18.
    // Twelve rounds are more than the six hits he needs, so the loop ends through the death check.
    for (int shot = 0; shot < 12; ++shot) {
        const int gap = untilHit(*a);
        EXPECT_GE(gap, 9);
        EXPECT_LE(gap, 18);
        // Checked after the gap, so that the killing hit is measured too.
        if (a->death) break;
    }
    EXPECT_TRUE(a->death) << "six hits spend the player's health";
    h->frames(1);  // the meter is set before the return fire of its update
    EXPECT_EQ(a->hud("danger")->currentFrame(), 1);

    restart();
    globalVar::gametype = 2;
    globalVar::pistol = 2;
    auto b = host(rt::make<bg_baydoor_a>(game.get()));
    EXPECT_EQ(b->power, 2);
    shootAt(*b, pointOn(b->targets1, 0, kChestY));
    EXPECT_TRUE(ShotModel::isDead(*b->targets1));
    EXPECT_TRUE(ShotModel::shows(*b->targets1, "death"));
}

TEST_F(Baydoor, TheDangerMeterFollowsThePlayersHealth) {
    auto a = host(rt::make<bg_baydoor_a>(game.get()));
    h->frames(1);
    EXPECT_EQ(a->hud("danger")->currentFrame(), 51);
    a->hitFunction();
    a->hitFunction();
    // The meter is set in the scene's update and not by hitFunction itself, so a frame has to run
    // before it is read.
    h->frames(1);
    // Six health stand for frame 51 and none for frame 1. Two hits leave 4, and 4 * 50 / 6 is 33
    // in whole numbers, which gives frame 34.
    EXPECT_EQ(a->hud("danger")->currentFrame(), 1 + 4 * 50 / 6);
}

TEST_F(Baydoor, TheFirstPhaseHandsOverWhenTheDeadGunmansBodyReachesFrame150) {
    auto a = host(rt::make<bg_baydoor_a>(game.get()));
    // The miss keeps the counters apart: two shots but one hit, so a shot total passed on as the
    // hit total would show below.
    fire(*a, 600, -300);  // a miss
    h->frames(1);
    shootAt(*a, pointOn(a->targets1, 0, kHeadY));
    ASSERT_TRUE(ShotModel::isDead(*a->targets1));
    // Emptied here so that the wait below ends on an entry added after this point, and the size
    // check proves that the hand-over adds exactly one.
    globalVar::missionArray.clear();
    h->frames(5);
    EXPECT_TRUE(globalVar::missionArray.empty()) << "not at the killing shot";
    until([&] { return !globalVar::missionArray.empty(); });
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_baydoor");
    EXPECT_EQ(globalVar::baydoorShots, 2);
    EXPECT_EQ(globalVar::baydoorHits, 1);
    EXPECT_EQ(globalVar::baydoorHead, 1);
    EXPECT_EQ(screen->removers, 1) << "the play screen folded the phase's counters";
    EXPECT_FALSE(a->running());
}

TEST_F(Baydoor, TrophyThreeComesOnTargets2AfterTheOtherTwoOnThePistolOnly) {
    for (int type : {2, 4}) {
        restart();
        globalVar::gametype = type;
        auto s = host(rt::make<bg_baydoor>(game.get()));
        EXPECT_EQ(s->getChildIndex(s->at("headshot")), static_cast<int>(s->numChildren()) - 1);
        // Targets2 falls first on purpose. With the other two down later, one more shot at his
        // body is all that is left to earn the trophy, and game type 4 goes through the same shots
        // without getting it.
        shootAt(*s, pointOn(s->targets2, 0, kHeadY));
        EXPECT_EQ(globalVar::trophyArray[3], 0) << "the others still stand";
        shootAt(*s, pointOn(s->targets1, 0, kHeadY));
        shootAt(*s, pointOn(s->targets4, 0, kHeadY));
        shootAt(*s, pointOn(s->targets2, 0, 40));  // dead already: still counts for the trophy
        EXPECT_EQ(globalVar::trophyArray[3], type == 2 ? 1 : 0) << "game type " << type;
    }
}

TEST_F(Baydoor, TheSecondPhaseAddsToTheCarryAndOpensTheMiddlePanel) {
    // The same totals as the first phase's test ends with. Three head shots on top make 2 + 3 = 5
    // shots, 1 + 3 = 4 hits and 1 + 3 = 4 head shots.
    globalVar::baydoorShots = 2;
    globalVar::baydoorHits = 1;
    globalVar::baydoorHead = 1;
    auto s = host(rt::make<bg_baydoor>(game.get()));
    for (auto& t : {s->targets1, s->targets2, s->targets4}) shootAt(*s, pointOn(t, 0, kHeadY));
    until([&] { return !globalVar::panelArray.empty(); });
    ASSERT_EQ(globalVar::panelArray.size(), 1u);
    EXPECT_EQ(globalVar::panelArray[0]->className(), "bg_baydoor2_panel");
    EXPECT_TRUE(analyticsGot("mission_win"));
    EXPECT_EQ(globalVar::baydoorShots, 5);
    EXPECT_EQ(globalVar::baydoorHits, 4);
    EXPECT_EQ(globalVar::baydoorHead, 4);
    EXPECT_TRUE(globalVar::lock_flash_fence) << "the locks wait for the last phase";
    // The "mission_win" event has gone out by now, yet the scene's own win stays false, because
    // the floor is still to be played.
    EXPECT_FALSE(s->win);
}

// ---------------------------------------------------------------------------
// the pop-up gunmen

class PopUp : public Baydoor {
protected:
    // Both are filled by make() and not by SetUp, so a test can still change globals such as the
    // pistol before the scene is built. Neither may be used before that call.
    rt::Ptr<bg_baydoor2> floor;
    rt::Ptr<rt::Clip> load;
    void make() {
        floor = host(rt::make<bg_baydoor2>(game.get()));
        load = floor->hud("loadScreen");
    }
    static int bodyOf(const rt::Ptr<bg_baydoor2_t1>& g) { return ShotModel::bodyFrame(*g); }
    // Brings a gunman's body to `frame` and holds it there.
    static void holdAt(const rt::Ptr<bg_baydoor2_t1>& g, int frame) { ShotModel::body(*g)->showFrame(frame); }
};

// The bodies stand at frame 15 until the loading screen reaches 141. The first shot falls at body
// frame 195, and 195 - 15 gives the 180 frames.
TEST_F(PopUp, GunmenWaitForTheLoadingScreenThenFireTheirFirstShot180FramesLater) {
    make();
    EXPECT_EQ(floor->targets2->currentFrame(), 2);
    EXPECT_TRUE(ShotModel::isDead(*floor->targets3)) << "the boss waits inactive";
    EXPECT_EQ(floor->targets3->currentFrame(), bg_baydoor2::kWaiting);
    h->frames(30);
    EXPECT_EQ(bodyOf(floor->targets1), 15);
    EXPECT_EQ(bodyOf(floor->targets2), 15);
    // Jumps the loading screen to the frame that lets the gunmen go, without playing through it.
    load->showFrame(141);
    h->frames(1);
    EXPECT_EQ(floor->targets1->ammo, 10);
    // Stopping one frame short and then running a single one pins the shot to its exact frame.
    h->frames(179);
    EXPECT_EQ(floor->targets1->ammo, 10);
    h->frames(1);
    EXPECT_EQ(floor->targets1->ammo, 9) << "the shot at body frame 195";
    EXPECT_EQ(floor->targets2->ammo, 9);
}

TEST_F(PopUp, AVolleyEndsInAReloadAndAfterItVolleysOf8) {
    make();
    load->showFrame(141);
    h->frames(1);
    // One round left, so the next shot empties the weapon and the test need not sit through the
    // whole first volley of 10.
    floor->targets1->ammo = 1;
    holdAt(floor->targets1, 194);
    // holdAt leaves the body stopped at 194. It has to play again to reach the firing frame 195.
    ShotModel::body(*floor->targets1)->play();
    h->frames(1);
    EXPECT_EQ(floor->targets1->ammo, 0);
    EXPECT_GE(bodyOf(floor->targets1), 200);
    EXPECT_LT(bodyOf(floor->targets1), 210) << "reloading";
    until([&] { return floor->targets1->ammo == 8; }, 200);
    EXPECT_EQ(floor->targets1->ammo, 8);
    EXPECT_GE(bodyOf(floor->targets1), 160);
    EXPECT_LT(bodyOf(floor->targets1), 185) << "back in the firing loop";
}

TEST_F(PopUp, ANearMissMakesAnExposedGunmanDuckAndCountsNoHit) {
    make();
    load->showFrame(141);
    h->frames(1);
    holdAt(floor->targets1, 150);
    // On his clip's alarm zone, beside his body.
    shootAt(*floor, pointOn(floor->targets1, -40, -90));
    // A range and not one frame, since the duck may have played on a little by the time it is
    // read.
    EXPECT_GE(bodyOf(floor->targets1), bg_baydoor2_t1::kDuckFrom);
    EXPECT_LT(bodyOf(floor->targets1), bg_baydoor2_t1::kDuckFrom + 5);
    EXPECT_EQ(globalVar::mhits, 0);
    // Not while he is still rising.
    holdAt(floor->targets1, 100);
    shootAt(*floor, pointOn(floor->targets1, -40, -90));
    EXPECT_EQ(bodyOf(floor->targets1), 100);
}

TEST_F(PopUp, HitsWoundKillAndBleedWithAHitSound) {
    globalVar::pistol = 1;
    make();
    EXPECT_EQ(floor->power, 1);
    load->showFrame(141);
    h->frames(1);
    holdAt(floor->targets1, 170);
    // A hit plays one of six sounds, and the test does not rely on which one. It adds up the plays
    // of all six before and after the shot and expects the sum to grow by one.
    const int hitSounds = [&] {
        int n = 0;
        for (int i = 1; i <= 6; ++i) n += plays("hit" + std::to_string(i));
        return n;
    }();
    shootAt(*floor, pointOn(floor->targets1, 0, kChestY));
    EXPECT_GE(bodyOf(floor->targets1), bg_baydoor2_t1::kWoundFrom);
    EXPECT_LT(bodyOf(floor->targets1), bg_baydoor2_t1::kWoundFrom + 5);
    EXPECT_EQ(globalVar::mhits, 1);
    int after = 0;
    for (int i = 1; i <= 6; ++i) after += plays("hit" + std::to_string(i));
    EXPECT_EQ(after, hitSounds + 1);
    // The wound has moved his body to other frames, so he is put back in the open before the
    // second shot. That shot takes his last point of health.
    holdAt(floor->targets1, 170);
    shootAt(*floor, pointOn(floor->targets1, 0, kChestY));
    EXPECT_TRUE(ShotModel::isDead(*floor->targets1));
    EXPECT_GE(bodyOf(floor->targets1), bg_baydoor2_t1::kBodyDeathFrom);
    EXPECT_EQ(globalVar::kills, 1);
    // The other one: a head shot, whatever his health.
    holdAt(floor->targets2, 170);
    shootAt(*floor, pointOn(floor->targets2, 0, kHeadY));
    // Head and body deaths have their own frame ranges, so the body's frame tells which kind of
    // death was played.
    EXPECT_GE(bodyOf(floor->targets2), bg_baydoor2_t1::kHeadDeathFrom);
    EXPECT_EQ(globalVar::mheadshots, 1);
    EXPECT_EQ(globalVar::kills, 2);
    EXPECT_EQ(screen->headshots, 1) << "the kill photo";
}

TEST_F(PopUp, TheyComeBackOnlyAtTheirOwnSpotsAndEightFallBeforeTheBossRuns) {
    make();
    // The spot and the ammo can differ from call to call, so the placing is repeated 60 times. The
    // flag selects the set of spots: true for those of targets1, false for those of targets2. The
    // side he faces goes with the spot, for example scale 1 at 92 and -1 at 257.
    for (int i = 0; i < 60; ++i) {
        floor->placeAgain(*floor->targets1, true);
        floor->placeAgain(*floor->targets2, false);
        const double x1 = floor->targets1->x(), x2 = floor->targets2->x();
        EXPECT_TRUE(x1 == -152 || x1 == 257 || x1 == 92) << x1;
        EXPECT_TRUE(x2 == -35 || x2 == -246 || x2 == 0) << x2;
        EXPECT_DOUBLE_EQ(floor->targets1->scaleX(), x1 == 92 ? 1 : -1);
        EXPECT_DOUBLE_EQ(floor->targets2->scaleX(), x2 == 0 ? -1 : 1);
        EXPECT_GE(floor->targets1->ammo, 5);
        EXPECT_LE(floor->targets1->ammo, 9);
        EXPECT_FALSE(ShotModel::isDead(*floor->targets1));
    }
    load->showFrame(141);
    int fallen = 0;
    // Kill whoever stands, with a head shot, until the boss comes out.
    for (int round = 0; round < 40 && floor->targets3->currentFrame() == bg_baydoor2::kWaiting; ++round) {
        for (auto& g : {floor->targets1, floor->targets2}) {
            if (ShotModel::isDead(*g)) continue;
            holdAt(g, 170);
            shootAt(*floor, pointOn(g, 0, kHeadY));
            ASSERT_TRUE(ShotModel::isDead(*g));
            ++fallen;
        }
        h->frames(120);  // the head death runs to 580 and the turnover places him again
    }
    EXPECT_EQ(fallen, 8);
    EXPECT_NE(floor->targets3->currentFrame(), bg_baydoor2::kWaiting) << "the boss runs";
    EXPECT_FALSE(ShotModel::isDead(*floor->targets3));
}

TEST_F(PopUp, AGunmanTakenOffNeitherFiresNorMoves) {
    make();
    load->showFrame(141);
    h->frames(1);
    // A pointer of the test's own, so the gunman can still be examined after remover() has taken
    // him off the scene.
    auto g = floor->targets1;
    floor->remover();
    const int frame = bodyOf(g), ammo = g->ammo, health = floor->hitCount;
    // Well over the 180 frames to a first shot, so a gunman still running would have moved and
    // fired by then.
    h->frames(400);
    EXPECT_EQ(bodyOf(g), frame);
    EXPECT_EQ(g->ammo, ammo);
    EXPECT_EQ(floor->hitCount, health);
    EXPECT_FALSE(g->visible());
    EXPECT_FALSE(g->parent());
}

// ---------------------------------------------------------------------------
// the boss

class Boss : public PopUp {
protected:
    // The boss out and running, the gunmen down.
    void bossRuns() {
        make();
        // Marked dead and held at the end of their death, the gunmen neither fire nor stand in the
        // way of the boss's tests.
        for (auto& g : {floor->targets1, floor->targets2}) {
            ShotModel::setDead(*g, true);
            holdAt(g, bg_baydoor2_t1::kBodyDeathEnd);
        }
        // Stands in for the eight kills: with no enemy left, the next update sends the boss out.
        floor->enemy = 0;
        h->frames(1);
        // The tests below shoot at him straight away, so he must still be in his hittable frames.
        ASSERT_LT(floor->targets3->currentFrame(), bg_baydoor2::kImmuneFrom);
    }
    // Above the crates: lower down they stop the shot.
    rt::Point bodyPoint() const { return pointOn(floor->targets3, 0, -40); }
    rt::Point headPoint() const { return pointOn(floor->targets3, 2, -64); }
};

TEST_F(Boss, AHitOnHisBodyCapturesHimAndWinsForTheWholeMission) {
    globalVar::baydoorShots = 4;
    globalVar::baydoorHits = 4;
    globalVar::baydoorHead = 4;
    bossRuns();
    shootAt(*floor, bodyPoint());
    // The mark that kept him out of play before his run is set again by the capture. It does not
    // mean he was killed; the result comes later, through win or fail.
    EXPECT_TRUE(ShotModel::isDead(*floor->targets3)) << "inactive";
    const double x = floor->targets3->x();
    until([&] { return floor->win || floor->fail; });
    EXPECT_TRUE(floor->win);
    EXPECT_DOUBLE_EQ(floor->targets3->x(), x) << "a hit stops him where he is";
    EXPECT_EQ(globalVar::mshots, 5);
    EXPECT_EQ(globalVar::mhits, 5);
    EXPECT_EQ(globalVar::mheadshots, 4) << "the capture is a hit, not a head shot";
    EXPECT_TRUE(floor->carryAdded);
    EXPECT_EQ(floor->money, 410);
    EXPECT_FALSE(globalVar::lock_flash_fence);
    EXPECT_EQ(globalVar::won, 1);
}

TEST_F(Boss, AHitElsewhereKillsHimAndFails) {
    bossRuns();
    // The shot differs from the capture only in its point. Off the body it kills him, which counts
    // as a kill and loses the mission.
    shootAt(*floor, headPoint());
    until([&] { return floor->win || floor->fail; });
    EXPECT_TRUE(floor->fail);
    EXPECT_EQ(floor->targets3->currentFrame(), bg_baydoor2::kKilled);
    EXPECT_EQ(globalVar::kills, 1);
}

TEST_F(Boss, HeKeepsRunningThroughHisHittableFramesAndEscapesPastX500) {
    bossRuns();
    int hittable = 0, immune = 0;
    // Each check also sorts his current frame into hittable or immune. A result below 3000 shows
    // that the run ended by itself and not at the limit.
    const int frames = until([&] {
        const int f = floor->targets3->currentFrame();
        (f < bg_baydoor2::kImmuneFrom ? hittable : immune)++;
        return floor->fail || floor->win;
    }, 3000);
    EXPECT_LT(frames, 3000);
    EXPECT_TRUE(floor->fail);
    EXPECT_GT(floor->targets3->x(), bg_baydoor2::kEscapeX);
    EXPECT_GT(hittable, immune * 5) << "his run loops back into his hittable frames";
}

TEST_F(Boss, HeIsImmuneFromHisFrame40) {
    bossRuns();
    floor->targets3->showFrame(bg_baydoor2::kImmuneFrom);
    floor->targets3->play();
    shootAt(*floor, bodyPoint());
    EXPECT_FALSE(ShotModel::isDead(*floor->targets3));
    EXPECT_EQ(globalVar::mhits, 0);
    // One frame before the bound the same shot takes him, so the limit is exact: 39 can be hit, 40
    // cannot.
    floor->targets3->showFrame(bg_baydoor2::kImmuneFrom - 1);
    shootAt(*floor, bodyPoint());
    EXPECT_TRUE(ShotModel::isDead(*floor->targets3));
}

}  // namespace
