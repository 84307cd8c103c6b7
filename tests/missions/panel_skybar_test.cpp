// The skybar's briefing: its card with the pistol's badges, the balance and
// the picker, its sides and fader pages, and the launch on the pistol
// screen with the variant picked.
#include "missions/chapter5/skybar_briefing.hpp"
#include "missions/chapter5/skybar_scene.hpp"
#include "panel_fixture.hpp"
#include "shell/weapon_picker.hpp"

using namespace paneltest;

namespace {

class SkybarPanelTest : public PanelTest {
protected:
    void toPage(const rt::Ptr<briefing::BriefingMachine>& p, int page) {
        p->showFrame(page);
        p->setText();
        settle(p);
    }
};

TEST_F(SkybarPanelTest, SkybarExitFillsTheCardWithThePistolsBadgesTheBalanceAndThePicker) {
    globalVar::bonusHead_2[25] = 1;
    globalVar::bonusAcc[25] = 1;  // the sniper's medal does not show
    globalVar::playMusic = true;
    for (int from : {1, 6, 17}) {
        SCOPED_TRACE(from);
        auto p = show<bg_skybar_panel>();
        EXPECT_EQ(globalVar::gametype, 2);
        EXPECT_EQ(globalVar::mission, "bg_skybar");
        EXPECT_EQ(host()->musicNum, 5);
        toPage(p, from);
        h->tap("exit");
        ASSERT_EQ(p->currentFrame(), bg_skybar_panel::kCard);
        expectPickerCard(p, 25);
        p->homer();
        main()->select_the_level();
    }
}

// Each story page shows its own line on its own side; turning onto pages 6,
// 8, 11, 13, 15 and the card replays the fader, turning onto any other page
// does not.
TEST_F(SkybarPanelTest, SkybarPagesShowTheirLinesOnTheirSidesAndFadeWhereTheStoryTurns) {
    const std::set<int> left = {4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    const std::set<int> fading = {6, 8, 11, 13, 15, bg_skybar_panel::kCard};
    auto p = show<bg_skybar_panel>();
    settle(p);
    for (int page = 1; page < bg_skybar_panel::kCard; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(p->currentFrame(), page);
        EXPECT_EQ(p->myText->text(), main()->myXML.text("chapter4/skybar/line", page));
        EXPECT_FALSE(p->myText->text().empty());
        EXPECT_EQ(p->left, left.count(page) == 1);
        settle(p);
        tapPage();
        EXPECT_EQ(p->at<rt::Clip>("fader")->currentFrame() < 10, fading.count(page + 1) == 1)
            << "onto page " << page + 1;
    }
    EXPECT_EQ(p->currentFrame(), bg_skybar_panel::kCard);
}

TEST_F(SkybarPanelTest, SkybarLaunchesOnThePistolScreenWithThePickedVariant) {
    globalVar::pistol = 1;
    auto p = show<bg_skybar_panel>();
    auto scene = launchWithSecondPistol(p).as<bg_skybar>();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->power, 2);
    EXPECT_EQ(scene->hitCount, bg_skybar::kPistolHits);
}

}  // namespace
