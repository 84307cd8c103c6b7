// What every mini-game played for a bet shares: the copies of the chosen
// tier (`bet`, `betWin`, `scoreBeat`, taken from the global state when the
// game is built), the stake taken from the credit once per game instance, the
// retry rule (a retry needs the credit to cover the stake again, as the menu's
// start does; when it does not, the end screen opens the credit page and no
// new game is built) and the hand-over to the common result page.
//
// A game: class game_x : public practice::BetScene, built with
// BetScene(main, "game_x", "x") (symbol, menu key), calls takeStake() where
// its rules take it (construction, the stage entry or the first hit) and
// showResult(result) when it ends. A game on another kind of scene (the
// pop-up trials on the shot model) carries the same as a BetStake beside its
// scene base. See docs/practice.md.
#pragma once

#include <string>

#include "practice/mini_games.hpp"
#include "practice/result_page.hpp"
#include "runtime/rt.hpp"
#include "shell/mission_scene.hpp"

class PlayScreen;

namespace practice {

// The bet of one game instance, for a game on any kind of scene.
class BetStake {
public:
    // `key`: the game's key in the menu's table.
    explicit BetStake(const std::string& key);

    int bet = 0;
    int betWin = 0;
    int scoreBeat = 0;

    // The game's row of the menu's table.
    const MiniGame& info() const { return *info_; }
    bool staked() const { return staked_; }
    // The credit covers the stake again (a retry's test).
    bool stakeCovered() const;

protected:
    // Takes `bet` from the credit, once; false (nothing taken) when the
    // credit does not cover it.
    bool takeStake();
    // The common result page of `game` with this game's result.
    Outcome showResult(MissionScene& game, double result);

private:
    const MiniGame* info_;
    bool staked_ = false;
};

// A text of a game's own counter `hud` (a child of the scene `game`).
void setHudText(const rt::Node& game, const char* name, const std::string& text);

class BetScene : public MissionScene, public BetStake {
public:
    BetScene(the_game* main, const std::string& symbol, const std::string& key);

    bool retryAllowed() const override { return stakeCovered(); }

protected:
    // The common result page with this game's result.
    Outcome showResult(double result) { return BetStake::showResult(*this, result); }
    // A sniper game that skips the warm-up shot, on the stage: the play
    // screen's loading screen sent to frame 120 and played, its fire control
    // armed ("aiming"). The play screen, or nullptr off one.
    PlayScreen* skipWarmUpShot();
    // A child clip of the game, and a text of its own counter `hud`.
    rt::Ptr<rt::Clip> part(const char* name) const;
    void setHudText(const char* name, const std::string& text) const { practice::setHudText(*this, name, text); }
};

}  // namespace practice
