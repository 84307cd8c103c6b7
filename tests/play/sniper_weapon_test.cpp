// The sniper screen's weapon as the player meets it: fire and its refusals,
// the bolt and reload cycles, slow motion, zoom and recoil, the clamps,
// the items, the aim pad.
#include <cmath>

#include "play/rifle_table.hpp"
#include "sniper_fixture.hpp"

#include "play/kill_photo.hpp"
#include "runtime/display/capture.hpp"

using namespace snipertest;

namespace {

// ---------------------------------------------------------------------------
// fire

TEST_F(SniperTest, ATapOnFireShootsOnceAndWorksTheBolt) {
    auto scene = openAndPlay();
    ASSERT_EQ(screen()->action, "aiming");
    EXPECT_EQ(scene->bulletPlaces, 1);  // the warm-up shot
    // Drops what the loading screen recorded, so the count below is this shot's alone.
    audio().clearRecords();
    tapFire();
    EXPECT_EQ(scene->bulletPlaces, 2);
    // Rifle 1 holds four rounds, and the warm-up shot was given back.
    EXPECT_EQ(screen()->mag, 3);
    EXPECT_EQ(screen()->action, "shot");
    EXPECT_EQ(audio().plays("gun1"), 1);
    EXPECT_EQ(scene->ambTransform.volume, 0);  // the ambience is silenced
    EXPECT_FALSE(scopeOf()->breathing);
    EXPECT_TRUE(screen()->yUp);
    // The shot segment, then the bolt, then aiming again.
    const int n = framesUntilAiming();
    // Reaching the aim within frameShot frames would mean that the bolt was skipped. The -1 of a
    // cycle that never ends fails here too.
    EXPECT_GT(n, screen()->frameShot);
    EXPECT_EQ(scopeMain()->currentFrame(), 1);
    EXPECT_TRUE(scopeOf()->breathing);
    // The mark's frame is one more than the rounds left: three rounds show frame 4.
    EXPECT_EQ(hudClip("buttons.bullets.mark")->currentFrame(), 3 + 1);
}

TEST_F(SniperTest, FireRefusesOutsideTheAimingState) {
    struct Case {
        const char* what;
        std::function<void(SniperTest&)> before;  // after the loading screen
    };
    const Case cases[] = {
        {"during the bolt cycle",
         [](SniperTest& t) {
             t.tapFire();
             // Three frames past the shot segment the clip is inside the bolt segment.
             t.h->frames(t.screen()->frameShot + 3);
             ASSERT_EQ(t.screen()->action, "loading");
         }},
        {"during the reload cycle",
         [](SniperTest& t) {
             // The reload button does nothing with a full magazine, so two rounds are taken away
             // first.
             t.screen()->mag = 2;
             t.h->tap("hud.buttons.reloader");
             t.h->frames(5);
             ASSERT_EQ(t.screen()->action, "loading");
         }},
        {"with an empty magazine", [](SniperTest& t) { t.screen()->mag = 0; }},
    };
    for (const Case& c : cases) {
        restart();
        auto scene = openAndPlay();
        c.before(*this);
        // Counted after the setup, because the first case fires a shot of its own there.
        const int placed = scene->bulletPlaces;
        tapFire();
        h->frames(1);
        EXPECT_EQ(scene->bulletPlaces, placed) << c.what;
    }
}

TEST_F(SniperTest, NothingFiresBeforeTheWarmUpShot) {
    auto scene = open();
    EXPECT_EQ(screen()->action, "startup");
    // Called directly because a tap cannot reach the button; the lines below show what the touch
    // would hit instead.
    screen()->fire();
    EXPECT_EQ(scene->bulletPlaces, 0);
    // The loading screen covers the fire button.
    const rt::Point p = screen()->hud->at("buttons.fire")->localToGlobal({0, 0});
    EXPECT_NE(rt::Runtime::get().input().targetAt(p.x, p.y)->name(), "fire");
}

TEST_F(SniperTest, TheShotPointIsTheScopeCentrePlusTheSwayInSceneCoordinates) {
    auto scene = openAndPlay();
    // The shot is worked out through stage coordinates, so main() must stand at its usual place
    // for the numbers to hold.
    ASSERT_EQ(main()->x(), the_game::kHomeX);
    scopeOf()->shakeMax = 0;  // the reticle holds still
    scopeMain()->setPosition(12, -7);
    // No spread and the screen at 0 leave just the reticle's place less the scene's: 12 - 100 =
    // -88 and -7 - 50 = -57.
    screen()->accuracy = 0;
    screen()->setPosition(0, 0);
    scene->setPosition(100, 50);
    screen()->fire();
    EXPECT_EQ(scene->shotsAt.back(), std::make_pair(12 - 100, -7 - 50));
}

TEST_F(SniperTest, TheShotSpreadStaysWithinTheRiflesAccuracy) {
    auto scene = openAndPlay();
    scopeOf()->shakeMax = 0;
    scopeMain()->setPosition(0, 0);
    screen()->accuracy = 3;
    for (int i = 0; i < 40; ++i) {
        // Each shot kicks the view, takes a round and leaves the aiming state. All of that is put
        // back by hand, so that 40 shots can be fired without waiting for the cycles.
        screen()->setPosition(0, 0);
        scene->setPosition(0, 0);
        screen()->action = "aiming";
        screen()->mag = 4;
        scopeMain()->showFrame(1);
        screen()->fire();
        const auto [x, y] = scene->shotsAt.back();
        // The spread is half open: an accuracy of 3 gives whole offsets from -3 to 2.
        EXPECT_GE(x, -3);
        EXPECT_LE(x, 2);
        EXPECT_GE(y, -3);
        EXPECT_LE(y, 2);
    }
}

TEST_F(SniperTest, TheLastRoundReloadsAndTheMagazineRefillsAtTheReloadEnd) {
    auto scene = openAndPlay();
    screen()->mag = 1;
    tapFire();
    EXPECT_EQ(screen()->mag, 0);
    const int n = framesUntilAiming();
    // More frames than the bolt's end means that the clip ran on into the reload instead of going
    // back to aim.
    EXPECT_GT(n, screen()->frameBolt);  // through the reload segment
    EXPECT_EQ(screen()->mag, screen()->magCap);
}

TEST_F(SniperTest, TheReloadButtonDropsTheRoundsLeftAndRefills) {
    auto scene = openAndPlay();
    // A full magazine: nothing happens.
    h->tap("hud.buttons.reloader");
    EXPECT_EQ(screen()->action, "aiming");
    EXPECT_EQ(scopeMain()->currentFrame(), 1);
    // Two of four left: dropped, and four again at the reload's end.
    screen()->mag = 2;
    h->tap("hud.buttons.reloader");
    // The rounds are gone at the tap, not at the end of the reload, so breaking off in between
    // would not keep them.
    EXPECT_EQ(screen()->mag, 0);
    EXPECT_EQ(screen()->action, "loading");
    // The clip jumps straight to the reload label, past the shot and the bolt.
    EXPECT_EQ(scopeMain()->currentFrame(), scopeMain()->frameOf("reload"));
    framesUntilAiming();
    EXPECT_EQ(scopeMain()->currentFrame(), 1);
    EXPECT_EQ(screen()->mag, 4);
}

// ---------------------------------------------------------------------------
// slow motion

TEST_F(SniperTest, HoldingFireTwentyFiveFramesStartsSlowMotionOncePerAttempt) {
    auto scene = openAndPlay();
    const rt::Point p = holdFire();
    // One frame short of the hold; the 25th starts slow motion and halves the clock.
    h->frames(24);
    EXPECT_FALSE(screen()->slowed);
    EXPECT_EQ(rt::frameRate(), 48);
    h->frames(1);
    EXPECT_TRUE(screen()->slowed);
    EXPECT_EQ(rt::frameRate(), 24);
    EXPECT_TRUE(playing("slowMoSound"));
    EXPECT_TRUE(scopeOf()->breathing);
    h->touchEnd(0, p.x, p.y);  // the release shoots
    // The end timer's delay grows with the distance, 800 ms for each unit of distActual; 50 ms are
    // added as a margin.
    h->ms(800 * scene->distActual + 50);
    EXPECT_FALSE(screen()->slowed);
    EXPECT_EQ(rt::frameRate(), 48);
    EXPECT_FALSE(playing("slowMoSound"));
    framesUntilAiming();

    // A second hold in the same attempt: no slow motion.
    const rt::Point q = holdFire();
    // Well past the 25 frames that were enough the first time.
    h->frames(40);
    EXPECT_FALSE(screen()->slowed);
    h->touchEnd(0, q.x, q.y);

    // A retry builds a new screen, which allows it again.
    screen()->restartMission();
    // The new screen goes through its own loading first; a hold before that would not reach the
    // covered button.
    h->frames(kLoading);
    holdIntoSlowMotion();
    EXPECT_TRUE(screen()->slowed);
}

TEST_F(SniperTest, InSlowMotionTheReleaseFiresExactlyOneShot) {
    auto scene = openAndPlay();
    // Both boxes are measured before the view grows, to be compared with their places in slow
    // motion.
    const rt::Rect fire = screen()->hud->at("buttons.fire")->getBounds(nullptr);
    const rt::Rect measure = scopeOf()->at("distMeasure")->getBounds(nullptr);
    const rt::Point p = holdIntoSlowMotion();
    ASSERT_TRUE(screen()->slowed);
    // The view scales up behind the HUD; the button stays under the finger,
    // and the range and wind box stays where it was beside the buttons.
    h->frames(30);
    EXPECT_DOUBLE_EQ(screen()->scaleX(), 1.3);
    for (const auto& [node, before] : {std::pair{screen()->hud->at("buttons.fire"), fire},
                                       std::pair{scopeOf()->at("distMeasure"), measure}}) {
        const rt::Rect now = node->getBounds(nullptr);
        EXPECT_NEAR(now.x, before.x, 1e-6) << node->name();
        EXPECT_NEAR(now.y, before.y, 1e-6) << node->name();
        EXPECT_NEAR(now.width, before.width, 1e-6) << node->name();
    }
    const int before = scene->bulletPlaces;
    // Lifting the finger sends two events to the button, and each could be taken as a trigger.
    // Exactly one shot may come of them.
    h->touchEnd(0, p.x, p.y);  // end, then tap on the same button
    EXPECT_EQ(scene->bulletPlaces, before + 1);
    // The end timer starts with the release, not with slow motion itself, so the player may hold
    // the aim.
    EXPECT_TRUE(screen()->slowMoTimerStarted);
    h->frames(10);
    EXPECT_EQ(scene->bulletPlaces, before + 1);
}

TEST_F(SniperTest, TheRangeBoxStaysWithTheHudThroughTheScopesKick) {
    // A shot kicks the scope to twice its size and eases it back over 1.5 s;
    // the range and wind box inside it keeps its place and size beside the
    // buttons, at rest and in slow motion (where the view is at 1.3 too).
    for (bool slowMotion : {false, true}) {
        SCOPED_TRACE(slowMotion ? "slow motion" : "at rest");
        openAndPlay();
        auto measure = scopeOf()->at("distMeasure");
        // Measured in the HUD's own space, so that the scaling the HUD shares with the view
        // cancels out.
        const rt::Rect before = measure->getBounds(screen()->hud);
        if (slowMotion) {
            const rt::Point p = holdIntoSlowMotion();
            h->frames(30);
            ASSERT_TRUE(screen()->slowed);
            h->touchEnd(0, p.x, p.y);
        } else {
            tapFire();
        }
        // Without a kick the loop below would pass and prove nothing.
        ASSERT_GT(scopeOf()->scaleX(), 1.5) << "no kick";
        // The HUD follows the view's scale a frame late when that scale
        // starts to ease back (as every HUD control does): within 2 units.
        for (int f = 0; f < 90; ++f) {
            // 90 frames at 48 a second are 1.875 s, so the whole 1.5 s ease is watched, frame by
            // frame.
            h->frames(1);
            const rt::Rect now = measure->getBounds(screen()->hud);
            ASSERT_NEAR(now.x, before.x, 2) << "frame " << f;
            ASSERT_NEAR(now.y, before.y, 2) << "frame " << f;
            ASSERT_NEAR(now.width, before.width, 2) << "frame " << f;
        }
        screen()->goToMenu();
        h->frames(2);
    }
}

TEST_F(SniperTest, TheKillPhotoShowsTheViewAsTheShotLeftIt) {
    // The recoil throws the view up and the screen jolts before the photo is
    // due, which carried the mark out of the picture: the capture draws the
    // view as it stood when the shot left, then puts it back.
    auto scene = openAndPlay();
    // The five values that a shot disturbs: the scene's place, the screen's own place and the
    // scope's scale.
    struct View {
        double bgX, bgY, x, y, scope;
    };
    auto viewNow = [&] {
        return View{scene->x(), scene->y(), screen()->x(), screen()->y(), scopeOf()->scaleX()};
    };
    std::vector<View> drawn;
    // Stands in for the real capture. It notes the view at the very moment of drawing and hands
    // back an empty picture of the stage's size, 1136 by 640 times the scale.
    rt::setStageCapturer([&](double scale) {
        drawn.push_back(viewNow());
        return std::make_shared<rt::BitmapData>(static_cast<int>(1136 * scale), static_cast<int>(640 * scale));
    });
    // Taken before the shot; this is the view the photo has to show.
    const View aimed = viewNow();
    tapFire();
    screen()->headshot();  // as a scene reports a head hit
    const View kicked = viewNow();
    // The recoil must have moved the view by now, or the photo would match the aimed view without
    // any putting back.
    ASSERT_NE(kicked.bgY, aimed.bgY) << "no recoil";
    std::vector<View> between;
    for (int ms = 0; ms < 800 && drawn.empty(); ++ms) {
        // Noted before each millisecond step, so the last entry is the view just before the step
        // that drew the photo.
        between.push_back(viewNow());
        h->ms(1);
    }
    rt::setStageCapturer(nullptr);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_DOUBLE_EQ(drawn[0].bgX, aimed.bgX);
    EXPECT_DOUBLE_EQ(drawn[0].bgY, aimed.bgY);
    EXPECT_DOUBLE_EQ(drawn[0].x, aimed.x);
    EXPECT_DOUBLE_EQ(drawn[0].y, aimed.y);
    EXPECT_DOUBLE_EQ(drawn[0].scope, aimed.scope);
    // Put back: the view goes on from where the recoil had it.
    const View& last = between.back();
    const View after = viewNow();
    EXPECT_NE(after.bgY, aimed.bgY);
    // Not equal but near: the recoil may move on within the step that took the photo.
    EXPECT_NEAR(after.bgY, last.bgY, 40);
    EXPECT_TRUE(main()->play_screen->killPhoto()->photoTaken);
}

TEST_F(SniperTest, SlidingOffTheFireButtonInSlowMotionCancelsWithoutAShot) {
    auto scene = openAndPlay();
    holdIntoSlowMotion();
    ASSERT_TRUE(screen()->slowed);
    const int before = scene->bulletPlaces;
    h->touchMove(0, 300, 320);  // off the button, onto the aim pad
    // The cancel takes effect during the move itself; no timer and no lift of the finger is
    // needed.
    EXPECT_FALSE(screen()->slowed);
    EXPECT_EQ(rt::frameRate(), 48);
    h->touchEnd(0, 300, 320);
    h->frames(5);
    EXPECT_EQ(scene->bulletPlaces, before);
    // The sway waits for a completed bolt or reload cycle.
    EXPECT_FALSE(scopeOf()->breathing);
}

TEST_F(SniperTest, TouchingFireAgainOnceAimingEndsSlowMotionAtOnce) {
    auto scene = openAndPlay();
    const rt::Point p = holdIntoSlowMotion();
    h->touchEnd(0, p.x, p.y);
    ASSERT_TRUE(screen()->slowed);
    // During the bolt cycle a touch does not end it.
    h->frames(5);
    // The bolt is still being worked, so this touch neither fires nor cuts slow motion short.
    const rt::Point q = holdFire();
    EXPECT_TRUE(screen()->slowed);
    h->touchEnd(0, q.x, q.y);
    // Aiming again before the end timer has ticked.
    screen()->slowMoTimer()->setDelay(100000);
    framesUntilAiming();
    ASSERT_TRUE(screen()->slowed);
    holdFire();  // where the button stands now (the view is scaled up in slow motion)
    EXPECT_FALSE(screen()->slowed);
    EXPECT_EQ(rt::frameRate(), 48);
}

TEST_F(SniperTest, ASlideOffWithoutLiftingKeepsTheHoldCounting) {
    auto scene = openAndPlay();
    holdFire();
    h->frames(10);
    // Slow motion has not begun, so leaving the button does not cancel the hold as it would later.
    // The frames add up across the move: 10 + 15 = 25.
    h->touchMove(0, 300, 320);
    EXPECT_TRUE(screen()->rightTouching);
    h->frames(15);
    EXPECT_TRUE(screen()->slowed);
}

TEST_F(SniperTest, SlowMotionWaitsWhilePausedAndEndsAtTheNextTick) {
    auto scene = openAndPlay();
    const rt::Point p = holdIntoSlowMotion();
    h->touchEnd(0, p.x, p.y);
    h->tap("hud.btn_pause");
    h->ms(40);
    ASSERT_EQ(rt::frameRate(), 0);
    h->ms(2000);  // the end timer ticks at clock 0: nothing happens
    EXPECT_TRUE(screen()->slowed);
    h->tap("hud.pauser.btn_unpause");
    EXPECT_EQ(rt::frameRate(), 48);
    // The timer kept ticking through the pause, so the first tick after the clock runs again ends
    // slow motion.
    h->ms(800);
    EXPECT_FALSE(screen()->slowed);
}

// ---------------------------------------------------------------------------
// zoom, recoil and clamps

TEST_F(SniperTest, ZoomStepsByHalvesUpToTheScopesLimitAndScalesTheRecoil) {
    auto scene = openAndPlay();
    ASSERT_EQ(screen()->zoomMax, 2);  // scope 1
    // The factors in the table refer to the recoil at zoom 1.
    const double recoil = screen()->recoil;
    struct Step {
        const char* control;
        double zoom, recoilFactor;
        int markFrame;
    };
    // Each half step multiplies the recoil by 1.25, so two give 1.5625, and stepping back divides
    // it again. The repeated step at either limit must change nothing. The mark's frame is twice
    // the zoom less one: 1.5 gives 2.
    const Step steps[] = {
        {"zoomIn", 1.5, 1.25, 2},   {"zoomIn", 2, 1.5625, 3}, {"zoomIn", 2, 1.5625, 3},
        {"zoomOut", 1.5, 1.25, 2}, {"zoomOut", 1, 1, 1},      {"zoomOut", 1, 1, 1},
    };
    for (const Step& s : steps) {
        h->tap(std::string("hud.buttons.zoomer.") + s.control);
        EXPECT_EQ(screen()->zoomNum, s.zoom) << s.control;
        EXPECT_DOUBLE_EQ(screen()->recoil, recoil * s.recoilFactor) << s.control;
        EXPECT_EQ(scene->scaleX(), s.zoom) << s.control;
        EXPECT_EQ(hudClip("buttons.zoomMark")->currentFrame(), s.markFrame) << s.control;
    }
}

TEST_F(SniperTest, ZoomKeepsThePointUnderTheScope) {
    auto scene = openAndPlay();
    scene->setPosition(-100, 40);
    h->tap("hud.buttons.zoomer.zoomIn");
    // The scene's offset grows with its scale: -100 * 1.5 = -150 and 40 * 1.5 = 60.
    EXPECT_DOUBLE_EQ(scene->x(), -150);
    EXPECT_DOUBLE_EQ(scene->y(), 60);
    // The aim pad works from this anchor, so it has to move along with the scene.
    EXPECT_EQ(screen()->bgX, -150);
    EXPECT_EQ(screen()->bgY, 60);
}

TEST_F(SniperTest, ZoomLimitsFollowTheScope) {
    const std::pair<int, double> cases[] = {{1, 2}, {2, 2}, {3, 2.5}, {4, 2.5}, {5, 3}, {6, 3.5},
                                            {7, 3.5}, {8, 3.5}, {9, 2.5}, {10, 3.5}, {11, 2}};
    for (auto [scopeNo, limit] : cases) {
        restart();
        globalVar::scopeSelect = scopeNo;
        open();
        EXPECT_EQ(screen()->zoomMax, limit) << scopeNo;
        // Limits of 2, 2.5, 3 and 3.5 give frames 2, 3, 4 and 5, which just fits the five frames
        // of hudZoomDark.
        EXPECT_EQ(hudClip("buttons.zoomMark.dark")->currentFrame(), static_cast<int>(2 * limit - 2)) << scopeNo;
        EXPECT_EQ(scopeMain()->at<rt::Clip>("img")->currentFrame(), scopeNo) << scopeNo;
    }
}

TEST_F(SniperTest, ZoomWaitsForTheStillAim) {
    auto scene = openAndPlay();
    tapFire();
    // Three frames after the shot the weapon is still in its cycle, so the tap below is ignored.
    h->frames(3);
    h->tap("hud.buttons.zoomer.zoomIn");
    EXPECT_EQ(screen()->zoomNum, 1);
}

TEST_F(SniperTest, TheSceneIsHeldInsideTheClamps) {
    struct Case {
        int zoomSteps;
        double xIn, yIn, xOut, yOut;
    };
    // At zoom 1 the scene may stand from -300 to 299 vertically and 600 to either side. The limits
    // grow with the zoom: two steps double 299 to 598, and one step makes 600 into 900.
    const Case cases[] = {
        {0, 0, 350, 0, 299},        {0, 0, -350, 0, -300},     {0, 700, 0, 600, 0},   {0, -700, 0, -600, 0},
        {2, 0, 350 * 2, 0, 299 * 2}, {2, 0, -350 * 2, 0, -300 * 2}, {1, 1000, 0, 900, 0},
    };
    for (const Case& c : cases) {
        restart();
        auto scene = openAndPlay();
        for (int i = 0; i < c.zoomSteps; ++i) h->tap("hud.buttons.zoomer.zoomIn");
        scene->setPosition(c.xIn, c.yIn);
        // The clamp is applied by the frame update, not when the position is set.
        h->frames(1);
        EXPECT_DOUBLE_EQ(scene->x(), c.xOut) << c.zoomSteps << " " << c.xIn << "," << c.yIn;
        EXPECT_DOUBLE_EQ(scene->y(), c.yOut) << c.zoomSteps << " " << c.xIn << "," << c.yIn;
    }
}

TEST_F(SniperTest, TheKickThrowsTheViewUpAndTheReturnEasesItBack) {
    auto scene = openAndPlay();
    scene->setPosition(0, 0);
    tapFire();
    // The kick lands on the clamp, the return eases towards ySpot.
    EXPECT_EQ(screen()->ySpot, static_cast<int>(100 / 1.25));
    h->frames(1);
    EXPECT_LE(scene->y(), 299);
    // yUp clears when the return is done; the bound of 40 frames keeps a return that never ends
    // from hanging the test.
    for (int i = 0; i < 40 && screen()->yUp; ++i) h->frames(1);
    EXPECT_FALSE(screen()->yUp);
    // The ease stops near its target rather than on it, hence the tolerance of 10.
    EXPECT_NEAR(scene->y(), screen()->ySpot, 10);
    EXPECT_EQ(screen()->bgY, static_cast<int>(scene->y()));
    // The screen's own jolt eases home.
    h->frames(100);
    // The jolt ends on exactly 0; a remainder would shift every later shot point.
    EXPECT_EQ(screen()->x(), 0);
    EXPECT_EQ(screen()->y(), 0);
}

// ---------------------------------------------------------------------------
// rifles and items

TEST_F(SniperTest, ItemsChangeTheCopiedRifleValues) {
    struct Case {
        int rifle;
        bool item3, item4;
        int bolt, reload;
        double recoil;
    };
    // Item 3 shortens both cycles. For rifle 1 the bolt ends at 160 - 16 = 144, and the reload
    // loses a tenth of the 381 frames after that, rounded down: 525 - 38 = 487. Item 4 takes a
    // fifth off the recoil, 100 to 80.
    const Case cases[] = {
        {1, false, false, 160, 525, 100}, {1, true, false, 144, 487, 100}, {1, false, true, 160, 525, 80},
        {17, true, true, 54, 288, 40},    {16, true, false, 95, 311, 210},
    };
    for (const Case& c : cases) {
        restart();
        globalVar::gunSelect = c.rifle;
        globalVar::item3o = c.item3;
        globalVar::item4o = c.item4;
        auto scene = open();
        EXPECT_EQ(screen()->frameBolt, c.bolt) << c.rifle;
        EXPECT_EQ(screen()->frameReload, c.reload) << c.rifle;
        EXPECT_EQ(screen()->recoil, c.recoil) << c.rifle;
        EXPECT_EQ(screen()->magCap, play::rifle(c.rifle).magCap) << c.rifle;
        EXPECT_EQ(screen()->mag, screen()->magCap) << c.rifle;
        EXPECT_EQ(scene->distNumber, play::rifle(c.rifle).distNumber) << c.rifle;
        EXPECT_EQ(scopeOf()->currentFrame(), c.rifle) << c.rifle;
    }
}

TEST_F(SniperTest, TheShortBoltItemBringsTheAimBackSooner) {
    // Plays one whole bolt cycle from a fresh start and returns its length in frames; the item has
    // to be set before the screen opens.
    auto cycle = [this](bool item3) {
        restart();
        globalVar::item3o = item3;
        openAndPlay();
        tapFire();
        return framesUntilAiming();
    };
    const int plain = cycle(false), quick = cycle(true);
    EXPECT_EQ(plain - quick, 16);  // 160 -> 144
}

TEST_F(SniperTest, FixedSightRiflesForceScopeEleven) {
    for (int rifle : {5, 17}) {
        restart();
        globalVar::gunSelect = rifle;
        // Scope 6 would allow a zoom of 3.5. The screen overwrites the choice itself, so the
        // global reads 11 afterwards and the limit falls to 2.
        globalVar::scopeSelect = 6;
        open();
        EXPECT_EQ(globalVar::scopeSelect, 11) << rifle;
        EXPECT_EQ(screen()->zoomMax, 2) << rifle;
        EXPECT_EQ(scopeMain()->at<rt::Clip>("img")->currentFrame(), 11) << rifle;
    }
}

TEST_F(SniperTest, TheSuppressorPlaysTheRiflesSuppressedShot) {
    // With item 2, rifles 1 and 5 change to a suppressed sound, while 15 and 17 keep the one under
    // their own number.
    const std::pair<int, const char*> cases[] = {{1, "supp308b"}, {5, "supp308a"}, {15, "gun15"}, {17, "gun17"}};
    for (auto [rifle, sound] : cases) {
        restart();
        globalVar::gunSelect = rifle;
        globalVar::item2o = true;
        openAndPlay();
        // The records are emptied so that only the shot below is counted.
        audio().clearRecords();
        tapFire();
        EXPECT_EQ(audio().plays(sound), 1) << rifle;
    }
}

TEST_F(SniperTest, DropAndWindMarksShowOnlyAtLongRangeAndInWind) {
    struct Case {
        double dist, wind;
        bool item7, item8;
        bool dropShown, windShown;
    };
    // Item 7 brings the drop mark and item 8 the wind mark. A distance of 1.2 hides both, and a
    // wind of 0.05 hides the wind mark alone. The last case has range and wind but neither item.
    const Case cases[] = {
        {2, 0.3, true, true, true, true},   {1.2, 0.3, true, true, false, false}, {2, 0.05, true, true, true, false},
        {2, -0.3, false, true, false, true}, {2, 0.3, false, false, false, false},
    };
    for (const Case& c : cases) {
        restart();
        globalVar::item7o = c.item7;
        globalVar::item8o = c.item8;
        open([&](test_range& s) {
            s.distActual = c.dist;
            s.wind = c.wind;
        });
        auto dropMark = scopeMain()->at("mark_dist");
        auto windMark = scopeMain()->at("mark_wind");
        EXPECT_EQ(dropMark->visible(), c.dropShown) << c.dist << " " << c.wind;
        EXPECT_EQ(windMark->visible(), c.windShown) << c.dist << " " << c.wind;
        if (c.dropShown) {
            // At a distance of 2 the drop mark stands at 8 * 2 - 8 = 8.
            EXPECT_DOUBLE_EQ(dropMark->y(), 8 * c.dist - 8);
        }
        if (c.windShown) {
            // At a distance of 2, a wind of 0.3 puts the mark at 0.3 * 8 * 2 = 4.8. A wind of -0.3
            // puts it at -4.8 and turns it over.
            EXPECT_DOUBLE_EQ(windMark->x(), c.wind * 8 * c.dist);
            EXPECT_EQ(windMark->scaleY(), c.wind < 0 ? -1 : 1);
        }
    }
}

TEST_F(SniperTest, TheSpotterShowsTheEnemyCountWithItemNine) {
    for (bool item9 : {false, true}) {
        restart();
        globalVar::item9o = item9;
        open();
        // The blocker covers the spotter's count, so it goes away just when the item is owned.
        EXPECT_EQ(hudClip("loadScreen.blocker")->visible(), !item9);
        if (item9) {
            EXPECT_EQ(screen()->hud->at<rt::TextField>("loadScreen.spotter.txt_num")->text(), "3");
        }
        EXPECT_EQ(screen()->hud->at<rt::TextField>("loadScreen.objective.txt")->text(), "TEST RANGE: KILL THE THREE FIGURES");
    }
}

TEST_F(SniperTest, ButtonsStandOnTheChosenSide) {
    for (bool right : {true, false}) {
        restart();
        globalVar::buttonRight = right;
        // The setting is in tenths: 6 gives an alpha of 0.6, for the buttons and for the range box
        // inside the scope alike.
        globalVar::hudAlpha = 6;
        open();
        EXPECT_EQ(screen()->hud->at("buttons")->x(), right ? 440 : -440);
        for (const char* p : {"buttons.reloader", "buttons.zoomer.zoomIn", "buttons.zoomer.zoomOut"})
            EXPECT_EQ(screen()->hud->at(p)->x(), right ? 66 : -46) << p;
        EXPECT_DOUBLE_EQ(screen()->hud->at("buttons")->alpha(), 0.6);
        EXPECT_DOUBLE_EQ(scopeOf()->at("distMeasure")->alpha(), 0.6);
    }
}

// ---------------------------------------------------------------------------
// the aim pad

TEST_F(SniperTest, TheAimPadPansTheViewAsAJoystick) {
    struct Case {
        bool invert;
        double dx;  // the finger's move
    };
    const Case cases[] = {{false, -60}, {false, 60}, {true, -60}};
    for (const Case& c : cases) {
        restart();
        globalVar::invertX = c.invert;
        auto scene = openAndPlay();
        // Starts from the middle, so the sign of x alone tells which way the view went.
        scene->setPosition(0, 0);
        h->touchBegin(1, 300, 320);
        EXPECT_TRUE(screen()->touchActive);
        h->touchMove(1, 300 + c.dx, 320);
        // One second of play at the normal rate. The finger stays where it is, so the movement
        // comes from the held offset and not from the drag itself.
        h->frames(48);
        // A finger left of its start (dx < 0) moves the scene right; inverted, left.
        const double sign = (c.dx < 0 ? 1 : -1) * (c.invert ? -1 : 1);
        // Multiplying by the expected direction lets one check serve all the cases: with dx -60
        // and inversion the sign is -1, so x must be below -50.
        EXPECT_GT(scene->x() * sign, 50) << c.invert << " " << c.dx;
        h->touchEnd(1, 300 + c.dx, 320);
        EXPECT_FALSE(screen()->touchActive);
        // Lifting clears the offset; a leftover would keep the view panning in the frames below.
        EXPECT_EQ(screen()->touchDiffX, 0);
        // Without a finger the view stays and the blur eases home.
        const double x = scene->x();
        h->frames(48);
        EXPECT_EQ(scene->x(), x);
        EXPECT_NEAR(scopeOf()->at("blur")->x(), 0, 1);
    }
}

TEST_F(SniperTest, TheAnchorFollowsTheSceneEveryHundredMilliseconds) {
    auto scene = openAndPlay();
    scene->setPosition(0, 0);
    h->touchBegin(1, 700, 400);
    h->touchMove(1, 650, 400);
    // The move alone leaves the anchor at the place it took on touch; the timer's next tick brings
    // it up to date.
    EXPECT_EQ(screen()->bgX, 0);
    h->ms(100);
    // The anchor keeps whole numbers, cut towards zero, while the scene's own place may hold a
    // fraction.
    EXPECT_EQ(screen()->bgX, static_cast<int>(scene->x()));
    EXPECT_GT(screen()->bgX, 0);
    // The blur leans with the finger, held within 150.
    EXPECT_DOUBLE_EQ(scopeOf()->at("blur")->x(), 50 / 4.0);
    h->touchMove(1, 60, 400);
    h->frames(1);
    // The finger is now 640 from its start; a quarter of that is 160, which is held at 150.
    EXPECT_DOUBLE_EQ(scopeOf()->at("blur")->x(), 150);
}

}  // namespace
