// The briefing-panel host: its back-key routing, its music tracks, the
// launch by game type and a launch whose scene class is unknown.
#include "shell_fixture.hpp"

using namespace shelltest;

namespace {

// Opens the host by the same route as the game, from the hub through play_the_panel, with a
// TestPanel that counts the calls it receives in fields such as homes, rewinds and ratings.
class PanelHostTest : public ShellTest {
protected:
    // The hub, then a test panel through play_the_panel.
    void openPanel() {
        startToHub();
        panel = rt::make<TestPanel>(main());
        // The host takes its panel from panelArray, so this has to be filled before play_the_panel
        // runs.
        globalVar::panelArray = {panel};
        main()->play_the_panel();
        h->frames(1);
    }
    // Reads the screen manager's field on every call and so turns null once the host is removed. A
    // test that looks at the host after that must hold its own pointer.
    rt::Ptr<the_panel_itself> host() const { return main()->panel_screen; }
    rt::Ptr<TestPanel> panel;
};

}  // namespace

TEST_F(PanelHostTest, HostShowsThePanelAndMarksTheMissionListForTheHub) {
    // Cleared first, so the true value at the end can only have been set while the panel was being
    // opened.
    globalVar::missionAdd = false;
    openPanel();
    ASSERT_TRUE(host());
    EXPECT_TRUE(host()->panel.is(panel));
    EXPECT_EQ(host()->numChildren(), 1);
    EXPECT_TRUE(globalVar::missionAdd);
}

TEST_F(PanelHostTest, BackKeyOnPageOneGoesHome) {
    openPanel();
    EXPECT_TRUE(h->back());
    EXPECT_TRUE(h->logged("PANEL ITSELF - > CHECK KEYPRESS"));
    EXPECT_EQ(panel->homes, 1);
    EXPECT_FALSE(main()->panel_screen);
    EXPECT_TRUE(main()->level_select_screen);
    // The host asked for the mission list, and the new hub opened it.
    EXPECT_FALSE(globalVar::missionAdd);
    EXPECT_TRUE(h->find("level_select_screen.mission"));
    // The host's handler is gone: the next key is the list's.
    h->clearLog();
    // The log was emptied just before, or the line written by the first key would still be found.
    h->back();
    EXPECT_FALSE(h->logged("PANEL ITSELF"));
}

TEST_F(PanelHostTest, BackKeyOnALaterPageRewindsAndRemovesTheOverlay) {
    openPanel();
    panel->showFrame(3);
    main()->addAmmo();
    // Changed after the overlay was added and not saved here, so finding 999 in the save shows
    // that the key's removal of the overlay wrote it.
    globalVar::money = 999;
    EXPECT_TRUE(h->back());
    EXPECT_EQ(panel->rewinds, 1);
    EXPECT_EQ(panel->currentFrame(), 1);
    EXPECT_FALSE(main()->ammo);
    EXPECT_EQ(saved<int64_t>("money"), 999);
    // Without an overlay: the same rewind.
    panel->showFrame(4);
    EXPECT_TRUE(h->back());
    EXPECT_EQ(panel->rewinds, 2);
}

TEST_F(PanelHostTest, BackKeyFirstClosesAnOpenPickerThenRewinds) {
    // Four frames on which the picker counts as open. From each of them the first key sends it to
    // frame 38 and leaves panel and overlay alone.
    for (int open : {2, 40, 60, 80}) {
        restart();
        openPanel();
        panel->showFrame(TestPanel::kCard);
        main()->addAmmo();
        auto pick = panel->gunPick();
        ASSERT_TRUE(pick);
        pick->showFrame(open);
        audio().clearRecords();
        EXPECT_TRUE(h->back());
        EXPECT_EQ(pick->currentFrame(), 38) << open;
        EXPECT_EQ(audio().plays("ui_back"), 1) << open;
        EXPECT_EQ(panel->rewinds, 0) << open;
        EXPECT_TRUE(main()->ammo) << open;
        // No frame runs between the two keys, so frame 38 itself must already count as closed for
        // this one to rewind the panel and remove the overlay.
        EXPECT_TRUE(h->back());
        EXPECT_EQ(panel->rewinds, 1) << open;
        EXPECT_FALSE(main()->ammo) << open;
    }
}

TEST_F(PanelHostTest, BackKeyOverOverlayPagesOnlyAnswersTheRatingPrompt) {
    struct Case {
        int page;
        int ratings;
    };
    // Pages 11 and 12 carry the rating prompt, and the key answers it once. Pages 2 and 13 swallow
    // the key without effect.
    const Case cases[] = {{2, 0}, {11, 1}, {12, 1}, {13, 0}};
    for (const Case& c : cases) {
        restart();
        openPanel();
        // On page 3 the key would rewind the panel if the overlay stood on page 1, as in the test
        // above, so the zero rewinds below come from the overlay's page.
        panel->showFrame(3);
        main()->addAmmo();
        main()->ammo->showFrame(c.page);
        EXPECT_TRUE(h->back()) << c.page;  // consumed in every case
        EXPECT_EQ(panel->ratings, c.ratings) << c.page;
        EXPECT_EQ(panel->rewinds, 0) << c.page;
        EXPECT_EQ(main()->ammo->currentFrame(), c.page) << c.page;  // the overlay never saw it
    }
}

TEST_F(PanelHostTest, TracksByNumber) {
    // Entry 0 only lines the array up with the track numbers, as the loop starts at 1. Number 7
    // has no track and gives an empty name.
    const char* tracks[] = {"", "musicCutscene1", "musicCutscene2", "musicCutscene3", "musicCutscene4", "musicIntro", "menuMusic", ""};
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(the_panel_itself::trackName(n), tracks[n]) << n;
    openPanel();
    audio().clearRecords();
    host()->musicNum = 2;
    host()->playMusic();
    EXPECT_TRUE(playing("musicCutscene2"));
    EXPECT_TRUE(h->logged("PANEL - > PLAY MUSIC: 2"));
    host()->stopMusic();
    EXPECT_FALSE(playing("musicCutscene2"));
    EXPECT_TRUE(h->logged("PANEL - > STOP MUSIC"));
    host()->musicNum = 7;
    host()->playMusic();
    // The earlier track was stopped, so an empty channel list means that number 7 started nothing.
    EXPECT_TRUE(audio().liveChannels().empty());
    globalVar::playMusic = false;
    host()->musicNum = 1;
    // Track 1 exists, so it is the music setting alone that keeps it silent.
    host()->playMusic();
    EXPECT_TRUE(audio().liveChannels().empty());
}

TEST_F(PanelHostTest, BackgroundAndForegroundRestartThePanelTrackFromItsStart) {
    openPanel();
    host()->musicNum = 3;
    host()->playMusic();
    h->deactivate();
    EXPECT_FALSE(playing("musicCutscene3"));
    audio().clearRecords();
    h->activate();
    EXPECT_TRUE(playing("musicCutscene3"));
    // The return from the background picks the music by the screen shown, so the menu track must
    // not start over a panel.
    EXPECT_FALSE(playing("menuMusic"));
    EXPECT_EQ(audio().plays("musicCutscene3"), 1);
    // Muted on the panel: nothing starts on the return.
    h->deactivate();
    // Switched off while in the background, so the setting has to be read at the return and not
    // remembered from before.
    globalVar::playMusic = false;
    audio().clearRecords();
    h->activate();
    EXPECT_TRUE(audio().liveChannels().empty());
}

TEST_F(PanelHostTest, LaunchOpensThePlayScreenOfTheGameType) {
    struct Case {
        int gametype;
        const char* screen;
    };
    // Types 2 and 4 share the second play screen.
    const Case cases[] = {{1, "the_game_itself"}, {2, "the_game_itself2"}, {3, "the_game_itself3"}, {4, "the_game_itself2"}};
    for (const Case& c : cases) {
        restart();
        openPanel();
        host()->musicNum = 1;
        host()->playMusic();
        globalVar::gametype = c.gametype;
        globalVar::mission = "bg_testscene";
        globalVar::money = 321;
        // The launch takes the host out of the screen manager, so this pointer is needed to call
        // it and still read its mission afterwards.
        rt::Ptr<the_panel_itself> hostBefore = host();
        audio().clearRecords();
        hostBefore->launch_game();
        EXPECT_EQ(saved<int64_t>("money"), 321) << c.gametype;
        ASSERT_EQ(globalVar::missionArray.size(), 1u) << c.gametype;
        EXPECT_TRUE(hostBefore->mission.is(globalVar::missionArray[0])) << c.gametype;
        EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_testscene");
        EXPECT_FALSE(main()->panel_screen) << c.gametype;
        EXPECT_FALSE(panel->onStage()) << c.gametype;
        EXPECT_FALSE(playing("musicCutscene1")) << c.gametype;
        EXPECT_EQ(audio().plays("ui_click"), 1) << c.gametype;
        // The scene's parent is the play screen, whichever of the three it is, so one check serves
        // all the types.
        rt::Ptr<rt::Node> screen = globalVar::missionArray[0]->parent();
        ASSERT_TRUE(screen) << c.gametype;
        EXPECT_EQ(screen->className(), c.screen) << c.gametype;
        // The key is the play screen's now, not the host's.
        h->clearLog();
        h->back();
        EXPECT_FALSE(h->logged("PANEL ITSELF")) << c.gametype;
    }
}

TEST_F(PanelHostTest, LaunchOfAnUnknownSceneClassLogsItAndReturnsToTheHub) {
    openPanel();
    globalVar::mission = "bg_nosuchscene";
    // The pointer returned by host() lasts until the end of this statement, so the host stays
    // alive while the call removes it from the screen manager.
    host()->launch_game_2();
    EXPECT_TRUE(h->logged("PANEL ITSELF - > UNKNOWN SCENE CLASS: bg_nosuchscene"));
    EXPECT_TRUE(globalVar::missionArray.empty());
    EXPECT_FALSE(main()->panel_screen);
    ASSERT_TRUE(main()->level_select_screen);
    // The fallback is a full hub entry with its overlay, so the player is not left on an empty
    // screen.
    EXPECT_TRUE(main()->ammo);
    h->clearLog();
    h->back();
    EXPECT_FALSE(h->logged("PANEL ITSELF"));
}

TEST_F(PanelHostTest, AMissionListRowReachesTheHostAndItsBackKeyComesHome) {
    startToHub();
    h->tap("selectMission");
    h->tap("cafe");
    h->tap("cafe_deploy");
    ASSERT_TRUE(main()->panel_screen);
    ASSERT_TRUE(main()->panel_screen->panel);
    // The row names two classes: the panel shown now, and the scene in globalVar::mission that the
    // launch builds later.
    EXPECT_EQ(main()->panel_screen->panel->className(), "bg_cafe_panel");
    EXPECT_EQ(globalVar::mission, "bg_cafe");
    h->frames(2);
    h->back();
    EXPECT_FALSE(main()->panel_screen);
    EXPECT_TRUE(main()->level_select_screen);

    // Started again, its card's execute: the host saved and launched the
    // cafe scene on the sniper screen.
    restart();
    startToHub();
    h->tap("selectMission");
    h->tap("cafe");
    h->tap("cafe_deploy");
    h->frames(60);
    h->tap("exit");
    h->frames(60);
    h->tap("execute");
    EXPECT_FALSE(main()->panel_screen);
    EXPECT_FALSE(main()->level_select_screen);
    ASSERT_TRUE(main()->play_screen);
    ASSERT_TRUE(main()->play_screen->bg);
    EXPECT_EQ(main()->play_screen->bg->className(), "bg_cafe");
    // Type 1 is the one that opens the_game_itself, held in play_screen.
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_EQ(saved<bool>("gameSaved"), true);
}
