// The baydoor's briefings: the card with the credit balance and the pistol
// picker, the launch on the pistol screen, and the middle briefing that
// launches the last phase by itself on the pistol screen it replaces.
#include "missions/chapter1/baydoor_briefing.hpp"
#include "missions/chapter1/baydoor_scene.hpp"
#include "panel_fixture.hpp"
#include "shell/weapon_picker.hpp"

using namespace paneltest;

namespace {
using BaydoorPanelTest = PanelTest;
}

TEST_F(BaydoorPanelTest, ExitFillsTheCardWithTheBalanceAndAClosedPickerAndBadgesFromThePistolLists) {
    globalVar::bonusHead_2[4] = 1;
    globalVar::bonusAcc[4] = 1;  // the sniper's medal does not show on a pistol card
    for (int from : {1, 6, 11}) {
        auto p = show<bg_baydoor_panel>();
        EXPECT_EQ(globalVar::gametype, 2);
        EXPECT_EQ(globalVar::mission, "bg_baydoor_a");
        EXPECT_EQ(host()->musicNum, 1);
        p->showFrame(from);
        p->setText();
        settle(p);
        h->tap("exit");
        ASSERT_EQ(p->currentFrame(), 12) << from;
        expectPickerCard(p, 4);
        p->homer();
        main()->select_the_level();
    }
}

TEST_F(BaydoorPanelTest, TheSecondPistolPickedOnTheCardIsTheOneTheMissionIsPlayedWith) {
    globalVar::pistol = 1;
    auto p = show<bg_baydoor_panel>();
    auto scene = launchWithSecondPistol(p).as<bg_baydoor_a>();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->power, 2);
}

TEST_F(BaydoorPanelTest, TheMiddleBriefingLaunchesTheLastPhaseOnAFreshPistolScreen) {
    for (bool byExit : {false, true}) {
        restart();
        globalVar::gametype = 2;
        globalVar::mission = "bg_baydoor";
        globalVar::playBonus = true;
        // The pistol screen the loading bay's hand-over left empty.
        globalVar::missionArray = {rt::make<StubScene>(main())};
        main()->play_the_game2();
        auto old = main()->play_screen2.handle();
        old->removeChildren();
        auto p = show<bg_baydoor2_panel>();
        EXPECT_FALSE(main()->play_screen2) << "the emptied pistol screen is taken off when the panel opens";
        EXPECT_FALSE(old->parent());
        EXPECT_EQ(host()->musicNum, 3);
        EXPECT_EQ(globalVar::gametype, 2) << "kept";
        EXPECT_TRUE(globalVar::playBonus) << "kept";
        const auto savedBefore = saved<bool>("gameSaved");
        if (byExit) {
            p->showFrame(3);
            p->setText();
            h->tap("exit");
        } else {
            for (int page = 1; page < 8; ++page) {
                settle(p);
                ASSERT_EQ(p->currentFrame(), page);
                tapPage();
            }
        }
        h->frames(1);
        ASSERT_TRUE(main()->play_screen2) << byExit;
        ASSERT_EQ(globalVar::missionArray.size(), 1u);
        EXPECT_TRUE(globalVar::missionArray[0].as<bg_baydoor2>());
        EXPECT_FALSE(main()->panel_screen);
        EXPECT_FALSE(p->parent());
        EXPECT_EQ(saved<bool>("gameSaved"), savedBefore) << "nothing is saved";
    }
}
