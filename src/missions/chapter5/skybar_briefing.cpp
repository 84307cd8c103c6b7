/*
 * Registers the skybar panel under its name and describes its pages to BriefingMachine through one
 * settings record.
 */
#include "missions/chapter5/skybar_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_skybar_panel>("bg_skybar_panel");
}  // namespace

bg_skybar_panel::bg_skybar_panel(the_game* main) : BriefingMachine(main, "bg_skybar_panel", values()) {}

briefing::Settings bg_skybar_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter4/skybar/line";
    s.startTrack = 5;
    // The scene takes any type but 1 as the pistol game: 15 hit points, not 40.
    s.gameType = 2;
    s.sceneClass = "bg_skybar";
    s.cardRow = 25;
    s.headList = "bonusHead_2";
    s.accList = "bonusAcc_2";
    s.fadePages = {1, 6, 8, 11, 13, 15, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Each story page, 1 to 17, is on one side list only.
    s.leftPages = {4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    s.rightPages = {1, 2, 3, 6, 7};
    s.cardOverlay = true;
    s.picker = briefing::Picker::Pistol;
    return s;
}
