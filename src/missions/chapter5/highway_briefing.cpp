/*
 * Registers the panel by name and supplies the pages, card and text layout that the shared
 * briefing machine runs on.
 */
#include "missions/chapter5/highway_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_highway_panel>("bg_highway_panel");
}  // namespace

bg_highway_panel::bg_highway_panel(the_game* main) : BriefingMachine(main, "bg_highway_panel", values()) {}

briefing::Settings bg_highway_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter4/highway/line";
    s.startTrack = 2;
    s.gameType = 1;
    s.sceneClass = "bg_highway";
    s.cardRow = 26;
    s.badges = briefing::Badges::AccuracyOnly;
    s.fadePages = {1, 7, 13, 18, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Together the two lists hold each story page from 1 to 23 once; the card is in neither,
    // though it fades.
    s.leftPages = {4, 5, 6, 7, 8, 18, 19, 20, 21, 22, 23};
    s.rightPages = {1, 2, 3, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    s.unitsPerChar = 12;
    s.leftOffset = 0;
    return s;
}
