// The mini-game menu `games`: the hub's child screen that lists the nine
// mini-games with the player's best in each (frame 1), shows one page per
// game (frames 2..10) with its description, best and a credit bet in three
// tiers, and starts the chosen game on its play screen. It writes the chosen
// tier into globalVar's `bet`, `betWin` and `scoreBeat` (the only writer);
// the game takes the stake and pays the winnings. It also hosts the two
// weapon-variant pickers.
//
// Authored children by game key k: the list's `txt_`k, `score_`k and the page
// control k`Go`; on the game's page `txt_title`, `txt_desc`, `txt_score`,
// `better`, `betIcon` (frames 1..3 the tiers), `txt_bet`, `deploy_`k and
// `button_back`. The list also has `txt_better`, the lock covers `lock1`
// (lock_hospital) and `lock2` (lock_garage) with `txt_lock1`, `txt_lock2`,
// `picker`, `picker2`, `gunPick` and `backOut`; every frame has the
// message box `msg` (frame 2: `title1`, `btn_close`, `btn_credit`).
//
// A game whose scene this build lacks shows its page but does not start:
// "GAMES - > game_x: not in this build" is logged.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "practice/mini_games.hpp"
#include "runtime/rt.hpp"
#include "shell/menu_screen.hpp"

class PickGun;

class MiniGameMenu : public MenuScreen {
public:
    static constexpr int kListPage = 1;

    explicit MiniGameMenu(the_game* main);
    ~MiniGameMenu() override;

    // Closes the menu: the view nudged left, ui_back, `games` cleared, the
    // hub's back key back, its own handlers off, its children removed.
    void remover() override;

    // The tiers of the page shown and the tier chosen.
    int bet1 = 0, bet2 = 0, bet3 = 0;
    int betWin1 = 0, betWin2 = 0, betWin3 = 0;
    int scoreBeat1 = 0, scoreBeat2 = 0, scoreBeat3 = 0;
    int bet = 0, betWin = 0, scoreBeat = 0;

    // The game whose page shows (nullptr on the list).
    const practice::MiniGame* shown() const { return game_; }
    PickGun* picker() const { return picker_.get(); }

private:
    void stageAddHandler();
    void startUp();
    void clicked(rt::Event& e);
    void openPage(const practice::MiniGame& g);
    void chooseTier(int tier);
    void writeLabel(int tier);
    void changeTier();
    void startGame();
    void errorMessage();
    void msgClick(rt::Event& e);
    void closeMessage();
    void checkKeypress(rt::Event& e);
    void setText(const std::string& name, const std::string& text) const;
    rt::Ptr<rt::Clip> part(const std::string& name) const;
    int tierShown() const;

    const practice::MiniGame* game_ = nullptr;
    std::unique_ptr<PickGun> picker_;
    bool removed_ = false;
};
