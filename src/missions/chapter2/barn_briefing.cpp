/*
 * Registers the barn's story panel by name and describes its pages to the shared briefing machine
 * as plain settings.
 */
#include "missions/chapter2/barn_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_barn_panel>("bg_barn_panel");
}  // namespace

bg_barn_panel::bg_barn_panel(the_game* main) : BriefingMachine(main, "bg_barn_panel", values()) {}

briefing::Settings bg_barn_panel::values() {
    briefing::Settings s;
    s.cardPage = 17;
    s.textList = "chapter2/barn/line";
    s.startTrack = 1;
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = 1;
    s.sceneClass = "bg_barn";
    s.cardRow = 8;
    s.fadePages = {13};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Pages 1 to 6 and page 9 are left out, so they take the machine's default side.
    s.rightPages = {7, 8, 10, 11, 12, 13, 14, 15, 16};
    s.cardSide = briefing::Side::Keep;
    return s;
}
