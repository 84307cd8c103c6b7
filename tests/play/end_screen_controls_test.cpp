// The end screen's controls: the hint box, the back key, the bonus video and
// the weapon-variant picker of the pistol and assault-rifle screens.
#include "end_screen_fixture.hpp"

namespace endtest {
namespace {

using Settings = EndScreenSettings;

class EndScreenHint : public EndScreenTest {
protected:
    // Looked up afresh on each call, because a test may open several end screens in turn and a
    // kept pointer would still refer to the earlier one.
    rt::Ptr<rt::Clip> hint() const { return clip("hint"); }
    // Frame 1 is the closed box, 2 the offer with its price, and 3 the bought hint.
    int hintFrame() const { return hint()->currentFrame(); }
    // Gives 0 when the box's current frame holds no message clip, which keeps that case apart from
    // 1, a closed message, and 2, a message on show.
    int msgFrame() const {
        auto m = clip("hint.msg");
        return m ? m->currentFrame() : 0;
    }
};

TEST_F(EndScreenHint, TheOfferShowsThePriceAndItsTexts) {
    open();
    fail();
    // The view is put at its home position first, so the later check on kHintViewX shows that
    // opening the offer moved it.
    main()->setX(the_game::kHomeX);
    touch("btn_hint");
    EXPECT_EQ(hintFrame(), 2);
    EXPECT_EQ(main()->x(), EndScreen::kHintViewX);
    EXPECT_EQ(plays("ui_tap"), 1);
    EXPECT_EQ(text("hint.txt_num"), "-1000");
    EXPECT_EQ(text("hint.txt_buy"), "BUY HINT");
    EXPECT_EQ(text("hint.txt_title1"), "HINT");
    EXPECT_EQ(text("hint.txt_warn"), "YOU PAY FOR A HINT EVERY TIME YOU BUY IT");
    EXPECT_EQ(text("hint.txt_watch"), "WATCH WALKTHROUGH");
    touch("hint.btn_back");
    EXPECT_EQ(hintFrame(), 1);
    EXPECT_EQ(plays("ui_back"), 1);
}

TEST_F(EndScreenHint, BuyingCostsAThousandEveryTime) {
    struct Case {
        // 999 and 1000 sit on either side of the price: one credit short leaves the money alone
        // and raises the message over the offer, while the exact price is accepted and leaves 0.
        int money;
        bool bought;
    } cases[] = {{999, false}, {1000, true}, {5000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        open();
        scene->hintNum = 7;
        fail();
        throughCredit();
        globalVar::money = c.money;
        touch("btn_hint");
        touch("hint.btn_buy");
        if (c.bought) {
            EXPECT_EQ(hintFrame(), 3);
            EXPECT_EQ(globalVar::money, c.money - 1000);
            EXPECT_EQ(text("hint.txt_hint"), main()->myXML.text("hint", 7));
            EXPECT_NE(text("hint.txt_hint"), "");
            EXPECT_EQ(creditShown(), "-1000");
            EXPECT_EQ(ammo()->at<rt::Clip>("moneyAnim")->currentFrame(), 2);
        } else {
            EXPECT_EQ(hintFrame(), 2);
            EXPECT_EQ(msgFrame(), 2);
            EXPECT_EQ(globalVar::money, c.money);
            EXPECT_EQ(text("hint.msg.title1"), "INSUFFICIENT CREDIT TO BUY THIS");
            EXPECT_EQ(text("hint.msg.title2"), "NEED CREDIT?");
            EXPECT_GE(plays("ui_message"), 1);
        }
    }
    // The same hint again costs again.
    touch("hint.btn_back");
    touch("btn_hint");
    touch("hint.btn_buy");
    EXPECT_EQ(globalVar::money, 3000);
}

TEST_F(EndScreenHint, TheMessageLeadsToTheCreditPageOrCloses) {
    open();
    win();
    // Set after the win, because a win pays 150 and would otherwise be added to the 10.
    globalVar::money = 10;
    touch("btn_hint");
    touch("hint.btn_buy");
    ASSERT_EQ(msgFrame(), 2);
    // Kept from before the touch, so the comparison can tell a newly made overlay from the old
    // one.
    auto oldOverlay = ammo();
    touch("hint.msg.btn_credit");
    EXPECT_NE(ammo(), oldOverlay);  // made anew, its back key first
    EXPECT_EQ(ammo()->currentFrame(), 2);
    EXPECT_EQ(msgFrame(), 1);
    // The overlay takes the back key while it shows its credit page.
    h->back();
    EXPECT_EQ(ammo()->currentFrame(), 1);
    EXPECT_EQ(hintFrame(), 2);
    EXPECT_EQ(screen->menus, 0);

    // The money is still 10, so a second try at buying brings the message back, this time to be
    // closed with its own button.
    touch("hint.btn_buy");
    ASSERT_EQ(msgFrame(), 2);
    touch("hint.msg.btn_close");
    EXPECT_EQ(msgFrame(), 1);
    EXPECT_EQ(ammo()->currentFrame(), 1);
    EXPECT_EQ(globalVar::money, 10);
}

TEST_F(EndScreenHint, TheWalkthroughOpensInTheBrowser) {
    open();
    fail();
    touch("btn_hint");
    touch("hint.btn_watch");
    EXPECT_EQ(hintFrame(), 1);
    ASSERT_EQ(rt::device::openedURLs().size(), 1u);
    EXPECT_EQ(rt::device::openedURLs()[0], rt::device::setting("walkthrough_url"));
    EXPECT_NE(rt::device::openedURLs()[0].find("vantorel_watchWalkthrough"), std::string::npos);
    const auto& sent = gui_analytics::received();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "social_walkthrough"), 1);
    EXPECT_EQ(globalVar::money, 200);
}

TEST_F(EndScreenHint, ASceneWithoutAHintShowsNoHintControl) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "win page" : "fail page");
        open();
        scene->hintNum = EndScreen::kNoHint;
        if (won)
            win();
        else
            fail();
        EXPECT_FALSE(clip("btn_hint")->visible());
        // A touch where it would be opens nothing.
        const rt::Rect b = clip("btn_hint")->getBounds(nullptr);
        h->touchBegin(0, b.x + b.width / 2, b.y + b.height / 2);
        h->touchEnd(0, b.x + b.width / 2, b.y + b.height / 2);
        EXPECT_EQ(hintFrame(), 1);
    }
    open();
    win();
    EXPECT_TRUE(clip("btn_hint")->visible());
}

TEST_F(EndScreenHint, ASceneWithoutAHintOffersNoPurchase) {
    // A number outside the hints, such as 35 or -7, must be refused just as kNoHint is. Opening
    // the box and buying are checked separately, so each has to refuse without relying on the
    // other.
    for (int hintNum : {EndScreen::kNoHint, 35, -7}) {
        SCOPED_TRACE(hintNum);
        open();
        scene->hintNum = hintNum;
        win();
        globalVar::money = 5000;
        main()->setX(the_game::kHomeX);
        clip("btn_hint")->setVisible(true);  // even if it were shown
        touch("btn_hint");
        EXPECT_EQ(hintFrame(), 1);
        EXPECT_EQ(main()->x(), the_game::kHomeX);
        hint()->showFrame(2);  // even with the box open by other means
        touch("hint.btn_buy");
        EXPECT_EQ(globalVar::money, 5000);
        EXPECT_EQ(hintFrame(), 2);
    }
}

TEST_F(EndScreenTest, TheBackKeyLeavesOrClosesWhatIsOpen) {
    open();
    win();
    touch("btn_hint");
    h->back();
    EXPECT_EQ(clip("hint")->currentFrame(), 1);
    EXPECT_EQ(screen->menus, 0);
    touch("btn_hint");
    // With no money the purchase is refused, which puts the message on top of the box. One press
    // of the back key then closes both, and it takes another to reach the menu.
    globalVar::money = 0;
    touch("hint.btn_buy");
    h->back();  // the message and the box close together
    EXPECT_EQ(clip("hint")->currentFrame(), 1);
    EXPECT_EQ(screen->menus, 0);
    h->back();
    EXPECT_EQ(screen->menus, 1);
}

TEST_F(EndScreenTest, ThePhotoOpensOverTheEndScreenAndCloses) {
    // Supplies a fixed picture of 1136 x 640 for the photo. The position expected below, -568 and
    // -320, is minus half of that size, which centres the picture on its parent's origin.
    rt::setStageCapturer([](double) { return std::make_shared<rt::BitmapData>(1136, 640, 0xff336699); });
    open();
    // The headshot comes before the win and is given 500 ms, because the end page's picture
    // control is expected to show once a photo has been taken.
    screen->headshot();
    h->ms(500);
    ASSERT_TRUE(screen->photo->photoTaken);
    win();
    EXPECT_TRUE(clip("img_picture")->visible());
    touch("img_picture.btn_photo");
    EXPECT_TRUE(screen->photo->showing());
    EXPECT_TRUE(screen->photo->screenshot->visible());
    EXPECT_EQ(screen->photo->screenshot->x(), -568);
    EXPECT_EQ(screen->photo->screenshot->y(), -320);
    EXPECT_FALSE(ammo()->visible());
    h->tap(screen->photo->photoborder->at("btn_share"));  // does nothing
    EXPECT_TRUE(screen->photo->showing());
    h->tap(screen->photo->photoborder->at("btn_borderX"));
    EXPECT_FALSE(screen->photo->showing());
    EXPECT_FALSE(screen->photo->screenshot->visible());
    EXPECT_TRUE(ammo()->visible());
    EXPECT_GE(plays("ui_back"), 1);
}

// --- the bonus video

class EndScreenBonus : public EndScreenTest {
protected:
    // One attempt won; whether the end screen offered the bonus video.
    bool winOffers(Settings s = Settings::sniper()) {
        // The bonus count lives in globalVar and carries over from one open() to the next, so
        // successive calls act as successive wins.
        open(std::move(s));
        win();
        throughCredit();
        return clip("img_bonus")->visible();
    }
};

TEST_F(EndScreenBonus, OfferedFromTheSecondWinAndThreeWinsAfterAWatchedVideo) {
    EXPECT_FALSE(winOffers());
    EXPECT_TRUE(winOffers());
    EXPECT_TRUE(winOffers());  // not taken: offered again
    touch("img_bonus.bonusVideo");
    EXPECT_TRUE(clip("img_loading")->visible());
    EXPECT_EQ(clip("img_loading")->currentFrame(), 2);
    EXPECT_EQ(rt::device::videoRequests(), 1);
    EXPECT_EQ(main()->root()->rewardType, "bonus");
    // Read after the win has been paid, so the difference is the video's 200 alone.
    const int before = globalVar::money;
    screen->rewardBonus();  // the service reported the reward
    EXPECT_EQ(globalVar::money, before + 200);
    EXPECT_EQ(globalVar::showBonusNum, -1);
    EXPECT_EQ(savedInt("money"), before + 200);  // stored at once
    EXPECT_FALSE(clip("img_bonus")->visible());
    EXPECT_FALSE(clip("img_loading")->visible());
    EXPECT_EQ(clip("img_loading")->currentFrame(), 1);
    EXPECT_EQ(creditShown(), "+200");
    EXPECT_EQ(plays("ui_purchase"), 1);

    // The reward left the count at -1, and each win adds one: 0 and 1 offer nothing, and the third
    // win reaches 2. The next test gets its offer from a single win by starting at 1.
    EXPECT_FALSE(winOffers());
    EXPECT_FALSE(winOffers());
    EXPECT_TRUE(winOffers());  // the third win after the video
}

TEST_F(EndScreenBonus, ClosingTheWaitingBoxWithdrawsTheOffer) {
    globalVar::showBonusNum = 1;
    ASSERT_TRUE(winOffers());
    touch("img_bonus.bonusVideo");
    touch("img_loading.btn_closeLoading");
    EXPECT_FALSE(clip("img_loading")->visible());
    EXPECT_FALSE(clip("img_bonus")->visible());
    // The starting 200 and the win's 150, with nothing paid for the video.
    EXPECT_EQ(globalVar::money, 200 + 150);
}

TEST_F(EndScreenBonus, OnlyTheSniperScreenOffersIt) {
    // High enough for the sniper screen to make its offer, so a refusal here is due to the weapon
    // and not to the count.
    globalVar::showBonusNum = 7;
    EXPECT_FALSE(winOffers(Settings::pistol(2)));
    EXPECT_FALSE(winOffers(Settings::assaultRifle()));
    EXPECT_EQ(globalVar::showBonusNum, 7);  // not counted there
    open();
    fail();
    throughCredit();
    EXPECT_FALSE(clip("img_bonus"));  // the fail page has none
}

// --- the picker on the pistol and assault-rifle end screens

TEST_F(EndScreenTest, ThePistolEndScreenOffersThePistolPage) {
    for (bool winning : {true, false}) {
        SCOPED_TRACE(winning ? "win page" : "fail page");
        globalVar::pistol = 1;
        open(Settings::pistol(2));
        auto picker = screen->end->picker();
        ASSERT_TRUE(picker);
        // The picker opens on frame 38 and needs one frame of the clock to settle at 100, hence
        // the frame run before the next check.
        EXPECT_EQ(picker->frame(), 38);
        h->frames(1);
        EXPECT_EQ(picker->frame(), 100);  // closed, with its `pick` control
        winning ? win() : fail();
        touch("gunPick.pick");
        EXPECT_EQ(picker->frame(), 2);
        EXPECT_EQ(text("gunPick.txt_acc"), "ACCURACY");
        touch("gunPick.gun2");
        EXPECT_EQ(globalVar::pistol, 2);
        h->frames(40);
        EXPECT_EQ(picker->frame(), 100);  // the animation ended at 38, then closed with the control
        // The back key while the picker animates stops it closed; the pick stays.
        touch("gunPick.pick");
        touch("gunPick.gun1");
        // Three frames leave the picker's animation unfinished, so the back key is pressed in the
        // middle of it.
        h->frames(3);
        h->back();
        EXPECT_EQ(picker->frame(), 100);
        EXPECT_EQ(globalVar::pistol, 1);
        EXPECT_EQ(screen->menus, 0);
        h->back();
        EXPECT_EQ(screen->menus, 1);
        // Retrying stores the pick: the saved value is 1, from the gun1 touch that the back key
        // interrupted, and not the 2 picked earlier.
        touch("retry");
        EXPECT_EQ(screen->savedMoneyAtRetry.has_value(), true);
        EXPECT_EQ(rt::store::Store::open("Orrinvale")->getAs<int64_t>("pistol"), 1);
    }
}

TEST_F(EndScreenTest, TheRiflesEndScreenOffersTheRiflePageAndThe22None) {
    open(Settings::pistol(4));
    h->frames(1);
    EXPECT_EQ(screen->end->picker()->frame(), 110);
    win();
    h->frames(1);
    EXPECT_FALSE(clip("gunPick.pick"));
    // The control is also called directly, since there is no clip to touch; the picker must stay
    // at 110.
    screen->end->control("pick");
    EXPECT_EQ(screen->end->picker()->frame(), 110);

    open(Settings::assaultRifle());
    auto picker = screen->end->picker();
    h->frames(1);
    EXPECT_EQ(picker->frame(), 100);  // during play
    win();
    // The rifle's picker rests at 105 once the attempt is over, where the pistol's rests at 100,
    // so the checks after each pick and after the back key expect 105 here.
    EXPECT_EQ(picker->frame(), 105);  // armed
    touch("gunPick.pick");
    EXPECT_EQ(picker->frame(), 40);
    EXPECT_EQ(text("gunPick.title3"), "MARKSMAN");
    touch("gunPick.gun3");
    EXPECT_EQ(globalVar::m4, 3);
    EXPECT_EQ(globalVar::pistol, 1);
    h->frames(5);
    touch("gunPick.gun2");  // the end screen hears the page for its whole life
    EXPECT_EQ(globalVar::m4, 2);
    h->frames(40);
    EXPECT_EQ(picker->frame(), 105);  // back with its control at 110
    touch("gunPick.pick");
    h->back();
    EXPECT_EQ(picker->frame(), 105);
    EXPECT_EQ(screen->menus, 0);
    EXPECT_EQ(globalVar::money, 200 + 150 + 150);  // two wins; picking is free
}

}  // namespace
}  // namespace endtest
