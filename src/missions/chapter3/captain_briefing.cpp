/*
 * Fills the settings record from which BriefingMachine runs the captain's briefing, leading to the
 * scene bg_captain, and registers the panel by name so that the factory can build it.
 */
#include "missions/chapter3/captain_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_captain_panel>("bg_captain_panel");
}  // namespace

bg_captain_panel::bg_captain_panel(the_game* main) : BriefingMachine(main, "bg_captain_panel", values()) {}

briefing::Settings bg_captain_panel::values() {
    briefing::Settings s;
    s.cardPage = 17;
    s.textList = "captain";
    s.startTrack = 1;
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = 1;
    s.sceneClass = "bg_captain";
    s.cardRow = 10;
    s.fadePages = {4, 10, 15};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    return s;
}
