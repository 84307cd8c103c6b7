/*
 * Registers the briefcase briefing under its class name and supplies the settings BriefingMachine
 * runs it by, with page numbers, the text list and the name of the scene it leads to.
 */
#include "missions/chapter1/briefcase_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_briefcase_panel>("bg_briefcase_panel");
}  // namespace

bg_briefcase_panel::bg_briefcase_panel(the_game* main) : BriefingMachine(main, "bg_briefcase_panel", values()) {}

briefing::Settings bg_briefcase_panel::values() {
    briefing::Settings s;
    s.cardPage = 12;
    s.textList = "chapter1/briefcase/line";
    s.startTrack = 1;
    s.gameType = 1;
    s.sceneClass = "bg_briefcase";
    s.cardRow = 3;
    s.fadePages = {8};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    s.rightPages = {1, 2, 4, 6};
    return s;
}
