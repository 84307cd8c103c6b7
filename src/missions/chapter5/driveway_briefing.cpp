/*
 * Registers the panel by name and supplies the page lists, card and texts that the shared briefing
 * machine runs on.
 */
#include "missions/chapter5/driveway_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_driveway_panel>("bg_driveway_panel");
}  // namespace

bg_driveway_panel::bg_driveway_panel(the_game* main) : BriefingMachine(main, "bg_driveway_panel", values()) {}

briefing::Settings bg_driveway_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter4/driveway/line";
    s.startTrack = 1;
    s.gameType = 1;
    s.sceneClass = "bg_driveway";
    s.cardRow = 27;
    s.fadePages = {1, 4, 6, 12, kDarkPage, 22, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Pages 1 to 29 each stand in exactly one of these two lists; page 21 is also a fade page and
    // the dark one.
    s.leftPages = {1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 27};
    s.rightPages = {4, 5, kDarkPage, 23, 24, 25, 26, 28, 29};
    s.darkPages = {kDarkPage};
    return s;
}
