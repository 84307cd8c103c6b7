// The highway's briefing: its entry for the sniper screen on track 2, the
// pages' lines, sides and fader pages, the narrow bubbles (12 units a
// character, at most 720, a left-side text starting at the mark) and the
// card with the accuracy badge only.
#include "missions/chapter5/highway_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {

class HighwayPanel : public PanelTest {
protected:
    void toPage(const rt::Ptr<briefing::BriefingMachine>& p, int page) {
        p->showFrame(page);
        p->setText();
        settle(p);
    }
};

// From any story page the exit fills the card; its head-shot badge stays
// unearned even with the row's medal set, as the scene sets that medal itself.
TEST_F(HighwayPanel, TheEntryAndTheCardWithTheAccuracyBadgeOnly) {
    globalVar::gametype = 2;
    globalVar::bonusHead[26] = 1;
    globalVar::bonusAcc[26] = 1;
    for (int from : {1, 9, 23}) {
        SCOPED_TRACE(from);
        auto p = show<bg_highway_panel>();
        EXPECT_EQ(globalVar::gametype, 1);
        EXPECT_EQ(globalVar::mission, "bg_highway");
        EXPECT_EQ(host()->musicNum, 2);
        toPage(p, from);
        h->tap("exit");
        ASSERT_EQ(p->currentFrame(), bg_highway_panel::kCard);
        EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 27));
        EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 27));
        EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 1) << "no head-shot badge";
        EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 2);
        p->homer();
        main()->select_the_level();
    }
}

// Each story page shows its own line on its own side; turning onto pages 7,
// 13, 18 and 24 replays the fader, turning onto any other page does not.
TEST_F(HighwayPanel, PagesShowTheirLinesOnTheirSidesAndFadeOnTheirPages) {
    const std::set<int> left = {4, 5, 6, 7, 8, 18, 19, 20, 21, 22, 23};
    const std::set<int> fades = {7, 13, 18, bg_highway_panel::kCard};
    auto p = show<bg_highway_panel>();
    settle(p);
    for (int page = 1; page < bg_highway_panel::kCard; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(p->currentFrame(), page);
        EXPECT_EQ(p->myText->text(), main()->myXML.text("chapter4/highway/line", page));
        EXPECT_FALSE(p->myText->text().empty());
        EXPECT_EQ(p->left, left.count(page) == 1);
        settle(p);
        tapPage();
        EXPECT_EQ(p->at<rt::Clip>("fader")->currentFrame() < 10, fades.count(page + 1) == 1) << "onto page " << page + 1;
    }
    EXPECT_EQ(p->currentFrame(), bg_highway_panel::kCard);
}

// 12 units a character up to 720 (a line of 60 characters or more); a left
// page's text starts exactly at the mark, a right page's ends there.
TEST_F(HighwayPanel, BubblesAreTwelveUnitsACharacterAndALeftTextStartsAtTheMark) {
    struct Case {
        int page;
        size_t length;  // of the page's line
        bool left;
    };
    const Case cases[] = {{4, 5, true}, {5, 59, true}, {6, 60, true}, {8, 70, true}, {2, 5, false}, {3, 61, false}};
    std::string body = "<chapter4><highway><line/>";
    for (int page = 1; page <= 23; ++page) {
        size_t length = 4;
        for (const Case& c : cases)
            if (c.page == page) length = c.length;
        body += "<line>" + std::string(length, 'x') + "</line>";
    }
    useTexts(body + "</highway></chapter4>");
    auto p = show<bg_highway_panel>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        toPage(p, c.page);
        auto mark = p->at<rt::Clip>("mark");
        ASSERT_EQ(p->left, c.left);
        EXPECT_DOUBLE_EQ(p->myText->width(), std::min(12.0 * static_cast<double>(c.length), 720.0));
        if (c.left)
            EXPECT_DOUBLE_EQ(p->myText->x(), mark->x());
        else
            EXPECT_DOUBLE_EQ(p->myText->x() + p->myText->width(), mark->x());
    }
}

}  // namespace
