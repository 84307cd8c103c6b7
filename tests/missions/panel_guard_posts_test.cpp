// The last two briefings: the driveway's and the marshland's pages on
// their sides with their fader pages, the driveway's dark page 21 left
// light whichever way the panel leaves it, and both cards.
#include "missions/chapter5/driveway_briefing.hpp"
#include "missions/chapter5/marshland_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {

class GuardPostPanelTest : public PanelTest {
protected:
    void toPage(const rt::Ptr<briefing::BriefingMachine>& p, int page) {
        p->showFrame(page);
        p->setText();
        settle(p);
    }
    // Each story page shows its own line on its own side, and turning onto
    // exactly the fader pages replays the fader; the last page turns onto the card.
    void expectPages(const rt::Ptr<briefing::BriefingMachine>& p, const std::string& list, int card,
                     const std::set<int>& left, const std::set<int>& fades) {
        settle(p);
        for (int page = 1; page < card; ++page) {
            SCOPED_TRACE(page);
            ASSERT_EQ(p->currentFrame(), page);
            EXPECT_EQ(p->myText->text(), main()->myXML.text(list, page));
            EXPECT_FALSE(p->myText->text().empty());
            EXPECT_EQ(p->left, left.count(page) == 1);
            settle(p);
            tapPage();
            EXPECT_EQ(p->at<rt::Clip>("fader")->currentFrame() < 10, fades.count(page + 1) == 1)
                << "onto page " << page + 1;
        }
        EXPECT_EQ(p->currentFrame(), card);
    }
    // The card: the mission's name and objective of `row` + 1, the row's badges.
    void expectCard(const rt::Ptr<briefing::BriefingMachine>& p, int card, int row) {
        ASSERT_EQ(p->currentFrame(), card);
        EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", row + 1));
        EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", row + 1));
        EXPECT_FALSE(p->at<rt::TextField>("objective")->text().empty());
        EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 2);
        EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 1);
    }
    bool dark(const rt::Ptr<briefing::BriefingMachine>& p) {
        const bool black = bubbleFill(*p->at<rt::Clip>("mark")) == 0x000000u;
        EXPECT_EQ(p->myText->format().color, black ? briefing::kBubbleLight : briefing::kBubbleInk);
        return black;
    }
};

TEST_F(GuardPostPanelTest, DrivewayEntersOnTrack1AndExitsToItsCardFromAnyPage) {
    globalVar::bonusHead[27] = 1;
    globalVar::playMusic = true;
    for (int from : {1, 21, 29}) {
        SCOPED_TRACE(from);
        auto p = show<bg_driveway_panel>();
        EXPECT_EQ(globalVar::gametype, 1);
        EXPECT_EQ(globalVar::mission, "bg_driveway");
        EXPECT_EQ(host()->musicNum, 1);
        toPage(p, from);
        h->tap("exit");
        expectCard(p, bg_driveway_panel::kCard, 27);
        EXPECT_LT(p->at<rt::Clip>("fader")->currentFrame(), 10) << "the card replays the fader";
        p->homer();
        main()->select_the_level();
    }
}

TEST_F(GuardPostPanelTest, DrivewayPagesShowTheirLinesOnTheirSidesAndFadeOnTheirPages) {
    std::set<int> left = {1, 2, 3, 22, 27};
    for (int page = 6; page <= 20; ++page) left.insert(page);
    expectPages(show<bg_driveway_panel>(), "chapter4/driveway/line", bg_driveway_panel::kCard, left,
                {4, 6, 12, 21, 22, bg_driveway_panel::kCard});
}

// Page 21 alone speaks in the dark bubble; tapping on, rewinding and the
// exit each fill their page light again.
TEST_F(GuardPostPanelTest, DrivewayPage21IsDarkAndEveryWayOffItIsLight) {
    auto p = show<bg_driveway_panel>();
    for (int page = 1; page < bg_driveway_panel::kCard; ++page) {
        p->showFrame(page);
        p->setText();
        EXPECT_EQ(dark(p), page == bg_driveway_panel::kDarkPage) << page;
    }
    for (const char* way : {"tap", "rewind"}) {
        SCOPED_TRACE(way);
        toPage(p, bg_driveway_panel::kDarkPage);
        ASSERT_TRUE(dark(p));
        if (std::string(way) == "tap")
            tapPage();
        else
            h->tap(way);
        EXPECT_NE(p->currentFrame(), bg_driveway_panel::kDarkPage);
        EXPECT_FALSE(dark(p));
    }
    // The exit goes to the card, which has no speech; the rewind from there
    // fills page 1 light.
    toPage(p, bg_driveway_panel::kDarkPage);
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), bg_driveway_panel::kCard);
    EXPECT_EQ(p->myText->text(), "");
    settle(p);
    h->tap("rewind");
    ASSERT_EQ(p->currentFrame(), 1);
    EXPECT_FALSE(dark(p));
}

TEST_F(GuardPostPanelTest, MarshlandEntersOnTrack4AndExitsToItsCard) {
    globalVar::bonusHead[28] = 1;
    globalVar::playMusic = true;
    auto p = show<bg_marshland_panel>();
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_EQ(globalVar::mission, "bg_marshland");
    EXPECT_EQ(host()->musicNum, 4);
    toPage(p, 12);
    h->tap("exit");
    expectCard(p, bg_marshland_panel::kCard, 28);
}

TEST_F(GuardPostPanelTest, MarshlandPagesShowTheirLinesOnTheirSidesAndFadeOnTheirPages) {
    expectPages(show<bg_marshland_panel>(), "chapter4/marshland/line", bg_marshland_panel::kCard,
                {3, 5, 8, 9, 10, 12, 13, 14, 16, 17, 18, 21, 22, 25, 26}, {11, 19, bg_marshland_panel::kCard});
}

TEST_F(GuardPostPanelTest, BothFirstPagesWaitForTheFader) {
    for (bool marsh : {false, true}) {
        SCOPED_TRACE(marsh ? "marshland" : "driveway");
        rt::Ptr<briefing::BriefingMachine> p = marsh ? rt::Ptr<briefing::BriefingMachine>(show<bg_marshland_panel>())
                                                     : rt::Ptr<briefing::BriefingMachine>(show<bg_driveway_panel>());
        faderTo(p, 30);
        tapPage();
        EXPECT_EQ(p->currentFrame(), 1) << "page 1 waits for the fader past 30";
        settle(p);
        tapPage();
        EXPECT_EQ(p->currentFrame(), 2);
        tapPage();
        EXPECT_EQ(p->currentFrame(), 3) << "page 2 turns at once";
        p->homer();
        main()->select_the_level();
    }
}

}  // namespace
