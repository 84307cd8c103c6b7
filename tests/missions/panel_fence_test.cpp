// The fence flashback's briefings: the .22 lent at the entry and given back
// on the way home, the card's badges from the .22's accuracy list, and the
// middle briefing that launches the bird through the host with the kept
// game type.
#include "missions/chapter1/fence_briefing.hpp"
#include "panel_fixture.hpp"
#include "state/held_loadout.hpp"

using namespace paneltest;

namespace {
using FencePanelTest = PanelTest;
}

TEST_F(FencePanelTest, TheBriefingLendsThe22AndHomeGivesThePistolBack) {
    globalVar::pistol = 2;
    globalVar::playBonus = true;
    auto p = show<bg_flash_fence_panel>();
    EXPECT_EQ(globalVar::pistol, 3);
    EXPECT_EQ(globalVar::gametype, 4);
    EXPECT_EQ(globalVar::mission, "bg_flash_fence");
    EXPECT_FALSE(globalVar::playBonus);
    // The armoury's own saved list is set to a value that is neither 2 nor 3, so the 2 expected
    // after the back key can only come from the held loadout.
    globalVar::gunSaver = {9};  // whatever the armoury leaves there
    h->back();
    EXPECT_EQ(globalVar::pistol, 2);
    EXPECT_FALSE(loadout::held());
    EXPECT_TRUE(main()->level_select_screen);
}

TEST_F(FencePanelTest, TheCardShowsRow29WithTheAccuracyBadgeOfThe22) {
    // Badge arrays are indexed by row and the mission texts by row + 1, so row 29 reads text 30.
    // Frame 2 of a badge clip is the earned state.
    globalVar::bonusAcc_4[29] = 1;
    globalVar::bonusHead[29] = 1;
    auto p = show<bg_flash_fence_panel>();
    settle(p);
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), 33);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 30));
    EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 2);
    EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 2);
    // The card may replay the fader and takes no tap until it has passed, so execute waits for a
    // second settle.
    settle(p);
    h->tap("execute");
    h->frames(1);
    EXPECT_TRUE(main()->play_screen2) << "the .22 plays on the pistol screen";
    EXPECT_EQ(saved<int64_t>("pistol"), 1) << "the launch saves the player's own variant";
    EXPECT_EQ(globalVar::pistol, 3);
}

TEST_F(FencePanelTest, TheMiddleBriefingLaunchesTheBirdOnPage9WithTheKeptGameType) {
    for (bool bonus : {false, true}) {
        restart();
        // Set before the panel is shown, because this briefing keeps the game type it finds: 3
        // must open play_screen3 and 4 play_screen2.
        globalVar::gametype = bonus ? 3 : 4;
        globalVar::playBonus = bonus;
        auto p = show<bg_flash_fence2_panel>();
        EXPECT_EQ(globalVar::mission, "bg_flash_fence2");
        EXPECT_EQ(globalVar::playBonus, bonus);
        settle(p);
        // The exit alone launches here; no execute tap follows.
        h->tap("exit");
        h->frames(1);
        ASSERT_EQ(globalVar::missionArray.size(), 1u);
        EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_flash_fence2");
        EXPECT_TRUE(bonus ? bool(main()->play_screen3) : bool(main()->play_screen2));
        EXPECT_TRUE(saved<bool>("gameSaved").value_or(false));
    }
}

TEST_F(FencePanelTest, LeavingTheMiddleBriefingGivesThePistolBackOutsideABonusReplay) {
    for (bool bonus : {false, true}) {
        restart();
        // The player's 2 must be in place before the loan, which replaces it with 3.
        globalVar::pistol = 2;
        globalVar::playBonus = bonus;
        lendTheRifle();
        show<bg_flash_fence2_panel>();
        h->back();
        EXPECT_EQ(globalVar::pistol, bonus ? 3 : 2) << bonus;
        // After the bonus pass the loan is still held, so it is dropped here to keep it out of
        // later tests.
        loadout::forget();
    }
}
