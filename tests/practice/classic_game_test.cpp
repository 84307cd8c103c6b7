// The classic time trial played for a bet from the menu to its result page:
// the countdown, the clock, the bull's-eye bonus, the landing rules, the
// result page's payout and best score in the saved store, retry and leaving.
#include "practice/practice_fixture.hpp"

namespace practicetest {
namespace {

class Classic : public PracticeTest {
protected:
    // Every target down; the clock stopped and the end delay running.
    void finish(int bulls) {
        throughCountdown();
        downAll(bulls);
        ASSERT_EQ(classic()->targetHits, game_classic::kDone);
        ASSERT_FALSE(classic()->scoreKeep);
    }
    void throughEndDelay() {
        h->ms(game_classic::kEndDelayMs);
        h->frames(1);
    }
};

TEST_F(Classic, TheWeaponWaitsForTheCountdownAndTheClockRunsInHundredths) {
    auto g = startClassic();
    h->frames(1);
    EXPECT_EQ(sniper()->action, "aiming");
    EXPECT_FALSE(sniper()->gamePlay);
    EXPECT_GE(sniper()->hud->at<rt::Clip>("loadScreen")->currentFrame(), 120);  // no warm-up shot
    // Before frame 209 the fire control does nothing.
    sniper()->fire();
    h->frames(1);
    EXPECT_EQ(globalVar::mshots, 0);
    EXPECT_EQ(g->at<rt::TextField>("hud.txt_time")->text(), "");
    throughCountdown();
    EXPECT_EQ(g->at<rt::Clip>("hud")->currentFrame(), game_classic::kCountdownEnd);
    EXPECT_TRUE(sniper()->gamePlay);
    EXPECT_DOUBLE_EQ(g->score, game_classic::kClockStep);  // the first step in that frame
    h->frames(4);
    EXPECT_EQ(g->at<rt::TextField>("hud.txt_time")->text(), "00:00.10");  // 10.4 hundredths
    // The bonus text shows from the first shot (no warm-up shot to take back).
    EXPECT_EQ(g->at<rt::TextField>("hud.txt_add")->text(), "");
    shootAt({0, 100});  // the field: no target
    EXPECT_EQ(globalVar::mshots, 1);
    EXPECT_EQ(g->at<rt::TextField>("hud.txt_add")->text(), "-0 sec");
    EXPECT_EQ(g->targetHits, 0);
    shootAt(aimOn(10, true));
    EXPECT_EQ(g->goodHits, 1);
    EXPECT_EQ(g->at<rt::TextField>("hud.txt_add")->text(), "-1 sec");
}

TEST_F(Classic, LandingsDownTargetsAndCountBullseyesOnlyWithThem) {
    auto g = startClassic();
    throughCountdown();
    // The dust rises on the field.
    shootAt({0, 100});
    EXPECT_EQ(g->at<rt::Clip>("impact")->currentFrame(), 2);  // played from 1 at the landing
    EXPECT_NEAR(g->at<rt::Clip>("impact")->scaleX(), 0.75 - 160.0 / 200, 1e-9);
    // A ring hit downs the target without a bull's-eye.
    shootAt(aimOn(0, false));
    EXPECT_TRUE(g->targetArray[0].dead);
    EXPECT_EQ(g->targetHits, 1);
    EXPECT_EQ(g->goodHits, 0);
    // The bull's-eye of a downed target counts nothing.
    shootAt({-227, -53 - 34});
    EXPECT_EQ(g->targetHits, 1);
    EXPECT_EQ(g->goodHits, 0);
    // Inside noHit nothing goes down, even over a target.
    auto noHit = g->at("noHit");
    noHit->setPosition(99 - (-227), (-89 - 34 * 0.8) - (-53 + 4));  // the first mound's zone over target 2's bull
    shootAt(aimOn(2, true));
    EXPECT_FALSE(g->targetArray[2].dead);
    EXPECT_EQ(g->targetHits, 1);
    noHit->setPosition(0, 0);
    const int sounds = plays("hitGoodSound");
    shootAt(aimOn(2, true));
    EXPECT_TRUE(g->targetArray[2].dead);
    EXPECT_EQ(g->goodHits, 1);
    EXPECT_EQ(plays("hitGoodSound"), sounds + 1);
    EXPECT_EQ(g->tracerPlaced, 0);
    EXPECT_TRUE(g->tracerArray.empty());
}

TEST_F(Classic, TheSlidersTurnAtTheirEnds) {
    auto g = startClassic();
    auto& t1 = *g->targetArray[1].clip;
    auto& t7 = *g->targetArray[7].clip;
    double lowest = 1e9, highest = -1e9, top = 1e9, bottom = -1e9;
    for (int i = 0; i < 400; ++i) {
        h->frames(1);
        lowest = std::min(lowest, t1.x());
        highest = std::max(highest, t1.x());
        top = std::min(top, t7.y());
        bottom = std::max(bottom, t7.y());
    }
    EXPECT_NEAR(lowest, -9.5, 1e-6);
    EXPECT_NEAR(highest, 56.5, 1e-6);
    EXPECT_NEAR(top, -136.2, 1e-6);
    EXPECT_NEAR(bottom, -123.8, 1e-6);
}

TEST_F(Classic, AWinPaysOnTheResultPageAndStoresTheBestTime) {
    auto g = startClassic(200);
    EXPECT_EQ(globalVar::money, 190);
    finish(3);
    EXPECT_GE(plays("chalUpgrade"), 1);
    const double clock = g->score;
    h->frames(30);  // 625 ms
    EXPECT_DOUBLE_EQ(g->score, clock);  // the clock stands
    h->ms(2300);
    EXPECT_FALSE(ender()->visible());
    h->ms(100);
    h->frames(1);
    ASSERT_TRUE(ender()->visible());
    EXPECT_EQ(ender()->currentFrame(), 4);
    const double final = clock - 300;
    EXPECT_DOUBLE_EQ(g->finalTime, final);
    const std::string text = practice::timeText(final, practice::TimeUnit::Hundredths);
    EXPECT_EQ(enderText("txt_title"), "GAME HAS ENDED");
    EXPECT_EQ(enderText("txt_score"), "SCORE");
    EXPECT_EQ(enderText("txt_highscore"), "HIGHSCORE");
    EXPECT_EQ(enderText("txt_btn0"), "MAIN MENU");
    EXPECT_EQ(enderText("txt_btn1"), "RETRY");
    EXPECT_EQ(enderText("txt_btn2"), "ARMOURY");
    EXPECT_EQ(enderText("txt_bet"), "WON YOUR BET");
    EXPECT_EQ(enderText("txt_add"), "+25");
    EXPECT_EQ(enderText("txt_minus"), "");
    EXPECT_EQ(ender()->at<rt::Clip>("chip")->currentFrame(), 1);
    EXPECT_EQ(ender()->at<rt::Clip>("img_pic")->currentFrame(), 1);
    EXPECT_EQ(enderText("totalscore"), text);
    EXPECT_EQ(enderText("highscore"), practice::timeText(std::floor(final), practice::TimeUnit::Hundredths));
    EXPECT_EQ(ender()->findDeep("txt_newhigh").as<rt::TextField>()->text(), "+NEW HIGHSCORE");
    EXPECT_GT(ender()->at<rt::Clip>("img_highscore")->currentFrame(), 1);
    EXPECT_GE(plays("ui_win"), 1);
    EXPECT_EQ(globalVar::money, 215);
    // Saved at once by the screen's hudButtons.
    EXPECT_EQ(saved<int64_t>("money"), 215);
    EXPECT_EQ(saved<int64_t>("score_classic"), static_cast<int>(std::floor(final)));
    // The entry animation brings the screen's credit animation, +0.
    for (int i = 0; i < 60; ++i) h->frames(1);
    EXPECT_EQ(ammo()->at<rt::TextField>("moneyAnim.anim.money")->text(), "+0");
}

// The result page's rules on the times of the Part's edge cases: the clock
// and the bull's-eyes set after the end, before the delay runs out.
TEST_F(Classic, TheResultPagePaysByTheResultToBeatAndKeepsTheBetterBest) {
    struct Case {
        const char* name;
        double clock;
        int bulls;
        int bestBefore;
        bool won;
        const char* total;
        int bestAfter;
        bool newBest;
    } cases[] = {
        {"equal to the result to beat wins", 8000, 0, 0, true, "01:20.00", 8000, true},
        {"a hundredth over loses", 8001, 0, 0, false, "01:20.01", 8001, true},
        {"eleven bull's-eyes off 40 s", 4000, 11, 0, true, "00:29.00", 2900, true},
        {"an older better best stays", 6000, 0, 5000, true, "01:00.00", 5000, false},
        {"an equal time is not a new best", 5000, 0, 5000, true, "00:50.00", 5000, false},
        {"a fraction is dropped from the best", 4999.5, 0, 5000, true, "00:49.99", 4999, true},
        {"never below one hundredth", 1000, 11, 0, true, "00:00.01", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        globalVar::ensureLoaded();
        globalVar::score_classic = c.bestBefore;
        auto g = startClassic(200);
        finish(0);
        g->score = c.clock;
        g->goodHits = c.bulls;
        throughEndDelay();
        ASSERT_TRUE(ender()->visible());
        EXPECT_EQ(enderText("totalscore"), c.total);
        EXPECT_EQ(enderText("txt_bet"), c.won ? "WON YOUR BET" : "LOST YOUR BET");
        EXPECT_EQ(enderText("txt_add"), c.won ? "+25" : "");
        EXPECT_EQ(enderText("txt_minus"), c.won ? "" : "-10");
        EXPECT_EQ(ender()->at<rt::Clip>("chip")->currentFrame(), c.won ? 1 : 2);
        EXPECT_EQ(globalVar::money, c.won ? 215 : 190);
        EXPECT_EQ(saved<int64_t>("money"), globalVar::money);
        EXPECT_EQ(saved<int64_t>("score_classic"), c.bestAfter);
        EXPECT_EQ(enderText("highscore"), practice::timeText(c.bestAfter, practice::TimeUnit::Hundredths));
        EXPECT_EQ(ender()->at<rt::Clip>("img_highscore")->currentFrame() > 1, c.newBest);
    }
}

TEST_F(Classic, ARetryTakesTheStakeAgainOnlyWhenTheCreditCoversIt) {
    // Each game lost on its result page, then retried.
    auto loseAndRetry = [&] {
        rt::Ptr<game_classic> g = classic();
        finish(0);
        g->score = 9000;
        throughEndDelay();
        EXPECT_TRUE(ender()->visible());
        h->tap("hud.ender.retry");
        h->frames(1);
        return g;
    };
    startClassic(30);
    EXPECT_EQ(globalVar::money, 20);
    auto first = loseAndRetry();
    EXPECT_NE(classic().get(), first.get());
    EXPECT_EQ(globalVar::money, 10);
    loseAndRetry();
    EXPECT_EQ(globalVar::money, 0);
    auto third = classic();
    auto last = loseAndRetry();
    EXPECT_EQ(last.get(), third.get());
    // Short of the stake: no new game, the credit page opens, the credit stays.
    EXPECT_EQ(classic().get(), third.get());
    EXPECT_TRUE(ender()->visible());
    EXPECT_EQ(ammo()->currentFrame(), 2);
    EXPECT_EQ(globalVar::money, 0);
    // The credit page's own back key closes it; the page's menu leads home.
    h->back();
    EXPECT_EQ(ammo()->currentFrame(), 1);
    h->tap("hud.ender.mainMenu");
    h->frames(1);
    EXPECT_TRUE(main()->level_select_screen);
    EXPECT_GE(globalVar::money, 0);
}

TEST_F(Classic, LeavingDuringTheEndDelayShowsNoPageAndPaysNothing) {
    startClassic(200);
    globalVar::sniperShots = 7;
    globalVar::shots = 40;
    finish(0);
    const int shots = globalVar::mshots;
    EXPECT_EQ(shots, game_classic::kTargets);
    h->tap("hud.menuClip.touchOut");
    h->frames(14);
    h->tap("hud.menuClip.touchHome");
    h->frames(100);
    EXPECT_TRUE(main()->level_select_screen);
    h->ms(4000);
    h->frames(2);
    EXPECT_EQ(globalVar::money, 190);
    EXPECT_EQ(globalVar::score_classic, 0);
    // The attempt's shots reach the sniper totals exactly; the lifetime
    // count is the story missions'.
    EXPECT_EQ(globalVar::sniperShots, 7 + shots);
    EXPECT_EQ(globalVar::shots, 40);
    EXPECT_EQ(globalVar::mshots, 0);
}

TEST_F(Classic, TheEndDelayRunsOutWhilePaused) {
    startClassic(200);
    finish(0);
    h->back();  // pause
    h->ms(500);
    EXPECT_EQ(rt::frameRate(), 0);
    h->ms(3000);
    EXPECT_TRUE(ender()->visible());
    EXPECT_EQ(ender()->currentFrame(), 4);
}

}  // namespace
}  // namespace practicetest
