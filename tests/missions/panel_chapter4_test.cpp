// The chapter-4 briefings: the garage's two-step exit to the chapter-4 card
// and its music by page, the trailer's rifle picker and assault-rifle badges,
// the suicide's second rating prompt, the fountain's jump to the card.
#include "missions/chapter4/fountain_briefing.hpp"
#include "missions/chapter4/garage_briefing.hpp"
#include "missions/chapter4/suicide_briefing.hpp"
#include "missions/chapter4/trailer_briefing.hpp"
#include "panel_fixture.hpp"
#include "runtime/device/device.hpp"
#include "shell/weapon_picker.hpp"

using namespace paneltest;

namespace {

// Runs the garage, trailer, suicide and fountain briefings and checks what each shows, plays and
// changes in the globals on the way to its mission card. Globals such as the rating state, the
// medals and the music switch are set before `show`, since the panel acts on some of them as it
// opens. From there the tests tap or jump to a page, and read the fader straight after an exit,
// before `settle` moves it on. The garage stops on a chapter card first, while the others go to
// the mission card in one exit.
class Chapter4PanelTest : public PanelTest {
protected:
    // Goes straight to a page in three steps that belong together: the frame, its text, then the
    // fader run far enough that a tap can turn the page.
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
    // Has to be read before the `settle` below, which takes the fader past the gate at 30. A frame
    // under 10 proves that it was started again.
    EXPECT_LT(p->at<rt::Clip>("fader")->currentFrame(), 10) << "the exit replays the fader";
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.title1")->text(), main()->myXML.text("chapter_4", 0));
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.desc1")->text(), main()->myXML.text("chapter_4", 1));
    // Spelled out instead of compared with `kChapterLine`, so a changed constant is noticed here;
    // the next test compares with the constant.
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
    // Turning the page is the second way onto the chapter card. It must switch the track and fill
    // the line just as the exit does.
    tapPage();
    ASSERT_EQ(p->currentFrame(), bg_garage_panel::kChapterCard);
    EXPECT_TRUE(playing("musicCutscene4"));
    EXPECT_EQ(bubble(p), bg_garage_panel::kChapterLine);
    struct Case {
        int page;
        const char* track;
    };
    // Pages 40 and 41 sit on either side of the switch, so a boundary that is off by one fails; 12
    // and 57 lie well inside each range.
    for (const Case c : {Case{12, "musicCutscene1"}, Case{40, "musicCutscene1"}, Case{41, "musicCutscene4"},
                         Case{57, "musicCutscene4"}}) {
        SCOPED_TRACE(c.page);
        toPage(p, c.page);
        // The first tap turns the music off and the second turns it on. Clearing the records
        // between them leaves just the restart to count.
        h->tap("mute");
        audio().clearRecords();
        h->tap("mute");
        EXPECT_TRUE(playing(c.track));
        EXPECT_EQ(audio().plays(c.track), 1) << "from its start";
    }
    // The loop ended on page 57 with track 4 playing, so this rewind has to change the track as
    // well as the page.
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
    // The medal arrays are indexed one below the mission's text number: 13 here against 14 for
    // missionName. With only the rifle's headshot medal set, the headshot badge stands on frame 2
    // and the accuracy badge on frame 1.
    globalVar::bonusHead_3[13] = 1;
    globalVar::bonusAcc[13] = 1;  // the sniper's medal does not show
    globalVar::playMusic = true;
    auto p = show<bg_trailer_panel>();
    EXPECT_EQ(globalVar::gametype, 3);
    EXPECT_EQ(globalVar::mission, "bg_trailer");
    EXPECT_TRUE(playing("musicCutscene2"));
    // Page 5 has `left` false, and the last check relies on the exit not changing that.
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
    // Frame 30 itself still holds the page; the gate opens only beyond it.
    faderTo(p, 30);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 1) << "page 1 waits for the fader past 30";
    settle(p);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 2);
    // No `settle` before this tap, on purpose: page 2 has to turn without waiting.
    tapPage();
    EXPECT_EQ(p->currentFrame(), 3) << "page 2 turns at once";
}

// The second rating prompt: only after the first was shown and not
// followed; 800 credit as it opens, whatever the answer, once per game.
TEST_F(Chapter4PanelTest, SuicideSecondRatingPromptOpensOnlyAfterADeclinedFirstOne) {
    struct Case {
        int rateNum;
        bool rated, opens;
    };
    // The first case is a first prompt shown but not followed, and opens: money goes from 100 to
    // 900 and rateNum from 1 to 2. With 0 no first prompt was shown, and with rated true there is
    // nothing left to ask. The last case, 2 and true, is exactly the state that an opened prompt
    // leaves, so it shows that the prompt does not come back.
    for (const Case c : {Case{1, false, true}, Case{0, false, false}, Case{1, true, false}, Case{2, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.rateNum << " " << c.rated);
        // Each case gets a fresh start, and its globals are set after that and before `show`,
        // because the prompt is decided as the panel opens.
        restart();
        globalVar::rateNum = c.rateNum;
        globalVar::rated = c.rated;
        globalVar::money = 100;
        show<bg_suicide_panel>();
        EXPECT_EQ(static_cast<bool>(main()->ammo), c.opens);
        EXPECT_EQ(globalVar::money, c.opens ? 900 : 100);
        EXPECT_EQ(globalVar::rateNum, c.opens ? 2 : c.rateNum);
        if (c.opens) {
            EXPECT_TRUE(globalVar::rated) << "marked shown as it opens";
            EXPECT_EQ(main()->ammo->currentFrame(), 11);
        }
    }
}

TEST_F(Chapter4PanelTest, SuicidePromptHoldsThePageTurnsAndTheBackKeyClosesIt) {
    // All three ways of closing must end alike: the overlay gone, 800 credit saved and the story
    // on page 1. Only btn_rate also opens a URL.
    for (const char* answer : {"back", "btn_no", "btn_rate"}) {
        SCOPED_TRACE(answer);
        restart();
        rt::device::setRecordURLs(true);
        globalVar::rateNum = 1;
        globalVar::rated = false;
        globalVar::money = 0;
        auto p = show<bg_suicide_panel>();
        EXPECT_EQ(globalVar::mission, "bg_suicide");
        settle(p);
        // The fader has already settled, so if the page stays it is the prompt that holds it and
        // not the gate.
        tapPage();
        EXPECT_EQ(p->currentFrame(), 1) << "no page turns while the prompt shows";
        // OK moves the overlay from its page 11 to page 12, where the stars are chosen.
        h->tap("btn_ok");
        ASSERT_EQ(main()->ammo->currentFrame(), 12);
        h->tap("btn_4");
        // The clip's frame is one more than the star tapped: btn_4 gives frame 5.
        EXPECT_EQ(main()->ammo->at<rt::Clip>("stars")->currentFrame(), 5);
        tapPage();
        EXPECT_EQ(p->currentFrame(), 1);
        // Counted just before the answer, so that only a URL opened by the answer itself makes a
        // difference.
        const size_t urls = rt::device::openedURLs().size();
        if (std::string(answer) == "back")
            h->back();
        else
            h->tap(answer);
        EXPECT_FALSE(main()->ammo) << "closed";
        EXPECT_EQ(rt::device::openedURLs().size(), urls + (std::string(answer) == "btn_rate" ? 1 : 0));
        EXPECT_TRUE(host()) << "the back key closed the prompt, not the panel";
        EXPECT_EQ(p->currentFrame(), 1) << "the story still on page 1";
        EXPECT_EQ(saved<int64_t>("money"), 800) << "the credit saved as the overlay went";
        // The same tap that was held twice above turns the page once the prompt is gone.
        tapPage();
        EXPECT_EQ(p->currentFrame(), 2);
    }
}

TEST_F(Chapter4PanelTest, SuicideExitLandsOnTheCardAndReplaysTheFader) {
    auto p = show<bg_suicide_panel>();
    EXPECT_EQ(globalVar::gametype, 1);
    toPage(p, 3);
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), bg_suicide_panel::kCard);
    // Checked without a `settle` after the exit, while a restarted fader is still near its
    // beginning.
    EXPECT_LT(p->at<rt::Clip>("fader")->currentFrame(), 10);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 15));
}

TEST_F(Chapter4PanelTest, FountainExitLandsOnTheCardKeepingThePagesSide) {
    globalVar::playMusic = true;
    auto p = show<bg_fountain_panel>();
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_EQ(globalVar::mission, "bg_fountain");
    EXPECT_TRUE(playing("musicCutscene1"));
    faderTo(p, 30);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 1) << "page 1 waits for the fader past 30";
    // Page 3 has `left` true and page 6 has it false, so a card that set a side of its own would
    // fail one of the two rounds.
    for (int page : {3, 6}) {
        toPage(p, page);
        h->tap("exit");
        ASSERT_EQ(p->currentFrame(), bg_fountain_panel::kCard);
        EXPECT_EQ(p->left, page == 3) << "the card keeps the side of page " << page;
        EXPECT_LT(p->at<rt::Clip>("fader")->currentFrame(), 10);
    }
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 16));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 16));
}

}  // namespace
