// The time text and the bet and best rules of the mini-game table.
#include <gtest/gtest.h>

#include "practice/mini_games.hpp"
#include "practice/time_text.hpp"

namespace {

using practice::TimeUnit;

TEST(TimeText, MinutesSecondsAndAPaddedFraction) {
    struct Case {
        double t;
        TimeUnit unit;
        const char* separator;
        const char* text;
    } cases[] = {
        {905, TimeUnit::Hundredths, ":", "00:09.05"},
        {10.4, TimeUnit::Hundredths, ":", "00:00.10"},      // the value's own fraction dropped
        {2900, TimeUnit::Hundredths, ":", "00:29.00"},
        {0, TimeUnit::Hundredths, ":", "00:00.00"},
        {85, TimeUnit::Milliseconds, ":", "00:00.085"},
        {35005, TimeUnit::Milliseconds, ":", "00:35.005"},  // three digits below 10 ms too
        {80000, TimeUnit::Milliseconds, ":", "01:20.000"},
        {65432, TimeUnit::Milliseconds, ":", "01:05.432"},
        {3605432, TimeUnit::Milliseconds, ":", "00:05.432"},  // the minutes wrap after an hour
        {35005, TimeUnit::Milliseconds, " : ", "00 : 35.005"},
    };
    for (const Case& c : cases) EXPECT_EQ(practice::timeText(c.t, c.unit, c.separator), c.text) << c.t;
}

TEST(MiniGameTable, NineGamesEachWithItsFieldPageAndTiers) {
    const auto& games = practice::miniGames();
    ASSERT_EQ(games.size(), 9u);
    for (size_t i = 0; i < games.size(); ++i) EXPECT_EQ(games[i].nameIndex, static_cast<int>(i) + 1) << games[i].key;
    const auto* classic = practice::miniGame("classic");
    ASSERT_TRUE(classic);
    EXPECT_EQ(classic->bestField(), "score_classic");
    EXPECT_EQ(classic->page, 2);
    EXPECT_EQ(classic->tiers[2].scoreBeat, 55000);
    EXPECT_EQ(practice::miniGameOfScene("game_timedM4")->tiers[2].betWin, 350);
    EXPECT_FALSE(practice::miniGame("nothing"));
}

TEST(MiniGameTable, BetsAndBests) {
    const auto& classic = *practice::miniGame("classic");  // hundredths against milliseconds
    const auto& cans = *practice::miniGame("cans");
    const auto& ducks = *practice::miniGame("ducks");
    EXPECT_TRUE(classic.beats(8000, 80000));   // equal wins
    EXPECT_FALSE(classic.beats(8000.5, 80000));
    EXPECT_TRUE(cans.beats(45000, 45000));
    EXPECT_FALSE(cans.beats(45001, 45000));
    EXPECT_TRUE(ducks.beats(150, 150));
    EXPECT_FALSE(ducks.beats(149, 150));

    EXPECT_TRUE(classic.newBest(9000, 0));      // none stored yet
    EXPECT_TRUE(classic.newBest(4999.5, 5000));
    EXPECT_FALSE(classic.newBest(5000, 5000));  // an equal time is not a new best
    EXPECT_FALSE(classic.newBest(5000.5, 5000));
    EXPECT_TRUE(ducks.newBest(0, 0));           // a first play of 0 points counts
    EXPECT_TRUE(ducks.newBest(151, 150));
    EXPECT_FALSE(ducks.newBest(150, 150));
    EXPECT_EQ(ducks.text(42), "42");
    EXPECT_EQ(classic.text(4512), "00:45.12");
}

}  // namespace
