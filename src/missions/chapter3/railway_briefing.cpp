/*
 * Registers the railway briefing under its name and supplies the settings BriefingMachine runs on,
 * adding no behaviour of its own.
 */
#include "missions/chapter3/railway_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_flash_railway_panel>("bg_flash_railway_panel");
}  // namespace

bg_flash_railway_panel::bg_flash_railway_panel(the_game* main)
    : BriefingMachine(main, "bg_flash_railway_panel", values()) {}

briefing::Settings bg_flash_railway_panel::values() {
    briefing::Settings s;
    s.cardPage = 19;
    s.textList = "flash_railway";
    s.startTrack = 1;
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = 1;
    s.sceneClass = "bg_flash_railway";
    // Must stay equal to the row the railway scene uses for bonusArray, also 33.
    s.cardRow = 33;
    s.fadePages = {1, 5, 9, 13, 16};
    s.fadeGate = briefing::FadeGate::EveryPageAbove50;
    s.leftPages = {9, 12};
    s.otherSide = briefing::Side::Right;
    return s;
}
