/*
 * Registers the school briefing under its name and hands BriefingMachine its settings; everything
 * else is left to the base class.
 */
#include "missions/chapter3/school_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_flash_school_panel>("bg_flash_school_panel");
}  // namespace

bg_flash_school_panel::bg_flash_school_panel(the_game* main)
    : BriefingMachine(main, "bg_flash_school_panel", values()) {}

briefing::Settings bg_flash_school_panel::values() {
    briefing::Settings s;
    s.cardPage = 7;
    s.textList = "flash_school";
    s.startTrack = 1;
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = 1;
    // Must match the name under which the school scene registers itself.
    s.sceneClass = "bg_flash_school";
    s.cardRow = 32;
    s.fadePages = {1, 5};
    s.fadeGate = briefing::FadeGate::EveryPageAbove50;
    return s;
}
