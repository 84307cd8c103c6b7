// The laundry's briefing: its exit replays the fader, its tutorial page
// comes before the launch while `tut2` is set, and it logs every tap.
#include "missions/chapter1/laundry_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {
using LaundryPanelTest = PanelTest;
}

// The exit goes through the same logged tap path as a page turn, so two page taps and one exit
// make three log entries.
TEST_F(LaundryPanelTest, ExitReplaysTheFaderAndEveryTapIsLogged) {
    auto p = show<bg_laundry_panel>();
    settle(p);
    tapPage();
    tapPage();
    ASSERT_EQ(p->currentFrame(), 3);
    EXPECT_EQ(h->logCount("LAUNDRY CLICK*******"), 2u);
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), 28);
    auto fader = p->at<rt::Clip>("fader");
    EXPECT_TRUE(fader->isPlaying());
    // A frame below 5 right after the exit shows the fader was sent back to its start, since
    // settling had already run it out on page 1.
    EXPECT_LT(fader->currentFrame(), 5);
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 3));
    EXPECT_EQ(h->logCount("LAUNDRY CLICK*******"), 3u);
}

TEST_F(LaundryPanelTest, TutorialPageWhileTut2IsSetWithoutAFade) {
    globalVar::tut2 = true;
    auto p = show<bg_laundry_panel>();
    h->tap("exit");
    // This runs out the fade that the exit replayed. A stopped fader past frame 50 on page 29 then
    // proves that the tutorial page did not start it again.
    settle(p);
    h->tap("execute");
    ASSERT_EQ(p->currentFrame(), 29);
    auto fader = p->at<rt::Clip>("fader");
    EXPECT_FALSE(fader->isPlaying());
    EXPECT_GT(fader->currentFrame(), 50);
    EXPECT_EQ(p->at<rt::TextField>("text1")->text(), main()->myXML.text("chapter1/laundry/line", 28));
    EXPECT_FALSE(p->at<rt::TextField>("text1")->text().empty());
    // A tap elsewhere leaves the tutorial page up; the OK button clears the flag, saves it and
    // closes the panel.
    tapPage();
    EXPECT_EQ(p->currentFrame(), 29);
    h->tap("okButton");
    EXPECT_FALSE(globalVar::tut2);
    EXPECT_TRUE(p->closed());
    EXPECT_EQ(saved<bool>("tut2"), false);
}

TEST_F(LaundryPanelTest, DarkPagesAreNineToThirteen) {
    auto p = show<bg_laundry_panel>();
    for (int page = 1; page <= 27; ++page) {
        p->showFrame(page);
        p->setText();
        const bool dark = page >= 9 && page <= 13;
        EXPECT_EQ(bubbleFill(*p->at<rt::Clip>("mark")), dark ? 0x000000u : briefing::kBubbleLight) << page;
    }
}
