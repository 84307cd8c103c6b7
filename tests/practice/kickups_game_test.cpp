// Kick-ups played for a bet on the pistol screen: the ball that waits for
// its first kick (which takes the stake), kicks counted whatever the ball
// does, the size bonus of every tenth kick, the walls, the end at the
// bottom, the result page, retry and the magazine that never empties.
#include "practice/practice_fixture.hpp"

#include <cmath>
#include <string>

#include "practice/kickups_game.hpp"

namespace practicetest {
namespace {

class KickUps : public HandGameTest<game_kickUps> {
protected:
    KickUps() : HandGameTest("kickUps") {}

    // A shot on the ball where it is now: judged before it moves on.
    void kick() { shootAt({game()->ball->x(), game()->ball->y()}); }
    // Until the ball has fallen out.
    void untilTheEnd() {
        for (int i = 0; i < 600 && !ender()->visible(); ++i) h->frames(1);
        ASSERT_TRUE(ender()->visible());
    }
};

TEST_F(KickUps, TheBallWaitsAndLeavingBeforeTheFirstKickCostsNothing) {
    auto g = start(200);
    EXPECT_EQ(globalVar::money, 200);
    EXPECT_EQ(hand()->mag, game_kickUps::kRounds);
    EXPECT_FALSE(hand()->hud->at("magDisplay")->visible());
    EXPECT_EQ(g->at<rt::TextField>("hud.txt_time2")->text(), "/ 10");
    const int f = g->at<rt::Clip>("hud")->currentFrame();
    shootAt({200, -200});  // a miss moves nothing
    h->frames(300);
    EXPECT_NE(g->at<rt::Clip>("hud")->currentFrame(), f);  // the prompt plays
    EXPECT_EQ(g->ball->x(), 0);
    EXPECT_EQ(g->ball->y(), 0);
    EXPECT_FALSE(g->ballLive);
    EXPECT_FALSE(ender()->visible());
    EXPECT_EQ(globalVar::mshots, 0);
    h->tap("hud.menuClip.touchOut");
    h->frames(14);
    h->tap("hud.menuClip.touchHome");
    h->frames(100);
    EXPECT_TRUE(main()->level_select_screen);
    EXPECT_EQ(globalVar::money, 200);
    EXPECT_EQ(globalVar::score_kickUps, 0);
}

TEST_F(KickUps, TheFirstKickTakesTheStakeAndEveryHitKicks) {
    auto g = start(200);
    kick();
    EXPECT_EQ(globalVar::money, 180);
    EXPECT_TRUE(g->ballLive);
    EXPECT_EQ(globalVar::chalHits, 0);  // zeroed at the first kick
    EXPECT_EQ(g->at<rt::Clip>("hud")->currentFrame(), 1);
    EXPECT_FALSE(g->at<rt::Clip>("hud")->isPlaying());
    EXPECT_GE(g->force, 10 - game_kickUps::kGrav);
    EXPECT_LT(g->force, 20 - game_kickUps::kGrav);
    EXPECT_GE(g->xMove, -10);
    EXPECT_LE(g->xMove, 10);
    EXPECT_NEAR(g->ball->y(), -g->force, 1e-9);
    // A kick while rising: a fresh speed, counted.
    h->frames(2);
    kick();
    EXPECT_EQ(g->hitTotal, 2);
    EXPECT_EQ(globalVar::chalHits, 1);
    EXPECT_EQ(globalVar::money, 180);  // once per game
    EXPECT_EQ(globalVar::mshots, 0);
    EXPECT_GE(plays("hitGoodSound"), 2);
}

TEST_F(KickUps, EveryTenthKickShrinksTheBallAndTheThirtiethRestoresIt) {
    auto g = start();
    struct Step {
        int kicks;
        int points;
        double scale;
        int upgrades;
    } steps[] = {{9, 9, 1, 0}, {10, 11, 0.9, 1}, {19, 20, 0.9, 1}, {20, 22, 0.8, 2},
                 {29, 31, 0.8, 2}, {30, 34, 1, 4}, {40, 45, 0.9, 5}};
    int kicks = 0;
    const int up = plays("chalUpgrade");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.kicks);
        while (kicks < s.kicks) {
            kick();
            ++kicks;
        }
        EXPECT_EQ(g->hitTotal, s.points);
        EXPECT_NEAR(g->ball->scaleX(), s.scale, 1e-9);
        EXPECT_NEAR(g->ball->scaleY(), s.scale, 1e-9);
        EXPECT_EQ(plays("chalUpgrade") - up, s.upgrades);
    }
    EXPECT_EQ(globalVar::chalHits, 39);
    // Kicked up every frame the ball rose far above the view without an end.
    EXPECT_LT(g->ball->y(), -320);
    EXPECT_FALSE(ender()->visible());
}

TEST_F(KickUps, TheWallsTurnTheBallBack) {
    auto g = start();
    kick();
    struct Case {
        double x;
        int xMove;
        double nextX;
    } cases[] = {{330, -5, 325}, {-330, 5, -325}, {329, -5, 334}, {-331, -4, -335}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        g->ball->setX(c.x);
        g->xMove = c.xMove;
        h->frames(1);
        EXPECT_DOUBLE_EQ(g->ball->x(), c.nextX);
    }
}

TEST_F(KickUps, TheBallOutAtTheBottomShowsTheResult) {
    struct Case {
        const char* name;
        int points, bestBefore;
        bool won;
        int bestAfter;
    } cases[] = {
        {"equal to the score to beat wins", 10, 0, true, 10},
        {"one short loses", 9, 0, false, 9},
        {"an older better best stays", 12, 20, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        globalVar::ensureLoaded();
        globalVar::score_kickUps = c.bestBefore;
        auto g = start(200);
        kick();
        g->hitTotal = c.points;
        untilTheEnd();
        EXPECT_GE(g->ball->y(), game_kickUps::kBottom);
        EXPECT_EQ(enderText("totalscore"), std::to_string(c.points));
        EXPECT_EQ(enderText("txt_bet"), c.won ? "WON YOUR BET" : "LOST YOUR BET");
        EXPECT_EQ(ender()->at<rt::Clip>("img_pic")->currentFrame(), 6);
        EXPECT_EQ(globalVar::money, c.won ? 220 : 180);
        EXPECT_EQ(saved<int64_t>("money"), globalVar::money);
        EXPECT_EQ(saved<int64_t>("score_kickUps"), c.bestAfter);
        // The ball is out: nothing more happens.
        const double y = g->ball->y();
        h->frames(5);
        EXPECT_EQ(g->ball->y(), y);
    }
}

TEST_F(KickUps, ARetryNeedsTheStakeAndTakesItAtTheNewFirstKick) {
    auto playOutAndRetry = [&] {
        auto g = game();
        kick();
        untilTheEnd();
        h->tap("hud.ender.retry");
        h->frames(1);
        return g;
    };
    start(40);
    auto first = playOutAndRetry();
    EXPECT_EQ(globalVar::money, 20);
    ASSERT_NE(game().get(), first.get());
    EXPECT_FALSE(game()->ballLive);
    EXPECT_EQ(globalVar::money, 20);  // not before the new game's first kick
    auto second = playOutAndRetry();
    EXPECT_EQ(globalVar::money, 0);
    // Short of the stake: no new game, the credit page.
    EXPECT_EQ(game().get(), second.get());
    EXPECT_EQ(ammo()->currentFrame(), 2);
}

}  // namespace
}  // namespace practicetest
