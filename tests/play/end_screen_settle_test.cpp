// Settling an attempt: the win and fail pages, medals, credit, counting and
// the save.
#include "end_screen_fixture.hpp"

namespace endtest {
namespace {

using Settings = EndScreenSettings;

// Money ends at 1000 + 150 from the scene + 50 for each of the two medals = 1250, while `earning`
// holds only the 250 this attempt added. The scene's pay, its row 3 and its one required headshot
// are the values FixtureScene's constructor sets.
TEST_F(EndScreenTest, AFirstClearAtTenOfTenWithItsHeadshotPaysCreditAndBothMedals) {
    globalVar::money = 1000;
    open();
    globalVar::mshots = 10;
    globalVar::mhits = 10;
    globalVar::mheadshots = 1;
    win();
    EXPECT_EQ(globalVar::money, 1000 + 150 + 50 + 50);
    EXPECT_EQ(screen->end->earning, 250);
    EXPECT_EQ(globalVar::bonusAcc[3], 1);
    EXPECT_EQ(globalVar::bonusHead[3], 1);
    EXPECT_EQ(text("moneyEarn"), "150");
    EXPECT_EQ(text("moneyAcc"), "50");
    EXPECT_EQ(text("moneyHead"), "50");
    EXPECT_EQ(text("moneyTotal"), "1250");
    EXPECT_EQ(text("accuracy"), "100%");
    EXPECT_EQ(text("headshots"), "1/1");
    EXPECT_EQ(globalVar::perfectWin, 1);
    // The stars play from their frame 2 (earned now).
    EXPECT_EQ(clip("bonusAcc")->currentFrame(), 2);
    EXPECT_TRUE(clip("bonusAcc")->isPlaying());
    EXPECT_EQ(clip("bonusHead")->currentFrame(), 2);
    // Saved at once, medals and credit with it.
    EXPECT_EQ(savedInt("money"), 1250);

    // The credit animation shows the total at the entry animation's frame 50.
    h->frames(48);
    // win() has already run one frame, so 48 more stop just short of the step at frame 50. The
    // next single frame logs the line, fills in the credit and leaves the clip stopped at 55.
    EXPECT_FALSE(h->logged("ENDER ANIM AT 50!"));
    h->frames(1);
    EXPECT_EQ(h->logCount("ENDER ANIM AT 50!************"), 1u);
    EXPECT_EQ(creditShown(), "+250");
    EXPECT_EQ(clip("anim")->currentFrame(), 55);
    EXPECT_FALSE(clip("anim")->isPlaying());
    // Sixty further frames would expose a step that fires again; the stopped clip must not log a
    // second time.
    h->frames(60);
    EXPECT_EQ(h->logCount("ENDER ANIM AT 50!************"), 1u);
}

// Each row is one attempt on a fresh screen whose scene pays 0, so money moves by medal credit
// alone. A medal pays 50 when its list entry goes from 0 to 1; an entry that is already 1 stays
// and pays nothing. perfectWin follows the accuracy, not the medal, so it is 1 even where the
// medal was already held or the row has none.
TEST_F(EndScreenTest, MedalsFollowTheAttemptAndTheRow) {
    struct Case {
        const char* what;
        int row, shots, hits, heads, needed;
        int accBefore, headBefore;
        // expected
        int credit;  // medal credit only (the scene pays 0 here)
        // -1 stands in the rows that lie outside the lists. It is never compared, because the loop
        // checks the whole lists against their earlier copies there.
        int accAfter, headAfter;
        // Frame 1 is a star without a medal, 2 one earned in this attempt, 90 one held from
        // before.
        int accStar, headStar;
        // The per cent is rounded down: 3 hits from 7 shots is 42.86 and shows as 42%.
        const char* accuracy;
        const char* moneyAcc;
        const char* moneyHead;
        int perfect;
    } cases[] = {
        {"both new", 3, 10, 10, 1, 1, 0, 0, 100, 1, 1, 2, 2, "100%", "50", "50", 1},
        {"both held: no credit again", 3, 10, 10, 1, 1, 1, 1, 0, 1, 1, 90, 90, "100%", "", "", 1},
        {"accuracy held, headshot new", 3, 10, 10, 2, 2, 1, 0, 50, 1, 1, 90, 2, "100%", "", "50", 1},
        {"short of both", 3, 10, 9, 0, 1, 0, 0, 0, 0, 0, 1, 1, "90%", "", "", 0},
        {"headshots only", 3, 7, 3, 3, 3, 0, 0, 50, 0, 1, 1, 2, "42%", "", "50", 0},
        {"no headshot needed", 3, 4, 1, 0, 0, 0, 0, 50, 0, 1, 1, 2, "25%", "", "50", 0},
        {"tutorial row 50", 50, 10, 10, 1, 1, 0, 0, 0, -1, -1, 1, 1, "100%", "", "", 1},
        {"hand-over row 100", 100, 10, 10, 1, 1, 0, 0, 0, -1, -1, 1, 1, "100%", "", "", 1},
        {"hits but no shots counted", 3, 0, 2, 0, 1, 0, 0, 50, 1, 0, 2, 1, "100%", "50", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        globalVar::resetForTests();
        globalVar::money = 500;
        globalVar::shots = globalVar::hits = 100;
        globalVar::sniperShots = globalVar::sniperHits = 100;
        open();
        // Set after open(), because the scene's constructor fills in its own values, and before
        // win(), whose frame settles the attempt from them.
        scene->money = 0;
        scene->bonusArray = c.row;
        scene->totalHeadshots = c.needed;
        // The medal lists have 35 entries, so rows 50 and 100 must not be used as an index.
        if (c.row < 35) {
            globalVar::bonusAcc[c.row] = c.accBefore;
            globalVar::bonusHead[c.row] = c.headBefore;
        }
        // These are copies taken after the row's starting medals are in place, so for rows 50 and
        // 100 a write anywhere in either list shows up as a difference.
        const auto accBefore = globalVar::bonusAcc, headBefore = globalVar::bonusHead;
        globalVar::mshots = c.shots;
        globalVar::mhits = c.hits;
        globalVar::mheadshots = c.heads;
        win();
        EXPECT_EQ(globalVar::money, 500 + c.credit);
        EXPECT_EQ(screen->end->earning, c.credit);
        if (c.row < 35) {
            EXPECT_EQ(globalVar::bonusAcc[c.row], c.accAfter);
            EXPECT_EQ(globalVar::bonusHead[c.row], c.headAfter);
        } else {
            EXPECT_EQ(globalVar::bonusAcc, accBefore);
            EXPECT_EQ(globalVar::bonusHead, headBefore);
        }
        EXPECT_EQ(clip("bonusAcc")->currentFrame(), c.accStar);
        EXPECT_EQ(clip("bonusHead")->currentFrame(), c.headStar);
        EXPECT_EQ(text("accuracy"), c.accuracy);
        EXPECT_EQ(text("moneyAcc"), c.moneyAcc);
        EXPECT_EQ(text("moneyHead"), c.moneyHead);
        EXPECT_EQ(globalVar::perfectWin, c.perfect);
        // No medal list of another weapon is touched.
        for (const char* other : {"bonusAcc_2", "bonusHead_2", "bonusAcc_3", "bonusHead_3", "bonusAcc_4", "bonusHead_4"})
            EXPECT_EQ(globalVar::list(other), std::vector<int>(35)) << other;
    }
}

// 11 hits from 10 shots is one hit too many. That one comes off the attempt (11 to 10), the
// overall hits (30 to 29) and the weapon's hits (12 to 11). `accNum` keeps the uncapped 110; only
// the text is held to 100%.
TEST_F(EndScreenTest, MoreHitsThanShotsShowsAHundredAndTakesTheExcessBack) {
    globalVar::shots = 40;
    globalVar::hits = 30;
    globalVar::sniperShots = 40;
    globalVar::sniperHits = 12;
    open();
    globalVar::mshots = 10;
    globalVar::mhits = 11;
    win();
    EXPECT_EQ(text("accuracy"), "100%");
    EXPECT_EQ(globalVar::mhits, 10);
    EXPECT_EQ(globalVar::hits, 29);
    EXPECT_EQ(globalVar::sniperHits, 11);
    EXPECT_EQ(globalVar::bonusAcc[3], 1);
    EXPECT_EQ(globalVar::perfectWin, 1);
    EXPECT_EQ(screen->end->accNum, 110);
}

// The order matters: the excess is subtracted first and the totals are limited afterwards. Hits go
// 9 - 2 = 7 and are then cut to the 5 shots; limiting first would give 5 - 2 = 3. Negative weapon
// totals are raised to 0.
TEST_F(EndScreenTest, StatisticsAreHeldInRangeAtAWin) {
    globalVar::shots = 5;
    globalVar::hits = 9;  // more than shots
    globalVar::sniperShots = -3;
    globalVar::sniperHits = 0;
    open();
    globalVar::mshots = 2;
    globalVar::mhits = 4;  // two too many: hits 7, sniperHits -2
    win();
    EXPECT_EQ(globalVar::hits, 5);
    EXPECT_EQ(globalVar::shots, 5);
    EXPECT_EQ(globalVar::sniperShots, 0);
    EXPECT_EQ(globalVar::sniperHits, 0);
}

// The scene's 150 is paid whatever the accuracy, but medals are judged only once there is a hit,
// so the texts and the star stay as the art draws them.
TEST_F(EndScreenTest, AWinWithoutAHitPaysTheSceneButJudgesNoMedal) {
    globalVar::money = 10;
    open();
    globalVar::mshots = 6;
    win();
    EXPECT_EQ(globalVar::money, 160);
    EXPECT_EQ(globalVar::bonusAcc[3], 0);
    EXPECT_EQ(globalVar::bonusHead[3], 0);  // totalHeadshots 1 not reached anyway
    EXPECT_EQ(text("accuracy"), "--");      // as drawn
    EXPECT_EQ(text("headshots"), "--");
    EXPECT_EQ(clip("bonusAcc")->currentFrame(), 1);
}

// The two pistol settings share pistolHits but write to different medal lists, so the lists and
// the weapon total are checked separately. Row 7 is used in every list, and the entries that must
// stay 0 are checked along with the two that must become 1.
TEST_F(EndScreenTest, EachScreenAwardsItsOwnListsAndTakesItsOwnTotals) {
    struct Case {
        const char* what;
        Settings settings;
        const char* acc;
        const char* head;
        const char* weaponHits;
        int blockerFrame;
        const char* blockerTitle;
        const char* action;
    } cases[] = {
        {"sniper", Settings::sniper(), "bonusAcc", "bonusHead", "sniperHits", 4, "SNIPER RIFLE", "idle"},
        {"pistol", Settings::pistol(2), "bonusAcc_2", "bonusHead_2", "pistolHits", 1, "PISTOL", "idle"},
        {".22", Settings::pistol(4), "bonusAcc_4", "bonusHead_4", "pistolHits", 3, ".22 RIFLE", "idle"},
        {"assault rifle", Settings::assaultRifle(), "bonusAcc_3", "bonusHead_3", "arHits", 2, "ASSAULT RIFLE", "aiming"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        globalVar::resetForTests();
        for (const char* f : {"sniperShots", "sniperHits", "pistolShots", "pistolHits", "arShots", "arHits"})
            globalVar::integer(f) = 50;
        globalVar::shots = globalVar::hits = 50;
        globalVar::playBonus = true;
        open(c.settings);
        scene->bonusArray = 7;
        globalVar::mshots = 4;
        // 5 hits from 4 shots leaves one to take back, so the total of the weapon charged drops
        // from 50 to 49 while the others stay at 50. At 125 per cent the accuracy medal is earned
        // too.
        globalVar::mhits = 5;
        globalVar::mheadshots = 1;
        win();
        for (const char* list : {"bonusAcc", "bonusHead", "bonusAcc_2", "bonusHead_2", "bonusAcc_3", "bonusHead_3",
                                 "bonusAcc_4", "bonusHead_4"}) {
            const bool mine = std::string(list) == c.acc || std::string(list) == c.head;
            EXPECT_EQ(globalVar::list(list)[7], mine ? 1 : 0) << list;
        }
        for (const char* f : {"sniperHits", "pistolHits", "arHits"})
            EXPECT_EQ(globalVar::integer(f), std::string(f) == c.weaponHits ? 49 : 50) << f;
        // FixtureScreen starts out "aiming"; the assault rifle's settings leave that alone, while
        // the others change it to "idle".
        EXPECT_EQ(screen->action, c.action);
        // The bonus replay's cover lies over continue, captioned for the weapon.
        EXPECT_EQ(clip("blockerBonus")->y(), 0);
        EXPECT_EQ(clip("blockerBonus.img")->currentFrame(), c.blockerFrame);
        EXPECT_EQ(text("blockerBonus.txt_title1"), c.blockerTitle);
        EXPECT_EQ(text("blockerBonus.txt_title2"), "BONUS REPLAY");
        // The cover takes the touch, so a tap on continue cannot land and the harness throws.
        // Retry lies clear of it and still works.
        EXPECT_THROW(touch("cont"), rt::testing::TapFailure);
        touch("retry");
        EXPECT_EQ(screen->retries, 1);
    }
}

TEST_F(EndScreenTest, TheWinPageStopsPlayCountsAndArms) {
    open();
    // Scale and position are moved off their usual values first, so that the checks below can tell
    // a reset from a value that was never changed.
    screen->setScale(1.3);
    main()->setY(320);
    win();
    EXPECT_TRUE(ender()->visible());
    EXPECT_EQ(ender()->currentFrame(), EndScreen::kWinPage);
    // The scene's `win` flag stays set, so clearing gamePlay is what keeps the fixture's update
    // from calling showWin() again on the next frame.
    EXPECT_FALSE(screen->gamePlay);
    EXPECT_EQ(screen->scaleX(), 1);
    EXPECT_EQ(main()->y(), EndScreen::kEndViewY);
    EXPECT_EQ(globalVar::wins, 1);
    EXPECT_EQ(screen->halts, 1);
    // The end screen calls the screen's hudButtons(), which counts the call and hands it back to
    // arm().
    EXPECT_EQ(screen->armings, 1);
    EXPECT_EQ(plays("ui_win"), 1);
    EXPECT_EQ(text("txt_title"), "MISSION ACCOMPLISHED");
    EXPECT_EQ(text("txt_desc1"), "OBJECTIVES COMPLETED");
    EXPECT_EQ(text("txt_desc4"), "TOTAL CREDIT");
    EXPECT_EQ(text("txt_btn0"), "MAIN MENU");
    EXPECT_EQ(text("txt_btn1"), "RETRY");
    EXPECT_EQ(text("txt_btn2"), "ARMOURY");
    EXPECT_EQ(text("txt_btn3"), "CONTINUE");
    EXPECT_FALSE(clip("img_picture")->visible());  // no photo taken
    EXPECT_FALSE(clip("img_bonus")->visible());
    EXPECT_EQ(clip("blockerBonus")->y(), 700);  // not a bonus replay
    EXPECT_TRUE(ammo());
    EXPECT_EQ(savedInt("wins"), 1);
    // The end screen opens once: the flags stay set, nothing more is counted.
    h->frames(5);
    EXPECT_EQ(globalVar::wins, 1);
    EXPECT_EQ(screen->armings, 1);
}

// The same steps without playLot count one win, as the test before this one checks.
TEST_F(EndScreenTest, TheTutorialsWinIsNotCounted) {
    globalVar::playLot = true;
    open();
    win();
    EXPECT_EQ(globalVar::wins, 0);
}

// The attempt's figures would earn both medals at a win, so the unchanged money and list show that
// a fail never judges them.
TEST_F(EndScreenTest, TheFailPageCountsTheFailAndSendsTheFirstFailOnce) {
    open();
    globalVar::mshots = 10;
    globalVar::mhits = 10;
    globalVar::mheadshots = 3;
    globalVar::showBonusNum = 5;
    fail();
    EXPECT_EQ(ender()->currentFrame(), EndScreen::kFailPage);
    EXPECT_EQ(globalVar::fails, 1);
    EXPECT_FALSE(globalVar::firstFail);
    EXPECT_EQ(text("txt_title"), "MISSION FAILED");
    EXPECT_EQ(text("txt_btn0"), "MAIN MENU");
    EXPECT_EQ(text("txt_btn2"), "ARMOURY");
    EXPECT_EQ(screen->action, "idle");
    EXPECT_EQ(plays("ui_fail"), 1);
    EXPECT_EQ(globalVar::showBonusNum, 5);
    EXPECT_EQ(globalVar::money, 200);  // no credit, no medal
    EXPECT_EQ(globalVar::bonusAcc[3], 0);
    EXPECT_EQ(savedInt("fails"), 1);
    // The fail page has no continue button, so the lookup comes back empty.
    EXPECT_FALSE(clip("cont"));
    throughCredit();
    EXPECT_EQ(creditShown(), "+0");

    // Nothing is reset between the two screens: the count goes on to 2, and firstFail, already
    // false, keeps the event from being sent again.
    open();
    fail();
    EXPECT_EQ(globalVar::fails, 2);
    const auto& sent = gui_analytics::received();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "first_fail"), 1);
}

// The restart hook reads the store at the moment it is called. It finds 4321 only if the tap saves
// before calling the hook; otherwise it would find the amount saved at the win.
TEST_F(EndScreenTest, RetrySavesBeforeTheScreenIsRebuilt) {
    open();
    win();
    globalVar::money = 4321;  // changed after the end screen's own save
    touch("retry");
    EXPECT_EQ(screen->retries, 1);
    EXPECT_EQ(screen->savedMoneyAtRetry, 4321);
}

// The fixture's hooks only count, so the screen survives each tap and all three buttons can be
// tried on it in turn.
TEST_F(EndScreenTest, TheButtonsLeadOut) {
    open();
    win();
    touch("cont");
    touch("mainMenu");
    touch("rifle");
    EXPECT_EQ(screen->continues, 1);
    EXPECT_EQ(screen->menus, 1);
    EXPECT_EQ(screen->rifles, 1);
    // Taps do nothing before the end screen is armed, or after the screen's remover.
    open();
    // Made visible by hand, without showWin(), so the button can be touched while nothing listens
    // to it yet.
    ender()->setVisible(true);
    touch("retry");
    EXPECT_EQ(screen->retries, 0);
    win();
    // remover() leaves the screen on the stage, so the tap still reaches the button and only the
    // missing listener keeps the count at 0.
    screen->remover();
    touch("retry");
    EXPECT_EQ(screen->retries, 0);
}

TEST_F(EndScreenTest, TheResultPageOfAMiniGameIsArmedByItsScreen) {
    open();
    // A mini-game fills page 4 and calls hudButtons itself.
    ender()->setVisible(true);
    ender()->showFrame(EndScreen::kResultPage);
    for (const char* child : {"txt_btn0", "txt_btn1", "txt_btn2", "txt_title", "txt_score", "txt_highscore",
                              "txt_bet", "txt_add", "txt_minus", "totalscore", "highscore"})
        EXPECT_TRUE(ender()->find<rt::TextField>(child)) << child;
    // Neither showWin() nor showFail() runs here, so the entry animation has to be started by hand
    // for the credit step to come. Nothing was earned, hence "+0".
    clip("anim")->playFrom(1);
    screen->hudButtons();
    EXPECT_EQ(savedInt("money"), 200);
    throughCredit();
    EXPECT_EQ(creditShown(), "+0");
    touch("retry");
    touch("mainMenu");
    EXPECT_EQ(screen->retries, 1);
    EXPECT_EQ(screen->menus, 1);
    // The back key goes through the fixture's key handler, which asks shown() first, so a page
    // opened by hand must count as shown too.
    h->back();
    EXPECT_EQ(screen->menus, 2);
}

}  // namespace
}  // namespace endtest

namespace endtest {
namespace {

// The result is rounded down and not capped: 11 of 10 gives 110. With no shots it is 0 without
// hits and 100 with them. 29 of 100 catches a calculation by fractions, since 0.29 * 100 falls
// just below 29 in a double and would be cut to 28.
TEST(EndScreenAccuracy, WholePerCentWithoutDividingByZero) {
    struct Case {
        int hits, shots, percent;
    } cases[] = {{10, 10, 100}, {11, 10, 110}, {9, 10, 90}, {29, 100, 29}, {1, 3, 33},
                 {2, 3, 66},    {0, 5, 0},     {0, 0, 0},   {3, 0, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(EndScreen::accuracyPercent(c.hits, c.shots), c.percent) << c.hits << "/" << c.shots;
}

}  // namespace
}  // namespace endtest
