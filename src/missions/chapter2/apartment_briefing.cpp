/*
 * Registers the apartment's story panel by name and fills in the settings that the shared briefing
 * machine runs on; the paging itself is left to that base class.
 */
#include "missions/chapter2/apartment_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_apartment_panel>("bg_apartment_panel");
}  // namespace

bg_apartment_panel::bg_apartment_panel(the_game* main) : BriefingMachine(main, "bg_apartment_panel", values()) {}

briefing::Settings bg_apartment_panel::values() {
    briefing::Settings s;
    s.cardPage = 18;
    s.textList = "chapter2/apartment/line";
    s.startTrack = 1;
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = 1;
    s.sceneClass = "bg_apartment";
    s.cardRow = 11;
    // Page 18 is the mission card, so this entry has to follow if cardPage moves.
    s.fadePages = {13, 18};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    s.rightPages = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    s.cardSide = briefing::Side::Keep;
    return s;
}
