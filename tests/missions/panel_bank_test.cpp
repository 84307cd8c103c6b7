// The bank's briefing: its entry for the sniper screen, every story page
// to the right of the mark, and the card with the row's sniper medals.
#include "missions/chapter4/bank_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {

class BankPanel : public PanelTest {};

TEST_F(BankPanel, TheEntryTheSidesAndTheCard) {
    globalVar::gametype = 3;
    globalVar::bonusAcc[18] = 1;
    auto p = show<bg_bank_panel>();
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_EQ(globalVar::mission, "bg_bank");
    EXPECT_EQ(host()->musicNum, 3);
    for (int page = 1; page <= 9; ++page) {
        EXPECT_FALSE(p->line(page).empty()) << page;
        p->showFrame(page);
        p->setText();
        EXPECT_TRUE(p->left) << page;
    }
    p->showFrame(1);
    p->setText();
    h->tap("exit");
    settle(p);
    ASSERT_EQ(p->currentFrame(), bg_bank_panel::kCard);
    EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 2);
    EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 1);
}

}  // namespace
