#include "missions/chapter1/court_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_court_panel>("bg_court_panel");
}  // namespace

bg_court_panel::bg_court_panel(the_game* main) : BriefingMachine(main, "bg_court_panel", values()) {}

briefing::Settings bg_court_panel::values() {
    briefing::Settings s;
    s.cardPage = 22;
    s.textList = "chapter1/court/line";
    s.startTrack = 1;
    s.gameType = 1;
    s.sceneClass = "bg_court";
    s.cardRow = 1;
    s.fadePages = {6, 13, 22};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    s.rightPages = {8, 10, 12, 13, 15, 17, 18, 19, 21};
    s.darkPages = {1, 2, 3, 4, 5};
    s.tutorialPage = briefing::TutorialPage{"tut1", 23, {{"text1", 22}, {"text2", 23}}};
    return s;
}
