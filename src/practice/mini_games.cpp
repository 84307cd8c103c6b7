/*
 * One constant table describes the games, and the functions answer questions from it: lookup by
 * key or scene class, display text, and the bet and best-score tests for one entry. The lookups
 * return pointers into the table, which callers must not free. Bets are judged in milliseconds,
 * but bests are compared in the game's own unit, so the two kinds of number must not be mixed.
 */
#include "practice/mini_games.hpp"

#include <cmath>

namespace practice {

const std::vector<MiniGame>& miniGames() {
    // Built on the first call and kept until the program ends, so pointers from the lookups stay
    // valid.
    static const std::vector<MiniGame> games = {
        {"kickUps", 1, 7, 2, "game_kickUps", 2, Shown::Count, {{{20, 40, 10}, {50, 100, 25}, {100, 500, 50}}}, 6, true},
        {"classic", 2, 2, 0, "game_classic", 1, Shown::Hundredths,
         {{{10, 25, 80000}, {50, 100, 65000}, {100, 350, 55000}}}, 1, true},
        {"weapon", 3, 4, 1, "game_weapon", 3, Shown::Count, {{{50, 100, 500}, {100, 200, 900}, {250, 500, 1000}}}, 3,
         true},
        {"timedM4", 4, 5, 0, "game_timedM4", 3, Shown::Milliseconds,
         {{{10, 35, 40000}, {50, 125, 36000}, {100, 350, 32000}}}, 4, false},
        {"weapon2", 5, 3, 1, "game_weapon2", 1, Shown::Count, {{{50, 100, 400}, {100, 200, 700}, {250, 500, 900}}}, 2,
         true},
        {"cans", 6, 6, 0, "game_cans", 2, Shown::Milliseconds, {{{10, 35, 45000}, {50, 125, 38000}, {100, 350, 35000}}},
         4, false},
        {"ducks", 7, 8, 3, "game_ducks", 2, Shown::Count, {{{20, 50, 150}, {50, 120, 275}, {100, 500, 350}}}, 7, true},
        {"killhouse", 8, 9, 4, "game_killhouse", 1, Shown::Count, {{{10, 20, 15}, {20, 50, 35}, {50, 150, 70}}}, 0,
         true},
        {"zombie", 9, 10, 5, "game_zombie", 3, Shown::Count, {{{50, 100, 600}, {100, 250, 700}, {250, 700, 900}}}, 3,
         true},
    };
    return games;
}

const MiniGame* miniGame(const std::string& key) {
    for (const MiniGame& g : miniGames())
        if (key == g.key) return &g;
    return nullptr;
}

const MiniGame* miniGameOfScene(const std::string& sceneClass) {
    for (const MiniGame& g : miniGames())
        if (sceneClass == g.scene) return &g;
    return nullptr;
}

std::string MiniGame::text(double value) const {
    if (timed()) return timeText(value, unit());
    return std::to_string(static_cast<long long>(std::floor(value)));
}

bool MiniGame::beats(double result, int scoreBeat) const {
    if (!timed()) return result >= scoreBeat;
    // A classic result of 6500 hundredths becomes 65000 ms, which just wins the middle tier.
    const double perMs = 1000.0 / static_cast<int>(unit());
    return result * perMs <= scoreBeat;
}

bool MiniGame::newBest(double result, int best) const {
    // Tested first: no time is below a stored 0, so a timed game could otherwise not record its
    // first best.
    if (best == 0) return true;
    return timed() ? result < best : result > best;
}

std::string MiniGame::betLabel(int tier) const {
    // Tiers count from 1. A tier of 0 turns into a huge index, and at throws for it as it does for
    // 4.
    const Tier& t = tiers.at(static_cast<size_t>(tier - 1));
    const std::string beat =
        timed() ? timeText(t.scoreBeat, TimeUnit::Milliseconds) : std::to_string(t.scoreBeat);
    return "CR- : " + std::to_string(t.bet) + "\nCR+ : " + std::to_string(t.betWin) + "\nSCORE : " + beat;
}

}  // namespace practice
