// The tracks briefing: the first rating prompt and its 800 credit, the
// range-finder offer with its purchase and its message, and the launch by
// "execute" or by the offer's OK.
#include "missions/chapter1/tracks_briefing.hpp"
#include "panel_fixture.hpp"

using namespace paneltest;

namespace {
// Tests that want the rating prompt call show directly; the others go through toCard, which brings
// them to the card with a chosen balance.
class TracksPanelTest : public PanelTest {
protected:
    rt::Ptr<bg_tracks_panel> toCard(int money) {
        // This must be set before show: the first showing raises the prompt and pays its 800 at
        // once, so a requested 700 would become 1500 and the prompt would hold the taps that
        // follow.
        globalVar::rateNum = 1;  // the prompt has been shown before
        globalVar::money = money;
        auto p = show<bg_tracks_panel>();
        settle(p);
        h->tap("exit");
        settle(p);
        return p;
    }
    // Reads the amount from the overlay in main()->ammo, so call it only while that overlay is up.
    std::string moneyAnim() const { return main()->ammo->at<rt::TextField>("moneyAnim.anim.money")->text(); }
};
}  // namespace

TEST_F(TracksPanelTest, TheFirstShowingPutsUpTheRatingPromptThatPays800AtOnceAndHoldsTheTaps) {
    globalVar::money = 100;
    auto p = show<bg_tracks_panel>();
    ASSERT_TRUE(main()->ammo);
    EXPECT_EQ(main()->ammo->currentFrame(), 11);
    // No tap has been made yet, so 100 + 800 = 900 shows that the credit comes with the prompt and
    // does not depend on the answer.
    EXPECT_EQ(globalVar::money, 900);
    EXPECT_EQ(moneyAnim(), "+800");
    EXPECT_EQ(globalVar::rateNum, 1);
    EXPECT_FALSE(globalVar::rated);
    EXPECT_EQ(globalVar::mission, "bg_tracks");
    settle(p);
    tapPage();
    EXPECT_EQ(p->currentFrame(), 1) << "the panel's taps wait for the answer";
    h->tap("btn_ok");
    EXPECT_EQ(main()->ammo->currentFrame(), 12);
    h->tap("btn_no");
    EXPECT_FALSE(main()->ammo);
    EXPECT_FALSE(globalVar::rated);
    EXPECT_EQ(globalVar::money, 900) << "declining keeps the credit";
    EXPECT_EQ(saved<int64_t>("money"), 900) << "the overlay's removal saved";
    // The same tap that did nothing on page 1 now turns the page, which shows that the overlay was
    // what held it.
    tapPage();
    EXPECT_EQ(p->currentFrame(), 2);
    p->homer();
    main()->select_the_level();
    // Shown again: rateNum is 1, no prompt.
    show<bg_tracks_panel>();
    EXPECT_FALSE(main()->ammo);
    // A second payment would make this 1700.
    EXPECT_EQ(globalVar::money, 900);
}

// The price is 690, so 700 leaves 10. With tut3 set, "execute" on card page 12 turns to the offer
// on page 13 instead of launching.
TEST_F(TracksPanelTest, WithTheLessonDueExecuteOffersTheRangeFinderAndItsPurchaseLeaves10) {
    globalVar::tut3 = true;
    auto p = toCard(700);
    EXPECT_EQ(p->currentFrame(), 12);
    h->tap("execute");
    ASSERT_EQ(p->currentFrame(), 13);
    EXPECT_TRUE(main()->ammo) << "the balance over the offer";
    EXPECT_EQ(p->at<rt::TextField>("txt_title")->text(), main()->myXML.text("items", 6));
    EXPECT_EQ(p->at<rt::TextField>("text2")->text(), main()->myXML.text("item", 13));
    EXPECT_EQ(p->at<rt::TextField>("txt_sale")->text(), main()->myXML.text("sale", 2));
    EXPECT_EQ(p->at<rt::TextField>("text1")->text(), main()->myXML.text("tracks/line", 12));
    // The box marks the range finder as switched on, so it stays hidden until the purchase sets
    // item7o.
    EXPECT_FALSE(p->at("box")->visible());
    h->tap("ranger");
    EXPECT_EQ(globalVar::money, 10);
    EXPECT_TRUE(globalVar::item7h);
    EXPECT_TRUE(globalVar::item7o);
    EXPECT_TRUE(p->at("box")->visible());
    EXPECT_EQ(moneyAnim(), "-690");
    EXPECT_EQ(plays("ui_purchase"), 1);
    h->tap("ranger");  // owned: nothing more
    EXPECT_EQ(globalVar::money, 10);
    h->tap("okButton");
    // The launch is checked one frame after the tap.
    h->frames(1);
    EXPECT_TRUE(main()->play_screen) << "the sniper screen";
    EXPECT_FALSE(main()->ammo);
    // Read from the save rather than from the global, so this also proves that the purchase was
    // written out by the time the mission starts.
    EXPECT_EQ(saved<bool>("item7h"), true);
    EXPECT_TRUE(h->logged("// TRACKS OK BUTTON**"));
}

// 600 is short of the 690 price, so the purchase must change neither the balance nor the ownership
// flag; msg goes to frame 2 instead.
TEST_F(TracksPanelTest, WithoutEnoughCreditTheMessageOffersTheCreditPage) {
    globalVar::tut3 = true;
    auto p = toCard(600);
    h->tap("execute");
    h->tap("ranger");
    EXPECT_EQ(globalVar::money, 600);
    EXPECT_FALSE(globalVar::item7h);
    auto msg = p->at<rt::Clip>("msg");
    EXPECT_EQ(msg->currentFrame(), 2);
    EXPECT_EQ(msg->at<rt::TextField>("title1")->text(), main()->myXML.text("error", 11));
    EXPECT_TRUE(p->at("msg_close")->visible());
    // Counted as a difference, because earlier taps in this test may have played the same sound.
    const int taps = plays("ui_previous");
    h->tap("msg_close");
    EXPECT_EQ(msg->currentFrame(), 1);
    EXPECT_EQ(plays("ui_previous"), taps + 1);
    EXPECT_FALSE(p->at("msg_credit")->visible());
    // Closing put msg back on frame 1, where msg_credit is hidden, so the refusal has to be raised
    // again before the credit button can be tapped.
    h->tap("ranger");
    h->tap("msg_credit");
    EXPECT_EQ(main()->ammo->currentFrame(), 2) << "the overlay's credit page";
    EXPECT_EQ(msg->currentFrame(), 1);
}

// With tut3 off the offer is only a side page: a tap on the card still reaches it, without a
// title, while "execute" skips it.
TEST_F(TracksPanelTest, OnceTheLessonIsDoneExecuteLaunchesAndATapOnTheCardShowsTheOffer) {
    globalVar::tut3 = false;
    globalVar::item7o = true;
    auto p = toCard(700);
    tapPage();
    ASSERT_EQ(p->currentFrame(), 13);
    EXPECT_TRUE(p->left);
    EXPECT_TRUE(p->at("box")->visible()) << "the range finder is on";
    EXPECT_EQ(p->at<rt::TextField>("txt_title")->text(), "");
    tapPage();
    EXPECT_EQ(p->currentFrame(), 13) << "the offer leads on only by its controls";
    // Page taps do not lead off the offer, so the test rewinds and takes "exit" to reach the card
    // again.
    p->rewinder();
    h->tap("exit");
    settle(p);
    h->tap("execute");
    h->frames(1);
    EXPECT_TRUE(main()->play_screen);
    EXPECT_TRUE(h->logged("// TRACKS PANEL EXECUTE **"));
    EXPECT_TRUE(h->logged("////////TRACKS PANEL CLICKED//////////"));
}
