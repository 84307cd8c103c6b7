/*
 * Registers the subway panel under its name and describes its pages to BriefingMachine through one
 * settings record.
 */
#include "missions/chapter5/subway_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_subway_panel>("bg_subway_panel");
}  // namespace

bg_subway_panel::bg_subway_panel(the_game* main) : BriefingMachine(main, "bg_subway_panel", values()) {}

briefing::Settings bg_subway_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter4/subway/line";
    s.startTrack = 3;
    s.gameType = 2;
    s.sceneClass = "bg_subway";
    s.cardRow = 21;
    s.headList = "bonusHead_2";
    s.accList = "bonusAcc_2";
    s.fadePages = {1, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Only the left pages are listed: story pages 1, 2, 5 to 8, 10 and 11 fall to `otherSide`.
    s.leftPages = {3, 4, 9};
    s.otherSide = briefing::Side::Right;
    s.cardOverlay = true;
    s.picker = briefing::Picker::Pistol;
    return s;
}
