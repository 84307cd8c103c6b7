// The common result page of the mini-games: page 4 of the play screen's end
// screen (`ender`). A game that ends stops what drives it, works out its
// result and calls showResultPage, which, in this order: stops all sound and
// plays ui_win; re-creates the supplies overlay; on the sniper screen stops
// the scope; shows page 4 with the button labels ender[0..2]; plays the entry
// animation `anim` from frame 1 (unless the game leaves it standing); shows
// the game's picture; writes the titles; pays the winnings when the result
// beats the result to beat (equal wins; the stake was taken when the game
// began); writes the result; keeps the best score in `score_` + key of the
// global state (a new best when none is stored or the result is strictly
// better; a time is stored without its fraction) and plays the new-best
// animation on one; and ends with the screen's hudButtons(), which saves.
#pragma once

#include "practice/mini_games.hpp"

class MissionScene;

namespace practice {

struct Outcome {
    bool won = false;      // the bet was won and betWin paid
    bool newBest = false;  // the best-score field took the result
};

// `game` is the play screen's scene; `bet` and `betWin` its copies of the
// tier; the result to beat is read from the global state now.
Outcome showResultPage(MissionScene& game, const MiniGame& info, double result, int bet, int betWin);

}  // namespace practice
