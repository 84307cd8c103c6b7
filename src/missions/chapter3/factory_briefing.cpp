#include "missions/chapter3/factory_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_flash_factory_panel>("bg_flash_factory_panel");
}  // namespace

bg_flash_factory_panel::bg_flash_factory_panel(the_game* main)
    : BriefingMachine(main, "bg_flash_factory_panel", values()) {}

// Track 3 from the entry, with no switch: with music off on entry the host
// keeps its track, so an unmute here plays that one.
briefing::Settings bg_flash_factory_panel::values() {
    briefing::Settings s;
    s.cardPage = 13;
    s.textList = "flash_factory";
    s.startTrack = 3;
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = 1;
    s.sceneClass = "bg_flash_factory";
    s.cardRow = 31;
    s.fadePages = {1, 4, 8, 13};
    s.fadeGate = briefing::FadeGate::EveryPageAbove50;
    s.cardSide = briefing::Side::Keep;
    return s;
}
