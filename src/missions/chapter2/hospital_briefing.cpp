/*
 * Registers the hospital's story panel by name and sets up a briefing with a chapter card in its
 * middle, which the shared machine then plays.
 */
#include "missions/chapter2/hospital_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_hospital_panel>("bg_hospital_panel");
}  // namespace

bg_hospital_panel::bg_hospital_panel(the_game* main) : BriefingMachine(main, "bg_hospital_panel", values()) {}

briefing::Settings bg_hospital_panel::values() {
    briefing::Settings s;
    s.cardPage = 31;
    s.textList = "chapter2/hospital/line";
    s.startTrack = 1;
    s.trackSwitches = {{kChapterCard, 2}};
    s.rewindMusic = true;
    s.musicOn = briefing::MusicOn::PageTrack;  // track 1 before the chapter card, 2 from it
    s.gameType = 1;
    s.sceneClass = "bg_hospital";
    s.cardRow = 6;
    s.fadePages = {10, 18, 21, 28};
    s.fadeGate = briefing::FadeGate::EveryPageAbove50;
    s.leftPages = {1, 3, 11, 12, 15, 17, 21, 22, 27};
    // The two side lists together cover pages 1 to 30 except 9, which leaves only the two cards to
    // otherSide.
    s.rightPages = {2, 4, 5, 6, 7, 8, 10, 13, 14, 16, 18, 19, 20, 23, 24, 25, 26, 28, 29, 30};
    s.otherSide = briefing::Side::Keep;  // the chapter card and the mission card
    s.chapterCards = {{kChapterCard, "chapter2/hospital/line", 31, "chapter2/hospital/line", 32}};
    s.exitVia = kChapterCard;
    return s;
}
