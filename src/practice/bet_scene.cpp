/*
 * Carries one bet from build to result: the constructor copies the chosen tier, takeStake()
 * charges it through credit, and showResult() passes the same copies to the result page, so a
 * later change of the globals leaves a running game's terms alone.
 */
#include "practice/bet_scene.hpp"

#include "runtime/core.hpp"
#include "shell/play_screen.hpp"
#include "state/credit.hpp"
#include "state/global_state.hpp"

namespace practice {

BetStake::BetStake(const std::string& key)
    : bet(globalVar::bet), betWin(globalVar::betWin), scoreBeat(globalVar::scoreBeat), info_(miniGame(key)) {
    if (!info_) throw rt::Error("no mini-game has the key " + key);
}

bool BetStake::stakeCovered() const { return globalVar::money >= bet; }

// A repeat call returns true without spending; a failed spend leaves staked_ false, so a later
// call tries again.
bool BetStake::takeStake() {
    if (staked_) return true;
    if (!credit::spend(bet)) return false;
    staked_ = true;
    return true;
}

Outcome BetStake::showResult(MissionScene& game, double result) {
    return showResultPage(game, *info_, result, bet, betWin);
}

void setHudText(const rt::Node& game, const char* name, const std::string& text) {
    if (auto t = game.find<rt::TextField>(std::string("hud.") + name)) t->setText(text);
}

BetScene::BetScene(the_game* main, const std::string& symbol, const std::string& key)
    : MissionScene(main, symbol), BetStake(key) {}

PlayScreen* BetScene::skipWarmUpShot() {
    // The cast gives null without a PlayScreen as parent, so call this once the scene is attached.
    auto* screen = dynamic_cast<PlayScreen*>(parentRaw());
    if (!screen) return nullptr;
    if (screen->hud)
        if (auto load = screen->hud->find<rt::Clip>("loadScreen")) load->playFrom(120);
    screen->action = "aiming";
    return screen;
}

rt::Ptr<rt::Clip> BetScene::part(const char* name) const { return find<rt::Clip>(name); }

}  // namespace practice
