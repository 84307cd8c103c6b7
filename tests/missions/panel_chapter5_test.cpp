// The chapter-5 briefings: the creek's chapter-5 card, its phone pages and
// its music by page; the subway's pistol picker and pistol medals; the
// cellphone's phone pages; the field's okButton and its armoury over the
// briefing.
#include "missions/chapter5/cellphone_briefing.hpp"
#include "missions/chapter5/creek_briefing.hpp"
#include "missions/chapter5/field_briefing.hpp"
#include "missions/chapter5/subway_briefing.hpp"
#include "panel_fixture.hpp"
#include "shell/weapon_picker.hpp"

using namespace paneltest;

namespace {

// Runs the creek, subway, cellphone and field briefings, comparing bubble, phone and card texts
// with the story's XML and the playing track with the page. Entry globals are set before `show`,
// then the tests tap, or jump with `toPage`, up to the mission card. The field's tests go further:
// one launches the mission, which closes the panel, and the other opens the armoury as a child of
// the panel. That child takes the back key first, so the order of closing matters there.
class Chapter5PanelTest : public PanelTest {
protected:
    void toPage(const rt::Ptr<briefing::BriefingMachine>& p, int page) {
        p->showFrame(page);
        p->setText();
        settle(p);
    }
    std::string bubble(const rt::Ptr<briefing::BriefingMachine>& p) { return p->myText->text(); }
    // Looks the field up with `find`, which may give null because not every page has a phone. The
    // placeholder text turns a missing phone into a readable mismatch instead of a null access.
    std::string phone(const rt::Ptr<briefing::BriefingMachine>& p) {
        auto txt = p->find<rt::TextField>("txt");
        return txt ? txt->text() : std::string("(no phone)");
    }
};

TEST_F(Chapter5PanelTest, CreekExitStopsOnTheChapter5CardWithTrack1ThenOnTheSummary) {
    globalVar::playMusic = true;
    auto p = show<bg_creek_panel>();
    EXPECT_EQ(globalVar::mission, "bg_creek");
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_TRUE(playing("musicCutscene2"));
    EXPECT_EQ(bubble(p), main()->myXML.text("chapter4/park/line", 1));
    // Keeps the comparison above from passing on two empty strings.
    EXPECT_FALSE(bubble(p).empty());
    toPage(p, 12);
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), bg_creek_panel::kChapterCard);
    EXPECT_TRUE(playing("musicCutscene1"));
    EXPECT_FALSE(playing("musicCutscene2"));
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.title1")->text(), main()->myXML.text("chapter_5", 0));
    EXPECT_EQ(p->at<rt::TextField>("chapter.titles.desc1")->text(), main()->myXML.text("chapter_5", 1));
    EXPECT_EQ(bubble(p), main()->myXML.text("chapter4/park/line", 29)) << "the card's own line";
    EXPECT_TRUE(p->left);
    settle(p);
    h->tap("exit");
    EXPECT_EQ(p->currentFrame(), bg_creek_panel::kCard);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 20));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 20));
}

// The three texting pages: the bubble says " texting ", the phone shows
// the page's message; the pages around them show their own line.
TEST_F(Chapter5PanelTest, CreekPhonePagesShowTheirMessageOnThePhone) {
    auto p = show<bg_creek_panel>();
    // Starts one page before the texting pages, because the loop opens each round with a tap.
    // Three taps visit 39, 40 and 41, and the tap after the loop lands on 42.
    toPage(p, 38);
    EXPECT_EQ(bubble(p), main()->myXML.text("chapter4/park/line", 38));
    for (int page = bg_creek_panel::kFirstText; page <= bg_creek_panel::kLastText; ++page) {
        SCOPED_TRACE(page);
        tapPage();
        // Needed in each round: the creek holds its pages until the fader has run, so without it
        // the next tap would not turn.
        settle(p);
        ASSERT_EQ(p->currentFrame(), page);
        EXPECT_EQ(bubble(p), " texting ");
        // The message must exist in the XML, or an empty phone would match an empty line.
        EXPECT_FALSE(main()->myXML.text("chapter4/park/line", page).empty());
        EXPECT_EQ(phone(p), main()->myXML.text("chapter4/park/line", page));
        EXPECT_TRUE(p->left);
    }
    tapPage();
    settle(p);
    EXPECT_EQ(p->currentFrame(), 42);
    EXPECT_EQ(bubble(p), main()->myXML.text("chapter4/park/line", 42));
    EXPECT_FALSE(p->left) << "page 42 puts the text left of the mark";
}

TEST_F(Chapter5PanelTest, CreekMusicFollowsThePageAndRewindRestartsTrack2) {
    globalVar::playMusic = true;
    auto p = show<bg_creek_panel>();
    struct Case {
        int page;
        const char* track;
    };
    // Pages 28 and 29 are the two sides of the switch from track 2 to track 1; 5 and 54 check that
    // each range holds further in.
    for (const Case c : {Case{5, "musicCutscene2"}, Case{28, "musicCutscene2"}, Case{29, "musicCutscene1"},
                         Case{54, "musicCutscene1"}}) {
        SCOPED_TRACE(c.page);
        toPage(p, c.page);
        // Muting and unmuting makes the panel choose its track afresh for the page it is on, which
        // a jump with `toPage` alone would not prove.
        h->tap("mute");
        audio().clearRecords();
        h->tap("mute");
        EXPECT_TRUE(playing(c.track));
    }
    // Leaves from page 54 with track 1 playing, so the return to track 2 comes from the rewind.
    h->tap("rewind");
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_TRUE(playing("musicCutscene2"));
    EXPECT_FALSE(playing("musicCutscene1"));
}

TEST_F(Chapter5PanelTest, CreekPagesWaitForTheFaderOnEveryPage) {
    auto p = show<bg_creek_panel>();
    expectEveryTapGate(p, {1, 11, 29, 39});
}

// The card shows the pistol's medals (the weapon the mission is played
// with), the credit balance and the closed pistol picker; both variants pick.
TEST_F(Chapter5PanelTest, SubwayCardShowsThePistolsBadgesTheBalanceAndThePicker) {
    // Index 21 belongs to the mission with text number 22. The pistol's headshot medal puts its
    // badge on frame 2, while the medal in `bonusAcc` must leave the accuracy badge on frame 1.
    globalVar::bonusHead_2[21] = 1;
    globalVar::bonusAcc[21] = 1;  // the sniper's medal does not show
    globalVar::playMusic = true;
    auto p = show<bg_subway_panel>();
    EXPECT_EQ(globalVar::gametype, 2);
    EXPECT_EQ(globalVar::mission, "bg_subway");
    EXPECT_TRUE(playing("musicCutscene3"));
    EXPECT_EQ(bubble(p), main()->myXML.text("chapter4/subway/line", 1));
    EXPECT_FALSE(p->left) << "page 1 is a right page";
    toPage(p, 3);
    EXPECT_TRUE(p->left);
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), bg_subway_panel::kCard);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 22));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 22));
    EXPECT_EQ(p->at<rt::Clip>("headshot")->currentFrame(), 2);
    EXPECT_EQ(p->at<rt::Clip>("accuracy")->currentFrame(), 1);
    EXPECT_TRUE(main()->ammo) << "the credit balance over the card";
    EXPECT_EQ(p->at<rt::Clip>("gunPick")->currentFrame(), PickGun::kClosed);
}

TEST_F(Chapter5PanelTest, SubwayOnlyItsFirstPageWaitsForTheFader) {
    auto p = show<bg_subway_panel>();
    // At frame 30 exactly the first page must still refuse the tap.
    faderTo(p, 30);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 1) << "page 1 waits for the fader past 30";
    settle(p);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 2);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 3) << "page 2 turns at once";
}

// Pages 3 to 12 show their line on the phone too; pages 1, 2 and the card
// leave the phone alone.
TEST_F(Chapter5PanelTest, CellphonePhonePagesShowTheirLineOnThePhoneToo) {
    globalVar::playMusic = true;
    auto p = show<bg_cellphone_panel>();
    EXPECT_EQ(globalVar::mission, "bg_cellphone");
    EXPECT_EQ(globalVar::gametype, 1);
    EXPECT_TRUE(playing("musicCutscene1"));
    EXPECT_TRUE(p->left);
    // Uses `find` and expects null, since the field itself is absent here and there is no text to
    // compare.
    EXPECT_EQ(p->find<rt::TextField>("txt"), nullptr) << "no phone on page 1";
    // Starts at page 2 to cover the last page before the phone appears: its bubble, line and side
    // are checked, but the phone only from `kFirstPhonePage` on.
    for (int page = 2; page <= 12; ++page) {
        SCOPED_TRACE(page);
        toPage(p, page);
        const std::string line = main()->myXML.text("chapter4/stadium/line", page);
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(bubble(p), line);
        EXPECT_TRUE(p->left);
        if (page >= bg_cellphone_panel::kFirstPhonePage) {
            EXPECT_EQ(phone(p), line);
        }
    }
    h->tap("exit");
    ASSERT_EQ(p->currentFrame(), bg_cellphone_panel::kCard);
    EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 23));
    EXPECT_EQ(p->at<rt::TextField>("objective")->text(), main()->myXML.text("objective", 23));
    EXPECT_LT(p->at<rt::Clip>("fader")->currentFrame(), 10) << "the card replays the fader";
}

TEST_F(Chapter5PanelTest, FieldOkButtonLaunchesAsExecuteDoes) {
    for (const char* control : {"okButton", "execute"}) {
        SCOPED_TRACE(control);
        // A launch closes the panel and takes the host away, so the second control needs a fresh
        // start.
        restart();
        auto p = show<bg_field_panel>();
        EXPECT_EQ(globalVar::mission, "bg_field");
        h->tap("exit");
        ASSERT_EQ(p->currentFrame(), bg_field_panel::kCard);
        EXPECT_LT(p->at<rt::Clip>("fader")->currentFrame(), 10) << "the exit replays the fader";
        EXPECT_EQ(p->at<rt::TextField>("mission")->text(), main()->myXML.text("missionName", 24));
        settle(p);
        h->tap(control);
        EXPECT_TRUE(p->closed()) << "the tap handler is off";
        EXPECT_FALSE(host());
    }
}

// ranger opens the armoury on the scope-9 page over the card; a purchase
// there charges once; the host's back key closes the armoury first and
// leaves the briefing as it was; a second ranger opens a fresh armoury.
TEST_F(Chapter5PanelTest, FieldRangerOpensTheArmouryOnScope9AndTheBackKeyClosesItFirst) {
    // The purchase costs 1020, so 1500 becomes 480. A second charge would take the balance to
    // -540, which is how charging once is proved.
    globalVar::money = 1500;
    auto p = show<bg_field_panel>();
    h->tap("exit");
    settle(p);
    audio().clearRecords();
    h->tap("ranger");
    ASSERT_TRUE(p->rifleClip);
    EXPECT_EQ(p->rifleClip->currentFrame(), bg_field_panel::kScope9Page);
    EXPECT_EQ(p->rifleClip->parent().get(), p.get());
    // The last child is drawn over the others, so the armoury has to hold the highest index to
    // cover the card.
    EXPECT_EQ(p->getChildIndex(p->rifleClip), static_cast<int>(p->numChildren()) - 1) << "on top";
    EXPECT_TRUE(p->showsOver());
    EXPECT_EQ(audio().plays("ui_forward"), 1);
    h->frames(1);
    h->tap("buy_scope9");
    EXPECT_EQ(globalVar::money, 480);
    EXPECT_TRUE(globalVar::scope9h);
    // The taps that opened the armoury and bought the scope must not also reach the card
    // underneath as a page turn.
    EXPECT_EQ(p->currentFrame(), bg_field_panel::kCard) << "no tap turns the card";
    h->back();
    h->frames(1);
    // The pointer still holds the armoury after it closes, so `closed()` and not a null test tells
    // whether one is open.
    EXPECT_TRUE(p->rifleClip->closed());
    EXPECT_FALSE(p->showsOver());
    EXPECT_FALSE(p->closed()) << "the briefing stays";
    EXPECT_EQ(p->currentFrame(), bg_field_panel::kCard);
    // Kept so that the second armoury can be compared with the first after `rifleClip` has been
    // replaced.
    auto first = p->rifleClip;
    h->tap("ranger");
    EXPECT_NE(p->rifleClip, first) << "a fresh armoury";
    EXPECT_FALSE(p->rifleClip->closed());
}

}  // namespace
