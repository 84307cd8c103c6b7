// The panel machine's extension points, through a small test panel: the
// closing panel's forms (pages no tap turns, a per-frame hook, pages that
// leave the bubble at its depth, a back-key rewind limited by page),
// picture pans, the back-key hand-back every panel offers, the rule for
// turning the music back on, and the tap's debug line behind the rating
// prompt's hold.
#include "panel_fixture.hpp"

namespace paneltest {
namespace {

// Seven pages (card 6) over a picture `main` that the pans move, with the
// speech mark and the fader on every page.
void loadExtArt() {
    static bool done = false;
    if (done) return;
    done = true;
    rt::art::loadString(R"({"symbols": {
      "panel_test_ext_picture": {"graphics": {"fill": "#556677", "rect": [-300, -150, 600, 300]}},
      "panel_test_ext": {"template": "brief_panel", "params": {"card": 6}, "frames": 7, "children+": [
          {"name": "main", "symbol": "panel_test_ext_picture", "x": 0, "y": -60},
          {"name": "mark", "symbol": "brief_mark", "x": -470, "y": 196},
          {"name": "fader", "symbol": "brief_fader", "mouseEnabled": false}]}
    }})",
                        "panel_test_ext.json");
}

// The test panel: a per-frame hook that moves page 3 on by itself after
// `autoAfter` frames there.
class ExtPanel : public briefing::BriefingMachine {
public:
    ExtPanel(the_game* main, briefing::Settings s) : BriefingMachine(main, "panel_test_ext", std::move(s)) {}
    int frames = 0, onPageThree = 0;
    int autoAfter = 5;

protected:
    void onFrame() override {
        ++frames;
        if (currentFrame() == 3 && ++onPageThree >= autoAfter) {
            nextFrame();
            setText();
        }
    }
};

class PanelExt : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        loadFormsArt();
        loadExtArt();
        useTexts(kFormsTexts);
    }
    rt::Ptr<ExtPanel> showExt(briefing::Settings s) { return show(rt::make<ExtPanel>(main(), std::move(s))); }
    void turnTo(const rt::Ptr<briefing::BriefingMachine>& p, int page) {
        settle(p);
        for (int i = 0; i < 10 && p->currentFrame() < page; ++i) tapPage();
    }
};

// --- the closing panel's forms

briefing::Settings closing() {
    briefing::Settings s = formsSettings();
    s.cardPage = 0;  // no card: nothing launches
    s.turnLimit = 5;
    s.gameType.reset();
    s.sceneClass.reset();
    s.noTurnPages = {3};
    s.unraisedPages = {4};
    s.backRewindBelow = 4;
    s.everyFrame = true;
    return s;
}

TEST_F(PanelExt, PagesNoTapTurnsMoveOnByThePanelsPerFrameHook) {
    auto p = showExt(closing());
    turnTo(p, 3);
    ASSERT_EQ(p->currentFrame(), 3);
    p->autoAfter = 1000;
    tapPage();
    EXPECT_EQ(p->currentFrame(), 3) << "a tap never turns page 3";
    const int frames = p->frames;
    h->frames(4);
    EXPECT_EQ(p->frames, frames + 4) << "the hook runs every frame";
    p->autoAfter = 0;
    h->frames(1);
    EXPECT_EQ(p->currentFrame(), 4) << "the hook moved it on";
    tapPage();
    EXPECT_EQ(p->currentFrame(), 5);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 5) << "no tap turns past the turn limit";
    p->homer();
    const int after = p->frames;
    h->frames(3);
    EXPECT_EQ(p->frames, after) << "the hook ends with the panel";
}

TEST_F(PanelExt, APageCanLeaveTheSpeechFieldAtItsDepth) {
    auto p = showExt(closing());
    turnTo(p, 2);
    EXPECT_EQ(p->getChildIndex(p->myText), p->numChildren() - 1) << "raised on a story page";
    auto above = rt::Clip::make("panel_test_ext_picture");
    p->addChild(above);
    p->nextFrame();
    p->setText();  // page 3: raised again
    EXPECT_EQ(p->getChildIndex(p->myText), p->numChildren() - 1);
    p->addChild(rt::Clip::make("panel_test_ext_picture"));
    p->nextFrame();
    p->setText();  // page 4: left where it is, yet laid out
    EXPECT_EQ(p->getChildIndex(p->myText), p->numChildren() - 2);
    EXPECT_EQ(p->myText->text(), "page four");
    EXPECT_DOUBLE_EQ(p->myText->width(), 15.0 * 9);
}

TEST_F(PanelExt, TheBackKeyRewindsOnlyBelowItsLimitAndTheControlOnEveryPage) {
    auto p = showExt(closing());
    turnTo(p, 2);
    EXPECT_TRUE(h->back());
    EXPECT_EQ(p->currentFrame(), 1) << "below the limit the back key rewinds";
    p->autoAfter = 0;
    turnTo(p, 3);
    h->frames(1);  // page 3 moves on by itself
    ASSERT_EQ(p->currentFrame(), 4);
    EXPECT_TRUE(h->back());
    EXPECT_EQ(p->currentFrame(), 4) << "from the limit on it does nothing";
    h->tap("rewind");
    EXPECT_EQ(p->currentFrame(), 1) << "the rewind control works on every page";
}

// --- picture pans

TEST_F(PanelExt, PansTweenThePictureAndStopWithThePanel) {
    briefing::Settings s = formsSettings();
    s.pans = {{2, -400}, {3, 0}, {4, 250}};
    auto p = showExt(s);
    auto picture = p->at<rt::Clip>("main");
    turnTo(p, 2);
    h->ms(600);
    EXPECT_LT(picture->x(), -300) << "an exponential ease-out is most of the way in half the time";
    EXPECT_GT(picture->x(), -400);
    h->ms(700);
    EXPECT_DOUBLE_EQ(picture->x(), -400);
    tapPage();  // page 3 pans back from where it is
    h->ms(200);
    const double back = picture->x();
    EXPECT_GT(back, -400);
    tapPage();  // page 4 replaces the pan still running
    h->ms(1300);
    EXPECT_DOUBLE_EQ(picture->x(), 250);
    h->tap("rewind");
    h->ms(1300);
    EXPECT_DOUBLE_EQ(picture->x(), 250) << "rewinding leaves the picture where it is";
    turnTo(p, 2);
    h->ms(100);
    const double atLaunch = picture->x();
    p->endCode();
    h->ms(1300);
    EXPECT_DOUBLE_EQ(picture->x(), atLaunch) << "a closed panel's pan stops";
}

// --- the back-key hand-back

TEST_F(PanelExt, EveryPanelTakesTheBackKeyHandBackAndChangesNothing) {
    auto p = showExt(formsSettings());
    turnTo(p, 3);
    rt::Ptr<BriefingPanel> contract = p;
    contract->removeKeypress();
    contract->addKeypress();  // the armoury closing over the briefing
    EXPECT_TRUE(h->back());
    EXPECT_EQ(p->currentFrame(), 1) << "the host still holds the back key";
    EXPECT_TRUE(host());
}

// --- turning the music back on

TEST_F(PanelExt, TurningTheMusicOnPlaysThePagesTrackOrTheHostsAsTheSettingSays) {
    for (auto rule : {briefing::MusicOn::PageTrack, briefing::MusicOn::HostTrack}) {
        const bool page = rule == briefing::MusicOn::PageTrack;
        SCOPED_TRACE(page);
        globalVar::playMusic = false;
        briefing::Settings s = formsSettings();
        s.trackSwitches = {{3, 3}};
        s.musicOn = rule;
        auto p = showExt(s);
        turnTo(p, 3);  // the switch with the music off leaves the host's track
        EXPECT_EQ(host()->musicNum, 1);
        h->tap("mute");
        EXPECT_EQ(host()->musicNum, page ? 3 : 1);
        EXPECT_TRUE(playing(page ? "musicCutscene3" : "musicCutscene1"));
        p->homer();
        h->frames(1);
    }
}

// --- the rating prompt's hold and the tap's debug line

TEST_F(PanelExt, TheTapsDebugLineIsWrittenOnlyForTapsThePromptDoesNotHold) {
    struct Case {
        bool holdsEveryTap;
        size_t linesWhileOpen;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.holdsEveryTap);
        globalVar::rated = false;
        globalVar::rateNum = 0;
        briefing::Settings s = formsSettings();
        s.tapLine = "////////TEST PANEL CLICKED//////////";
        s.ratingPrompt = briefing::RatingPrompt{0, 1, false, c.holdsEveryTap};
        auto p = show(rt::make<FormsPanel>(main(), s));
        ASSERT_TRUE(p->rating);
        settle(p);
        h->clearLog();
        tapPage();
        EXPECT_EQ(h->logCount(s.tapLine), c.linesWhileOpen);
        EXPECT_EQ(p->currentFrame(), 1) << "no page turns while the prompt is open";
        EXPECT_TRUE(h->back());  // the host closes the prompt
        EXPECT_FALSE(p->rating);
        tapPage();
        EXPECT_EQ(h->logCount(s.tapLine), c.linesWhileOpen + 1);
        EXPECT_EQ(p->currentFrame(), 2);
        p->homer();
        h->frames(1);
    }
}

}  // namespace
}  // namespace paneltest
