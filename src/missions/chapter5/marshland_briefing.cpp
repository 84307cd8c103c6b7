/*
 * Registers the marshland panel under its name and hands BriefingMachine a filled settings record;
 * no step of the briefing is coded here.
 */
#include "missions/chapter5/marshland_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_marshland_panel>("bg_marshland_panel");
}  // namespace

bg_marshland_panel::bg_marshland_panel(the_game* main) : BriefingMachine(main, "bg_marshland_panel", values()) {}

briefing::Settings bg_marshland_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter4/marshland/line";
    s.startTrack = 4;
    s.gameType = 1;
    s.sceneClass = "bg_marshland";
    s.cardRow = 28;
    s.fadePages = {1, 11, 19, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // The two side lists share no page and together cover pages 1 to 26; the card's page is in
    // neither.
    s.leftPages = {3, 5, 8, 9, 10, 12, 13, 14, 16, 17, 18, 21, 22, 25, 26};
    s.rightPages = {1, 2, 4, 6, 7, 11, 15, 19, 20, 23, 24};
    return s;
}
