// The chapter-2 briefings: the hospital's two-step exit over the chapter
// card, its music by page and its every-tap gate; the safehouse's and the
// barn's, the apartment's and the captain's jumps to the card and page-one gates.
#include "missions/chapter2/apartment_briefing.hpp"
#include "missions/chapter2/barn_briefing.hpp"
#include "missions/chapter2/hospital_briefing.hpp"
#include "missions/chapter2/safehouse_briefing.hpp"
#include "missions/chapter3/captain_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {
class Chapter2PanelTest : public PanelTest {
protected:
    // Lands on a page with its text set and its fade finished, so the next tap or exit acts on
    // that page and is not caught by the fader.
    void toPage(const rt::Ptr<briefing::BriefingMachine>& p, int page) {
        p->showFrame(page);
        p->setText();
        settle(p);
    }
};
}  // namespace

TEST_F(Chapter2PanelTest, HospitalExitStopsOnTheChapterCardWithTrack2ThenOnTheSummary) {
    globalVar::playMusic = true;
    auto p = show<bg_hospital_panel>();
    EXPECT_EQ(globalVar::mission, "bg_hospital");
    EXPECT_TRUE(playing("musicCutscene1"));
    // Starting from page 3, the first exit jumps forward to the chapter card on page 9 and the
    // second goes from there to the summary on page 31. Page 3 also decides the side that the
    // chapter card is expected to keep.
    toPage(p, 3);
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), 9);
    EXPECT_TRUE(playing("musicCutscene2"));
    EXPECT_FALSE(playing("musicCutscene1"));
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.title1")->text(), main()->myXML.text("chapter2/hospital/line", 31));
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.desc1")->text(), main()->myXML.text("chapter2/hospital/line", 32));
    EXPECT_TRUE(p->left) << "the card keeps the side of page 3";
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), 31);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 7));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 7));
}

TEST_F(Chapter2PanelTest, HospitalMusicBackOnPlaysThePagesTrackAndRewindStartsTrack1) {
    globalVar::playMusic = true;
    auto p = show<bg_hospital_panel>();
    struct Case {
        int page;
        const char* track;
    };
    // The two pages lie on either side of the chapter card, page 9, where the music changes: page
    // 5 must resume track 1 and page 12 track 2.
    for (const Case c : {Case{5, "musicCutscene1"}, Case{12, "musicCutscene2"}}) {
        SCOPED_TRACE(c.page);
        toPage(p, c.page);
        h->tap("mute");
        EXPECT_FALSE(globalVar::playMusic);
        // Clears the play records between muting and unmuting, so a count of 1 means the track was
        // started anew by the second tap.
        audio().clearRecords();
        h->tap("mute");
        EXPECT_TRUE(playing(c.track));
        EXPECT_EQ(audio().plays(c.track), 1) << "from its start";
    }
    // Page 20 is past the change of track, so going back to page 1 has to switch the music as well
    // as the page.
    toPage(p, 20);
    ASSERT_TRUE(playing("musicCutscene2"));
    h->tap("rewind");
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_TRUE(playing("musicCutscene1"));
    EXPECT_FALSE(playing("musicCutscene2"));
}

TEST_F(Chapter2PanelTest, HospitalPagesWaitForTheFaderOnEveryPage) {
    auto p = show<bg_hospital_panel>();
    expectEveryTapGate(p, {1, 10, 18, 21, 28});  // page 1 and the fader replay pages
}

TEST_F(Chapter2PanelTest, SafehouseBarnApartmentAndCaptainExitToTheSummaryAndGateOnlyPageOne) {
    // One row per briefing: how to open it, its summary page, its row in the mission list, whether
    // the summary starts the fader again, and the mission name its entry writes.
    struct Case {
        // A factory and not a finished panel, because each panel must be built after the restart
        // in the loop. The lambdas capture, so they cannot be plain function pointers.
        std::function<rt::Ptr<briefing::BriefingMachine>()> make;
        int card, row;
        bool replays;
        const char* scene;
    };
    const Case cases[] = {
        {[&] { return rt::Ptr<briefing::BriefingMachine>(show<bg_safehouse_panel>()); }, 19, 7, true, "bg_safehouse"},
        {[&] { return rt::Ptr<briefing::BriefingMachine>(show<bg_barn_panel>()); }, 17, 8, false, "bg_barn"},
        {[&] { return rt::Ptr<briefing::BriefingMachine>(show<bg_captain_panel>()); }, 17, 10, false, "bg_captain"},
        {[&] { return rt::Ptr<briefing::BriefingMachine>(show<bg_apartment_panel>()); }, 18, 11, true, "bg_apartment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        restart();
        auto p = c.make();
        EXPECT_EQ(globalVar::mission, c.scene);
        faderTo(p, 30);
        tapPage();
        EXPECT_EQ(p->currentFrame(), 1) << "page 1 waits for the fader past 30";
        faderTo(p, 31);
        tapPage();
        ASSERT_EQ(p->currentFrame(), 2);
        // Tapped without settling on page 2, so reaching page 3 proves that this page does not
        // wait for its fader.
        tapPage();
        EXPECT_EQ(p->currentFrame(), 3) << "later pages turn at once";
        // The exit is taken from the last story page, for example page 18 for the safehouse, whose
        // summary is page 19.
        toPage(p, c.card - 1);
        h->tap("exit");
        EXPECT_EQ(p->currentFrame(), c.card);
        // The jump above left the fader settled. A frame below 5 right after the exit therefore
        // means the summary restarted it, which is expected only where replays is true.
        EXPECT_EQ(p->at<rt::Clip>("fader")->currentFrame() < 5, c.replays);
        // The name list runs one ahead of the row: the safehouse, row 7, reads entry 8.
        EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", c.row + 1));
        tapPage();
        EXPECT_EQ(p->currentFrame(), c.card) << "a tap on the summary does not leave it";
    }
}
