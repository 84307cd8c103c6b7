/*
 * Registers the garage's briefing panel by name and describes its pages to BriefingMachine, with
 * the chapter card as a fixed point shared by the music switch, the bubble text and the exit.
 */
#include "missions/chapter4/garage_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_garage_panel>("bg_garage_panel");
}  // namespace

bg_garage_panel::bg_garage_panel(the_game* main) : BriefingMachine(main, "bg_garage_panel", values()) {}

briefing::Settings bg_garage_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "garage";
    s.startTrack = 1;
    s.trackSwitches = {{kChapterCard, 4}};
    s.rewindMusic = true;
    s.musicOn = briefing::MusicOn::PageTrack;  // track 1 before the chapter card, 4 from it
    s.gameType = 1;
    s.sceneClass = "bg_garage";
    s.cardRow = 12;
    // The closing 58 is the mission card written as a number, so it has to follow any change of
    // kCard.
    s.fadePages = {4, 7, 10, 14, 17, 21, 24, 27, 32, 42, 48, 54, 58};
    s.fadeGate = briefing::FadeGate::EveryPageAbove50;
    s.leftPages = {1, 2, 3, 4, 5, 6, 14, 15, 18, 19, 20, 29, 30, 31, 34, 35, 36, 37,
                   40, 41, 45, 48, 49, 50, 51, 53, 55, 56, 57};
    s.otherSide = briefing::Side::Right;
    s.chapterCards = {{kChapterCard, "chapter_4", 0, "chapter_4", 1}};
    s.fixedText = {{kChapterCard, kChapterLine}};
    s.exitVia = kChapterCard;
    s.exitReplaysFader = true;
    return s;
}
