/*
 * Registers the parkade panel under its name and describes its pages to BriefingMachine through
 * one settings record.
 */
#include "missions/chapter5/parkade_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_parkade_panel>("bg_parkade_panel");
}  // namespace

bg_parkade_panel::bg_parkade_panel(the_game* main) : BriefingMachine(main, "bg_parkade_panel", values()) {}

briefing::Settings bg_parkade_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter4/parkade/line";
    s.startTrack = 2;
    // The number bg_parkade tests for the pistol screen, where its trophy can be won.
    s.gameType = 2;
    s.sceneClass = "bg_parkade";
    s.cardRow = 24;
    s.headList = "bonusHead_2";
    s.accList = "bonusAcc_2";
    s.fadePages = {1, 12, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Left and right together name each story page, 1 to 22, once.
    s.leftPages = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 17, 18};
    s.rightPages = {7, 8, 13, 14, 15, 16, 19, 20, 21, 22};
    s.cardOverlay = true;
    s.picker = briefing::Picker::Pistol;
    return s;
}
