// The chapter-3 briefings. The range test's: the loadout lent from the entry
// until home, the two-step exit over the chapter-3 card and its switch to
// track 3, the notice of the lent loadout on the mission card, the
// picture's pans. The factory's: track 3 from the entry, the jump to the
// card and the every-tap gate.
#include "missions/chapter3/factory_briefing.hpp"
#include "missions/chapter3/range_briefing.hpp"
#include "panel_fixture.hpp"
#include "state/held_loadout.hpp"

using namespace paneltest;

namespace {
// Drives the range and factory briefings through the shared fixture: taps and back keys go in
// through `h`, and the checks read the panel's frame and texts, the globals and the playing
// tracks. The loadout helpers work as a set: one seeds the player's own choice, the other two tell
// that choice from the lent one. The seeding has to come before `show`, because the loan is
// already in force when the panel is up. Tests that skip pages call `toPage` and then tap from
// there.
class Chapter3PanelTest : public PanelTest {
protected:
    // Jumps to a page without tapping through those before it. The text is filled after the frame
    // is shown, and `settle` comes last so that the fader gate does not hold the next tap.
    void toPage(const rt::Ptr<briefing::BriefingMachine>& p, int page) {
        p->showFrame(page);
        p->setText();
        settle(p);
    }
    // Differs from the lent set in each value that is lent: gun 2 against 8, scope 1 against 5,
    // and items 1 to 4 inverted. A value that was not lent or not given back therefore shows up in
    // the checks.
    void ownLoadout() {
        globalVar::gunSelect = 2;
        globalVar::scopeSelect = 1;
        globalVar::item1o = false;
        globalVar::item2o = true;
        globalVar::item3o = true;
        globalVar::item4o = false;
        globalVar::item5o = true;
    }
    void expectOwn() {
        EXPECT_FALSE(loadout::held());
        EXPECT_EQ(globalVar::gunSelect, 2);
        EXPECT_EQ(globalVar::scopeSelect, 1);
        EXPECT_FALSE(globalVar::item1o);
        EXPECT_TRUE(globalVar::item2o);
        EXPECT_TRUE(globalVar::item3o);
        EXPECT_FALSE(globalVar::item4o);
    }
    void expectLent() {
        EXPECT_TRUE(loadout::held());
        EXPECT_EQ(globalVar::gunSelect, 8);
        EXPECT_EQ(globalVar::scopeSelect, 5);
        EXPECT_TRUE(globalVar::item1o);
        EXPECT_FALSE(globalVar::item2o);
        EXPECT_FALSE(globalVar::item3o);
        EXPECT_TRUE(globalVar::item4o);
        EXPECT_TRUE(globalVar::item5o) << "items 5 to 9 stay the player's";
    }
};
}  // namespace

TEST_F(Chapter3PanelTest, TheLoadoutIsLentFromTheEntryAndOnlyHomeGivesItBack) {
    ownLoadout();
    globalVar::playBonus = true;
    auto p = show<bg_flash_range_panel>();
    expectLent();
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_EQ(globalVar::mission, "bg_flash_range");
    EXPECT_FALSE(globalVar::playBonus);
    // Written while the loan is on. Home must still bring back gun 2, so a restore that read this
    // list would end on 9 and fail.
    globalVar::gunSaver = {9};  // whatever the armoury leaves there
    toPage(p, 6);
    h->tap("rewind");
    EXPECT_EQ(p->currentFrame(), 1);
    expectLent();
    toPage(p, 4);
    h->back();
    EXPECT_EQ(p->currentFrame(), 1) << "the back key past page 1 rewinds";
    expectLent();
    // The panel is on page 1 now, so the same key that rewound a moment ago leaves the briefing,
    // and leaving is what ends the loan.
    h->back();
    expectOwn();
    EXPECT_TRUE(main()->level_select_screen);
}

TEST_F(Chapter3PanelTest, ExitGoesToTheChapterCardThenToTheMissionCardWithTheNotice) {
    globalVar::playMusic = true;
    auto p = show<bg_flash_range_panel>();
    EXPECT_TRUE(playing("musicCutscene1"));
    toPage(p, 5);
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), bg_flash_range_panel::kChapterCard);
    EXPECT_TRUE(playing("musicCutscene3"));
    EXPECT_FALSE(playing("musicCutscene1"));
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.title1")->text(), main()->myXML.text("chapter_3", 0));
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.desc1")->text(), main()->myXML.text("chapter_3", 1));
    // Two empty strings would also compare equal, so this makes the check on desc1 mean something.
    EXPECT_NE(main()->myXML.text("chapter_3", 1), "");
    settle(p);
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), bg_flash_range_panel::kCard);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 31));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 31));
    // The notice over the card; the back key leaves it up.
    ASSERT_TRUE(main()->ammo);
    EXPECT_EQ(main()->ammo->currentFrame(), bg_flash_range_panel::kNoticePage);
    EXPECT_EQ(main()->ammo->at<rt::TextField>("txt_title2")->text(), main()->myXML.text("premiumGun", 0));
    h->back();
    EXPECT_EQ(p->currentFrame(), bg_flash_range_panel::kCard);
    ASSERT_TRUE(main()->ammo);
    EXPECT_EQ(main()->ammo->currentFrame(), bg_flash_range_panel::kNoticePage);
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), bg_flash_range_panel::kCard) << "nothing on the card";
    // Cleared here so that the count of one below covers the OK tap alone.
    audio().clearRecords();
    h->tap("btn_ok");
    EXPECT_EQ(audio().plays("ui_forward"), 1);
    // Passes when the pointer is null and also when it still holds an overlay that has been taken
    // off its parent.
    EXPECT_FALSE(main()->ammo && main()->ammo->parent()) << "the overlay removed";
    EXPECT_TRUE(loadout::held()) << "closing the notice keeps the loan";
    // Back on the card again: a fresh notice.
    h->back();
    // With the notice gone the back key rewinds from the card; while the notice was up, the same
    // key changed nothing.
    EXPECT_EQ(p->currentFrame(), 1);
    // From page 20 a single exit reaches the mission card, whereas from page 5 the first exit
    // stopped on the chapter card.
    toPage(p, 20);
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), bg_flash_range_panel::kCard);
    ASSERT_TRUE(main()->ammo);
    EXPECT_EQ(main()->ammo->currentFrame(), bg_flash_range_panel::kNoticePage);
}

// Music off on entry keeps the host's track 1 until the card is shown with
// music on; once it is 3, every unmute plays it, also after a rewind.
TEST_F(Chapter3PanelTest, UnmutingPlaysTrack1UntilTheCardHasSwitchedTo3) {
    globalVar::playMusic = true;
    auto p = show<bg_flash_range_panel>();
    toPage(p, 5);
    // Silences the music before the chapter card, so the card is reached without its switch to
    // track 3 taking place.
    h->tap("mute");
    toPage(p, 16);
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), bg_flash_range_panel::kChapterCard);
    EXPECT_FALSE(playing("musicCutscene3"));
    // Page 20 is where one exit leads to the mission card, yet unmuting still gives track 1. The
    // track depends on whether the switch happened, not on the page number.
    toPage(p, 20);
    h->tap("mute");
    EXPECT_TRUE(playing("musicCutscene1"));
    EXPECT_FALSE(playing("musicCutscene3"));

    // The same way to the chapter card again, this time with music on, which makes the switch
    // stick.
    toPage(p, 16);
    h->tap("exit");
    ASSERT_TRUE(playing("musicCutscene3"));
    toPage(p, 21);
    h->tap("mute");
    h->tap("mute");
    EXPECT_TRUE(playing("musicCutscene3"));
    h->tap("rewind");
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_TRUE(playing("musicCutscene3")) << "the rewind restarts the current track";
    h->tap("mute");
    h->tap("mute");
    EXPECT_TRUE(playing("musicCutscene3"));
    EXPECT_FALSE(playing("musicCutscene1"));
}

TEST_F(Chapter3PanelTest, ThePicturePansAndStaysWhereTheLastPanLeftIt) {
    auto p = show<bg_flash_range_panel>();
    auto picture = p->at<rt::Clip>("main");
    // Opened without `toPage`, so the arm is checked before `settle` gets a chance to run.
    p->showFrame(8);
    p->setText();
    EXPECT_TRUE(picture->at<rt::Clip>("anim.arm")->isPlaying());
    settle(p);
    p->showFrame(9);
    p->setText();
    EXPECT_DOUBLE_EQ(picture->x(), 0);
    // Mid-pan at 600 ms the picture is strictly between 0 and 1005; after 1300 ms in all it stands
    // at 1005 exactly.
    h->ms(600);
    EXPECT_GT(picture->x(), 0);
    EXPECT_LT(picture->x(), 1005);
    h->ms(700);
    EXPECT_DOUBLE_EQ(picture->x(), 1005);
    h->tap("rewind");
    h->ms(1300);
    EXPECT_DOUBLE_EQ(picture->x(), 1005) << "a rewind does not move the picture back";
    // Page 11 pans the other way, from the 1005 left by page 9 back to 0.
    toPage(p, 11);
    h->ms(1300);
    EXPECT_DOUBLE_EQ(picture->x(), 0);
    EXPECT_EQ(picture->at<rt::Clip>("anim.arm")->currentFrame(), bg_flash_range_panel::kArmFrame);
}

TEST_F(Chapter3PanelTest, TheFactoryBriefingPlaysTrack3AndExitsToItsCard) {
    globalVar::playMusic = true;
    auto p = show<bg_flash_factory_panel>();
    EXPECT_TRUE(playing("musicCutscene3"));
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_EQ(globalVar::mission, "bg_flash_factory");
    EXPECT_TRUE(p->left) << "bubbles start at the mark";
    expectEveryTapGate(p, {1, 4, 8});
    h->tap("exit");
    // One exit is enough here; this briefing has no chapter card to stop on, unlike the range's.
    EXPECT_EQ(p->currentFrame(), 13);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 32));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 32));
}

TEST_F(Chapter3PanelTest, TheFactoryBriefingWithMusicOffKeepsTheHostsTrack) {
    globalVar::playMusic = false;
    auto p = show<bg_flash_factory_panel>();
    EXPECT_FALSE(playing("musicCutscene3"));
    // Music was off at entry, so this tap turns it on. It starts the host's track 1, although an
    // entry with music on starts track 3.
    h->tap("mute");
    EXPECT_TRUE(playing("musicCutscene1"));
    EXPECT_FALSE(playing("musicCutscene3"));
}
