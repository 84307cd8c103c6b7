// The harbour bridge's briefing: its entry for the assault-rifle screen,
// its sides, the card with the assault rifle's medals, the supplies
// overlay and the rifle picker (every variant can be picked; the back key
// closes the open picker first), and the launch.
#include "missions/chapter4/bridge_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {

class BridgePanel : public PanelTest {};

TEST_F(BridgePanel, TheEntryTheSidesAndTheCardWithTheRiflesMedalsAndPicker) {
    globalVar::gametype = 1;
    globalVar::playBonus = true;
    globalVar::bonusHead_3[16] = 1;
    globalVar::bonusAcc[16] = 1;  // a sniper medal: not this card's
    auto p = show<bg_bridge_panel>();
    EXPECT_EQ(globalVar::gametype, 3);
    EXPECT_FALSE(globalVar::playBonus);
    EXPECT_EQ(globalVar::mission, "bg_bridge");
    EXPECT_EQ(host()->musicNum, 3);
    EXPECT_FALSE(p->line(1).empty());
    for (int page : {1, 8, 9, 11}) {
        p->showFrame(page);
        p->setText();
        EXPECT_EQ(p->left, page <= 8) << page;
    }
    p->showFrame(1);
    p->setText();
    h->tap("exit");
    settle(p);
    ASSERT_EQ(p->currentFrame(), bg_bridge_panel::kCard);
    EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 2);
    EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 1);
    EXPECT_TRUE(main()->ammo) << "the supplies overlay over the card";
    auto pick = p->gunPick();
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->currentFrame(), 38);
    h->tap("picker");
    EXPECT_EQ(pick->currentFrame(), 40);
    EXPECT_FALSE(pick->at<rt::TextField>("title1")->text().empty());
    h->tap("gun2");
    EXPECT_EQ(globalVar::m4, 2);
    EXPECT_EQ(pick->currentFrame(), 60);
    h->frames(60);  // the choice plays out and the picker closes
    h->tap("picker");
    EXPECT_EQ(pick->currentFrame(), 40);
    EXPECT_TRUE(h->back()) << "the open picker closes first";
    EXPECT_EQ(pick->currentFrame(), 38);
    EXPECT_EQ(p->currentFrame(), bg_bridge_panel::kCard);
}

}  // namespace
