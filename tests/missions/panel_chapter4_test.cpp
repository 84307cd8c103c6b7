// The chapter-4 briefings: the garage's two-step exit to the chapter-4 card
// and its music by page, the trailer's rifle picker and assault-rifle badges,
// the suicide's second rating prompt, the fountain's jump to the card.
#include "missions/chapter4/garage_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {

class Chapter4PanelTest : public PanelTest {
protected:
    void toPage(const rt::Ptr<briefing::BriefingMachine>& p, int page) {
        p->showFrame(page);
        p->setText();
        settle(p);
    }
    std::string bubble(const rt::Ptr<briefing::BriefingMachine>& p) { return p->myText->text(); }
};

TEST_F(Chapter4PanelTest, GarageExitStopsOnTheChapter4CardWithTrack4ThenOnTheSummary) {
    globalVar::playMusic = true;
    auto p = show<bg_garage_panel>();
    EXPECT_EQ(globalVar::mission, "bg_garage");
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_TRUE(playing("musicCutscene1"));
    EXPECT_EQ(bubble(p), main()->myXML.text("garage", 1));
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), bg_garage_panel::kChapterCard);
    EXPECT_TRUE(playing("musicCutscene4"));
    EXPECT_FALSE(playing("musicCutscene1"));
    EXPECT_LT(p->at<rt::Clip>("fader")->currentFrame(), 10) << "the exit replays the fader";
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.title1")->text(), main()->myXML.text("chapter_4", 0));
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.desc1")->text(), main()->myXML.text("chapter_4", 1));
    EXPECT_EQ(bubble(p), "Chapter 4.   present day...") << "the card's line names its own chapter";
    EXPECT_TRUE(p->left);
    settle(p);
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), bg_garage_panel::kCard);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 13));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 13));
}

TEST_F(Chapter4PanelTest, GarageTurningFromPage40FillsTheCardAndRewindRestartsTrack1) {
    globalVar::playMusic = true;
    auto p = show<bg_garage_panel>();
    toPage(p, 40);
    tapPage();
    ASSERT_EQ(p->currentFrame(), bg_garage_panel::kChapterCard);
    EXPECT_TRUE(playing("musicCutscene4"));
    EXPECT_EQ(bubble(p), bg_garage_panel::kChapterLine);
    struct Case {
        int page;
        const char* track;
    };
    for (const Case c : {Case{12, "musicCutscene1"}, Case{40, "musicCutscene1"}, Case{41, "musicCutscene4"},
                         Case{57, "musicCutscene4"}}) {
        SCOPED_TRACE(c.page);
        toPage(p, c.page);
        h->tap("mute");
        audio().clearRecords();
        h->tap("mute");
        EXPECT_TRUE(playing(c.track));
        EXPECT_EQ(audio().plays(c.track), 1) << "from its start";
    }
    h->tap("rewind");
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_TRUE(playing("musicCutscene1"));
    EXPECT_FALSE(playing("musicCutscene4"));
}

TEST_F(Chapter4PanelTest, GaragePagesWaitForTheFaderOnEveryPage) {
    auto p = show<bg_garage_panel>();
    expectEveryTapGate(p, {1, 4, 42, 54});  // page 1 and fader replay pages
}

}  // namespace
