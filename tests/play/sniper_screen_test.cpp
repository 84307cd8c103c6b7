// The sniper screen around the weapon: the loading screen and its warm-up
// shot, the side menu and the pause button, the end screen on coming back,
// the leave countdown, the killed animation and the end flags, leaving, and the
// tear-down that cancels what the screen still had pending.
#include "sniper_fixture.hpp"

using namespace snipertest;

namespace {

// ---------------------------------------------------------------------------
// the loading screen and the warm-up shot

TEST_F(SniperTest, TheWarmUpShotIsSilentAndTakenBackExactly) {
    // The three flags are set on the scene before the screen opens. The first two say which
    // counters a shot raises, the third whether the loading screen is left out.
    struct Case {
        const char* what;
        bool mshots, shots, skips;
        int placed;  // warm-up shots the scene saw
    };
    const Case cases[] = {
        {"a story scene counts both", true, true, false, 1},
        {"the tutorial counts mshots only", true, false, false, 1},
        {"the controls test counts nothing", false, false, false, 1},
        {"a mini-game skips the loading screen", true, true, true, 0},
    };
    for (const Case& c : cases) {
        restart();
        // A start at 40 shows a shot taken back twice or not at all. mshots starts at 0, so taking
        // back a shot that was never counted would leave it at -1.
        globalVar::shots = 40;
        globalVar::mshots = 0;
        auto scene = open([&](test_range& s) {
            s.countsMshots = c.mshots;
            s.countsShots = c.shots;
            s.skipsLoading = c.skips;
        });
        // The sound is already off when the screen opens, before the first frame places the
        // warm-up shot.
        EXPECT_EQ(rt::SoundMixer::volume(), 0) << c.what;
        h->frames(1);
        EXPECT_EQ(scene->bulletPlaces, c.placed) << c.what;
        if (c.placed) {
            // Read only when a shot was placed; a scene that skips the loading screen leaves the
            // list empty here.
            EXPECT_EQ(scene->shotsAt[0], std::make_pair(2000, 1000)) << c.what;
            EXPECT_EQ(globalVar::mshots, c.mshots ? 1 : 0) << c.what;
        }
        // The weapon is ready after one frame even though the loading screen may still cover it.
        EXPECT_EQ(screen()->action, "aiming") << c.what;
        h->frames(kLoading);
        EXPECT_FALSE(hudClip("loadScreen")->visible()) << c.what;
        EXPECT_EQ(globalVar::mshots, 0) << c.what;
        // Holds for the skipping scene too: it saw no warm-up shot, so nothing may be subtracted.
        EXPECT_EQ(globalVar::shots, 40) << c.what;
        EXPECT_EQ(rt::SoundMixer::volume(), 1) << c.what;
    }
}

TEST_F(SniperTest, TheLoadingEndStartsTheRangefinderAndTheWindReadout) {
    auto scene = open([](test_range& s) {
        // The readouts scale these values: 1.23 becomes a range of 123, and a wind of -0.25 is
        // shown as -2.5 and turns the needle by -5 a frame.
        s.distActual = 1.23;
        s.wind = -0.25;
    });
    h->frames(kLoading);
    auto measure = scopeOf()->at("distMeasure");
    EXPECT_EQ(scopeOf()->dist, 123);
    EXPECT_TRUE(measure->at("txt_wind")->visible());
    EXPECT_EQ(measure->at<rt::TextField>("txt_wind")->text(), "-2.5");
    EXPECT_TRUE(measure->at("windage")->visible());
    EXPECT_DOUBLE_EQ(scopeOf()->spin, -5);
    h->frames(30);
    // 123 is passed on the 25th step of 5, so 30 frames are enough to end on 125.
    EXPECT_EQ(measure->at<rt::TextField>("dist")->text(), "125");  // counts in fives
    // 31 turns, not 30, because the needle has already turned once when the loading ends. The
    // total, -155, stays within half a turn.
    EXPECT_DOUBLE_EQ(measure->at("windage")->rotation(), -5.0 * 31);
}

TEST_F(SniperTest, NoWindLeavesTheReadoutAndNeedleHiddenAndStill) {
    openAndPlay();
    h->frames(10);
    auto measure = scopeOf()->at("distMeasure");
    EXPECT_FALSE(measure->at("txt_wind")->visible());
    EXPECT_FALSE(measure->at("windage")->visible());
    EXPECT_EQ(measure->at("windage")->rotation(), 0);
}

TEST_F(SniperTest, LeavingBeforeTheLoadingEndedRestoresTheVolumeWhenSoundIsOn) {
    for (bool soundOn : {true, false}) {
        restart();
        globalVar::soundsOn = soundOn;
        open();
        // 20 frames stop short of the loading end, so the volume is still 0 when the screen is
        // left.
        h->frames(20);
        ASSERT_EQ(rt::SoundMixer::volume(), 0);
        screen()->goToMenu();
        EXPECT_TRUE(main()->level_select_screen) << soundOn;
        // Leaving early must undo the mute, but not against the player's own setting: with the
        // sound off the volume stays 0.
        EXPECT_EQ(rt::SoundMixer::volume(), soundOn ? 1 : 0) << soundOn;
    }
}

// ---------------------------------------------------------------------------
// side menu, pause and the back key

TEST_F(SniperTest, TheSideMenuShowsTheObjectiveAndTogglesTheSound) {
    auto scene = openAndPlay();
    h->tap("hud.menuClip.touchOut");
    // The menu slides from frame 1 to its stop at frame 15, which takes 14 frames.
    h->frames(14);
    EXPECT_EQ(hudClip("menuClip")->currentFrame(), 15);
    // Frame 2 of the image is the one that holds the objective text and the sound mark.
    EXPECT_EQ(hudClip("menuClip.img")->currentFrame(), 2);
    EXPECT_EQ(screen()->hud->at<rt::TextField>("menuClip.img.txt_obj")->text(), scene->objective);
    EXPECT_TRUE(h->logged("touchOut"));
    // One tap changes three things together: the setting, the mixer's volume and the mark, which
    // shows frame 2 for off and 1 for on.
    h->tap("hud.menuClip.touchSound");
    EXPECT_FALSE(globalVar::soundsOn);
    EXPECT_EQ(rt::SoundMixer::volume(), 0);
    EXPECT_EQ(hudClip("menuClip.img.img_x")->currentFrame(), 2);
    h->tap("hud.menuClip.touchSound");
    EXPECT_TRUE(globalVar::soundsOn);
    EXPECT_EQ(rt::SoundMixer::volume(), 1);
    EXPECT_EQ(hudClip("menuClip.img.img_x")->currentFrame(), 1);
    h->tap("hud.menuClip.touchIn");
    // The slide back runs from 15 through 30 and ends on frame 1; 20 frames leave a few to spare.
    h->frames(20);
    EXPECT_EQ(hudClip("menuClip")->currentFrame(), 1);
    EXPECT_EQ(hudClip("menuClip.img")->currentFrame(), 1);
}

TEST_F(SniperTest, PauseStopsTheClockAfterFortyMillisecondsAndResumeRestartsTheAmbience) {
    auto scene = openAndPlay();
    audio().clearRecords();
    h->tap("hud.btn_pause");
    EXPECT_TRUE(hudClip("pauser")->visible());
    // Pausing is refused until the 40 ms step has run, so a second tap cannot start another one in
    // between.
    EXPECT_FALSE(screen()->canPause);
    EXPECT_FALSE(scopeOf()->breathing);
    EXPECT_EQ(audio().plays("ui_tap"), 1);
    EXPECT_EQ(rt::frameRate(), 48);
    h->ms(40);
    // At rate 0 the frames stand still, yet taps and millisecond timers still work, which is how
    // the resume button can be reached.
    EXPECT_EQ(rt::frameRate(), 0);
    EXPECT_TRUE(screen()->canPause);
    // Kept to compare with the channel after resuming: the ambience is started anew on another
    // channel, not continued on this one.
    const rt::ChannelPtr before = scene->ambChannel;
    h->tap("hud.pauser.btn_unpause");
    EXPECT_EQ(rt::frameRate(), 48);
    EXPECT_FALSE(hudClip("pauser")->visible());
    EXPECT_TRUE(scopeOf()->breathing);
    EXPECT_NE(scene->ambChannel, before);
    EXPECT_TRUE(scene->ambChannel->playing());
    // A later shot still silences it.
    tapFire();
    // The scene has to hold the new channel for this; with the old one kept, the shot would
    // silence the wrong sound.
    EXPECT_EQ(scene->ambChannel->volume(), 0);
}

TEST_F(SniperTest, ComingBackDuringTheEndScreenRunsTheClockAt48) {
    auto scene = openAndPlay();
    scene->winNow();
    h->frames(1);
    ASSERT_TRUE(screen()->endScreenShowing());
    h->deactivate();
    h->activate();
    EXPECT_EQ(rt::frameRate(), 48);
    // Long enough for the 40 ms pause step, had coming back started one as it does during play.
    h->ms(100);
    EXPECT_FALSE(hudClip("pauser")->visible());
    EXPECT_EQ(rt::frameRate(), 48);
}

// ---------------------------------------------------------------------------
// the end flags, the killed animation, the leave countdown

TEST_F(SniperTest, AWinOrAFailOpensItsPageOnceAndStopsPlay) {
    struct Case {
        const char* what;
        // A method of the scene that raises the flag; the screen acts on it in its next frame.
        void (test_range::*flag)();
        int page;
    };
    const Case cases[] = {{"win", &test_range::winNow, 1}, {"fail", &test_range::failNow, 2}};
    for (const Case& c : cases) {
        restart();
        auto scene = openAndPlay();
        ((*scene).*c.flag)();
        h->frames(1);
        EXPECT_TRUE(hudClip("ender")->visible()) << c.what;
        EXPECT_EQ(hudClip("ender")->currentFrame(), c.page) << c.what;
        EXPECT_FALSE(screen()->gamePlay) << c.what;
        EXPECT_EQ(screen()->action, "idle") << c.what;
        // Nothing fires from now on.
        const int placed = scene->bulletPlaces;
        // Called directly, so the refusal is tested in fire() itself and not in whatever covers
        // the button.
        screen()->fire();
        EXPECT_EQ(scene->bulletPlaces, placed) << c.what;
    }
}

TEST_F(SniperTest, TheKilledAnimationEndsInAFail) {
    auto scene = openAndPlay();
    scene->dieNow();
    h->frames(1);
    auto death = hudClip("deathClip");
    EXPECT_EQ(death->currentFrame(), 2);
    EXPECT_EQ(screen()->action, "idle");
    // The clip stands at frame 2, so 217 frames bring it to 219, one before the frame that sets
    // the fail.
    h->frames(217);
    EXPECT_FALSE(scene->fail);
    h->frames(1);  // frame 220
    EXPECT_TRUE(scene->fail);
    EXPECT_FALSE(hudClip("ender")->visible());
    // The animation's last frame only sets the flag; the page opens with the screen's next update.
    h->frames(1);
    EXPECT_TRUE(hudClip("ender")->visible());
    EXPECT_EQ(hudClip("ender")->currentFrame(), 2);
}

TEST_F(SniperTest, TheLeaveCountdownLeavesForTheHubAndFoldsTheAttempt) {
    auto scene = openAndPlay();
    // The attempt's counters are added to the totals and cleared: 10 + 5 = 15 shots and 7 + 3 = 10
    // hits.
    globalVar::mshots = 5;
    globalVar::mhits = 3;
    globalVar::mheadshots = 1;
    globalVar::sniperShots = 10;
    globalVar::sniperHits = 7;
    h->tap("hud.menuClip.touchOut");
    h->frames(14);
    h->tap("hud.menuClip.touchHome");
    EXPECT_FALSE(screen()->gamePlay);
    // Held here because leaving replaces the screen in main(), and its removal is checked
    // afterwards.
    rt::Ptr<the_game_itself> old = screen();
    // The countdown starts at frame 1, so 98 frames bring it to 99 and the next one leaves.
    h->frames(98);
    EXPECT_FALSE(main()->level_select_screen);
    h->frames(1);  // count at frame 100
    EXPECT_TRUE(main()->level_select_screen);
    EXPECT_EQ(scene->removers, 1);
    EXPECT_FALSE(scene->onStage());
    EXPECT_TRUE(old->removed());
    EXPECT_TRUE(h->logged("game_1_REMOVER()"));
    EXPECT_EQ(globalVar::sniperShots, 15);
    EXPECT_EQ(globalVar::sniperHits, 10);
    EXPECT_EQ(globalVar::mshots, 0);
    EXPECT_EQ(globalVar::mhits, 0);
    EXPECT_EQ(globalVar::mheadshots, 0);
    EXPECT_FALSE(globalVar::games);
    // The screen asked for the mission list, and the hub opened it.
    EXPECT_FALSE(globalVar::missionAdd);
    EXPECT_TRUE(h->find("level_select_screen.mission"));
}

TEST_F(SniperTest, ALeaveCountdownDuringTheDeathAnimationResumesAndTheFailPageFollows) {
    auto scene = openAndPlay();
    scene->dieNow();
    h->frames(1);
    h->tap("hud.menuClip.touchOut");
    h->frames(14);
    h->tap("hud.menuClip.touchHome");
    h->frames(99);
    // With the death animation still running, the end of the countdown goes back to frame 1 and
    // turns play on again instead of leaving.
    EXPECT_EQ(hudClip("count")->currentFrame(), 1);
    EXPECT_TRUE(screen()->gamePlay);
    EXPECT_FALSE(main()->level_select_screen);
    // The bound is the length of the death clip, so a page that never opens fails the test instead
    // of hanging it.
    for (int i = 0; i < 220 && !hudClip("ender")->visible(); ++i) h->frames(1);
    EXPECT_TRUE(hudClip("ender")->visible());
    EXPECT_EQ(hudClip("ender")->currentFrame(), 2);
}

TEST_F(SniperTest, AWinDuringTheLeaveCountdownShowsTheWinPage) {
    auto scene = openAndPlay();
    h->tap("hud.menuClip.touchOut");
    h->frames(14);
    h->tap("hud.menuClip.touchHome");
    h->frames(50);
    // The flag is raised while play is off. It is not lost: the first update after play resumes
    // picks it up.
    scene->winNow();
    h->frames(49);  // frame 100: play resumes
    EXPECT_FALSE(hudClip("ender")->visible());  // gamePlay was off while counting
    EXPECT_TRUE(screen()->gamePlay);
    h->frames(1);
    EXPECT_TRUE(hudClip("ender")->visible());
    EXPECT_EQ(hudClip("ender")->currentFrame(), 1);
}

// ---------------------------------------------------------------------------
// leaving, retry, the statistics fold

TEST_F(SniperTest, RetryBuildsAFreshScreenOnAFreshScene) {
    auto scene = openAndPlay();
    rt::Ptr<the_game_itself> old = screen();
    globalVar::mshots = 2;
    old->restartMission();
    EXPECT_EQ(scene->endCodes, 1);
    EXPECT_FALSE(scene->onStage());
    EXPECT_TRUE(old->removed());
    // A fatal check, because the lines below reach through the new screen.
    ASSERT_TRUE(screen());
    EXPECT_FALSE(screen().is(old));
    EXPECT_TRUE(screen()->bg.is(globalVar::missionArray[0]));
    EXPECT_EQ(globalVar::sniperShots, 2);
    // The new screen has not fired its own warm-up shot yet, so it is not aiming.
    EXPECT_EQ(screen()->action, "startup");
}

TEST_F(SniperTest, TheFoldLeavesOutTheCarriedCountersOfALastPhase) {
    auto scene = openAndPlay();
    globalVar::baydoorShots = 4;
    globalVar::baydoorHits = 3;
    // With carryAdded set, the carried counts are taken out before the fold: 10 - 4 = 6 shots and
    // 8 - 3 = 5 hits.
    globalVar::mshots = 4 + 6;  // the carry added back at the win
    globalVar::mhits = 3 + 5;
    scene->carryAdded = true;
    screen()->remover();
    EXPECT_EQ(globalVar::sniperShots, 6);
    EXPECT_EQ(globalVar::sniperHits, 5);
    // A second tear-down folds nothing more.
    globalVar::mshots = 3;
    screen()->remover();
    EXPECT_EQ(globalVar::sniperShots, 6);
}

TEST_F(SniperTest, TheTearDownLeavesTheSceneAndEmptiesTheRest) {
    auto scene = openAndPlay();
    rt::Ptr<the_game_itself> s = screen();
    s->remover();
    // Fatal, since the next line takes the child at index 0. The scene is left in place while the
    // HUD and the scope are detached.
    ASSERT_EQ(s->numChildren(), 1);
    EXPECT_TRUE(s->getChildAt(0).is(scene));
    EXPECT_FALSE(s->hud->parent());
    EXPECT_FALSE(s->scopeClip->parent());
    // The back key is no longer the screen's.
    EXPECT_FALSE(h->back());
    // Its update does not run: a win set now shows nothing.
    scene->winNow();
    h->frames(2);
    EXPECT_FALSE(s->hud->at("ender")->visible());
}

TEST_F(SniperTest, TimersDueAfterTheTearDownDoNothing) {
    struct Case {
        const char* what;
        std::function<void(SniperTest&)> pend;
        // The expected rate is the one in force at the tear-down. A pause step would have set it
        // to 0, and the end of slow motion would have brought 24 back to 48.
        double fps;  // the clock the pending item would have changed
        // The pause button shows the pauser at once, so it stays visible; after coming back it
        // would have appeared only with the pending step.
        bool pauser;
    };
    const Case cases[] = {
        {"a pause step", [](SniperTest& t) { t.h->tap("hud.btn_pause"); }, 48, true},
        {"the pause after coming back",
         [](SniperTest& t) {
             t.h->deactivate();
             t.h->activate();
         },
         24, false},
        {"the slow-motion end",
         [](SniperTest& t) {
             const rt::Point p = t.holdIntoSlowMotion();
             t.h->touchEnd(0, p.x, p.y);
             // A failed ASSERT in a lambda returns from the lambda alone; the test body goes on.
             ASSERT_TRUE(t.screen()->slowMoTimer()->running());
         },
         24, false},
    };
    for (const Case& c : cases) {
        restart();
        openAndPlay();
        c.pend(*this);
        rt::Ptr<the_game_itself> s = screen();
        s->remover();
        h->ms(2000);
        EXPECT_EQ(rt::frameRate(), c.fps) << c.what;
        EXPECT_EQ(s->hud->at("pauser")->visible(), c.pauser) << c.what;
    }
}

TEST_F(SniperTest, TheTouchTimerStopsWithTheScreen) {
    auto scene = openAndPlay();
    h->touchBegin(1, 700, 400);
    ASSERT_TRUE(screen()->touchTimer()->running());
    rt::Ptr<the_game_itself> s = screen();
    s->remover();
    EXPECT_FALSE(s->touchTimer()->running());
    // A tick of the touch timer would copy the scene's place into bgX. 500 ms is time for five
    // ticks, so 33 there would show that it still runs.
    scene->setPosition(33, 44);
    h->ms(500);
    EXPECT_NE(s->bgX, 33);
}

}  // namespace
