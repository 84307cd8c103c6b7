// The ducks played for a bet on the pistol screen from the menu to the result
// page: the pairs' speeds and directions, the double, a shot on both ducks,
// falling and landed ducks, the escapes that end the game at once, the
// result page's rules, retry, and that the game counts no shots.
#include "practice/practice_fixture.hpp"

#include <cmath>
#include <string>

#include "practice/ducks_game.hpp"

namespace practicetest {
namespace {

class Ducks : public HandGameTest<game_ducks> {
protected:
    Ducks() : HandGameTest("ducks") {}

    // The pair's heights are drawn at random and may overlap: `apart` sets
    // the two ducks 150 units apart.
    rt::Ptr<game_ducks> start(int money = 200, bool apart = true) {
        auto g = HandGameTest::start(money);
        if (apart) {
            duck(0).setY(-150);
            duck(1).setY(0);
        }
        return g;
    }
    rt::Clip& duck(size_t i) const { return *game()->targetArray.at(i).clip; }

    // A shot on duck i's body where it is now.
    void shoot(size_t i) { shootAt({duck(i).x() + 4, duck(i).y()}); }
    // Frames until the pair in play is replaced (both shot ducks landed).
    void untilNextPair() {
        const double s = game()->speed;
        for (int i = 0; i < 400 && game()->speed == s; ++i) h->frames(1);
        ASSERT_NE(game()->speed, s);
    }
    // Duck i about to cross the edge of its pair's way out.
    void toTheEdge(size_t i) {
        auto g = game();
        duck(i).setPosition(g->left ? -game_ducks::kEscapeX + 0.5 : game_ducks::kEscapeX - 0.5, 0);
    }
};

TEST_F(Ducks, TheStakeIsTakenAtOnceAndTheFirstPairFliesLeftAtTwo) {
    auto g = start(200, false);
    EXPECT_EQ(globalVar::money, 180);
    EXPECT_GE(plays("duckStartSound"), 1);
    EXPECT_GE(plays("ambience_field1"), 1);
    EXPECT_EQ(g->at<rt::TextField>("hud.txt_score")->text(), "0");
    EXPECT_EQ(g->at<rt::TextField>("hud.txt_time2")->text(), "/ 150");
    EXPECT_EQ(g->at<rt::Clip>("dhud")->currentFrame(), 4);
    ASSERT_EQ(g->targetArray.size(), 2u);
    // Ducks under the cover, the cover under the counter.
    EXPECT_LT(g->getChildIndex(g->targetArray[1].clip), g->getChildIndex(g->cover));
    EXPECT_EQ(g->getChildIndex(g->cover) + 1, g->getChildIndex(g->at("hud")));
    for (const auto& d : g->targetArray) {
        EXPECT_TRUE(g->left);
        EXPECT_DOUBLE_EQ(d.xMove, 2);
        EXPECT_EQ(d.clip->scaleX(), 1);
        EXPECT_GE(d.clip->x(), 750 - 2 * 2);  // two updates of flight
        EXPECT_LT(d.clip->x(), 900);
        EXPECT_GE(d.spot, -220);
        EXPECT_LT(d.spot, 100);
        EXPECT_EQ(d.clip->currentFrame(), 1);
    }
    // The game counts no shots.
    shootAt({0, -500});
    EXPECT_EQ(globalVar::mshots, 0);
    EXPECT_EQ(g->shotNum, 1);
    EXPECT_TRUE(g->tracerArray.empty());
}

TEST_F(Ducks, PairsAlternateAndFlyAQuarterFasterEachTime) {
    auto g = start();
    struct Pair {
        double speed;
        bool left;
    } pairs[] = {{2, true}, {2.25, false}, {2.5, true}, {2.75, false}, {3, true}};
    int points = 0;
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.speed);
        ASSERT_EQ(g->targetArray.size(), 2u);
        EXPECT_EQ(g->left, p.left);
        EXPECT_DOUBLE_EQ(g->speed, p.speed);
        for (const auto& d : g->targetArray) {
            EXPECT_DOUBLE_EQ(d.xMove, p.left ? p.speed : -p.speed);
            EXPECT_EQ(d.clip->scaleX(), p.left ? 1 : -1);
        }
        // The first two shots down both ducks: the double.
        const int good = plays("hitGoodSound");
        shoot(0);
        shoot(1);
        points += 15;
        EXPECT_EQ(g->hitTotal, points);
        EXPECT_EQ(plays("hitGoodSound"), good + 1);
        untilNextPair();
        duck(0).setY(-150);
        duck(1).setY(0);
    }
    EXPECT_EQ(g->duck, 3);
}

TEST_F(Ducks, ShotsScoreByTheDuckAndTheFirstTwoShotsSincePlacing) {
    struct Case {
        const char* name;
        std::vector<int> shots;  // duck index, or -1 for the empty sky
        bool together;            // both ducks at one place
        int points;
    } cases[] = {
        {"one shot on both ducks scores 15", {0}, true, 15},
        {"two shots, two ducks: the double", {0, 1}, false, 15},
        {"a shot at the sky uses up one of the two", {-1, 0, 1}, false, 10},
        {"a falling duck shows feathers and scores nothing", {0, 0}, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        auto g = start();
        if (c.together) duck(1).setPosition(duck(0).x(), duck(0).y());
        for (int s : c.shots) {
            if (s < 0)
                shootAt({0, -600});
            else
                shoot(static_cast<size_t>(s));
        }
        EXPECT_EQ(g->hitTotal, c.points);
        EXPECT_EQ(g->at<rt::TextField>("hud.txt_score")->text(), std::to_string(c.points));
        EXPECT_EQ(duck(0).currentFrame(), game_ducks::kHitFrame);
        auto pose = duck(0).find<rt::Clip>("hit");
        ASSERT_TRUE(pose);
        EXPECT_GE(pose->currentFrame(), 1);
        EXPECT_LE(pose->currentFrame(), 4);
        EXPECT_FALSE(pose->isPlaying());
        EXPECT_GT(g->at<rt::Clip>("birdHit")->currentFrame(), 1);  // the feathers fly
    }
}

TEST_F(Ducks, ALandedDuckHitAgainScoresAgainAndCanMakeTheDouble) {
    auto g = start();
    shoot(0);
    EXPECT_EQ(g->hitTotal, 5);
    for (int i = 0; i < 400 && g->targetArray[0].dead; ++i) h->frames(1);
    auto& d = g->targetArray[0];
    ASSERT_FALSE(d.dead);
    EXPECT_EQ(d.clip->y(), game_ducks::kLandY);
    EXPECT_EQ(d.xMove, 0);
    EXPECT_EQ(g->duckLive, 1);
    EXPECT_GE(plays("birdFallSound"), 1);
    // Its second hit is the second of the two shots: 5 and the double's 5.
    shoot(0);
    EXPECT_EQ(g->hitTotal, 15);
    // It falls for good and lands no more.
    for (int i = 0; i < 30; ++i) h->frames(1);
    EXPECT_GE(g->targetArray[0].clip->y(), game_ducks::kGroundY);
    EXPECT_EQ(g->duckLive, 1);
    EXPECT_EQ(g->speed, 2);
}

TEST_F(Ducks, EscapesCostLivesAndTheThirdEndsTheGameAtOnce) {
    auto g = start(200);
    toTheEdge(0);
    h->frames(1);
    EXPECT_EQ(g->duck, 2);
    EXPECT_GE(plays("hitBadSound"), 1);
    h->frames(1);
    EXPECT_EQ(g->at<rt::Clip>("dhud")->currentFrame(), 3);
    toTheEdge(1);
    h->frames(1);
    EXPECT_EQ(g->duck, 1);
    // The next pair flies right; a right-flying duck low at the edge is not out.
    ASSERT_FALSE(g->left);
    duck(0).setPosition(game_ducks::kEscapeX + 10, game_ducks::kLandY + 1);
    h->frames(1);
    EXPECT_EQ(g->duck, 1);
    duck(0).setPosition(-200, -100);
    // A shot duck still falling when the last life goes adds nothing more.
    shoot(0);
    EXPECT_EQ(g->hitTotal, 5);
    toTheEdge(1);
    h->frames(1);
    EXPECT_EQ(g->duck, 0);
    EXPECT_TRUE(g->targetArray.empty());
    ASSERT_TRUE(ender()->visible());
    EXPECT_EQ(enderText("totalscore"), "5");
    EXPECT_EQ(enderText("txt_bet"), "LOST YOUR BET");
    EXPECT_EQ(ender()->at<rt::Clip>("img_pic")->currentFrame(), 7);
    h->frames(20);
    EXPECT_EQ(g->hitTotal, 5);
    EXPECT_EQ(saved<int64_t>("score_ducks"), 5);
    EXPECT_EQ(saved<int64_t>("money"), 180);
}

TEST_F(Ducks, BothDucksEscapingWithOneLifeLeftEndTheGame) {
    auto g = start();
    toTheEdge(0);
    h->frames(1);
    toTheEdge(1);
    h->frames(1);
    ASSERT_EQ(g->duck, 1);
    toTheEdge(0);
    toTheEdge(1);
    h->frames(1);
    EXPECT_EQ(g->duck, -1);
    EXPECT_TRUE(ender()->visible());
    EXPECT_TRUE(g->targetArray.empty());
}

TEST_F(Ducks, TheResultPagePaysFromTheScoreToBeatAndKeepsTheBest) {
    struct Case {
        const char* name;
        int points, bestBefore;
        bool won;
        int bestAfter;
    } cases[] = {
        {"equal to the score to beat wins", 150, 0, true, 150},
        {"one short loses", 145, 0, false, 145},
        {"0 points with no best records 0", 0, 0, false, 0},
        {"a better best stays", 200, 300, true, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        globalVar::ensureLoaded();
        globalVar::score_ducks = c.bestBefore;
        auto g = start(200);
        g->hitTotal = c.points;
        for (int k = 0; k < 3; ++k) {
            toTheEdge(k % 2);
            h->frames(1);
        }
        ASSERT_TRUE(ender()->visible());
        EXPECT_EQ(enderText("totalscore"), std::to_string(c.points));
        EXPECT_EQ(enderText("txt_bet"), c.won ? "WON YOUR BET" : "LOST YOUR BET");
        EXPECT_EQ(globalVar::money, c.won ? 230 : 180);
        EXPECT_EQ(saved<int64_t>("money"), globalVar::money);
        EXPECT_EQ(saved<int64_t>("score_ducks"), c.bestAfter);
        EXPECT_EQ(enderText("highscore"), std::to_string(c.bestAfter));
    }
}

TEST_F(Ducks, ARetryTakesTheStakeAgainOnlyWhenTheCreditCoversIt) {
    auto loseAndRetry = [&] {
        auto g = game();
        for (int k = 0; k < 3; ++k) {
            toTheEdge(k % 2);
            h->frames(1);
        }
        EXPECT_TRUE(ender()->visible());
        h->tap("hud.ender.retry");
        h->frames(1);
        return g;
    };
    start(40);
    EXPECT_EQ(globalVar::money, 20);
    auto first = loseAndRetry();
    EXPECT_NE(game().get(), first.get());
    EXPECT_EQ(globalVar::money, 0);
    EXPECT_EQ(game()->targetArray.size(), 2u);
    auto second = game();
    loseAndRetry();
    // Short of the stake: no new game, the credit page opens.
    EXPECT_EQ(game().get(), second.get());
    EXPECT_EQ(globalVar::money, 0);
    EXPECT_EQ(ammo()->currentFrame(), 2);
    // Leaving counts nothing into the pistol's totals.
    globalVar::pistolShots = 3;
    h->back();
    h->tap("hud.ender.mainMenu");
    h->frames(100);
    EXPECT_TRUE(main()->level_select_screen);
    EXPECT_EQ(globalVar::pistolShots, 3);
    EXPECT_EQ(globalVar::mshots, 0);
}

}  // namespace
}  // namespace practicetest
