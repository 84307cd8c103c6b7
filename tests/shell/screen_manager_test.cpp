// The screen manager: view easing, the statistics trophies, the play-time
// counter, background and foreground, and each transition's removals and
// music.
#include "shell_fixture.hpp"

using namespace shelltest;

// ---------------------------------------------------------------------------
// view easing

TEST_F(ShellTest, NudgedViewEasesBackAndSnapsHome) {
    startToTitle();
    // 18 to the right of home at 568, the same nudge the panel and play transitions give.
    main()->setX(586);
    main()->setY(280);
    int xFrames = 0;
    // The limit of 40 keeps a view that never arrives from looping forever; it fails the frame
    // count below instead.
    for (int i = 1; i <= 40 && main()->x() != 568; ++i) {
        h->frames(1);
        xFrames = i;
    }
    // Each frame takes off a twelfth of what is left. Of the 18, about 1.02 remains after 33
    // frames and 0.93 after 34, and the view snaps home as the rest falls below one.
    EXPECT_EQ(xFrames, 34);
    EXPECT_EQ(main()->x(), 568);
    // The vertical distance of 40 is more than twice the horizontal one, so y is given 54 frames
    // in all.
    h->frames(20);
    EXPECT_EQ(main()->y(), 320);
}

TEST_F(ShellTest, ViewEasingStepsAreATwelfthOfTheDistance) {
    startToTitle();
    main()->setX(586);
    main()->setScale(1.5);
    h->frames(1);
    // A twelfth of 18 is 1.5, giving 584.5.
    EXPECT_DOUBLE_EQ(main()->x(), 586 - 18.0 / 12);
    // The scale closes faster, by a fifth of its distance: 0.5 / 5 is 0.1, giving 1.4.
    EXPECT_DOUBLE_EQ(main()->scaleX(), 1.5 - 0.5 / 5);
    h->frames(40);
    // Easing alone would still leave about 0.00005 after 41 frames, so an exact 1 needs the scale
    // to snap as well.
    EXPECT_EQ(main()->scaleX(), 1);
    EXPECT_EQ(main()->scaleY(), 1);
}

TEST_F(ShellTest, SelectTheLevelDuringAShakeResetsTheViewAndSlidesInFromTheLeft) {
    startToTitle();
    main()->setPosition(600, 290);
    main()->setScale(1.3);
    main()->select_the_level();
    // 18 to the left of home. The view is put home before the nudge: taking 18 off the shaken x of
    // 600 would have given 582.
    EXPECT_EQ(main()->x(), 550);
    EXPECT_EQ(main()->y(), 320);
    EXPECT_EQ(main()->scaleX(), 1);
    EXPECT_EQ(main()->scaleY(), 1);
}

// ---------------------------------------------------------------------------
// trophies and play time

TEST_F(ShellTest, TrophyCheckAwardsEveryStatisticsTrophyWhoseTestPasses) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and write to
        // globals.
        void (*set)();
        std::vector<int> awarded;
    };
    // The pairs sit on either side of a limit. 24 kills pass the test for 10 but not the one for
    // 25, and a single missed shot, 25 hits of 26, costs both sniper trophies.
    const Case cases[] = {
        {"kills 1000", [] { globalVar::kills = 1000; }, {18, 19, 20, 21}},
        {"kills 24", [] { globalVar::kills = 24; }, {18}},
        {"headshots 100", [] { globalVar::headshots = 100; }, {22, 23, 25}},
        {"sniper 25 of 25", [] { globalVar::sniperShots = 25, globalVar::sniperHits = 25; }, {30, 31}},
        {"sniper 25 of 26", [] { globalVar::sniperShots = 26, globalVar::sniperHits = 25; }, {}},
        {"pistol 100 hits of 100", [] { globalVar::pistolShots = 100, globalVar::pistolHits = 100; }, {34}},
        {"pistol 100 hits of 101", [] { globalVar::pistolShots = 101, globalVar::pistolHits = 100; }, {}},
        {"rifle 100 hits of 100", [] { globalVar::arShots = 100, globalVar::arHits = 100; }, {35}},
    };
    for (const Case& c : cases) {
        // A fresh start for every case, because counters, trophies and the ten-second timer would
        // otherwise carry over from the one before.
        restart();
        start(1);
        c.set();
        h->ms(9900);
        EXPECT_EQ(globalVar::achGot, 0) << c.what << ": before 10 s";
        // The counters already qualify at 9.9 seconds, yet nothing is awarded until the check
        // comes round; the next 200 ms take the clock past ten seconds.
        h->ms(200);
        std::vector<int> got;
        // Collects the earned trophies in rising order, so the expected lists in the table must be
        // written in rising order too.
        for (int i = 0; i < 46; ++i)
            if (globalVar::trophyArray[static_cast<size_t>(i)] == 1) got.push_back(i);
        EXPECT_EQ(got, c.awarded) << c.what;
        EXPECT_EQ(globalVar::achGot, static_cast<int>(c.awarded.size())) << c.what;
        // The flag for new trophies is raised by an award, not by the check itself: it stays down
        // in the cases that earn nothing.
        EXPECT_EQ(globalVar::achNew, !c.awarded.empty()) << c.what;
    }
}

TEST_F(ShellTest, TrophyCheckRepeatsEveryTenSecondsAndPlaysThePopUp) {
    start(1);
    // The pop-up waits, stopped, on its last frame. An award sends it back to an earlier one and
    // plays it, which is what the later comparison with this value shows.
    const int rest = main()->trophyDing->totalFrames();
    EXPECT_EQ(main()->trophyDing->currentFrame(), rest);
    EXPECT_FALSE(main()->trophyDing->isPlaying());
    h->ms(10010);
    EXPECT_EQ(globalVar::achGot, 0);
    // Set just after the first check, so the award has to come from the second one at 20 seconds.
    globalVar::kills = 10;
    h->ms(10000);
    EXPECT_EQ(globalVar::trophyArray[18], 1);
    EXPECT_EQ(globalVar::achGot, 1);
    EXPECT_TRUE(main()->trophyDing->isPlaying());
    EXPECT_LT(main()->trophyDing->currentFrame(), rest);
    // An earned trophy is not awarded again.
    h->ms(10000);
    EXPECT_EQ(globalVar::achGot, 1);
}

TEST_F(ShellTest, ANewGameKeepsEveryTrophyAndTheCheckCountsTheRunAgain) {
    start(1);
    globalVar::kills = 30;
    h->ms(10010);
    ASSERT_EQ(globalVar::achGot, 2);  // 10 and 25 kills
    globalVar::newGame();
    EXPECT_EQ(globalVar::kills, 0);
    // The run's 30 kills must reach the career counter before the run's own counter is cleared, or
    // they would be lost.
    EXPECT_EQ(globalVar::k_kills, 30);
    EXPECT_EQ(globalVar::trophyArray[18], 1);
    EXPECT_EQ(globalVar::trophyArray[19], 1);
    EXPECT_EQ(globalVar::achGot, 2);
    // The run's counters start again: 99 kills of this run and 30 of the
    // career reach no 100-kill trophy.
    globalVar::kills = 99;
    h->ms(10000);
    EXPECT_EQ(globalVar::achGot, 2);
    EXPECT_EQ(globalVar::trophyArray[21], 0);
    globalVar::kills = 100;
    h->ms(10000);
    EXPECT_EQ(globalVar::trophyArray[21], 1);
    EXPECT_EQ(globalVar::achGot, 3);
}

TEST_F(ShellTest, PlayTimeCountsAMinuteEverySixtySecondsAlsoInTheBackground) {
    start(1);
    const int before = globalVar::masterTime;
    h->ms(60010);
    EXPECT_EQ(globalVar::masterTime, before + 1);
    h->deactivate();
    // Deactivation sets the frame rate to 0, so these two minutes can only be counted by a timer
    // that does not depend on frames.
    h->ms(120000);
    EXPECT_EQ(globalVar::masterTime, before + 3);
}

// ---------------------------------------------------------------------------
// background and foreground

TEST_F(ShellTest, BackgroundStopsTheClockSoundAndTrophyCheck) {
    startToHub();
    // Without music playing beforehand, the silence checked below would prove nothing.
    ASSERT_TRUE(playing("menuMusic"));
    h->deactivate();
    EXPECT_TRUE(h->logged("GAME - > **** DEACTIVATE! *****"));
    EXPECT_EQ(rt::frameRate(), 0);
    EXPECT_EQ(rt::SoundMixer::volume(), 0);
    EXPECT_FALSE(globalVar::musicPlaying);
    EXPECT_TRUE(audio().liveChannels().empty());
    globalVar::kills = 10;
    // Long enough for three checks, and the ten kills already qualify, so an award here would mean
    // that the check still runs.
    h->ms(30000);
    EXPECT_EQ(globalVar::trophyArray[18], 0);

    h->activate();
    EXPECT_TRUE(h->logged("GAME - > **** ACTIVATE! *****"));
    EXPECT_EQ(rt::frameRate(), 48);
    EXPECT_EQ(rt::SoundMixer::volume(), 1);
    EXPECT_TRUE(playing("menuMusic"));
    // 10 ms short of a whole period. A timer that had kept its old phase or caught up on missed
    // checks would already have made the award.
    h->ms(9990);
    EXPECT_EQ(globalVar::trophyArray[18], 0);  // a fresh 10 s from the return
    h->ms(20);
    EXPECT_EQ(globalVar::trophyArray[18], 1);
}

TEST_F(ShellTest, ForegroundOnTheHubWithMusicAndSoundOffStartsNothing) {
    startToHub();
    h->deactivate();
    // Both settings change while in the background, so they have to be read on the return. With
    // sound on, the volume would come back as 1.
    globalVar::playMusic = false;
    globalVar::soundsOn = false;
    h->activate();
    EXPECT_FALSE(playing("menuMusic"));
    EXPECT_EQ(rt::SoundMixer::volume(), 0);
}

// ---------------------------------------------------------------------------
// transitions

TEST_F(ShellTest, SelectTheLevelBuildsTheOverlayThenTheHubBelowThePopUp) {
    startToTitle();
    main()->select_the_level();
    EXPECT_EQ(main()->soundStatus, "menu");
    EXPECT_FALSE(main()->splash_screen);
    ASSERT_TRUE(main()->level_select_screen);
    ASSERT_TRUE(main()->ammo);
    // The hub sits directly under the pop-up, so a trophy earned there shows above it.
    EXPECT_EQ(depth(main()->level_select_screen) + 1, depth(main()->trophyDing));
    EXPECT_EQ(depth(main()->ammo), main()->numChildren() - 1);  // the overlay on top
    EXPECT_EQ(main()->ammo->currentFrame(), 1);
    // The hub's entry: 48 frames a second, the attempt counters zeroed, saved.
    EXPECT_EQ(rt::frameRate(), 48);
    EXPECT_EQ(saved<bool>("gameSaved"), true);
}

TEST_F(ShellTest, EachHubEntryRebuildsTheOverlayAndSavesTheOldOne) {
    startToHub();
    // Holding the old overlay keeps its address in use, so the new one cannot be mistaken for it,
    // and its onStage can still be asked after the removal.
    rt::Ptr<ammoClip> first = main()->ammo;
    globalVar::money = 777;
    main()->select_the_level();
    EXPECT_FALSE(main()->ammo.is(first));
    EXPECT_FALSE(first->onStage());
    EXPECT_EQ(saved<int64_t>("money"), 777);
    int overlays = 0;
    // Counted by type among the children, which also finds an old overlay that main()->ammo no
    // longer points to.
    for (auto& c : main()->children()) overlays += c.as<ammoClip>() ? 1 : 0;
    EXPECT_EQ(overlays, 1);
}

TEST_F(ShellTest, PlayThePanelStopsTheMusicAndRemovesHubAndOverlay) {
    startToHub();
    // The music must be running here, or the checks that it stopped would pass without cause.
    ASSERT_TRUE(globalVar::musicPlaying);
    globalVar::panelArray = {rt::make<TestPanel>(main())};
    globalVar::money = 555;
    main()->play_the_panel();
    EXPECT_EQ(main()->soundStatus, "panel");
    EXPECT_FALSE(globalVar::musicPlaying);
    EXPECT_FALSE(playing("menuMusic"));
    EXPECT_FALSE(main()->level_select_screen);
    EXPECT_FALSE(main()->ammo);
    EXPECT_EQ(saved<int64_t>("money"), 555);  // the overlay's tear-down saved
    ASSERT_TRUE(main()->panel_screen);
    EXPECT_EQ(depth(main()->panel_screen) + 1, depth(main()->trophyDing));
    // A panel enters from the right, 18 beyond home, where the hub enters from the left at 550.
    EXPECT_EQ(main()->x(), 586);
}

// The three play screens: their transition, their reset and their field.
struct PlayKind {
    // Names the case in failure messages, as one loop runs all three kinds.
    const char* what;
    void (the_game::*open)();
    void (the_game::*reset)();
    // The three fields have their own types, so a function converts the one wanted to the common
    // PlayScreen pointer. It is read anew after every transition, because a reset replaces the
    // screen.
    rt::Ptr<PlayScreen> (*field)(the_game*);
};
const PlayKind kPlayKinds[] = {
    {"sniper", &the_game::play_the_game, &the_game::reset_play,
     [](the_game* g) { return rt::Ptr<PlayScreen>(g->play_screen); }},
    {"pistol", &the_game::play_the_game2, &the_game::reset_play2,
     [](the_game* g) { return rt::Ptr<PlayScreen>(g->play_screen2); }},
    {"rifle", &the_game::play_the_game3, &the_game::reset_play3,
     [](the_game* g) { return rt::Ptr<PlayScreen>(g->play_screen3); }},
};

// A play screen's scene is its bottom child.
rt::Ptr<rt::Node> sceneOf(const rt::Ptr<PlayScreen>& screen) {
    // An emptied screen gives null, so a comparison fails as an expectation and does not reach for
    // a missing child.
    return screen->numChildren() > 0 ? screen->getChildAt(0) : nullptr;
}

class PlayScreenTest : public ShellTest {
protected:
    // A fresh run on the hub, then the play screen of `kind` on `scene`.
    rt::Ptr<PlayScreen> openFromHub(const PlayKind& kind, rt::Ptr<TestScene>& scene) {
        // Hands the scene back through its reference parameter. The restart keeps the three kinds
        // apart, and missionArray has to be filled before the transition, which takes its scene
        // from there.
        restart();
        startToHub();
        scene = rt::make<TestScene>(main());
        globalVar::missionArray = {scene};
        (main()->*kind.open)();
        return kind.field(main());
    }
};

TEST_F(PlayScreenTest, PlayTransitionsOpenTheScreenOfTheirKindOnTheHandedOverScene) {
    for (const PlayKind& c : kPlayKinds) {
        rt::Ptr<TestScene> scene;
        rt::Ptr<PlayScreen> screen = openFromHub(c, scene);
        ASSERT_TRUE(screen) << c.what;
        EXPECT_TRUE(sceneOf(screen).is(scene)) << c.what;
        EXPECT_TRUE(scene->onStage()) << c.what;
        EXPECT_EQ(depth(screen) + 1, depth(main()->trophyDing)) << c.what;
        EXPECT_FALSE(main()->level_select_screen) << c.what;
        EXPECT_FALSE(main()->ammo) << c.what;
        EXPECT_EQ(main()->soundStatus, "game") << c.what;
        EXPECT_FALSE(playing("menuMusic")) << c.what;
        // The same entry from the right as a panel's.
        EXPECT_EQ(main()->x(), 586) << c.what;
    }
}

TEST_F(ShellTest, RemovePlayEmptiesTheSniperScreenButKeepsIt) {
    startToHub();
    globalVar::missionArray = {rt::make<TestScene>(main())};
    main()->play_the_game();
    rt::Ptr<the_game_itself> screen = main()->play_screen;
    // Removes the screen's children but neither the screen nor the field that holds it, unlike a
    // reset, which puts a new screen in its place.
    main()->remove_play();
    EXPECT_TRUE(main()->play_screen.is(screen));
    EXPECT_EQ(screen->numChildren(), 0);
    EXPECT_EQ(screen->parentRaw(), main());
    // Emptied, it ignores the back key.
    EXPECT_FALSE(h->back());
}

TEST_F(PlayScreenTest, ResetRebuildsThePlayScreenOnTheFreshSceneAndStopsTheMusic) {
    for (const PlayKind& c : kPlayKinds) {
        rt::Ptr<TestScene> first;
        rt::Ptr<PlayScreen> old = openFromHub(c, first);
        // The opening transition removed the overlay and stopped the music. Both are brought back
        // here so that the reset has something to clear away.
        main()->addAmmo();  // an end screen's overlay
        main()->playMusic();
        first->endCode();  // a fresh copy into missionArray
        (main()->*c.reset)();
        rt::Ptr<PlayScreen> now = c.field(main());
        EXPECT_FALSE(old->onStage()) << c.what;
        ASSERT_TRUE(now) << c.what;
        EXPECT_FALSE(now.is(old)) << c.what;
        EXPECT_TRUE(sceneOf(now).is(globalVar::missionArray[0])) << c.what;
        // The reset must use the copy that endCode put into missionArray, not the scene that was
        // just played.
        EXPECT_FALSE(sceneOf(now).is(first)) << c.what;
        EXPECT_EQ(depth(now) + 1, depth(main()->trophyDing)) << c.what;
        EXPECT_FALSE(main()->ammo) << c.what;
        EXPECT_FALSE(globalVar::musicPlaying) << c.what;
        EXPECT_EQ(main()->soundStatus, "game") << c.what;
    }
}

TEST_F(ShellTest, SpecialSceneIsShownAsItsOwnScreenAndResetThroughItsEndCode) {
    startToHub();
    auto brawl = rt::make<TestScene>(main());
    globalVar::missionArray = {brawl};
    main()->play_special();
    // The scene itself fills the screen field, with no play screen wrapped around it.
    EXPECT_TRUE(main()->special.is(brawl));
    EXPECT_TRUE(brawl->onStage());
    EXPECT_EQ(main()->soundStatus, "game");
    EXPECT_FALSE(main()->ammo);
    main()->reset_special();
    // The reset calls the scene's endCode itself, exactly once, where the test of the three play
    // screens had to call it beforehand.
    EXPECT_EQ(brawl->endCodes, 1);
    EXPECT_FALSE(brawl->onStage());
    ASSERT_TRUE(main()->special);
    EXPECT_FALSE(main()->special.is(brawl));
    EXPECT_TRUE(main()->special->onStage());
    main()->remove_special();
    EXPECT_FALSE(main()->special);
}

TEST_F(ShellTest, ShowSplashAsksForTheStoragePermissionUntilAnswered) {
    start(1);
    EXPECT_FALSE(globalVar::filePermission);
    main()->show_splash();
    main()->show_splash();  // the first answer has not arrived yet: asks again
    // The answer arrives with the passing of time, and none has passed between the two calls, so
    // both of them ask.
    EXPECT_EQ(rt::device::permissionRequests(), 2);
    h->ms(10);
    EXPECT_TRUE(globalVar::filePermission);
    EXPECT_TRUE(h->logged("GAME - > STORAGE PERMISSION: granted"));
    main()->show_splash();
    // With the permission recorded, a third title screen leaves the count at 2.
    EXPECT_EQ(rt::device::permissionRequests(), 2);
    // One title screen, the latest.
    int titles = 0;
    // Three calls have been made by now, so a title screen that was not removed would raise this
    // count.
    for (auto& c : main()->children()) titles += c.as<splash>() ? 1 : 0;
    EXPECT_EQ(titles, 1);
}

TEST_F(ShellTest, ShowSplashFromTheHubRemovesHubAndOverlayAndPlaysMusic) {
    startToHub();
    // The hub had its music running. Stopping it first means that the track heard at the end was
    // started by the title screen.
    main()->stopMusic();
    h->back();  // the hub's back key, overlay on page 1
    ASSERT_TRUE(main()->splash_screen);
    EXPECT_FALSE(main()->level_select_screen);
    EXPECT_FALSE(main()->ammo);
    EXPECT_TRUE(playing("menuMusic"));
}

TEST_F(ShellTest, MenuMusicStartsOnceWhileMarkedPlaying) {
    startToTitle();
    main()->stopMusic();
    audio().clearRecords();
    main()->playMusic();
    main()->playMusic();
    // The second call finds the music marked as playing and leaves it alone, which avoids a second
    // copy of the track on top of the first.
    EXPECT_EQ(audio().plays("menuMusic"), 1);
    globalVar::playMusic = false;
    // The stop clears the playing mark, so it is the player's music setting that keeps the next
    // call silent.
    main()->stopMusic();
    main()->playMusic();
    EXPECT_FALSE(playing("menuMusic"));
}

TEST_F(ShellTest, TwoLanguageLoadsBackToBackInstallTheSecond) {
    start(1);
    // Lets the load begun at the start finish, so that the document seen at the end belongs to the
    // requests below.
    h->ms(10);
    ASSERT_FALSE(main()->myXML.empty());
    globalVar::local = "gr";
    main()->loadXML();
    // Switched with no time in between, so the first request is still open when the second is
    // made.
    globalVar::local = "en";
    main()->loadXML();
    EXPECT_TRUE(main()->myXML.empty());  // nothing of any file until the load completes
    h->ms(10);
    ASSERT_FALSE(main()->myXML.empty());
    EXPECT_EQ(main()->myXML.text("start", 0), "PLAY WITH HEADPHONES");
    EXPECT_FALSE(h->logged("loading English instead"));  // the first request was dropped
}

// The art's own words show in the screen manager's language in every
// field made after the document is installed; without a screen manager they
// stand as drawn.
TEST_F(ShellTest, ArtMadeAfterALanguageLoadShowsItsWordsInThatLanguage) {
    start(1);
    h->ms(10);
    // Makes a new clip on every call, so it reads the language installed at that moment. It
    // accepts both wordings and returns a marker text when neither is there.
    auto pausedText = [] {
        auto pauser = rt::Clip::make("hudPauser");
        for (const auto& n : pauser->children())
            if (auto t = n.as<rt::TextField>(); t && (t->text() == "PAUSED" || t->text() == "PAUSE!")) return t->text();
        return std::string("(none)");
    };
    EXPECT_EQ(pausedText(), "PAUSED");
    // Art already on the stage follows the language as it loads, unless
    // code has written the field since.
    auto shown = rt::Clip::make("hudPauser"), written = rt::Clip::make("hudPauser");
    rt::stage()->addChild(shown);
    rt::stage()->addChild(written);
    // Finds the field by ruling out the empty ones and the resume line, not by its words, so it
    // still works after code has written something else into it.
    auto pausedField = [](const rt::Ptr<rt::Clip>& c) {
        for (const auto& n : c->children())
            if (auto t = n.as<rt::TextField>(); t && !t->text().empty() && t->text() != "TAP TO RESUME") return t;
        return rt::Ptr<rt::TextField>();
    };
    // Written before the install, so the new document has to recognise the field as changed and
    // pass over it.
    pausedField(written)->setText("BY CODE");
    // Installs a parsed text directly, with no file to load, so the change takes effect at once
    // and no time has to pass.
    main()->myXML.install(rt::xml::Document::parse("<texts><art><line>PAUSE!</line></art></texts>", "de.xml"));
    EXPECT_EQ(pausedText(), "PAUSE!");
    EXPECT_EQ(pausedField(shown)->text(), "PAUSE!");
    EXPECT_EQ(pausedField(written)->text(), "BY CODE");
}

// ---------------------------------------------------------------------------
// the screen factory

TEST_F(ShellTest, ScreensAreBuiltThroughTheirRegisteredMakers) {
    startToTitle();
    int built = 0;
    // Replaces the hub's maker with one that counts. It refers to a local variable of this test,
    // so it must not stay registered after the test ends.
    screens::add("level_selection", [&built](the_game* g) {
        ++built;
        return rt::Ptr<rt::Clip>(rt::make<level_selection>(g));
    });
    main()->select_the_level();
    // Puts the usual maker back before any check can leave the test early, as the table is shared
    // with whatever runs next.
    screens::add<level_selection>("level_selection");
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(main()->level_select_screen);
    EXPECT_TRUE(main()->level_select_screen->onStage());

    // A class nothing registered is a fault, reported by name, not an empty screen.
    screens::table().remove("the_game_itself");
    globalVar::missionArray = {rt::make<TestScene>(main())};
    try {
        main()->play_the_game();
        // Reached only if the missing maker raised no error, which would otherwise pass silently.
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        // The quotes belong to the search, so the whole class name has to appear in the message.
        EXPECT_NE(std::string(e.what()).find("'the_game_itself'"), std::string::npos) << e.what();
    }
    screens::add<the_game_itself>("the_game_itself");
    // The failed transition left the field empty, so nothing can mistake a half-built screen for a
    // real one.
    EXPECT_FALSE(main()->play_screen);
}
