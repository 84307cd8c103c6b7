// The airfield's briefing: its entry for the sniper screen on track 4, its
// sides, the exit to the card and the card's sniper medals.
#include "missions/chapter4/runway_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {

class RunwayPanel : public PanelTest {};

TEST_F(RunwayPanel, TheEntryTheSidesAndTheCard) {
    globalVar::gametype = 3;
    globalVar::bonusHead[17] = 1;
    globalVar::bonusHead_3[17] = 0;
    auto p = show<bg_runway_panel>();
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_EQ(globalVar::mission, "bg_runway");
    EXPECT_EQ(host()->musicNum, 4);
    for (int page = 1; page <= 31; ++page) {
        EXPECT_FALSE(p->line(page).empty()) << page;
        p->showFrame(page);
        p->setText();
        const bool right = page == 4 || page == 6 || page == 16 || page == 17 || page >= 27;
        EXPECT_EQ(p->left, !right) << page;
    }
    p->showFrame(1);
    p->setText();
    h->tap("exit");
    settle(p);
    ASSERT_EQ(p->currentFrame(), bg_runway_panel::kCard);
    EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 2) << "the sniper's medal";
}

}  // namespace
