// The brawl with the doorman: the round windows, blocked taps that add up
// over the fight, the win and fail pages with their credit, medals and
// saves, the hint box, pause, the back key, the background, the ways out
// and the armoury over the end page.
#include "bouncer_fixture.hpp"

#include "play/hint_box.hpp"
#include "shell/screen_factory.hpp"

using namespace bouncertest;

namespace {

using Brawl = BouncerTest;

TEST_F(Brawl, LaunchShowsTheBrawlInTheSpecialSlotWithItsObjective) {
    globalVar::gametype = 3;
    globalVar::playBonus = true;
    auto b = launch(false);
    ASSERT_TRUE(b);
    EXPECT_FALSE(main()->panel_screen) << "the host is gone";
    EXPECT_EQ(main()->soundStatus, "game");
    EXPECT_FALSE(main()->ammo) << "the fight runs without the overlay";
    EXPECT_EQ(globalVar::gametype, 3) << "the panel writes no game type";
    EXPECT_TRUE(globalVar::playBonus);
    EXPECT_EQ(b->at<rt::TextField>("loadScreen.objective.txt")->text(), "• BEAT THE DOORMAN");
    EXPECT_EQ(b->money, bg_bouncer::kFirstWin);
    EXPECT_TRUE(playing("ambience_city1"));
    EXPECT_FALSE(b->at("pauser")->visible());
    EXPECT_FALSE(b->endShows());
    // Round 1 waits for the intro.
    h->frames(100);
    EXPECT_EQ(b->roundAnim()->currentFrame(), 1);
    ASSERT_TRUE(until([&] { return b->roundAnim()->currentFrame() > 1; }, 100));
    EXPECT_GE(b->at<rt::Clip>("loadScreen")->currentFrame(), bg_bouncer::kFightStarts);
}

// Round 1's window is 241..284; below 312 a tap outside it is blocked; from
// 312 on a tap does nothing and leaves the view where it is.
TEST_F(Brawl, RoundOneWindowBoundsAreBlockedAndTheInsideLands) {
    struct Case {
        int frame;
        const char* outcome;  // "punch", "blocked" or "nothing"
    };
    const Case cases[] = {{100, "blocked"}, {240, "blocked"}, {241, "punch"}, {284, "punch"},
                          {285, "blocked"}, {311, "blocked"}, {312, "nothing"}, {343, "nothing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        if (&c != &cases[0]) restart();
        auto b = launch();
        main()->setX(the_game::kHomeX);
        tapAt(c.frame);
        const std::string o = c.outcome;
        const int punch = 350, blocked = 430;  // the labels of round 1's art
        EXPECT_EQ(b->roundAnim()->currentFrame(), o == "punch" ? punch : o == "blocked" ? blocked : c.frame);
        EXPECT_EQ(b->hit, o == "blocked" ? 1 : 0);
        EXPECT_EQ(main()->x(), o == "nothing" ? the_game::kHomeX : the_game::kFromLeftX);
    }
}

TEST_F(Brawl, LaterRoundsUseTheirOwnWindowsAndNudges) {
    auto b = launch();
    landRound();
    ASSERT_EQ(b->round(), 2);
    EXPECT_EQ(b->minFrame, 60);
    EXPECT_EQ(b->maxFrame, 86);
    EXPECT_EQ(b->blockFrame, 243);
    EXPECT_GT(b->roundAnim()->currentFrame(), 0) << "round 2 runs by itself";
    for (int f : {60, 86, 242}) {
        tapAt(f);
        EXPECT_EQ(b->roundAnim()->currentLabel(), "blocked") << f;
    }
    EXPECT_EQ(main()->x(), the_game::kFromRightX);
    EXPECT_EQ(b->hit, 3);
    b->hit = 0;
    tapAt(243);
    EXPECT_EQ(b->hit, 0) << "from the block frame on a tap does nothing";
    tapAt(61);
    EXPECT_EQ(b->roundAnim()->currentLabel(), "punch");
    ASSERT_TRUE(until([&] { return b->round() == 3; }));
    EXPECT_EQ(b->minFrame, 151);
    EXPECT_EQ(b->maxFrame, 167);
    EXPECT_EQ(b->blockFrame, 298);
    for (int f : {151, 167}) {
        tapAt(f);
        EXPECT_EQ(b->roundAnim()->currentLabel(), "blocked") << f;
    }
    b->hit = 0;
    tapAt(166);
    EXPECT_EQ(b->roundAnim()->currentLabel(), "punch");
    EXPECT_EQ(main()->x(), the_game::kFromLeftX);
}

// Blocked taps add up over the rounds: two never lose, a third loses at the
// next check frame, also when each round had one.
TEST_F(Brawl, BlockedTapsAddUpOverTheRounds) {
    auto b = launch();
    blockOnce();
    landRound();
    blockOnce();
    EXPECT_EQ(b->hit, 2);
    EXPECT_EQ(b->at<rt::Clip>("deathClip")->currentFrame(), 1) << "two blocked taps never lose";
    landRound();
    ASSERT_EQ(b->round(), 3);
    tapAt(2);
    EXPECT_EQ(b->hit, 3);
    ASSERT_TRUE(until([&] { return b->at<rt::Clip>("deathClip")->currentFrame() > 1; }));
    EXPECT_EQ(b->roundAnim()->currentFrame(), 319) << "the knock-out starts on round 3's check frame";
    EXPECT_FALSE(b->roundAnim()->isPlaying());
    // Taps on the fighter now change nothing.
    b->at<rt::Clip>("deathClip")->showFrame(100);
    b->at<rt::Clip>("deathClip")->play();
    h->tap(200, 400);
    EXPECT_EQ(b->hit, 3);
    ASSERT_TRUE(until([&] { return b->endShows(); }, 300));
    EXPECT_EQ(layout(), bg_bouncer::kFailLayout);
    EXPECT_EQ(b->at<rt::Clip>("deathClip")->currentFrame(), bg_bouncer::kKnockedOut);
}

TEST_F(Brawl, AnUnansweredAttackCostsNothingAndTheRoundGoesOn) {
    auto b = launch();
    ASSERT_TRUE(until([&] { return b->roundAnim()->currentFrame() == 343; }, 500));
    h->frames(3);
    EXPECT_EQ(b->hit, 0);
    EXPECT_EQ(b->at<rt::Clip>("deathClip")->currentFrame(), 1);
    EXPECT_LT(b->roundAnim()->currentFrame(), b->minFrame + 1) << "back before a new window";
    EXPECT_TRUE(b->roundAnim()->isPlaying());
}

// A first win pays 720, opens the subway, counts one more mission won, sets
// entry 20 of every medal list and is saved as the page opens; a second win
// pays nothing.
TEST_F(Brawl, WinPagePaysOnceSetsTheEightMedalsAndSaves) {
    const char* lists[] = {"bonusAcc",   "bonusHead",   "bonusAcc_2", "bonusHead_2",
                           "bonusAcc_3", "bonusHead_3", "bonusAcc_4", "bonusHead_4"};
    globalVar::money = 100;
    globalVar::won = 25;
    const int shots = globalVar::shots, hits = globalVar::hits, fails = globalVar::fails, wins = globalVar::wins;
    auto b = launch();
    win();
    EXPECT_EQ(layout(), bg_bouncer::kWinLayout);
    EXPECT_EQ(endText("txt_title"), "MISSION ACCOMPLISHED");
    EXPECT_EQ(endText("txt_desc1"), "OBJECTIVES COMPLETED");
    EXPECT_EQ(endText("txt_desc4"), "TOTAL CREDIT");
    EXPECT_EQ(endText("txt_btn3"), "CONTINUE");
    EXPECT_EQ(endText("moneyEarn"), "720");
    EXPECT_EQ(endText("moneyTotal"), "820");
    for (const char* hidden : {"img_picture", "img_bonus", "gunPick"})
        EXPECT_FALSE(b->at("ender." + std::string(hidden))->visible()) << hidden;
    EXPECT_EQ(globalVar::money, 820);
    ASSERT_TRUE(main()->ammo);
    EXPECT_EQ(moneyAnim(), "+720");
    EXPECT_FALSE(globalVar::lock_subway);
    EXPECT_EQ(globalVar::won, 26);
    EXPECT_TRUE(sent("mission_win"));
    for (const char* l : lists) EXPECT_EQ(globalVar::list(l)[20], 1) << l;
    EXPECT_EQ(globalVar::shots, shots);
    EXPECT_EQ(globalVar::hits, hits);
    EXPECT_EQ(globalVar::fails, fails);
    EXPECT_EQ(globalVar::wins, wins);
    EXPECT_TRUE(playing("ui_win") || plays("ui_win") > 0);
    // Saved as the page opens.
    EXPECT_EQ(saved<int64_t>("money"), 820);
    EXPECT_EQ(saved<bool>("lock_subway"), false);
    EXPECT_EQ(saved<std::vector<int64_t>>("bonusHead_4").value_or(std::vector<int64_t>(35)).at(20), 1);

    // A replay: no credit, no count, the medals set again.
    for (const char* l : lists) globalVar::list(l)[20] = 0;
    gui_analytics::clear();
    tapEnd("retry");
    h->frames(1);
    b = brawl();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->money, 0);
    for (int i = 0; i < 200 && b->at<rt::Clip>("loadScreen")->currentFrame() < 150; ++i) h->frames(1);
    win();
    EXPECT_EQ(globalVar::money, 820);
    EXPECT_EQ(moneyAnim(), "+0");
    EXPECT_EQ(endText("moneyEarn"), "0");
    EXPECT_EQ(globalVar::won, 26);
    EXPECT_FALSE(sent("mission_win"));
    for (const char* l : lists) EXPECT_EQ(globalVar::list(l)[20], 1) << l;
}

TEST_F(Brawl, FailPageShowsThreeButtonsAndSaves) {
    globalVar::money = 300;
    auto b = launch();
    lose();
    EXPECT_EQ(layout(), bg_bouncer::kFailLayout);
    EXPECT_EQ(endText("txt_title"), "MISSION FAILED");
    EXPECT_EQ(endText("txt_btn2"), "ARMOURY");
    EXPECT_FALSE(b->find("ender.cont")) << "no continue on the fail layout";
    EXPECT_FALSE(b->at("ender.img_picture")->visible());
    EXPECT_FALSE(b->at("ender.gunPick")->visible());
    EXPECT_TRUE(main()->ammo);
    EXPECT_TRUE(globalVar::lock_subway);
    EXPECT_EQ(globalVar::fails, 0) << "the brawl counts no fails";
    globalVar::money = 310;  // changed after the page opened: the save happened before
    EXPECT_EQ(saved<int64_t>("money"), 300);
    EXPECT_TRUE(h->logged("BOUNCER CLICKED 2"));
}

// The hint costs 500 here: with 499 the message and no charge, with 500 the
// hint and a balance of 0, saved at once; a second attempt pays again.
TEST_F(Brawl, HintAt499And500Credit) {
    globalVar::money = 499;
    auto b = launch();
    lose();
    tapEnd("btn_hint");
    EXPECT_EQ(b->at<rt::Clip>("ender.hint")->currentFrame(), 2);
    EXPECT_EQ(endText("hint.txt_num"), "-500");
    EXPECT_EQ(endText("hint.txt_buy"), "BUY HINT");
    EXPECT_EQ(main()->x(), HintBox::kViewX);
    tapEnd("hint.btn_buy");
    EXPECT_EQ(globalVar::money, 499);
    EXPECT_EQ(b->at<rt::Clip>("ender.hint.msg")->currentFrame(), 2);
    EXPECT_EQ(endText("hint.msg.title1"), "INSUFFICIENT CREDIT TO BUY THIS");
    tapEnd("hint.msg.btn_credit");
    EXPECT_EQ(main()->ammo->currentFrame(), 2) << "the credit page";
    EXPECT_EQ(b->at<rt::Clip>("ender.hint.msg")->currentFrame(), 1);
    main()->ammo->showFrame(1);

    globalVar::money = 500;
    tapEnd("hint.btn_buy");
    EXPECT_EQ(globalVar::money, 0);
    EXPECT_EQ(b->at<rt::Clip>("ender.hint")->currentFrame(), 3);
    EXPECT_EQ(endText("hint.txt_hint"), main()->myXML.text("hint", 26));
    EXPECT_EQ(moneyAnim(), "-500");
    EXPECT_EQ(saved<int64_t>("money"), 0) << "saved after the purchase";
    tapEnd("hint.btn_back");
    EXPECT_EQ(b->at<rt::Clip>("ender.hint")->currentFrame(), 1);

    globalVar::money = 1000;
    tapEnd("retry");
    h->frames(1);
    b = brawl();
    for (int i = 0; i < 200 && b->at<rt::Clip>("loadScreen")->currentFrame() < 150; ++i) h->frames(1);
    lose();
    tapEnd("btn_hint");
    tapEnd("hint.btn_buy");
    EXPECT_EQ(globalVar::money, 500) << "paid each time";
}

TEST_F(Brawl, WalkthroughOpensItsPageAndClosesTheBox) {
    rt::device::setRecordURLs(true);
    auto b = launch();
    lose();
    tapEnd("btn_hint");
    EXPECT_EQ(endText("hint.txt_watch"), main()->myXML.text("watch", 0));
    tapEnd("hint.btn_watch");
    EXPECT_TRUE(sent("social_walkthrough"));
    EXPECT_EQ(b->at<rt::Clip>("ender.hint")->currentFrame(), 1);
    EXPECT_FALSE(rt::device::openedURLs().empty());
}

// Pause by the button; resume restarts the ambience; a back key within the
// 40-ms step changes nothing; the back key pauses and resumes.
TEST_F(Brawl, PauseStepsAfter40msAndResumeRestartsTheAmbience) {
    auto b = launch();
    h->tap(b->at("btn_pause"));
    EXPECT_TRUE(h->logged("SET PAUSE HAPPENING!"));
    EXPECT_TRUE(b->at("pauser")->visible());
    EXPECT_FALSE(b->canPause);
    EXPECT_FALSE(playing("ambience_city1"));
    EXPECT_EQ(rt::frameRate(), 48);
    h->ms(20);
    EXPECT_TRUE(h->back());
    EXPECT_EQ(rt::frameRate(), 48) << "within 40 ms the back key changes nothing";
    EXPECT_TRUE(b->at("pauser")->visible());
    h->ms(25);
    EXPECT_EQ(rt::frameRate(), 0);
    EXPECT_TRUE(b->canPause);
    const int frame = b->roundAnim()->currentFrame();
    h->ms(500);
    EXPECT_EQ(b->roundAnim()->currentFrame(), frame) << "everything stands still";
    const int ambience = plays("ambience_city1");
    h->back();
    EXPECT_EQ(rt::frameRate(), 48);
    EXPECT_FALSE(b->at("pauser")->visible());
    EXPECT_EQ(plays("ambience_city1"), ambience + 1);
    // The back key pauses, and the cover's button resumes.
    h->back();
    h->ms(41);
    EXPECT_EQ(rt::frameRate(), 0);
    h->tap(b->at("pauser.btn_unpause"));
    EXPECT_EQ(rt::frameRate(), 48);
}

TEST_F(Brawl, BackgroundAndReturnPauseTheFightButNotTheEndPage) {
    auto b = launch();
    h->deactivate();
    EXPECT_EQ(rt::frameRate(), 0);
    h->activate();
    EXPECT_EQ(rt::frameRate(), 24);
    h->ms(41);
    EXPECT_TRUE(b->at("pauser")->visible());
    h->ms(41);
    EXPECT_EQ(rt::frameRate(), 0) << "the cover shows and the fight stands still";
    h->back();
    EXPECT_EQ(rt::frameRate(), 48);
    win();
    h->deactivate();
    h->activate();
    EXPECT_EQ(rt::frameRate(), 48);
    h->ms(100);
    EXPECT_FALSE(b->at("pauser")->visible()) << "no pause on the end page";
    EXPECT_EQ(rt::frameRate(), 48);
}

// Nothing of the brawl runs after it is left: a pause step still pending
// when the side menu's home is tapped does not stop the hub's clock.
TEST_F(Brawl, LeavingCancelsAPendingPauseStep) {
    auto b = launch();
    h->deactivate();
    h->activate();
    h->ms(41);  // the pause requested; its step due 40 ms later
    ASSERT_TRUE(b->at("pauser")->visible());
    b->at<rt::Clip>("menuClip")->playFrom(2);
    h->frames(1);
    b->remover();
    main()->remove_special();
    main()->select_the_level();
    const double hubClock = rt::frameRate();
    ASSERT_GT(hubClock, 0);
    h->ms(100);
    EXPECT_EQ(rt::frameRate(), hubClock) << "the step no longer runs";
    EXPECT_TRUE(main()->level_select_screen);
}

TEST_F(Brawl, SideMenuShowsTheObjectiveTogglesSoundAndLeavesHome) {
    auto b = launch();
    h->tap(b->at("menuClip.touchOut"));
    EXPECT_EQ(b->at<rt::Clip>("menuClip.img")->currentFrame(), 2);
    EXPECT_EQ(b->at<rt::TextField>("menuClip.img.txt_obj")->text(), "• BEAT THE DOORMAN");
    h->frames(20);
    EXPECT_GT(b->roundAnim()->currentFrame(), 1) << "the fight goes on";
    h->tap(b->at("menuClip.touchSound"));
    EXPECT_FALSE(globalVar::soundsOn);
    EXPECT_EQ(b->at<rt::Clip>("menuClip.img.img_x")->currentFrame(), 2);
    h->tap(b->at("menuClip.touchSound"));
    EXPECT_TRUE(globalVar::soundsOn);
    h->tap(b->at("menuClip.touchHome"));
    h->frames(1);
    EXPECT_FALSE(main()->special);
    EXPECT_TRUE(main()->level_select_screen);
    EXPECT_TRUE(b->removed());
}

// The ways off the end page: the menu and the back key to the hub (also
// while the overlay shows its credit page), retry to a fresh brawl with the
// attempt counters zeroed (the hub zeroes them itself).
TEST_F(Brawl, EndPageWaysOut) {
    struct Case {
        const char* way;
        bool hub;
    };
    const Case cases[] = {{"mainMenu", true}, {"retry", false}, {"back", true}, {"backOverCredit", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        if (&c != &cases[0]) restart();
        globalVar::money = 0;
        auto b = launch();
        lose();
        globalVar::mshots = 3;
        globalVar::mhits = 1;
        const std::string way = c.way;
        if (way == "back") {
            h->back();
        } else if (way == "backOverCredit") {
            tapEnd("btn_hint");
            tapEnd("hint.btn_buy");
            tapEnd("hint.msg.btn_credit");
            ASSERT_EQ(main()->ammo->currentFrame(), 2);
            h->back();
        } else {
            tapEnd(c.way);
        }
        h->frames(1);
        EXPECT_EQ(globalVar::mshots, 0);
        EXPECT_EQ(globalVar::mhits, 0);
        EXPECT_TRUE(b->removed());
        EXPECT_EQ(static_cast<bool>(main()->level_select_screen), c.hub);
        if (!c.hub) {
            ASSERT_TRUE(brawl());
            EXPECT_FALSE(brawl().is(b)) << "a fresh brawl";
            EXPECT_FALSE(main()->ammo);
        } else {
            EXPECT_FALSE(main()->special);
        }
    }
}

// The armoury over the end page takes the back key; once it has closed the
// brawl takes it again behind the overlay's.
TEST_F(Brawl, ArmouryOverTheEndPageHandsTheBackKeyBack) {
    auto b = launch();
    win();
    tapEnd("rifle");
    h->frames(2);
    auto armoury = b->find<MenuScreen>("rifles");
    if (!armoury)
        for (auto& c : b->children())
            if (auto m = c.as<MenuScreen>()) armoury = m;
    ASSERT_TRUE(armoury);
    EXPECT_FALSE(b->keypressOn);
    h->back();
    h->frames(2);
    EXPECT_TRUE(armoury->closed()) << "BACK closes the armoury";
    EXPECT_TRUE(b->keypressOn) << "the key handed back";
    EXPECT_TRUE(b->endShows());
    EXPECT_TRUE(brawl().is(b));
    // The overlay's credit page first, then the hub.
    main()->ammo->showFrame(2);
    h->back();
    EXPECT_EQ(main()->ammo->currentFrame(), 1);
    EXPECT_TRUE(brawl().is(b));
    h->back();
    h->frames(1);
    EXPECT_TRUE(main()->level_select_screen);
}

TEST_F(Brawl, ContinueOpensTheSubwayBriefing) {
    auto b = launch();
    win();
    tapEnd("cont");
    h->frames(2);
    ASSERT_TRUE(main()->panel_screen);
    EXPECT_EQ(main()->panel_screen->panel->className(), "bg_subway_panel");
    EXPECT_TRUE(b->removed());
    EXPECT_FALSE(playing("ambience_city1"));
    EXPECT_TRUE(h->logged("BOUNCER NEXT MISSION"));
}

}  // namespace
