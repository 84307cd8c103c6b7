#include "practice/bet_scene.hpp"

#include "runtime/core.hpp"
#include "state/credit.hpp"
#include "state/global_state.hpp"

namespace practice {

BetScene::BetScene(the_game* main, const std::string& symbol, const std::string& key)
    : MissionScene(main, symbol), bet(globalVar::bet), betWin(globalVar::betWin), scoreBeat(globalVar::scoreBeat),
      info_(miniGame(key)) {
    if (!info_) throw rt::Error("no mini-game has the key " + key);
}

bool BetScene::retryAllowed() const { return globalVar::money >= bet; }

bool BetScene::takeStake() {
    if (staked_) return true;
    if (!credit::spend(bet)) return false;
    staked_ = true;
    return true;
}

Outcome BetScene::showResult(double result) { return showResultPage(*this, *info_, result, bet, betWin); }

}  // namespace practice
