/*
 * Registers the cellphone briefing by name during static initialisation and configures the shared
 * briefing machine through one settings value, with no page logic of its own.
 */
#include "missions/chapter5/cellphone_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_cellphone_panel>("bg_cellphone_panel");
}  // namespace

bg_cellphone_panel::bg_cellphone_panel(the_game* main) : BriefingMachine(main, "bg_cellphone_panel", values()) {}

briefing::Settings bg_cellphone_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter4/stadium/line";
    s.startTrack = 1;
    s.gameType = 1;
    s.sceneClass = "bg_cellphone";
    s.cardRow = 22;
    s.fadePages = {1, 3, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    s.otherSide = briefing::Side::Left;  // every story page
    // Both ends are included: page 3 maps to field 3, and so on to 12.
    for (int page = kFirstPhonePage; page <= kLastPhonePage; ++page) s.phoneField[page] = page;
    return s;
}
