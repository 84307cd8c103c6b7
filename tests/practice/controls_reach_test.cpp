// Every control of the practice screens takes a player's press at its centre
// and on its words: the mini-game menu's list, a game's page and its credit
// message, the controls test's overlay in both layouts and a mini-game's HUD.
#include "practice_fixture.hpp"
#include "support/control_reach.hpp"

#include <functional>
#include <vector>

#include "practice/controls_test.hpp"
#include "practice/mini_games.hpp"

namespace {

using practicetest::PracticeTest;

// Adds nothing to the fixture; the derived name gives these tests a suite of their own.
class PracticeReach : public PracticeTest {};

TEST_F(PracticeReach, EveryPracticeControlTakesAPressAtItsCentreAndOnItsWords) {
    std::vector<std::string> list = {"backOut"};
    // Each list button is named by its game's key plus "Go", so the key "classic" gives
    // "classicGo", and a game added to miniGames() is covered without a change here.
    for (const practice::MiniGame& g : practice::miniGames()) list.push_back(std::string(g.key) + "Go");
    auto controlsTest = [this](bool right) {
        hubWithSave();
        // Set before the play screen is built, because the HUD takes its button side while it is
        // being built.
        globalVar::buttonRight = right;
        auto scene = rt::make<bg_fence>(main());
        globalVar::missionArray = {scene};
        main()->play_the_game();
        h->frames(the_game_itself::kLoadingEnd);
    };
    // The paths are the same on either side, so one list serves both layouts.
    const std::vector<std::string> setup = {"hud.setup.btn_plus", "hud.setup.btn_minus", "hud.setup.btn_invx",
                                            "hud.setup.btn_invy", "hud.setup.layout",    "hud.buttons.fire",
                                            "hud.btn_pause"};
    const std::vector<testsupport::ControlsIn> states = {
        {"the list, every game open",
         [this] {
             writeSave();
             globalVar::lock_hospital = globalVar::lock_garage = false;
             globalVar::saveShared();
             openMenu();
         },
         list},
        {"a game's page", [this] { openMenu(), tapMenu("classicGo"); }, {"button_back", "better", "deploy_classic"}},
        {"the credit message",
         [this] {
             // With a credit of 0 the classic's stake of 10 is not covered, so the deploy tap
             // brings up the message instead of a game.
             openMenu(0);
             tapMenu("classicGo");
             tapMenu("deploy_classic");
         },
         {"msg.btn_close", "msg.btn_credit"}},
        {"the controls test, right-hand", [&] { controlsTest(true); }, setup},
        {"the controls test, left-hand", [&] { controlsTest(false); }, setup},
        {"the classic time trial",
         [this] {
             startClassic();
             // The fire control does nothing until the countdown has ended.
             throughCountdown();
         },
         {"hud.btn_pause", "hud.buttons.fire", "hud.buttons.reloader", "hud.menuClip.touchOut"}},
    };
    // Paths are looked up through h at call time, so each one resolves against the state then on
    // screen.
    testsupport::expectEveryStateReached(states, [this] { restart(); },
                                         [this](const std::string& p) { return h->find(p); });
}

}  // namespace
