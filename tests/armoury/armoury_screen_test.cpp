// The armoury screen over the hub: its pages, buying and equipping with the
// catalogue's rules, the shortage message and the overlay's credit page,
// the collection trophies, the rifle list, the picker and the back key,
// closing, and what the next sniper screen builds.
#include "armoury_fixture.hpp"

#include "play/rifle_table.hpp"
#include "play/sniper_screen.hpp"
#include "runtime/testing/harness.hpp"
#include "shell/supplies_overlay.hpp"
#include "shell/weapon_picker.hpp"

using namespace armourytest;
using armoury::Kind;

// Item 4 is owned and on before open(), so the checks cover what the armoury builds from the
// existing state: the sling shows, the bipod does not.
TEST_F(ArmouryTest, OpensOnTheOverviewWithTheEquipmentAndBars) {
    globalVar::item4h = globalVar::item4o = true;
    open();
    EXPECT_EQ(page(), rifles::kOverview);
    EXPECT_EQ(a->at<rt::Clip>("gunDisplay")->currentFrame(), 1);
    EXPECT_EQ(a->at<rt::Clip>("gunDisplay.scope")->currentFrame(), 1);
    EXPECT_TRUE(shows("gunDisplay.sling"));
    EXPECT_FALSE(shows("gunDisplay.bipod"));
    // The bar's frame and the printed number are separate values, 50 and 60 here, so each has its
    // own check.
    EXPECT_EQ(a->at<rt::Clip>("barRecoil")->currentFrame(), 50);
    EXPECT_EQ(textOf("numRecoil"), "60");
    EXPECT_TRUE(shows("barRecoil.bonus"));
    EXPECT_EQ(textOf("txt_accuracy"), "ACCURACY");
    EXPECT_EQ(textOf("txt_btn1"), "RIFLES");
    EXPECT_FALSE(shows("lock_scope"));
    EXPECT_EQ(a->at<rt::Clip>("gunPick")->currentFrame(), PickGun::kClosed);
    EXPECT_EQ(a->scopeMemory().scope, 1);
}

// Follows one purchase through the page, the money, the ownership, the equipped rifle and the
// overlay's animation: 1000 - 450 leaves 550.
TEST_F(ArmouryTest, BuysARifleFromItsPageAndReturnsToTheOverview) {
    globalVar::money = 1000;
    open();
    tap("btnRifles");
    EXPECT_EQ(page(), rifles::pageOf(Kind::Rifle, 1));
    EXPECT_TRUE(shows("owned"));
    EXPECT_EQ(textOf("owned.txt"), "OWNED");
    EXPECT_FALSE(shows("buyNow"));
    tap("btnNext");
    EXPECT_EQ(page(), rifles::pageOf(Kind::Rifle, 2));
    EXPECT_FALSE(shows("owned"));
    EXPECT_TRUE(shows("buyNow"));
    EXPECT_EQ(textOf("txt_name"), "WOODLAND BOLT-ACTION");
    EXPECT_EQ(a->at<rt::Clip>("barAcc2")->currentFrame(), 22);
    EXPECT_EQ(a->at<rt::Clip>("barAcc")->currentFrame(), 15);
    // Buying also equips the rifle and leaves its page, so the overview is expected with no
    // further tap.
    tap("buy_gun2");
    EXPECT_EQ(page(), rifles::kOverview);
    EXPECT_EQ(globalVar::money, 550);
    EXPECT_TRUE(globalVar::gun2h);
    EXPECT_EQ(globalVar::gunSelect, 2);
    EXPECT_EQ(ammo()->at<rt::TextField>("moneyAnim.anim.money")->text(), "-450");
    EXPECT_EQ(ammo()->at<rt::Clip>("moneyAnim")->currentFrame(), 3);  // played on from its frame 2
    EXPECT_EQ(a->at<rt::Clip>("gunDisplay")->currentFrame(), 2);
    // Back on the rifle pages the equipped rifle's page shows its badge.
    tap("btnRifles");
    EXPECT_EQ(page(), rifles::pageOf(Kind::Rifle, 2));
    EXPECT_TRUE(shows("owned"));
    EXPECT_FALSE(shows("buyNow"));
    EXPECT_EQ(a->at<rt::Clip>("list.rifleCheck")->currentFrame(), 2);
    EXPECT_EQ(a->at("list.gun2")->alpha(), 0);
}

// With 100 in hand and a price of 450 the purchase must change neither money nor ownership. The
// same control is tapped three times, once for each way out of the message: to the credit page, by
// its close control and by the back key.
TEST_F(ArmouryTest, ShortOfCreditTheMessageLeadsToTheCreditPageAndBack) {
    globalVar::money = 100;
    open();
    tap("btnRifles");
    tap("btnNext");
    tap("buy_gun2");
    EXPECT_TRUE(a->messageShows());
    EXPECT_EQ(textOf("msg.title1"), "INSUFFICIENT CREDIT TO BUY THIS");
    EXPECT_EQ(textOf("msg.title2"), "NEED CREDIT?");
    EXPECT_EQ(globalVar::money, 100);
    EXPECT_FALSE(globalVar::gun2h);
    tap("msg.btn_credit2");
    EXPECT_EQ(ammo()->currentFrame(), 2);
    // Going to the credit page closes the message too, so it is not waiting when the player comes
    // back.
    EXPECT_FALSE(a->messageShows());
    // The overlay's page takes the back key first; the armoury stays where it was.
    h->back();
    h->frames(1);
    EXPECT_EQ(ammo()->currentFrame(), 1);
    EXPECT_EQ(page(), rifles::pageOf(Kind::Rifle, 2));
    EXPECT_FALSE(a->closed());
    // The message closes with its own control too, and with the back key.
    tap("buy_gun2");
    tap("msg.btn_close2");
    EXPECT_FALSE(a->messageShows());
    tap("buy_gun2");
    h->back();
    h->frames(1);
    EXPECT_FALSE(a->messageShows());
    // Closing the message uses up the back key; the page beneath must not go back as well.
    EXPECT_EQ(page(), rifles::pageOf(Kind::Rifle, 2));
}

// Equipping rifle 17 replaces the chosen scope with the fixed sight, and equipping rifle 2 must
// bring back scope 3. Both rifles are owned from the start, so the `owned` badge equips them
// without a purchase.
TEST_F(ArmouryTest, FixedSightRiflesLockTheScopeAndGiveItBack) {
    own(Kind::Rifle, 17);
    own(Kind::Rifle, 2);
    own(Kind::Scope, 3);
    globalVar::scopeSelect = 3;
    open();
    tap("btnRifles");
    // Each step glides 19 + 18 + ... + 1 units (the velocity falls before it
    // moves the list): 12 of them bring row 17 into view.
    for (int i = 0; i < 12; ++i) {
        tap("moveDown");
        // Thirty frames outlast a glide of 19 moves, so no tap lands in a running one and the sum
        // is exact: 12 times 190 is 2280.
        h->frames(30);
    }
    EXPECT_EQ(a->listOffset(), -2280);
    tap("list.gun17");
    EXPECT_EQ(page(), rifles::pageOf(Kind::Rifle, 17));
    EXPECT_EQ(textOf("warn_txt"), "* CANNOT CHANGE SCOPE");
    tap("owned");
    EXPECT_EQ(page(), rifles::kOverview);
    EXPECT_EQ(globalVar::gunSelect, 17);
    EXPECT_EQ(globalVar::scopeSelect, armoury::kFixedSight);
    EXPECT_TRUE(shows("lock_scope"));
    a->at("lock_scope")->setVisible(false);  // the cover aside, the control itself refuses
    tap("btnScopes");
    EXPECT_EQ(page(), rifles::kOverview);
    tap("btnRifles");
    EXPECT_EQ(page(), rifles::pageOf(Kind::Rifle, 17));
    // Each tap goes back one rifle: 17 - 15 = 2.
    for (int i = 0; i < 15; ++i) tap("btnPrev");
    EXPECT_EQ(page(), rifles::pageOf(Kind::Rifle, 2));
    tap("owned");
    EXPECT_EQ(globalVar::gunSelect, 2);
    EXPECT_EQ(globalVar::scopeSelect, 3);
}

// A grid entry acts by ownership: an owned scope is fitted and an owned item switched on at once,
// while one not owned opens its page. Item 1 starts owned but off, item 3 owned and on.
TEST_F(ArmouryTest, ScopesAndItemsFromTheirGrids) {
    own(Kind::Scope, 2);
    globalVar::money = 3000;
    globalVar::item1h = globalVar::item3h = globalVar::item3o = true;
    globalVar::gun12h = true;
    globalVar::gunSelect = 12;
    open();
    tap("btnScopes");
    EXPECT_EQ(page(), rifles::kScopeGrid);
    // An owned scope's entry is fully transparent yet still takes the tap below.
    EXPECT_EQ(a->at("scope2")->alpha(), 0);
    EXPECT_GT(a->at("scope9")->alpha(), 0);
    tap("scope2");  // owned: fitted at once
    EXPECT_EQ(page(), rifles::kOverview);
    EXPECT_EQ(globalVar::scopeSelect, 2);
    tap("btnScopes");
    tap("scope9");  // not owned: its page
    EXPECT_EQ(page(), rifles::pageOf(Kind::Scope, 9));
    EXPECT_EQ(textOf("txt_zoom"), "ZOOM");
    tap("buy_scope9");
    EXPECT_EQ(globalVar::scopeSelect, 9);
    EXPECT_EQ(a->scopeMemory().scope, 9);
    // 3000 - 1020 = 1980: only scope 9 was paid for, as fitting the owned scope 2 costs nothing.
    EXPECT_EQ(globalVar::money, 1980);

    tap("btnItems");
    EXPECT_EQ(page(), rifles::kItemGrid);
    EXPECT_EQ(a->at("itemCheck1")->alpha(), 0);
    tap("item1");
    EXPECT_TRUE(globalVar::item1o);
    EXPECT_EQ(a->at("itemCheck1")->alpha(), 1);
    // Rifle 12 refuses item 3: no sound, no change.
    audio().clearRecords();
    tap("item3");
    EXPECT_TRUE(globalVar::item3o);
    EXPECT_EQ(a->at("itemCheck3")->alpha(), 1);
    EXPECT_EQ(plays("ui_levelselect"), 0);
    tap("item7");  // not owned: its page
    EXPECT_EQ(page(), rifles::pageOf(Kind::Item, 7));
    EXPECT_EQ(textOf("txt_name"), "RANGE FINDER");
    EXPECT_EQ(textOf("plus"), "DISTANCE +");
    tap("buy_item7");
    EXPECT_TRUE(globalVar::item7h);
    // A bought item is switched on as well as owned.
    EXPECT_TRUE(globalVar::item7o);
    EXPECT_EQ(page(), rifles::kOverview);
}

// Items 5 and 6 cannot be on together. Opening the armoury settles a state that has both: item 6
// goes off, and the rifle shows only the burlap.
TEST_F(ArmouryTest, ASavedStateWithItems5And6KeepsItem5) {
    globalVar::item5h = globalVar::item6h = globalVar::item5o = globalVar::item6o = true;
    open();
    EXPECT_TRUE(globalVar::item5o);
    EXPECT_FALSE(globalVar::item6o);
    EXPECT_TRUE(shows("gunDisplay.burlap"));
    EXPECT_FALSE(shows("gunDisplay.ghillie"));
}

TEST_F(ArmouryTest, CollectionTrophiesAtTheReturnToTheOverviewOnce) {
    // Both loops stop one short: rifle 21 is added by its own flag below, and scope 10 is left to
    // be bought in the test.
    for (int r = 1; r < armoury::kRifles; ++r) own(Kind::Rifle, r);
    for (int s = 1; s < armoury::kScopes; ++s) own(Kind::Scope, s);
    globalVar::gun21h = true;  // all rifles owned before the opening: not on opening
    globalVar::money = 10000;
    const int got = globalVar::achGot;
    open();
    // Arriving on the overview by opening the armoury does not award the trophy; it takes a return
    // from another page.
    EXPECT_EQ(globalVar::trophyArray[36], 0);
    tap("btnScopes");
    tap("scope10");
    // Completes the scopes and returns to the overview, where both collections are found full and
    // two trophies are counted.
    tap("buy_scope10");
    EXPECT_EQ(globalVar::trophyArray[36], 1);
    EXPECT_EQ(globalVar::trophyArray[45], 1);
    EXPECT_EQ(globalVar::achGot, got + 2);
    EXPECT_TRUE(globalVar::achNew);
    tap("btnItems");
    tap("btnBack");
    // A second return with both collections still full must not count them again.
    EXPECT_EQ(globalVar::achGot, got + 2);
}

// Drives the list by touch and by its buttons, and expects it to stop exactly at each end, 0 and
// kListBottom, without overshooting.
TEST_F(ArmouryTest, TheRifleListScrollsWithinItsRangeAndIsRemembered) {
    globalVar::listPos2 = 0;
    open();
    tap("btnRifles");
    // A drag upward scrolls toward rifle 21 and glides on.
    const rt::Point at = h->pointOn(a->at("list.gun2"));
    h->touchBegin(0, at.x, at.y);
    // Fifteen moves of 14 units make the 210 at which the touch ends; the 20 ms between them make
    // it a moving drag and not a jump.
    for (int i = 1; i <= 15; ++i) {
        h->touchMove(0, at.x, at.y - 14 * i);
        h->ms(20);
    }
    h->touchEnd(0, at.x, at.y - 210);
    h->frames(200);
    EXPECT_LT(a->listOffset(), 0);
    EXPECT_EQ(a->velocity(), 0);
    // These taps come sooner than a glide ends and are more than the list needs, so they keep
    // pushing it against its lower end.
    for (int i = 0; i < 80; ++i) {
        tap("moveDown");
        h->frames(4);
    }
    h->frames(200);
    EXPECT_EQ(a->listOffset(), rifles::kListBottom);
    // The scroll bar's tab has to reach the end of its travel together with the list.
    EXPECT_EQ(a->at("bar.tab")->y(), rifles::kTabTravel);
    audio().clearRecords();
    tap("moveDown");  // at the bottom: nothing
    EXPECT_EQ(plays("ui_next"), 0);
    tap("gunBack");
    EXPECT_EQ(globalVar::listPos2, rifles::kListBottom);
    // Closed and opened again, the list stands where it was left.
    tap("backOut");
    EXPECT_TRUE(a->closed());
    // open() builds a new armoury, so the position can only come from the remembered state and not
    // from the closed screen.
    open();
    tap("btnRifles");
    EXPECT_EQ(a->listOffset(), rifles::kListBottom);
    for (int i = 0; i < 80; ++i) {
        tap("moveUp");
        h->frames(4);
    }
    h->frames(200);
    EXPECT_EQ(a->listOffset(), 0);
}

// One press closes one layer: the picker first, then the armoury.
TEST_F(ArmouryTest, BackKeyClosesThePickerFirstThenTheArmoury) {
    open();
    tap("picker");
    EXPECT_EQ(a->at<rt::Clip>("gunPick")->currentFrame(), PickGun::kPistolPage);
    h->back();
    h->frames(1);
    EXPECT_EQ(a->at<rt::Clip>("gunPick")->currentFrame(), PickGun::kClosed);
    EXPECT_FALSE(a->closed());
    h->back();
    h->frames(1);
    EXPECT_TRUE(a->closed());
    EXPECT_TRUE(h->logged("RIFLE REMOVER!"));
    // The fixture's pointer keeps the closed armoury alive, so it can still be examined here.
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_FALSE(a->parent());  // the closed armoury is off its opener
    // Exactly one hand-back: with none the opener would be left without its back key.
    EXPECT_EQ(opener->handBacks, 1);
    // The stage outlives the armoury, so a listener left on it would go on receiving clicks after
    // the close.
    EXPECT_FALSE(rt::stage()->hasEventListener(rt::Ev::Click, "rifles.click"));
}

// An item's page goes back to the grid and then to the overview, while a rifle's page goes
// straight to the overview. None of these presses may close the armoury.
TEST_F(ArmouryTest, BackKeyOnPagesGoesBackAPage) {
    open();
    tap("btnItems");
    tap("item2");
    EXPECT_EQ(page(), rifles::pageOf(Kind::Item, 2));
    h->back();
    h->frames(1);
    EXPECT_EQ(page(), rifles::kItemGrid);
    h->back();
    h->frames(1);
    EXPECT_EQ(page(), rifles::kOverview);
    tap("btnRifles");
    h->back();
    h->frames(1);
    EXPECT_EQ(page(), rifles::kOverview);
    EXPECT_FALSE(a->closed());
}

// Carries a purchase from the armoury through the save into play: three steps from rifle 1 reach
// rifle 4, and item 3 is bought from its page.
TEST_F(ArmouryTest, AnEquipmentChangePlaysOnTheNextSniperScreen) {
    globalVar::money = 2000;
    open();
    tap("btnRifles");
    for (int i = 0; i < 3; ++i) tap("btnNext");
    tap("buy_gun4");
    tap("btnItems");
    tap("item3");
    tap("buy_item3");
    tap("backOut");
    // Checked before play starts, so both choices must be saved by the time the armoury has
    // closed.
    EXPECT_EQ(saved<int64_t>("gunSelect"), 4);
    EXPECT_EQ(saved<bool>("item3o"), true);
    main()->play_the_game();
    h->frames(2);
    rt::Ptr<the_game_itself> s = main()->play_screen;
    ASSERT_TRUE(s);
    const play::RifleStats& r = play::rifle(4);
    EXPECT_EQ(s->gunSel, 4);
    // Item 3 takes a tenth off the rifle's bolt frames, so 50 would become 45; the magazine keeps
    // the table's value.
    const int bolt = r.frameBolt - r.frameBolt / 10;
    EXPECT_EQ(s->frameBolt, bolt);
    EXPECT_EQ(s->magCap, r.magCap);
}
