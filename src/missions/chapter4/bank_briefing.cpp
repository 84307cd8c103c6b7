/*
 * Describes the bank's briefing as a set of values for BriefingMachine and adds no behaviour of
 * its own.
 */
#include "missions/chapter4/bank_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_bank_panel>("bg_bank_panel");
}  // namespace

bg_bank_panel::bg_bank_panel(the_game* main) : BriefingMachine(main, "bg_bank_panel", values()) {}

briefing::Settings bg_bank_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter3/hq/line";
    s.startTrack = 3;
    s.gameType = 1;
    s.sceneClass = "bg_bank";
    s.cardRow = 18;
    s.fadePages = {6, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Written out by hand, unlike the fade on kCard: moving the card means changing this list too.
    s.leftPages = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    s.exitReplaysFader = true;
    return s;
}
