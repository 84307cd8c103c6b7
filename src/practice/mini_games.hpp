// The nine mini-games as the menu and the result page know them: the key
// (which names the menu's controls and the best-score field `score_` + key),
// the list name `games2`[nameIndex], the menu page, the description
// `games`/line[descLine], the scene class and its play screen, how the best
// is shown, the three bet tiers (stake / winnings / result to beat) and the
// result page's picture frame and entry animation.
//
// Results to beat of the timed games are milliseconds; a timed game's result
// is in its own unit (classic: hundredths) and is turned into milliseconds
// for the bet test. Lower times and higher counts are better.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "practice/time_text.hpp"

namespace practice {

enum class Shown { Count, Hundredths, Milliseconds };

struct Tier {
    int bet = 0;
    int betWin = 0;
    int scoreBeat = 0;
};

struct MiniGame {
    const char* key;
    int nameIndex;       // games2[nameIndex]
    int page;            // the menu's page frame
    int descLine;        // games/line[descLine]
    const char* scene;   // the scene class the start builds
    int screen;          // 1 sniper, 2 pistol, 3 assault rifle
    Shown shown;         // the best and the result: a count or a time
    std::array<Tier, 3> tiers;
    int picture;         // img_pic frame of the result page (0: no result page)
    bool entryAnim;      // the result page plays `anim`

    std::string bestField() const { return std::string("score_") + key; }
    bool timed() const { return shown != Shown::Count; }
    TimeUnit unit() const { return shown == Shown::Hundredths ? TimeUnit::Hundredths : TimeUnit::Milliseconds; }
    // A result or best as the menu and the result page write it.
    std::string text(double value) const;
    // The result wins the bet against `scoreBeat` (equal wins).
    bool beats(double result, int scoreBeat) const;
    // `result` is a new best over the stored `best` (0: none yet).
    bool newBest(double result, int best) const;
    // The game page's bet label of a tier (1..3): stake, winnings and the
    // result to beat (a timed game's in milliseconds).
    std::string betLabel(int tier) const;
};

// The nine, in the list order of the menu's names (games2[1..9]).
const std::vector<MiniGame>& miniGames();
// By key or by scene class; nullptr for a name of no mini-game.
const MiniGame* miniGame(const std::string& key);
const MiniGame* miniGameOfScene(const std::string& sceneClass);

}  // namespace practice
