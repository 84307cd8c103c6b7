/*
 * Registers the briefing panel under its class name and hands BriefingMachine a fixed set of
 * values; the class adds no behaviour of its own.
 */
#include "missions/chapter4/bridge_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_bridge_panel>("bg_bridge_panel");
}  // namespace

bg_bridge_panel::bg_bridge_panel(the_game* main) : BriefingMachine(main, "bg_bridge_panel", values()) {}

briefing::Settings bg_bridge_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter3/bridge/line";
    s.startTrack = 3;
    s.gameType = 3;
    s.sceneClass = "bg_bridge";
    s.cardRow = 16;
    s.headList = "bonusHead_3";
    s.accList = "bonusAcc_3";
    s.fadePages = {6, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // The two lists together cover pages 1 to 11 without overlap; the card, page 12, is in
    // neither.
    s.leftPages = {1, 2, 3, 4, 5, 6, 7, 8};
    s.rightPages = {9, 10, 11};
    s.exitReplaysFader = true;
    s.cardOverlay = true;
    s.picker = briefing::Picker::AssaultRifle;
    return s;
}
