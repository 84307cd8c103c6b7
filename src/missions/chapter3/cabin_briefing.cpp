/*
 * Supplies the settings for the two briefings around the patrol and hands them to BriefingMachine,
 * which runs the pages. The first leads to bg_flash_patrol and the second to bg_tanks; both panels
 * are registered by name during static initialisation.
 */
#include "missions/chapter3/cabin_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
// The && stops at the first add() that returns false, so the second panel is registered only once
// the first has succeeded.
const bool registered =
    panels::add<bg_cabin_panel>("bg_cabin_panel") && panels::add<bg_cabin2_panel>("bg_cabin2_panel");
}  // namespace

bg_cabin_panel::bg_cabin_panel(the_game* main) : BriefingMachine(main, "bg_cabin_panel", values()) {}

briefing::Settings bg_cabin_panel::values() {
    briefing::Settings s;
    s.cardPage = 27;
    s.textList = "tanks";
    s.startTrack = 1;
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = 1;
    s.sceneClass = "bg_flash_patrol";
    s.cardRow = 9;
    s.rightPages = {6, 10, 13, 19, 20, 21, 22, 23, 24, 25, 26};
    s.fadePages = {5, 11, 17, 20, 25};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    return s;
}

bg_cabin2_panel::bg_cabin2_panel(the_game* main) : BriefingMachine(main, "bg_cabin2_panel", values()) {}

// The patrol's game type and bonus replay stand: the tanks play on the same screen.
briefing::Settings bg_cabin2_panel::values() {
    briefing::Settings s;
    // One past the last entry of rightPages, 6.
    s.cardPage = kLaunchPage;
    s.textList = "tanks2";
    s.startTrack = 1;
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = std::nullopt;
    s.sceneClass = "bg_tanks";
    s.resetPlayBonus = false;
    s.rightPages = {1, 2, 3, 4, 5, 6};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    s.cardForm = briefing::CardForm::LaunchGame2;
    return s;
}
