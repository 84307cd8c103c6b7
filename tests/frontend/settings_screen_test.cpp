// The settings screen: every control changes its field at once, the next
// save writes it and the next play screen reads it; the bounds of the HUD
// and sensitivity controls; values out of range on entry; closing to the
// hub or the title screen; the intro replay with the overlay and music
// restored, into the tutorial, or closed by the back key; the controls test.
#include "frontend_fixture.hpp"

#include <functional>

#include "frontend/settings_screen.hpp"
#include "play/pistol_screen.hpp"
#include "play/rifle_screen.hpp"
#include "play/sniper_screen.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/intro_animation.hpp"
#include "shell/mission_scene.hpp"

namespace {

using fronttest::FrontTest;

// A scene that does nothing, for building a play screen around.
class StillScene : public MissionScene {
public:
    explicit StillScene(the_game* main) : MissionScene(main) { distActual = 1; }
    // With these three empty, a play screen can be built around the scene without any mission's
    // own targets or ending.
    void bulletPlace() override {}
    void endCode() override {}
    void remover() override {}
};

// Opens the settings screen as a player does, by tapping btn_setup on the hub or the title screen.
// The screen is found by its name on the stage, not through its opener, so the same lookup serves
// both ways in.
class Settings : public FrontTest {
protected:
    // The result is null if the screen did not appear, so callers assert it before going on.
    rt::Ptr<SettingsScreen> openFromHub() {
        hubWithSave();
        h->tap("btn_setup");
        h->frames(1);
        return screen();
    }
    rt::Ptr<SettingsScreen> openFromTitle() {
        titleWithSave();
        h->tap("btn_setup");
        h->frames(1);
        return screen();
    }
    // Searches the stage on each call, so it gives null once the screen is closed, where a pointer
    // kept from earlier would not show that.
    rt::Ptr<SettingsScreen> screen() const { return h->stage()->findDeep("setup").as<SettingsScreen>(); }
    bool open() const { return screen() != nullptr; }
    // A play screen of `type` (1 sniper, 2 pistol, 3 assault rifle) built now.
    void buildPlayScreen(int type) {
        // The scene is put in place before the play screen is built, and a new one replaces the
        // last on each call.
        globalVar::missionArray = {rt::make<StillScene>(main())};
        main()->play_game_type(type);
        h->frames(1);
    }
};

TEST_F(Settings, TheHubAndTheTitleScreenOpenItWithTheCurrentSettings) {
    // Loading comes first, as a load after these assignments could replace them with stored
    // values.
    globalVar::ensureLoaded();
    globalVar::invertY = true;
    globalVar::invertXp = true;
    globalVar::buttonRight = false;
    globalVar::vibOn = false;
    globalVar::senM4 = 16;
    auto s = openFromHub();
    ASSERT_TRUE(s);
    EXPECT_FALSE(hub()->keypressOn);
    EXPECT_EQ(textOf("setup.txt_intro"), "SHOW INTRO");
    EXPECT_EQ(textOf("setup.txt_hud"), "HUD VISIBILITY");
    EXPECT_EQ(textOf("setup.txt_lot"), "PLAY TUTORIAL AFTER INTRO");
    EXPECT_EQ(textOf("setup.txt_test"), "TEST CONTROLS");
    EXPECT_EQ(textOf("setup.txt_m4"), "M4A1");
    EXPECT_EQ(textOf("setup.txt_pistol"), "PISTOL");
    EXPECT_EQ(textOf("setup.btn_hud.txt_hudnum"), "10");
    EXPECT_DOUBLE_EQ(h->at("setup.img_hud")->alpha(), 1);
    EXPECT_EQ(frameOf("setup.img_layout"), SettingsScreen::kOff);
    EXPECT_EQ(frameOf("setup.img_invx"), SettingsScreen::kOff);
    EXPECT_EQ(frameOf("setup.img_invy"), SettingsScreen::kOn);
    // The icons ending in 2 show invertXp and invertYp, the plain ones invertX and invertY. Only
    // invertY and invertXp were set above, so a mix-up between the pairs would show here.
    EXPECT_EQ(frameOf("setup.img_invx2"), SettingsScreen::kOn);
    EXPECT_EQ(frameOf("setup.img_invy2"), SettingsScreen::kOff);
    EXPECT_EQ(frameOf("setup.img_vib"), SettingsScreen::kToggleOff);
    EXPECT_EQ(frameOf("setup.img_lot"), SettingsScreen::kToggleOff);
    EXPECT_EQ(textOf("setup.txt_num"), "1");
    // The fields hold tenths: 16 reads as "1.6" and picks frame 16 of the mark, while 10 reads as
    // "1" with no decimal.
    EXPECT_EQ(textOf("setup.txt_num1"), "1.6");
    EXPECT_EQ(frameOf("setup.img_mark1"), 16);
    // The back control gives the key back to the hub.
    h->tap("btn_back");
    EXPECT_FALSE(open());
    EXPECT_TRUE(hub()->keypressOn);
    EXPECT_EQ(plays("ui_back"), 1);
    EXPECT_DOUBLE_EQ(main()->x(), the_game::kFromLeftX);

    // Over the title screen the back key closes it and the title takes the key.
    restart();
    ASSERT_TRUE(openFromTitle());
    // keypressOn tells whether the opener listens for the back key. It is off while the settings
    // screen is open and on again after it closes.
    EXPECT_FALSE(title()->keypressOn);
    EXPECT_TRUE(h->back());
    EXPECT_FALSE(open());
    EXPECT_TRUE(title()->keypressOn);
    // One press closes one screen: the title screen is still there, so it did not act on the same
    // key.
    EXPECT_TRUE(title());
}

// Each control changes its field at once; the next save writes it, and the
// play screens built afterwards read it.
TEST_F(Settings, EveryControlChangesItsFieldTheSaveKeepsItAndThePlayScreensReadIt) {
    ASSERT_TRUE(openFromHub());
    // One row for each control. The check is a function so that it reads the global after the tap,
    // not when the table is built; icon is null where the control has no icon frame to compare.
    struct Control {
        const char* control;
        const char* field;
        std::function<bool()> changed;
        const char* icon;
        int frame;
    };
    // The values follow from one step off the new-game state: the HUD goes from 10 to 9, and each
    // sensitivity from 10 to 12 or 8.
    const std::vector<Control> controls = {
        {"btn_hud", "hudAlpha", [] { return globalVar::hudAlpha == 9; }, nullptr, 0},
        {"btn_layout", "buttonRight", [] { return !globalVar::buttonRight; }, "img_layout", SettingsScreen::kOff},
        {"btn_invx", "invertX", [] { return globalVar::invertX; }, "img_invx", SettingsScreen::kOn},
        {"btn_invy", "invertY", [] { return globalVar::invertY; }, "img_invy", SettingsScreen::kOn},
        {"btn_invx2", "invertXp", [] { return globalVar::invertXp; }, "img_invx2", SettingsScreen::kOn},
        {"btn_invy2", "invertYp", [] { return globalVar::invertYp; }, "img_invy2", SettingsScreen::kOn},
        {"btn_plus", "senSniper", [] { return globalVar::senSniper == 12; }, "img_mark", 12},
        {"btn_minus1", "senM4", [] { return globalVar::senM4 == 8; }, "img_mark1", 8},
        {"btn_plus2", "senPistol", [] { return globalVar::senPistol == 12; }, "img_mark2", 12},
        {"btn_vib", "vibOn", [] { return !globalVar::vibOn; }, "img_vib", SettingsScreen::kToggleOff},
        {"btn_lot", "lock_lot", [] { return globalVar::lock_lot; }, "img_lot", SettingsScreen::kToggleOn},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.control);
        // The count runs on through the whole table, so it is taken again before each tap to show
        // that this tap made exactly one sound.
        const int taps = plays("ui_tap");
        h->tap(std::string("setup.") + c.control);
        EXPECT_TRUE(c.changed());
        EXPECT_EQ(plays("ui_tap"), taps + 1);
        if (c.icon) {
            EXPECT_EQ(frameOf(std::string("setup.") + c.icon), c.frame);
        }
    }
    EXPECT_EQ(textOf("setup.txt_num"), "1.2");
    EXPECT_EQ(textOf("setup.txt_num1"), "0.8");
    EXPECT_EQ(textOf("setup.btn_hud.txt_hudnum"), "9");
    EXPECT_DOUBLE_EQ(h->at("setup.img_hud")->alpha(), 0.9);
    h->tap("btn_back");
    EXPECT_FALSE(globalVar::lock_lot) << "closing ends the tutorial toggle";

    // The hub's next entry is the next save point.
    main()->select_the_level();
    h->frames(1);
    // The numeric settings are read back as doubles, the switches as bools.
    EXPECT_EQ(saved<double>("hudAlpha"), 9.0);
    EXPECT_EQ(saved<bool>("buttonRight"), false);
    for (const char* f : {"invertX", "invertY", "invertXp", "invertYp"}) EXPECT_EQ(saved<bool>(f), true) << f;
    EXPECT_EQ(saved<double>("senSniper"), 12.0);
    EXPECT_EQ(saved<double>("senM4"), 8.0);
    EXPECT_EQ(saved<double>("senPistol"), 12.0);
    EXPECT_EQ(saved<bool>("vibOn"), false);

    // Built only now because a play screen takes the settings over when it is built.
    buildPlayScreen(1);
    rt::Ptr<the_game_itself> sniper = main()->play_screen;
    ASSERT_TRUE(sniper);
    // The play screens use the sensitivity divided by ten, so senSniper 12 gives 1.2. The sniper
    // screen keeps inversion as a sign of -1, where the other two keep a bool.
    EXPECT_DOUBLE_EQ(sniper->sen, 1.2);
    EXPECT_EQ(sniper->invertXnum, -1);
    EXPECT_EQ(sniper->invertYnum, -1);
    // With buttonRight off the button group sits at x -440; its alpha is hudAlpha 9 over 10.
    EXPECT_DOUBLE_EQ(sniper->hud->find("buttons")->x(), -440);
    EXPECT_DOUBLE_EQ(sniper->hud->find("buttons")->alpha(), 0.9);
    buildPlayScreen(2);
    rt::Ptr<the_game_itself2> pistol = main()->play_screen2;
    ASSERT_TRUE(pistol);
    EXPECT_DOUBLE_EQ(pistol->sen, 1.2);
    EXPECT_TRUE(pistol->invertX && pistol->invertY);
    EXPECT_DOUBLE_EQ(pistol->hud->find("buttons")->x(), -440);
    buildPlayScreen(3);
    rt::Ptr<the_game_itself3> rifle = main()->play_screen3;
    ASSERT_TRUE(rifle);
    // The rifle takes senM4, which was stepped down to 8, so it differs from the 1.2 of the other
    // two screens.
    EXPECT_DOUBLE_EQ(rifle->sen, 0.8);
    EXPECT_TRUE(rifle->invertX && rifle->invertY);
}

TEST_F(Settings, TheHudAndSensitivityControlsStopAtTheirBounds) {
    ASSERT_TRUE(openFromHub());
    // HUD visibility: 9, 8, .., 0, then 10 again.
    for (int expected : {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10}) {
        h->tap("setup.btn_hud");
        EXPECT_DOUBLE_EQ(globalVar::hudAlpha, expected);
        EXPECT_EQ(textOf("setup.btn_hud.txt_hudnum"), std::to_string(expected));
        // Divided by 10.0, as integer division would turn 9 / 10 into 0.
        EXPECT_DOUBLE_EQ(h->at("setup.img_hud")->alpha(), expected / 10.0);
    }
    // The suffix picks the row's controls and texts by name; the pointer lets the loop read the
    // matching global and put it back.
    struct Row {
        const char* suffix;
        double* value;
    };
    const Row rows[] = {{"", &globalVar::senSniper}, {"1", &globalVar::senM4}, {"2", &globalVar::senPistol}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("row '") + r.suffix + "'");
        const std::string plus = std::string("setup.btn_plus") + r.suffix;
        const std::string minus = std::string("setup.btn_minus") + r.suffix;
        // The sum of the two other sensitivities, 20 here. It is worked out again after the taps
        // to show that this row's buttons moved only their own value.
        const double others = globalVar::senSniper + globalVar::senM4 + globalVar::senPistol - *r.value;
        // Six steps of 2 lead from 10 to the upper bound, 22.
        for (int i = 0; i < 6; ++i) h->tap(plus);
        EXPECT_DOUBLE_EQ(*r.value, 22);
        EXPECT_EQ(textOf(std::string("setup.txt_num") + r.suffix), "2.2");
        EXPECT_EQ(frameOf(std::string("setup.img_mark") + r.suffix), 22);
        int taps = plays("ui_tap");
        h->tap(plus);
        EXPECT_DOUBLE_EQ(*r.value, 22);
        EXPECT_EQ(plays("ui_tap"), taps) << "no sound at the bound";
        // Nine steps of 2 lead from 22 down to the lower bound, 4.
        for (int i = 0; i < 9; ++i) h->tap(minus);
        EXPECT_DOUBLE_EQ(*r.value, 4);
        EXPECT_EQ(textOf(std::string("setup.txt_num") + r.suffix), "0.4");
        // Counted again here because the nine taps before it made sounds of their own.
        taps = plays("ui_tap");
        h->tap(minus);
        EXPECT_DOUBLE_EQ(*r.value, 4);
        EXPECT_EQ(plays("ui_tap"), taps);
        EXPECT_DOUBLE_EQ(globalVar::senSniper + globalVar::senM4 + globalVar::senPistol - *r.value, others)
            << "the other rows stay";
        *r.value = 10;
    }
    // A step that would leave the range does nothing.
    globalVar::hudAlpha = 0.5;
    // 0.5 less 1 would be below 0, so the value stays. The jump back to 10 happens from 0, not
    // from just any value too low for a step.
    h->tap("setup.btn_hud");
    EXPECT_DOUBLE_EQ(globalVar::hudAlpha, 0.5);
    // An odd value within the range steps to the last value inside it.
    globalVar::senSniper = 19;
    h->tap("setup.btn_plus");
    EXPECT_DOUBLE_EQ(globalVar::senSniper, 21);
    // 21 plus 2 would be 23, above 22, so the value stays at 21 and is not cut to the bound.
    h->tap("setup.btn_plus");
    EXPECT_DOUBLE_EQ(globalVar::senSniper, 21);
}

// Values outside the shell's ranges (hudAlpha 0..10, sensitivities 4..22,
// whole numbers) take their new-game values when the screen opens.
TEST_F(Settings, ValuesOutOfRangeAreReplacedOnEntry) {
    hubWithSave();
    // Set once the hub is up, so that opening the settings screen is the step that meets these
    // values.
    globalVar::hudAlpha = -3;
    globalVar::senSniper = 30;
    // 7.5 lies between 4 and 22 but is not a whole number, so it is replaced too.
    globalVar::senM4 = 7.5;
    // The bound itself is allowed, so 22 is kept.
    globalVar::senPistol = 22;
    h->tap("btn_setup");
    h->frames(1);
    EXPECT_DOUBLE_EQ(globalVar::hudAlpha, 10);
    EXPECT_DOUBLE_EQ(globalVar::senSniper, 10);
    EXPECT_DOUBLE_EQ(globalVar::senM4, 10);
    EXPECT_DOUBLE_EQ(globalVar::senPistol, 22);
    EXPECT_EQ(textOf("setup.btn_hud.txt_hudnum"), "10");
    EXPECT_EQ(textOf("setup.txt_num"), "1");
    EXPECT_EQ(textOf("setup.txt_num2"), "2.2");
    EXPECT_TRUE(h->logged("SETTINGS - > senSniper 30 is out of range; the new-game value is used"));
}

TEST_F(Settings, ClosingClearsAPendingTutorial) {
    hubWithSave();
    // Set before the screen opens, to show that closing clears the flag even when the toggle was
    // not touched on this visit.
    globalVar::lock_lot = true;
    h->tap("btn_setup");
    h->frames(1);
    h->tap("setup.btn_back");
    EXPECT_FALSE(globalVar::lock_lot);
    // The title screen shows no intro afterwards.
    h->tap("back");
    h->frames(1);
    ASSERT_TRUE(title());
    EXPECT_FALSE(title()->intro);
}

// From the hub with the tutorial toggle off: the menu music, the taps and
// the supplies overlay come back at the end of the replay.
TEST_F(Settings, AReplayFromTheHubRestoresTheOverlayTheMusicAndTheTaps) {
    auto s = openFromHub();
    ASSERT_TRUE(s);
    // The overlay and the music have to be there beforehand, or finding them after the replay
    // would prove nothing.
    ASSERT_TRUE(ammo());
    ASSERT_TRUE(playing("menuMusic"));
    const int clicks = plays("ui_click");
    h->tap("setup.btn_intro");
    ASSERT_TRUE(s->intro);
    EXPECT_EQ(plays("ui_click"), clicks + 1);
    // Both are checked, as the flag and the sound that is really playing are separate state.
    EXPECT_FALSE(globalVar::musicPlaying);
    EXPECT_FALSE(playing("menuMusic"));
    EXPECT_FALSE(ammo());
    EXPECT_EQ(textOf("setup.intro.txt_0.line1"), "ORRINVALE");
    EXPECT_EQ(textOf("setup.intro.txt_0.line2"), "A STORY IN FIVE CHAPTERS");
    h->frames(1);
    // Its skip button leads near the end; the screen takes no taps meanwhile.
    h->tap("setup.intro.skip");
    // Skipping jumps to a late frame and does not end the replay, so the remaining frames still
    // have to run.
    EXPECT_EQ(s->intro->currentFrame(), introAnim::kSkipTo);
    // Hidden, the intro cannot catch the tap itself, so hudAlpha staying at 10 shows that the
    // screen refuses taps during a replay.
    s->intro->setVisible(false);
    h->tap("setup.btn_hud");
    EXPECT_DOUBLE_EQ(globalVar::hudAlpha, 10);
    s->intro->setVisible(true);
    // One more than the difference, so that the intro gets past its last frame and is removed.
    h->frames(introAnim::kLastFrame - introAnim::kSkipTo + 1);
    EXPECT_FALSE(s->intro);
    EXPECT_TRUE(open());
    EXPECT_TRUE(playing("menuMusic"));
    ASSERT_TRUE(ammo());
    // The same tap that did nothing during the replay now takes the HUD from 10 to 9.
    h->tap("setup.btn_hud");
    EXPECT_DOUBLE_EQ(globalVar::hudAlpha, 9);
    // The overlay's page takes the back key before the settings screen.
    ammo()->showFrame(2);
    h->back();
    EXPECT_TRUE(open());
    // With the overlay back on frame 1, the next back key reaches the settings screen.
    ammo()->showFrame(1);
    EXPECT_TRUE(h->back());
    EXPECT_FALSE(open());
    EXPECT_TRUE(hub()->keypressOn);
}

TEST_F(Settings, TheBackKeyDuringAReplayClosesTheScreenWithoutMusic) {
    ASSERT_TRUE(openFromHub());
    // With the toggle on, a replay that ran to its end would start the tutorial; closing early
    // must prevent that.
    h->tap("setup.btn_lot");
    h->tap("setup.btn_intro");
    h->frames(30);
    EXPECT_TRUE(h->back());
    EXPECT_FALSE(open());
    EXPECT_FALSE(globalVar::lock_lot);
    // The music stays off on this way out, unlike at the end of a replay, while the overlay does
    // come back.
    EXPECT_FALSE(playing("menuMusic"));
    ASSERT_TRUE(ammo());
    EXPECT_TRUE(hub()->keypressOn);
    // Time for anything left of the replay to act: no play screen may open after the close.
    h->frames(60);
    EXPECT_FALSE(main()->play_screen);
    EXPECT_TRUE(hub());
}

TEST_F(Settings, AReplayWithTheTutorialToggleOnEndsInTheTutorialAndTheOpenerIsGone) {
    ASSERT_TRUE(openFromTitle());
    h->tap("setup.btn_lot");
    ASSERT_TRUE(globalVar::lock_lot);
    h->tap("setup.btn_intro");
    h->tap("setup.intro.skip");
    // The same frames as in the replay from the hub, but with lock_lot set the end leads to the
    // bg_lot mission and not back to the settings screen.
    h->frames(introAnim::kLastFrame - introAnim::kSkipTo + 1);
    EXPECT_FALSE(main()->splash_screen);
    EXPECT_FALSE(open());
    ASSERT_TRUE(main()->play_screen);
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_lot");
}

TEST_F(Settings, TheControlsTestOpensTheSniperScreenAndKeepsTheTutorialToggle) {
    ASSERT_TRUE(openFromHub());
    h->tap("setup.btn_lot");
    const int clicks = plays("ui_click");
    h->tap("setup.btn_test");
    // Closing with the back control clears this flag, but leaving through the controls test keeps
    // it.
    EXPECT_TRUE(globalVar::lock_lot);
    EXPECT_FALSE(main()->level_select_screen);
    EXPECT_FALSE(open());
    ASSERT_TRUE(main()->play_screen);
    // The array holds just the test's own scene, with nothing queued after it.
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_fence");
    EXPECT_EQ(plays("ui_click"), clicks + 1);
}

}  // namespace
