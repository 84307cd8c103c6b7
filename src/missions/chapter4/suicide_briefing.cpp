#include "missions/chapter4/suicide_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_suicide_panel>("bg_suicide_panel");
}  // namespace

bg_suicide_panel::bg_suicide_panel(the_game* main) : BriefingMachine(main, "bg_suicide_panel", values()) {}

briefing::Settings bg_suicide_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter3/suicide/line";
    s.startTrack = 3;
    s.musicOn = briefing::MusicOn::PageTrack;
    s.gameType = 1;
    s.sceneClass = "bg_suicide";
    s.cardRow = 14;
    s.fadePages = {10, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    s.leftPages = {1, 2, 5, 10, 15, 16};
    s.otherSide = briefing::Side::Right;
    s.exitReplaysFader = true;
    // The second prompt: shown while the first was declined; it marks the
    // prompt as shown at once and holds the page turns only.
    s.ratingPrompt = briefing::RatingPrompt{1, 2, true, false};
    return s;
}
