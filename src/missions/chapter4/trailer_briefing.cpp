/*
 * Registers the trailer's briefing under its class name and fills in the settings from which the
 * shared briefing machine runs it.
 */
#include "missions/chapter4/trailer_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_trailer_panel>("bg_trailer_panel");
}  // namespace

bg_trailer_panel::bg_trailer_panel(the_game* main) : BriefingMachine(main, "bg_trailer_panel", values()) {}

briefing::Settings bg_trailer_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter3/trailer/line";
    s.startTrack = 2;
    s.musicOn = briefing::MusicOn::PageTrack;
    s.gameType = 3;
    s.sceneClass = "bg_trailer";
    s.cardRow = 13;
    s.headList = "bonusHead_3";
    s.accList = "bonusAcc_3";
    s.fadePages = {8, 13, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Together with rightPages this places pages 1 to 19 once each; the card on page 20 is in
    // neither list and has its side set by cardSide.
    s.leftPages = {1, 2, 3, 9, 10, 13, 14, 15, 17, 18, 19};
    s.rightPages = {4, 5, 6, 7, 8, 11, 12, 16};
    s.cardSide = briefing::Side::Keep;
    s.exitReplaysFader = true;
    s.cardOverlay = true;
    s.picker = briefing::Picker::AssaultRifle;
    return s;
}
