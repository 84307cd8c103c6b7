// The warehouse duel: the enemy at one of 46 darkened spots, a miss that
// draws the lethal shot 1.25 s later, the warning shot of a player who
// waits and the lethal one 1200 body frames on, kills during either
// flight, the clean kill's trophy and the carry added back, and the
// remover that ends the bullet's flight with everything it would do.
#include <set>

#include "flashback_points.hpp"
#include "missions/chapter3/duel_scene.hpp"

using namespace scenetest;

namespace {

using D = bg_flash_warehouse2;

// There is no SetUp here: a test calls start() itself, so that it can first set the globals the
// scene should find, such as the lock or the counts carried over.
class Duel : public FlashbackTest {
protected:
    rt::Ptr<D> scene;
    void start() {
        // At 48 frames a second the bullet's 1250 ms flight lasts 60 frames, which links the waits
        // in ms below to those in frames.
        rt::setFrameRate(48);
        globalVar::gametype = 1;
        scene = host(rt::make<D>(game.get()));
        // Open snow, away from the barrels and the wall.
        scene->targets1->setPosition(D::xArray[0], D::yArray[0]);
    }
    // The bounds are taken in the clip's own coordinates because pointOn expects a point in them.
    // The aim is 60% across and down the body's box: a box from -10 with width 20 would give x 2.
    rt::Point onEnemy() {
        const rt::Ptr<rt::Clip> body = ShotModel::body(*scene->targets1);
        const rt::Rect r = body->getBounds(scene->targets1.get());
        return pointOn(scene->targets1, r.x + r.width * 0.6, r.y + r.height * 0.6);
    }
    void miss() { shootAt(*scene, {-500, 280}); }
    void kill() { shootAt(*scene, onEnemy()); }
    // The enemy's clock a few frames before his shot.
    void nearlyTime() { ShotModel::body(*scene->targets1)->playFrom(D::kFireFrame - 3); }
};

TEST_F(Duel, TheEnemyHidesAtOneOf46DarkenedSpotsAndLeavesASplatOnlyWhereTheTableSays) {
    std::set<int> noSplat;
    for (int i = 0; i < D::kSpots; ++i)
        if (!D::splatArray[static_cast<size_t>(i)]) noSplat.insert(i);
    EXPECT_EQ(noSplat, (std::set<int>{25, 26, 30, 31, 33, 36, 37, 38, 39, 45}));
    EXPECT_EQ(D::xArray[8], 104);
    EXPECT_EQ(D::yArray[8], 295);
    EXPECT_EQ(D::xArray[45], 261);
    EXPECT_EQ(D::yArray[39], -237);
    EXPECT_EQ(D::brightnessArray[20], -0.3);
    for (int i : {3, 36, 37, 38, 39}) EXPECT_EQ(D::brightnessArray[static_cast<size_t>(i)], -0.4) << i;
    globalVar::lock_garage = true;
    for (int n = 0; n < 6; ++n) {
        // Built directly and not through start(), which would move the enemy off the spot that was
        // drawn for him.
        auto s = rt::make<D>(game.get());
        const auto spot = static_cast<size_t>(s->num);
        ASSERT_LT(spot, 46u);
        EXPECT_DOUBLE_EQ(s->targets1->x(), D::xArray[spot]);
        EXPECT_DOUBLE_EQ(s->targets1->y(), D::yArray[spot]);
        // The table holds an offset from full brightness, so -0.3 gives a red multiplier of 0.7
        // and -0.4 gives 0.6.
        EXPECT_DOUBLE_EQ(s->targets1->colorTransform().rm, 1 + D::brightnessArray[spot]);
        EXPECT_EQ(s->bloodOf(0).splat == shot::Blood::Splat::New, D::splatArray[spot]);
        EXPECT_EQ(s->money, 340);
        EXPECT_EQ(s->objective, game->myXML.text("objective2", 3));
        EXPECT_TRUE(s->impact->isPlaying()) << "the ground impact plays once from the start";
        EXPECT_EQ(s->getChildIndex(s->field("fog")), static_cast<int>(s->numChildren()) - 1);
        s->remover();
    }
}

TEST_F(Duel, AMissDrawsTheLethalShotThatKillsThePlayer1250msLaterAndJoltsTheView) {
    // Set before the shot, since the landing is what adds to the vibration count checked below.
    globalVar::vibOn = true;
    start();
    const int reports = plays("distantShotgun");
    miss();
    EXPECT_EQ(scene->shotNum, 1);
    EXPECT_EQ(scene->targets1->currentLabel(), "panic");
    EXPECT_EQ(plays("distantShotgun"), reports + 1);
    EXPECT_DOUBLE_EQ(scene->shotTransform.pan, -2) << "far left of the view: hard left";
    EXPECT_EQ(scene->getChildIndex(scene->bullet), scene->getChildIndex(scene->fog) + 1) << "it took the fog's place";
    // 1200 ms and then 100 more bracket the landing at 1250: the player still lives at the first
    // check and is dead at the second.
    h->ms(1200);
    EXPECT_FALSE(scene->death);
    EXPECT_GT(scene->bullet->scaleX(), 1);
    const int concrete = plays("impactConcrete");
    h->ms(100);
    EXPECT_TRUE(scene->death);
    EXPECT_TRUE(h->logged("TRACER FINISH : DEATH"));
    EXPECT_EQ(plays("impactConcrete"), concrete + 1);
    EXPECT_DOUBLE_EQ(scene->x(), -20);
    EXPECT_DOUBLE_EQ(scene->y(), 10);
    // The landing also puts the bullet away, parked at kParkX and back at scale 1 after growing on
    // its way to the player.
    EXPECT_DOUBLE_EQ(scene->bullet->x(), D::kParkX);
    EXPECT_DOUBLE_EQ(scene->bullet->scaleX(), 1);
    EXPECT_EQ(screen->vibrations, 1);
    EXPECT_GE(game->x(), 548 - 1);  // jolted, easing back
    EXPECT_FALSE(scene->win);
    h->frames(10);
    EXPECT_TRUE(scene->running()) << "the snow keeps falling after the player's death";
}

TEST_F(Duel, TheWarmUpShotAndShotsAfterTheKillDrawNoFire) {
    start();
    fire(*scene, 2000, 1000, 0);
    h->frames(1);
    EXPECT_EQ(scene->shotNum, 0);
    EXPECT_EQ(scene->targets1->currentFrame(), 1);
    kill();
    miss();
    // Longer than a whole flight, so a shot drawn by the miss would have landed by now.
    h->ms(2000);
    EXPECT_EQ(scene->shotNum, 0);
    EXPECT_FALSE(scene->death);
}

TEST_F(Duel, WaitingDrawsAWarningShotAtBodyFrame1700AndTheLethalOne1200FramesLater) {
    start();
    nearlyTime();
    h->frames(3);
    EXPECT_EQ(scene->targets1->currentLabel(), "panic");
    // The warning leaves shotNum at 0 while it flies and raises it to 1 on landing. A miss raises
    // it at once, so the two flights can be told apart by the count before they land.
    EXPECT_EQ(scene->shotNum, 0);
    h->ms(1300);
    EXPECT_FALSE(scene->death);
    EXPECT_TRUE(h->logged("TRACER FINISH : SURVIVAL"));
    EXPECT_EQ(scene->shotNum, 1);
    EXPECT_EQ(scene->targets1->currentFrame(), 1);
    const int from = ShotModel::bodyFrame(*scene->targets1);
    EXPECT_LE(from - D::kRestFrom, 3) << "his clock again from 500 (the frames since the landing)";
    const int n = until([&] { return scene->targets1->currentFrame() != 1; }, 1300);
    // The two parts must add up to 1700 wherever the count began: if his clock stood at 502 after
    // the landing, the next shot comes 1198 frames later.
    EXPECT_EQ(n + from, D::kFireFrame);
    h->ms(1300);
    EXPECT_TRUE(scene->death) << "the second shot is lethal";
}

TEST_F(Duel, ASecondMissRestartsTheLethalFlightFromTheEnemy) {
    start();
    miss();
    h->ms(1000);
    miss();
    EXPECT_EQ(scene->shotNum, 2);
    EXPECT_LT(scene->bullet->scaleX(), 2) << "back at the enemy";
    // 2000 ms have now passed since the first miss, well beyond its landing time. The player is
    // alive only because the second miss replaced that flight; the 300 ms below take the new one
    // past its own 1250.
    h->ms(1000);
    EXPECT_FALSE(scene->death);
    h->ms(300);
    EXPECT_TRUE(scene->death);
}

TEST_F(Duel, AKillDuringTheLethalFlightStillDiesAndNeverWins) {
    start();
    miss();
    // The kill does not call the bullet back. It lands as if he were alive, and the player's death
    // then keeps the win and the trophy from coming.
    kill();
    EXPECT_TRUE(ShotModel::isDead(*scene->targets1));
    h->ms(1300);
    EXPECT_TRUE(scene->death);
    h->frames(200);
    EXPECT_FALSE(scene->win);
    EXPECT_EQ(globalVar::trophyArray[43], 0);
}

TEST_F(Duel, AKillDuringTheWarningFlightWinsWithoutTheTrophyAfterTheWarningLands) {
    start();
    nearlyTime();
    h->frames(3);
    // He dies with the warning already in the air. Its landing still counts a shot, but must not
    // send him back to frame 1 as it does when he is alive, or his death would never play to the
    // win.
    kill();
    h->ms(1300);
    EXPECT_EQ(scene->shotNum, 1);
    EXPECT_EQ(scene->targets1->currentLabel(), "death") << "he stays dead";
    EXPECT_FALSE(scene->death);
    until([&] { return scene->win; }, 300);
    EXPECT_TRUE(scene->win);
    EXPECT_EQ(globalVar::trophyArray[43], 0);
}

TEST_F(Duel, ACleanKillWinsWithTheTrophyAndTheYardsCountsAddedBack) {
    globalVar::lock_garage = true;
    // The carry from the yard is set before the scene starts. One shot and one kill here then make
    // 6 + 1 hits, 8 + 1 shots and 6 + 1 head kills at the win.
    globalVar::baydoorHits = 6;
    globalVar::baydoorShots = 8;
    globalVar::baydoorHead = 6;
    start();
    kill();
    EXPECT_EQ(scene->targets1->currentLabel(), "death");
    // Still 1 and not 7 at this point: the carry is added at the win, not at the kill.
    EXPECT_EQ(globalVar::mheadshots, 1) << "every kill counts as a head kill";
    EXPECT_EQ(screen->headshots, 1);
    until([&] { return scene->win; }, 300);
    ASSERT_TRUE(scene->win);
    EXPECT_EQ(globalVar::trophyArray[43], 1);
    EXPECT_EQ(globalVar::mhits, 7);
    EXPECT_EQ(globalVar::mshots, 9);
    EXPECT_EQ(globalVar::mheadshots, 7) << "the head medal's count";
    EXPECT_EQ(scene->settings().totalHeadshots, 7);
    EXPECT_FALSE(globalVar::lock_garage);
    EXPECT_EQ(globalVar::won, 1);
    EXPECT_TRUE(analyticsGot("mission_win"));
    // Continue: the counts and the carry back to 0; the hub while chapter 4's
    // first briefing is not in this build.
    scene->nextMission();
    EXPECT_EQ(globalVar::mhits + globalVar::mshots + globalVar::mheadshots, 0);
    EXPECT_EQ(globalVar::baydoorHits + globalVar::baydoorShots + globalVar::baydoorHead, 0);
    EXPECT_TRUE(scene->flakeArray.empty());
}

// Retry and the menu both run the remover: the bullet's flight and its
// landing (jolt, sound, the player's death) end with the scene.
TEST_F(Duel, TheRemoverEndsTheBulletsFlightAndEverythingItsLandingWouldDo) {
    for (bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "retry" : "menu");
        globalVar::resetForTests();
        // On the second pass the scene of the first is still held, so it is taken down before
        // start() replaces it.
        if (scene) scene->remover();
        start();
        // Any value but 0 would do, so that a remover that cleared the carry would show.
        globalVar::baydoorHits = 3;
        miss();
        h->ms(500);
        // The log and the sound count are taken in mid-flight, so whatever is added afterwards can
        // only come from a landing that should not happen.
        h->clearLog();
        const int concrete = plays("impactConcrete");
        // A known resting place for the game, against which a jolt would show.
        game->setPosition(568, 320);
        if (retry)
            scene->endCode();
        else
            scene->remover();
        // The flight had 750 ms left, so 2000 ms gives a surviving timer ample time to fire.
        h->ms(2000);
        EXPECT_FALSE(scene->death);
        EXPECT_FALSE(h->logged("TRACER FINISH"));
        EXPECT_EQ(plays("impactConcrete"), concrete);
        EXPECT_DOUBLE_EQ(scene->x(), 0);
        EXPECT_DOUBLE_EQ(game->x(), 568);
        EXPECT_EQ(globalVar::baydoorHits, 3) << "a retry keeps the carry";
        // A retry also queues the same scene again by its class name, so the player returns to the
        // duel.
        if (retry) {
            ASSERT_EQ(globalVar::missionArray.size(), 1u);
            EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_flash_warehouse2");
        }
    }
}

}  // namespace
