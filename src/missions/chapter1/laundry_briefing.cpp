/*
 * Registers the laundry briefing and fills in the settings that the shared briefing machine runs
 * on, adding only a log line of its own at a tap.
 */
#include "missions/chapter1/laundry_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_laundry_panel>("bg_laundry_panel");
}  // namespace

bg_laundry_panel::bg_laundry_panel(the_game* main) : BriefingMachine(main, "bg_laundry_panel", values()) {}

briefing::Settings bg_laundry_panel::values() {
    briefing::Settings s;
    s.cardPage = 28;
    s.textList = "chapter1/laundry/line";
    s.startTrack = 1;
    s.gameType = 1;
    s.sceneClass = "bg_laundry";
    s.cardRow = 2;
    // The page lists overlap: page 9 is in both the fade and the dark list, page 13 in the right
    // and the dark one.
    s.fadePages = {9, 14, 19, 25};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    s.rightPages = {1, 2, 3, 4, 6, 8, 13, 14, 16, 18, 20, 22, 24};
    s.darkPages = {9, 10, 11, 12, 13};
    s.exitReplaysFader = true;
    s.tutorialPage = briefing::TutorialPage{"tut2", 29, {{"text1", 28}}};
    return s;
}

bool bg_laundry_panel::beforeTap(rt::Event&) {
    rt::log("LAUNDRY CLICK*******");
    return true;
}
