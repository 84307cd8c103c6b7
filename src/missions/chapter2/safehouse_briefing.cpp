/*
 * Registers the safehouse's story panel by name and passes its page layout, music and mission card
 * settings to the shared briefing machine.
 */
#include "missions/chapter2/safehouse_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_safehouse_panel>("bg_safehouse_panel");
}  // namespace

bg_safehouse_panel::bg_safehouse_panel(the_game* main) : BriefingMachine(main, "bg_safehouse_panel", values()) {}

briefing::Settings bg_safehouse_panel::values() {
    briefing::Settings s;
    s.cardPage = 19;
    s.textList = "chapter2/safehouse/line";
    s.startTrack = 1;
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = 1;
    s.sceneClass = "bg_safehouse";
    s.cardRow = 7;
    s.fadePages = {9, 15};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Only these four pages are listed; the other story pages take the machine's default side.
    s.rightPages = {2, 5, 10, 14};
    s.cardSide = briefing::Side::Keep;
    s.exitReplaysFader = true;
    return s;
}
