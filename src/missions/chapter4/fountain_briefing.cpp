/*
 * Registers the fountain's briefing panel by name and supplies the fixed values with which
 * BriefingMachine runs it.
 */
#include "missions/chapter4/fountain_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_fountain_panel>("bg_fountain_panel");
}  // namespace

bg_fountain_panel::bg_fountain_panel(the_game* main) : BriefingMachine(main, "bg_fountain_panel", values()) {}

briefing::Settings bg_fountain_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter3/fountain/line";
    s.startTrack = 1;
    s.musicOn = briefing::MusicOn::PageTrack;
    s.gameType = 1;
    s.sceneClass = "bg_fountain";
    s.cardRow = 15;
    s.fadePages = {8, 11, 25, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Pages missing from this list take otherSide: page 3 is on the left, page 6 on the right. The
    // card has its own setting, cardSide.
    s.leftPages = {3, 4, 5, 8, 11, 16, 18, 20, 22, 23, 24, 26, 31};
    s.otherSide = briefing::Side::Right;
    s.cardSide = briefing::Side::Keep;
    s.exitReplaysFader = true;
    return s;
}
