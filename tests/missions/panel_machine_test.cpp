// The briefing-panel machine, on the cafe's and the court's panels and on a
// test panel that carries the forms the chapter-1 panels do not use.
#include "missions/chapter1/cafe_briefing.hpp"
#include "missions/chapter1/court_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {

class MachineTest : public PanelTest {
protected:
    // Art and texts are loaded before the panel is made, because its entry already lays out page 1
    // from them. The settings are taken by value, so a test can go on using its own copy.
    rt::Ptr<FormsPanel> showForms(briefing::Settings s) {
        loadFormsArt();
        useTexts(kFormsTexts);
        return show(rt::make<FormsPanel>(main(), std::move(s)));
    }
};

// Repeats a whole string rather than one char, so that a character of several UTF-8 bytes counts
// once in `n`.
std::string repeat(const std::string& unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += unit;
    return s;
}

}  // namespace

// --- the speech bubble

TEST_F(MachineTest, BubbleWidthCountsUtf16UnitsAndCapsAt720) {
    // `field` is the expected width of the text field; the bubble drawn around it is wider.
    struct Case {
        const char* what;
        std::string line;
        double field;
    };
    // The cafe's panel gives 15 units to each UTF-16 unit: 40 make 600, 48 make exactly the cap of
    // 720, and 60 would make 900 but stop at 720. The accented letters and the emoji both take 80
    // bytes, so counting bytes would give 720 for either, and counting the 20 emoji as one unit
    // each would give 300.
    const Case cases[] = {
        {"40 characters", repeat("a", 40), 600},
        {"60 characters", repeat("b", 60), 720},
        {"48 characters", repeat("c", 48), 720},
        {"40 accented letters (one unit each)", repeat("\xC3\xA9", 40), 600},
        {"20 emoji (two units each)", repeat("\xF0\x9F\x98\x80", 20), 600},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        restart();
        // Lines are counted from 0, so the two empty ones in front put the tested text at index 2,
        // the line of page 2.
        useTexts("<chapter1><cafe><line/><line/><line>" + c.line + "</line></cafe></chapter1>");
        auto p = show<bg_cafe_panel>();
        p->showFrame(2);
        p->setText();
        EXPECT_DOUBLE_EQ(p->myText->width(), c.field) << c.what;
        auto mark = p->at<rt::Clip>("mark");
        rt::Rect box = bubbleBox(*mark);
        // The bubble is the field plus 28 units. It starts 7 left of the mark while the text
        // starts 8 right of it, which leaves 15 units before the text and 13 after it. An empty
        // line therefore still draws a bubble 28 wide.
        EXPECT_DOUBLE_EQ(box.width, c.field + 28) << c.what;
        EXPECT_DOUBLE_EQ(box.x, -7) << c.what;
        EXPECT_DOUBLE_EQ(box.y, -6) << c.what;
        // With the top at -6, the extra 10 units of height fall as 6 above the text and 4 below
        // it.
        EXPECT_DOUBLE_EQ(box.height, p->myText->height() + 10) << c.what;
        EXPECT_DOUBLE_EQ(p->myText->x(), mark->x() + 8) << c.what;
        EXPECT_DOUBLE_EQ(p->myText->y(), mark->y()) << c.what;
        // The field lies on top of the page's art.
        EXPECT_EQ(p->getChildIndex(p->myText), p->numChildren() - 1) << c.what;
    }
}

TEST_F(MachineTest, RightPagesEndTheTextAtTheMarkAndDarkPagesInvertTheBubble) {
    // The position in the list picks the page: index 3 is the dark page, 4 is empty, 5 and 6 are
    // the light left and right pages.
    useTexts("<chapter1><cafe><line/><line/><line/><line>dark page three</line><line/><line>light page five</line>"
             "<line>right page six</line></cafe></chapter1>");
    auto p = show<bg_cafe_panel>();
    struct Case {
        int page;
        bool left;
        bool dark;
    };
    for (const Case& c : {Case{3, true, true}, Case{5, true, false}, Case{6, false, false}}) {
        p->showFrame(c.page);
        p->setText();
        auto mark = p->at<rt::Clip>("mark");
        EXPECT_EQ(p->left, c.left) << c.page;
        // On a right page the field is placed by its own width so that its right edge meets the
        // mark. "right page six" has 14 characters, so it is 210 wide and starts 210 units left of
        // the mark.
        const double expectX = c.left ? mark->x() + 8 : mark->x() - p->myText->width();
        EXPECT_DOUBLE_EQ(p->myText->x(), expectX) << c.page;
        EXPECT_EQ(bubbleFill(*mark), c.dark ? 0x000000u : briefing::kBubbleLight) << c.page;
        // The light colour changes roles: it fills the bubble on a light page and colours the text
        // on a dark one.
        EXPECT_EQ(p->myText->format().color, c.dark ? briefing::kBubbleLight : briefing::kBubbleInk) << c.page;
    }
}

TEST_F(MachineTest, AMissingLineLaysOutAsTheEmptyText) {
    // Only index 0 exists here, so page 7 asks for a line past the end of the list. It must come
    // back as empty text and give the same 28-unit bubble as an empty line.
    useTexts("<chapter1><cafe><line>CHAPTER 1</line></cafe></chapter1>");
    auto p = show<bg_cafe_panel>();
    p->showFrame(7);
    p->setText();
    EXPECT_EQ(p->myText->text(), "");
    EXPECT_DOUBLE_EQ(bubbleBox(*p->at<rt::Clip>("mark")).width, 28);
}

// --- taps

TEST_F(MachineTest, MuteBelowTheLineTogglesAndTurnsThePageAboveItOnlyToggles) {
    auto p = show<bg_court_panel>();
    settle(p);
    tapPage();
    ASSERT_EQ(p->currentFrame(), 2);

    // One tap reaches both the mute button and the panel's page turn, so below the line it does
    // both jobs.
    tapAtHeight(p, "mute", 58);  // below the 50-unit line
    EXPECT_FALSE(globalVar::playMusic);
    // Frame 2 of `img_x` shows the cross for music off, frame 1 hides it again.
    EXPECT_EQ(p->at<rt::Clip>("img_x")->currentFrame(), 2);
    EXPECT_EQ(p->currentFrame(), 3);

    tapAtHeight(p, "mute", 30);  // above it
    EXPECT_TRUE(globalVar::playMusic);
    EXPECT_EQ(p->at<rt::Clip>("img_x")->currentFrame(), 1);
    EXPECT_EQ(p->currentFrame(), 3);

    // The line itself does not count as below it.
    tapAtHeight(p, "mute", 50);
    EXPECT_EQ(p->currentFrame(), 3);
}

TEST_F(MachineTest, MutingAndUnmutingRestartsTheTrackWithATapSoundOnlyWhenMuting) {
    auto p = show<bg_cafe_panel>();
    EXPECT_TRUE(playing("musicCutscene1"));
    p->showFrame(9);
    p->setText();
    // The records are cleared before each tap so that the counts belong to that tap alone and not
    // to the entry or to the tap before it.
    audio().clearRecords();
    tapAtHeight(p, "mute", 30);
    EXPECT_FALSE(playing("musicCutscene1"));
    EXPECT_EQ(audio().plays("ui_previous"), 1);
    audio().clearRecords();
    h->ms(500);
    tapAtHeight(p, "mute", 30);
    EXPECT_TRUE(playing("musicCutscene1"));
    EXPECT_EQ(audio().plays("musicCutscene1"), 1);
    // A start position of 0 means that the track begins again instead of resuming where muting cut
    // it off.
    EXPECT_DOUBLE_EQ(lastStart("musicCutscene1"), 0);
    EXPECT_EQ(audio().plays("ui_previous"), 0);
}

TEST_F(MachineTest, MusicOffAtTheEntryShowsTheCrossAndMuteTurnsItOn) {
    globalVar::playMusic = false;
    auto p = show<bg_court_panel>();
    EXPECT_TRUE(audio().liveChannels().empty());
    EXPECT_EQ(p->at<rt::Clip>("img_x")->currentFrame(), 2);
    tapAtHeight(p, "mute", 30);
    EXPECT_TRUE(playing("musicCutscene1"));
    // The entry notes its track number even with the music off, which is how the mute button knows
    // what to start.
    EXPECT_EQ(host()->musicNum, 1);
    EXPECT_EQ(p->at<rt::Clip>("img_x")->currentFrame(), 1);
}

// The three gate forms: the fader frame at which a tap on page 1 first turns
// it, and whether a later fade page waits too.
TEST_F(MachineTest, FadeGateForms) {
    // `opensAt` is the first fader frame at which the tap works. An "above" gate opens one frame
    // after its number (30 gives 31, 50 gives 51), while the "from" gate opens on the number
    // itself (50).
    struct Case {
        briefing::FadeGate gate;
        int opensAt;
        bool laterFadePageWaits;
    };
    const Case cases[] = {
        {briefing::FadeGate::FirstPageAbove30, 31, false},
        {briefing::FadeGate::FirstPageFrom50, 50, false},
        {briefing::FadeGate::EveryPageAbove50, 51, true},
    };
    for (const Case& c : cases) {
        restart();
        auto s = formsSettings();
        s.fadeGate = c.gate;
        // Turning onto page 2 replays the fader, so the tap that follows at once finds it near its
        // start. Only the gate for every page holds that tap back; the two first-page gates let it
        // through to page 3.
        s.fadePages = {2};
        auto p = showForms(s);
        tapPage();
        EXPECT_EQ(p->currentFrame(), 1) << c.opensAt;
        // Stopping one frame short and then running a single frame pins the exact opening frame.
        // For the first case the tap at 30 is ignored and the one at 31 turns the page.
        faderTo(p, c.opensAt - 1);
        ASSERT_EQ(p->at<rt::Clip>("fader")->currentFrame(), c.opensAt - 1);
        tapPage();
        EXPECT_EQ(p->currentFrame(), 1) << c.opensAt;
        h->frames(1);
        tapPage();
        ASSERT_EQ(p->currentFrame(), 2) << c.opensAt;
        // Page 2 replayed the fader.
        tapPage();
        EXPECT_EQ(p->currentFrame(), c.laterFadePageWaits ? 2 : 3) << c.opensAt;
    }
}

TEST_F(MachineTest, TapsInTheTopBandNeverTurnThePage) {
    auto p = show<bg_court_panel>();
    settle(p);
    h->tap(300, 40);
    // The band includes its edge: a tap at 50 is still ignored and one at 51 turns the page. The
    // fader was settled first, so the height alone decides.
    h->tap(300, 50);
    EXPECT_EQ(p->currentFrame(), 1);
    h->tap(300, 51);
    EXPECT_EQ(p->currentFrame(), 2);
}

TEST_F(MachineTest, RewindWaitsForTheFadeAgain) {
    auto p = show<bg_court_panel>();
    settle(p);
    for (int i = 0; i < 4; ++i) tapPage();
    ASSERT_EQ(p->currentFrame(), 5);
    audio().clearRecords();
    h->tap("rewind");
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_EQ(audio().plays("ui_previous"), 1);
    EXPECT_TRUE(playing("musicCutscene1"));  // the track goes on
    // The rewind replays the fader, so page 1 holds its taps back again just as it did at the
    // entry.
    tapPage();
    EXPECT_EQ(p->currentFrame(), 1);
    settle(p);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 2);
}

TEST_F(MachineTest, ExitGoesToTheCardWithItsTextsAndSniperBadges) {
    globalVar::bonusHead[0] = 1;
    globalVar::bonusAcc[0] = 0;
    globalVar::bonusAcc_2[0] = 1;  // earned with the pistol only: not shown
    auto p = show<bg_cafe_panel>();
    settle(p);
    tapPage();
    ASSERT_EQ(p->currentFrame(), 2);
    audio().clearRecords();
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), 25);
    EXPECT_EQ(audio().plays("ui_previous"), 1);
    // Text rows count from 1 and the badge arrays from 0, so mission 1 in the texts goes with
    // index 0 of the bonus arrays.
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 1));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 1));
    EXPECT_FALSE(p->at<rt::TextField>("mission")->text().empty());
    // Frame 2 of a badge clip is the earned badge, frame 1 the unearned one.
    EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 2);
    EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 1);
    // The card shows no bubble: the empty field is out of sight and the
    // mark hidden without its drawing.
    EXPECT_EQ(p->myText->text(), "");
    EXPECT_DOUBLE_EQ(p->myText->y(), briefing::kTextOutOfSight);
    EXPECT_FALSE(p->at<rt::Clip>("mark")->visible());
    EXPECT_DOUBLE_EQ(bubbleBox(*p->at<rt::Clip>("mark")).width, 0);
    // Exit on the card and taps on it do nothing.
    audio().clearRecords();
    settle(p);
    // The fader has settled by now, so it is the card itself that ignores the exit and the tap.
    // The exit must not even play its sound.
    h->tap("exit");
    tapPage();
    EXPECT_EQ(p->currentFrame(), 25);
    EXPECT_EQ(audio().plays("ui_previous"), 0);
}

TEST_F(MachineTest, BackKeyOnPageOneLeavesOnLaterPagesRewinds) {
    auto p = show<bg_court_panel>();
    settle(p);
    tapPage();
    tapPage();
    ASSERT_EQ(p->currentFrame(), 3);
    // The key counts as handled in both cases, whether it rewinds or leaves.
    EXPECT_TRUE(h->back());
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_TRUE(host());
    audio().clearRecords();
    // The rewind has just put the panel on page 1, so the second press leaves for the level
    // select. It does so without any wait for the fader, removes the host and stops the music.
    EXPECT_TRUE(h->back());
    EXPECT_FALSE(host());
    EXPECT_TRUE(main()->level_select_screen);
    EXPECT_TRUE(p->closed());
    EXPECT_FALSE(playing("musicCutscene1"));
    EXPECT_EQ(audio().plays("ui_click"), 1);
    // The panel hears no tap any more.
    const int page = p->currentFrame();
    tapPage();
    EXPECT_EQ(p->currentFrame(), page);
}

TEST_F(MachineTest, HomeLeavesForTheHub) {
    auto p = show<bg_court_panel>();
    h->tap("home");
    EXPECT_FALSE(host());
    EXPECT_TRUE(main()->level_select_screen);
    // Leaving must both take the panel off its parent and mark it closed.
    EXPECT_FALSE(p->parent());
    EXPECT_TRUE(p->closed());
}

TEST_F(MachineTest, EntrySetsTheMissionUpAndExecuteLaunchesOnce) {
    // Both globals start with values that the entry has to overwrite, so a panel that left them
    // alone would fail the checks below.
    globalVar::playBonus = true;
    globalVar::gametype = 3;
    auto p = showForms(formsSettings());
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_FALSE(globalVar::playBonus);
    EXPECT_EQ(globalVar::mission, "bg_panelstub");
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), 6);
    settle(p);
    auto exec = p->at("execute");
    // The position is read before the launch, because the second tap has to hit the same spot once
    // the panel is closed and the button can no longer be relied on.
    const rt::Point at = h->pointOn(exec);
    h->tap(at.x, at.y);
    EXPECT_TRUE(p->closed());
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_panelstub");
    EXPECT_TRUE(main()->play_screen);
    auto first = globalVar::missionArray[0];
    h->tap(at.x, at.y);
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    // Comparing the object as well as the count also catches a second launch that replaces the
    // mission instead of adding one.
    EXPECT_TRUE(globalVar::missionArray[0].is(first));
}

// --- the forms of later panels

TEST_F(MachineTest, TwoStepExitThroughAChapterCardSwitchesTheTrackAndRewindRestartsIt) {
    auto s = formsSettings();
    s.startTrack = 2;
    s.exitVia = 4;
    s.exitReplaysFader = true;
    s.trackSwitches = {{4, 4}};
    s.rewindMusic = true;
    s.chapterCards = {{4, "chap/line", 0, "chap/line", 1}};
    auto p = showForms(s);
    EXPECT_TRUE(playing("musicCutscene2"));
    settle(p);
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), 4);
    EXPECT_LT(p->at<rt::Clip>("fader")->currentFrame(), 5);  // replayed
    EXPECT_TRUE(playing("musicCutscene4"));
    EXPECT_FALSE(playing("musicCutscene2"));
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.title1")->text(), "CHAPTER X");
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.desc1")->text(), "THE TEST");
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), 6);
    // Music on again plays the track of the page: the switched one.
    tapAtHeight(p, "mute", 30);
    // The first of these two taps mutes and the second turns the music on again. Height 30 is
    // above the line, so neither can turn a page.
    tapAtHeight(p, "mute", 30);
    EXPECT_TRUE(playing("musicCutscene4"));
    EXPECT_EQ(host()->musicNum, 4);
    h->tap("rewind");
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_TRUE(playing("musicCutscene2"));
    EXPECT_FALSE(playing("musicCutscene4"));
    // A page's track is that of the last switch at or before it, or the start track if there is
    // none. Page 1 gives 2, and page 5 gives 4 from the switch on page 4.
    EXPECT_EQ(p->trackOf(1), 2);
    EXPECT_EQ(p->trackOf(5), 4);
}

TEST_F(MachineTest, LeftListedSidesTwelveUnitsFixedTextAndPhoneField) {
    auto s = formsSettings();
    s.leftPages = {1, 2};
    s.otherSide = briefing::Side::Right;
    s.cardSide = briefing::Side::Keep;
    s.unitsPerChar = 12;
    // Without an offset a left page's text starts exactly at the mark, not 8 units after it as on
    // the cafe's panel.
    s.leftOffset = 0;
    s.fixedText = {{3, " texting "}};
    s.phoneField = {{3, 5}};
    auto p = showForms(s);
    auto mark = p->at<rt::Clip>("mark");
    EXPECT_TRUE(p->left);
    EXPECT_DOUBLE_EQ(p->myText->width(), 12 * 8);  // "page one"
    EXPECT_DOUBLE_EQ(p->myText->x(), mark->x());
    p->showFrame(3);
    p->setText();
    EXPECT_FALSE(p->left);
    // The fixed text takes the place of the page's own line in the bubble, spaces included, while
    // the phone line goes to the separate `txt` field.
    EXPECT_EQ(p->myText->text(), " texting ");
    EXPECT_EQ(p->at<rt::TextField>("txt")->text(), "the phone line");
    // Page 3 was a right page, so the test returns to a left one before the card. Going straight
    // from page 3, a card that kept its side and one that took the default right side would look
    // the same.
    p->showFrame(2);
    p->setText();
    EXPECT_TRUE(p->left);
    p->showFrame(6);  // the card keeps the side of the page before it
    p->setText();
    EXPECT_TRUE(p->left);
}

TEST_F(MachineTest, PistolPickerOnTheCardWithTheOverlay) {
    auto s = formsSettings();
    s.cardOverlay = true;
    s.picker = briefing::Picker::Pistol;
    auto p = showForms(s);
    EXPECT_FALSE(main()->ammo);
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), 6);
    EXPECT_TRUE(main()->ammo);
    auto pick = p->gunPick();
    ASSERT_TRUE(pick);
    // Frame 38 is the picker at rest and closed, frame 2 the picker open with its labels filled
    // in.
    EXPECT_EQ(pick->currentFrame(), 38);
    settle(p);
    h->tap("picker");
    EXPECT_EQ(pick->currentFrame(), 2);
    EXPECT_EQ(pick->at<rt::TextField>("txt_acc")->text(), "ACC");
    EXPECT_EQ(pick->at<rt::TextField>("txt_power")->text(), "POWER");
    EXPECT_DOUBLE_EQ(pick->at("arrow2")->x(), 306);
    // The back key closes the open picker first.
    audio().clearRecords();
    EXPECT_TRUE(h->back());
    EXPECT_EQ(pick->currentFrame(), 38);
    EXPECT_EQ(audio().plays("ui_back"), 1);
    EXPECT_EQ(p->currentFrame(), 6);
    h->tap("picker");
    h->tap("gun2");
    EXPECT_EQ(globalVar::pistol, 2);
    // Choosing a gun sets the global at once and plays the closing animation from frame 20. It
    // needs 18 more frames to stop at 38, so 30 are enough.
    EXPECT_EQ(pick->currentFrame(), 20);
    EXPECT_TRUE(pick->isPlaying());
    h->frames(30);
    EXPECT_EQ(pick->currentFrame(), 38);
    h->tap("picker");
    h->tap("gun1");
    EXPECT_EQ(globalVar::pistol, 1);
    EXPECT_TRUE(pick->isPlaying());
    h->frames(40);
    EXPECT_EQ(pick->currentFrame(), 38);
    // The second back key rewinds and takes the overlay away.
    EXPECT_TRUE(h->back());
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_FALSE(main()->ammo);
}

TEST_F(MachineTest, AssaultRiflePickerOnTheCard) {
    auto s = formsSettings();
    s.cardOverlay = true;
    s.picker = briefing::Picker::AssaultRifle;
    auto p = showForms(s);
    h->tap("exit");
    settle(p);
    auto pick = p->gunPick();
    h->tap("picker");
    EXPECT_EQ(pick->currentFrame(), 40);
    EXPECT_EQ(pick->at<rt::TextField>("title1")->text(), "RIFLE ONE");
    EXPECT_EQ(pick->at<rt::TextField>("title3")->text(), "RIFLE THREE");
    EXPECT_EQ(pick->at<rt::TextField>("txt_acc")->text(), "ACC");
    EXPECT_DOUBLE_EQ(pick->at("arrow3")->y(), -100);
    EXPECT_FALSE(pick->at("lock2")->visible()) << "every variant can be picked: no lock badge";
    struct Case {
        const char* control;
        int m4, frame;
    };
    // Unlike the pistol picker this one stays open after a choice, so the three taps follow each
    // other without opening it again. Ending on `gun1` makes the last choice a real change from 2
    // to 1.
    for (const Case& c : {Case{"gun3", 3, 80}, Case{"gun2", 2, 60}, Case{"gun1", 1, 41}}) {
        h->tap(c.control);
        EXPECT_EQ(globalVar::m4, c.m4) << c.control;
        EXPECT_EQ(pick->currentFrame(), c.frame) << c.control;
    }
}

TEST_F(MachineTest, FirstRatingPromptPaysAndHoldsThePanelUntilAnswered) {
    auto s = formsSettings();
    // As the checks show, this prompt appears while `rateNum` is 0, moves it to 1, leaves `rated`
    // unset and pays 800 credits.
    s.ratingPrompt = briefing::RatingPrompt{0, 1, false, true};
    globalVar::money = 100;
    auto p = showForms(s);
    auto ammo = main()->ammo;
    ASSERT_TRUE(ammo);
    EXPECT_TRUE(p->rating);
    EXPECT_EQ(ammo->currentFrame(), 11);
    EXPECT_EQ(ammo->at<rt::TextField>("txt_title")->text(), "THANKS, 800 CREDIT");
    EXPECT_EQ(ammo->at<rt::TextField>("moneyAnim.anim.money")->text(), "+800");
    EXPECT_EQ(globalVar::money, 900);
    EXPECT_EQ(globalVar::rateNum, 1);
    EXPECT_FALSE(globalVar::rated);
    settle(p);
    // The fader has settled, so only the open prompt can be holding page 1 here.
    tapPage();
    EXPECT_EQ(p->currentFrame(), 1);
    h->tap("btn_ok");
    EXPECT_EQ(ammo->currentFrame(), 12);
    EXPECT_EQ(ammo->at<rt::TextField>("txt_please")->text(), "PLEASE RATE");
    EXPECT_EQ(ammo->at<rt::TextField>("txt_yes")->text(), "YES");
    h->tap("btn_3");
    EXPECT_EQ(p->stars, 3);
    // The clip's frame is one more than the number of stars chosen, so 3 stars show frame 4.
    EXPECT_EQ(ammo->at<rt::Clip>("stars")->currentFrame(), 4);
    h->tap("btn_rate");
    EXPECT_TRUE(globalVar::rated);
    // The list must be known to hold an entry before `back()` reads it, as that call is undefined
    // on an empty container.
    ASSERT_FALSE(rt::device::openedURLs().empty());
    EXPECT_EQ(rt::device::openedURLs().back(), rt::device::setting("rating_url"));
    EXPECT_FALSE(main()->ammo);
    EXPECT_FALSE(p->rating);
    EXPECT_EQ(saved<int64_t>("money"), 900);
    // The fader ran out while the prompt was up, so the first tap after the answer turns the page
    // at once.
    tapPage();
    EXPECT_EQ(p->currentFrame(), 2);
}

TEST_F(MachineTest, SecondRatingPromptClosesOnTheBackKey) {
    auto s = formsSettings();
    // The second prompt appears at `rateNum` 1 and moves it to 2. It sets `rated` as soon as it is
    // shown, without waiting for an answer.
    s.ratingPrompt = briefing::RatingPrompt{1, 2, true, false};
    globalVar::rateNum = 1;
    auto p = showForms(s);
    ASSERT_TRUE(main()->ammo);
    EXPECT_TRUE(globalVar::rated);
    EXPECT_EQ(globalVar::rateNum, 2);
    settle(p);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 1);
    // On page 1 this key would normally leave the panel. The open prompt takes it first, so the
    // host and the page stay as they were.
    EXPECT_TRUE(h->back());
    EXPECT_FALSE(main()->ammo);
    EXPECT_FALSE(p->rating);
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_TRUE(host());
    tapPage();
    EXPECT_EQ(p->currentFrame(), 2);
}

TEST_F(MachineTest, RatingPromptStaysAwayOnceShownOrRated) {
    struct Case {
        bool rated;
        int rateNum;
    };
    // Each case breaks one condition alone: the first has the prompt already counted as shown, the
    // second has the game already rated.
    for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
        restart();
        globalVar::rated = c.rated;
        globalVar::rateNum = c.rateNum;
        // The amount is read after the restart and before the panel is made, so any payment at the
        // entry would show as a difference.
        const int money = globalVar::money;
        auto s = formsSettings();
        s.ratingPrompt = briefing::RatingPrompt{};
        auto p = showForms(s);
        EXPECT_FALSE(main()->ammo) << c.rateNum;
        EXPECT_FALSE(p->rating) << c.rateNum;
        EXPECT_EQ(globalVar::money, money) << c.rateNum;
    }
}

TEST_F(MachineTest, MiddlePanelKeepsTheGameTypeAndLaunchesOnReachingItsLastPage) {
    auto s = formsSettings();
    s.cardForm = briefing::CardForm::LaunchGame2;
    // In this form the last page is no card to stop on: reaching it launches the mission into
    // `play_screen3` without a tap on the execute button.
    s.gameType.reset();
    // With no game type set, the entry leaves the global as it finds it, here 3. The mission's
    // name is still set.
    s.resetPlayBonus = false;
    globalVar::gametype = 3;
    globalVar::playBonus = true;
    auto p = showForms(s);
    EXPECT_EQ(globalVar::gametype, 3);
    EXPECT_TRUE(globalVar::playBonus);
    EXPECT_EQ(globalVar::mission, "bg_panelstub");
    h->tap("exit");
    EXPECT_TRUE(p->closed());
    EXPECT_FALSE(host());
    EXPECT_TRUE(main()->play_screen3);
    ASSERT_EQ(globalVar::missionArray.size(), 1u);
    EXPECT_EQ(globalVar::missionArray[0]->className(), "bg_panelstub");
}

TEST_F(MachineTest, OwnLaunchRunsOnceWhenThePageTurnReachesTheLastPage) {
    auto s = formsSettings();
    s.cardForm = briefing::CardForm::OwnLaunch;
    auto p = showForms(s);
    settle(p);
    // Five taps turn pages 1 to 6 and the last of them launches. The sixth falls on the closed
    // panel and must not launch a second time.
    for (int i = 0; i < 6; ++i) tapPage();
    EXPECT_EQ(p->currentFrame(), 6);
    EXPECT_EQ(p->ownLaunches, 1);
    EXPECT_TRUE(p->closed());
}
