// The chapter-4 briefings: the garage's two-step exit to the chapter-4 card
// and its music by page, the trailer's rifle picker and assault-rifle badges,
// the suicide's second rating prompt, the fountain's jump to the card.
#include "missions/chapter4/garage_briefing.hpp"
#include "missions/chapter4/trailer_briefing.hpp"
#include "panel_fixture.hpp"
#include "shell/weapon_picker.hpp"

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

// The card shows the assault rifle's medals (the weapon the mission is
// played with), the credit balance and the closed rifle picker.
TEST_F(Chapter4PanelTest, TrailerExitFillsTheCardWithTheRiflesBadgesTheBalanceAndThePicker) {
    globalVar::bonusHead_3[13] = 1;
    globalVar::bonusAcc[13] = 1;  // the sniper's medal does not show
    globalVar::playMusic = true;
    auto p = show<bg_trailer_panel>();
    EXPECT_EQ(globalVar::gametype, 3);
    EXPECT_EQ(globalVar::mission, "bg_trailer");
    EXPECT_TRUE(playing("musicCutscene2"));
    toPage(p, 5);
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), bg_trailer_panel::kCard);
    EXPECT_LT(p->at<rt::Clip>("fader")->currentFrame(), 10) << "the exit replays the fader";
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 14));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 14));
    EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 2);
    EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 1);
    EXPECT_TRUE(main()->ammo) << "the credit balance over the card";
    EXPECT_EQ(p->at<rt::Clip>("gunPick")->currentFrame(), PickGun::kClosed);
    EXPECT_FALSE(p->left) << "the card keeps the side of page 5";
}

TEST_F(Chapter4PanelTest, TrailerOnlyItsFirstPageWaitsForTheFader) {
    auto p = show<bg_trailer_panel>();
    faderTo(p, 30);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 1) << "page 1 waits for the fader past 30";
    settle(p);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 2);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 3) << "page 2 turns at once";
}

}  // namespace
