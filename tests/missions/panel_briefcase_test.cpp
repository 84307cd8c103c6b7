// The briefcase's briefing: light bubbles only, and a card that ends the
// page turns.
#include "missions/chapter1/briefcase_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {
using BriefcasePanelTest = PanelTest;
}

TEST_F(BriefcasePanelTest, ExitFromAnyStoryPageFillsTheCardOfRowThree) {
    // Only the accuracy medal of row 3 is set, so the card must show frame 2 for accuracy and keep
    // headshot on frame 1. The texts sit one entry further on: row 3 reads missionName 4 and
    // objective 4.
    globalVar::bonusAcc[3] = 1;
    for (int from : {1, 5, 11}) {
        auto p = show<bg_briefcase_panel>();
        p->showFrame(from);
        p->setText();
        settle(p);
        h->tap("exit");
        ASSERT_EQ(p->currentFrame(), 12) << from;
        EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 4)) << from;
        EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 4)) << from;
        EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 2) << from;
        EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 1) << from;
        // Settling first means the tap cannot be ignored just because a fade is still running;
        // staying on 12 is then the card's own doing.
        settle(p);
        tapPage();
        EXPECT_EQ(p->currentFrame(), 12) << from;
        EXPECT_EQ(globalVar::mission, "bg_briefcase");
        // Leaves the panel and returns to the level select, so the next starting page gets a newly
        // built panel.
        p->homer();
        main()->select_the_level();
    }
}

TEST_F(BriefcasePanelTest, EveryBubbleIsLightAndPagesOneTwoFourSixEndAtTheMark) {
    auto p = show<bg_briefcase_panel>();
    for (int page = 1; page <= 11; ++page) {  // the card, page 12, shows no bubble
        p->showFrame(page);
        p->setText();
        // These four pages must have left false and the other seven true, while the fill and ink
        // colours are the same on both sides.
        const bool right = page == 1 || page == 2 || page == 4 || page == 6;
        EXPECT_EQ(p->left, !right) << page;
        EXPECT_EQ(bubbleFill(*p->at<rt::Clip>("mark")), briefing::kBubbleLight) << page;
        EXPECT_EQ(p->myText->format().color, briefing::kBubbleInk) << page;
    }
}
