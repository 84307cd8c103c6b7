/*
 * Registers the airfield's briefing under its class name and fills in the settings from which the
 * shared briefing machine runs it.
 */
#include "missions/chapter4/runway_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_runway_panel>("bg_runway_panel");
}  // namespace

bg_runway_panel::bg_runway_panel(the_game* main) : BriefingMachine(main, "bg_runway_panel", values()) {}

briefing::Settings bg_runway_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter3/runway/line";
    s.startTrack = 4;
    s.musicOn = briefing::MusicOn::PageTrack;
    s.gameType = 1;
    s.sceneClass = "bg_runway";
    s.cardRow = 17;
    s.fadePages = {7, 10, 15, 20, 26, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Together with rightPages this places pages 1 to 31 once each; the card page is in neither
    // list.
    s.leftPages = {1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    s.rightPages = {4, 6, 16, 17, 27, 28, 29, 30, 31};
    s.exitReplaysFader = true;
    return s;
}
