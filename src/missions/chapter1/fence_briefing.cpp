/*
 * Registers the two fence briefings and handles the lent rifle around them. The first lends it on
 * entry and gives it back when the player goes home; the second lends nothing and only gives it
 * back, so it relies on the loan made earlier.
 */
#include "missions/chapter1/fence_briefing.hpp"

#include "shell/panel_factory.hpp"
#include "state/global_state.hpp"
#include "state/held_loadout.hpp"

namespace {
const bool registered = panels::add<bg_flash_fence_panel>("bg_flash_fence_panel") &&
                        panels::add<bg_flash_fence2_panel>("bg_flash_fence2_panel");
constexpr int kRifle22 = 3;
}  // namespace

void lendTheRifle() { loadout::lend({{"pistol", kRifle22, 1, 2}}); }

bg_flash_fence_panel::bg_flash_fence_panel(the_game* main)
    : BriefingMachine(main, "bg_flash_fence_panel", values()) {}

briefing::Settings bg_flash_fence_panel::values() {
    briefing::Settings s;
    s.cardPage = 33;
    s.textList = "flash_fence";
    s.startTrack = 1;
    s.gameType = 4;
    s.sceneClass = "bg_flash_fence";
    s.cardRow = 29;
    s.accList = "bonusAcc_4";  // the .22's; the head badge reads the sniper list
    s.fadePages = {1, 8, 11, 22, 25, 30, 33};
    s.fadeGate = briefing::FadeGate::FirstPageFrom50;
    s.rightPages = {3, 8, 9, 10, 13, 16, 19};
    return s;
}

void bg_flash_fence_panel::onEntry() { lendTheRifle(); }

void bg_flash_fence_panel::onHome() { loadout::restore(); }

bg_flash_fence2_panel::bg_flash_fence2_panel(the_game* main)
    : BriefingMachine(main, "bg_flash_fence2_panel", values()) {}

briefing::Settings bg_flash_fence2_panel::values() {
    briefing::Settings s;
    s.cardPage = kLaunchPage;
    s.textList = "flash_fence2";
    s.startTrack = 1;
    s.gameType = std::nullopt;
    s.sceneClass = "bg_flash_fence2";
    // Must stay off, because onHome() below still reads playBonus to decide about the loadout.
    s.resetPlayBonus = false;
    s.fadePages = {1, 3, 6};
    s.fadeGate = briefing::FadeGate::EveryPageAbove50;
    s.cardForm = briefing::CardForm::LaunchGame2;
    return s;
}

// Unlike the first panel, this one leaves the loan in place while playBonus is set.
void bg_flash_fence2_panel::onHome() {
    if (!globalVar::playBonus) loadout::restore();
}
