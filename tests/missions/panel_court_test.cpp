// The court's briefing: the controls page between the card and the launch
// while `tut1` is set.
#include "missions/chapter1/court_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {
// Follows the court briefing from its mission card to the launch, with and without the extra
// controls page. `tut1` is set before `toCard` brings the panel to frame 22; execute then either
// shows frame 23 or launches. Only the OK on frame 23 clears the flag.
class CourtPanelTest : public PanelTest {
protected:
    rt::Ptr<bg_court_panel> toCard() {
        auto p = show<bg_court_panel>();
        h->tap("exit");
        settle(p);
        return p;
    }
};
}  // namespace

TEST_F(CourtPanelTest, ExecuteShowsTheControlsPageWhileTut1IsSetAndItsOkLaunches) {
    globalVar::tut1 = true;
    auto p = toCard();
    ASSERT_EQ(p->currentFrame(), 22);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 2));
    audio().clearRecords();
    h->tap("execute");
    ASSERT_EQ(p->currentFrame(), 23);
    EXPECT_FALSE(p->closed());
    EXPECT_EQ(audio().plays("ui_previous"), 1);
    // The bubble is emptied because this page shows its two lines, 22 and 23, in fields of its
    // own.
    EXPECT_EQ(p->myText->text(), "");
    EXPECT_EQ(p->at<rt::TextField>("text1")->text(), main()->myXML.text("chapter1/court/line", 22));
    EXPECT_EQ(p->at<rt::TextField>("text2")->text(), main()->myXML.text("chapter1/court/line", 23));
    EXPECT_FALSE(p->at<rt::TextField>("text2")->text().empty());
    // Exit and page taps do nothing here.
    h->tap("exit");
    tapPage();
    EXPECT_EQ(p->currentFrame(), 23);
    h->tap("okButton");
    EXPECT_FALSE(globalVar::tut1);
    EXPECT_TRUE(p->closed());
    // The host disappears with the launch, which tells it apart from a mere page change.
    EXPECT_FALSE(host());
    // The launch's save holds the cleared flag.
    EXPECT_EQ(saved<bool>("tut1"), false);
}

TEST_F(CourtPanelTest, ExecuteLaunchesAtOnceOnceTut1IsClear) {
    globalVar::tut1 = false;
    auto p = toCard();
    h->tap("execute");
    EXPECT_TRUE(p->closed());
    EXPECT_FALSE(host());
    EXPECT_EQ(globalVar::mission, "bg_court");
    EXPECT_EQ(globalVar::gametype, 1);
}

TEST_F(CourtPanelTest, ControlsPageRewindsAndLeavesLikeAnyLaterPage) {
    globalVar::tut1 = true;
    auto p = toCard();
    h->tap("execute");
    ASSERT_EQ(p->currentFrame(), 23);
    EXPECT_TRUE(h->back());
    EXPECT_EQ(p->currentFrame(), 1);
    // Going back does not count as having seen the controls, so the next execute shows frame 23
    // again.
    EXPECT_TRUE(globalVar::tut1);
    p->showFrame(22);
    p->setText();
    settle(p);
    h->tap("execute");
    ASSERT_EQ(p->currentFrame(), 23);
    h->tap("home");
    EXPECT_FALSE(host());
    EXPECT_TRUE(main()->level_select_screen);
    // Leaving by home keeps the flag too, so the page is still due on the next visit.
    EXPECT_TRUE(globalVar::tut1);
}
