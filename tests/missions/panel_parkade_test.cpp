// The chapter-5 briefings of the story's end: the parkade's card with the
// pistol's badges, the balance and the picker, its sides and fader pages,
// and the launch on the pistol screen with the variant picked.
#include "missions/chapter5/parkade_briefing.hpp"
#include "missions/chapter5/parkade_scene.hpp"
#include "panel_fixture.hpp"
#include "shell/weapon_picker.hpp"

using namespace paneltest;

namespace {

class ParkadePanelTest : public PanelTest {
protected:
    void toPage(const rt::Ptr<briefing::BriefingMachine>& p, int page) {
        p->showFrame(page);
        p->setText();
        settle(p);
    }
};

TEST_F(ParkadePanelTest, ParkadeExitFillsTheCardWithThePistolsBadgesTheBalanceAndThePicker) {
    globalVar::bonusHead_2[24] = 1;
    globalVar::bonusAcc[24] = 1;  // the sniper's medal does not show
    globalVar::playMusic = true;
    for (int from : {1, 7, 22}) {
        SCOPED_TRACE(from);
        auto p = show<bg_parkade_panel>();
        EXPECT_EQ(globalVar::gametype, 2);
        EXPECT_EQ(globalVar::mission, "bg_parkade");
        EXPECT_EQ(host()->musicNum, 2);
        toPage(p, from);
        h->tap("exit");
        ASSERT_EQ(p->currentFrame(), bg_parkade_panel::kCard);
        expectPickerCard(p, 24);
        p->homer();
        main()->select_the_level();
    }
}

// Each story page shows its own line on its own side; turning onto pages 12
// and 23 replays the fader, turning onto any other page does not.
TEST_F(ParkadePanelTest, ParkadePagesShowTheirLinesOnTheirSidesAndFadeOnPages12And23) {
    const std::set<int> left = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 17, 18};
    auto p = show<bg_parkade_panel>();
    settle(p);
    for (int page = 1; page < bg_parkade_panel::kCard; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(p->currentFrame(), page);
        EXPECT_EQ(p->myText->text(), main()->myXML.text("chapter4/parkade/line", page));
        EXPECT_FALSE(p->myText->text().empty());
        EXPECT_EQ(p->left, left.count(page) == 1);
        settle(p);
        tapPage();
        const bool fades = page + 1 == 12 || page + 1 == bg_parkade_panel::kCard;
        EXPECT_EQ(p->at<rt::Clip>("fader")->currentFrame() < 10, fades) << "onto page " << page + 1;
    }
    EXPECT_EQ(p->currentFrame(), bg_parkade_panel::kCard);
}

TEST_F(ParkadePanelTest, ParkadeLaunchesOnThePistolScreenWithThePickedVariant) {
    globalVar::pistol = 1;
    auto p = show<bg_parkade_panel>();
    auto scene = launchWithSecondPistol(p).as<bg_parkade>();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->power, 2);
    EXPECT_EQ(scene->hitCount, bg_parkade::kPistolHits);
}

}  // namespace
