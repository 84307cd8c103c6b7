/*
 * Registers the creek briefing by name and describes its pages, music and chapter card as settings
 * for the shared briefing machine, which does the running.
 */
#include "missions/chapter5/creek_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_creek_panel>("bg_creek_panel");
}  // namespace

bg_creek_panel::bg_creek_panel(the_game* main) : BriefingMachine(main, "bg_creek_panel", values()) {}

briefing::Settings bg_creek_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter4/park/line";
    s.startTrack = 2;
    // The music switch, the chapter card and the exit stop share kChapterCard and move together;
    // the 29 in fadePages is a literal and must be changed by hand.
    s.trackSwitches = {{kChapterCard, 1}};
    s.rewindMusic = true;
    s.musicOn = briefing::MusicOn::PageTrack;  // track 2 before the chapter card, 1 from it
    s.gameType = 1;
    s.sceneClass = "bg_creek";
    s.cardRow = 19;
    s.fadePages = {11, 17, 21, 25, 29, 30, 33, 39, 42, 52};
    s.fadeGate = briefing::FadeGate::EveryPageAbove50;
    s.rightPages = {12, 13, 14, 16, 21, 22, 23, 24, 30, 32, 42, 43, 46, 49};
    s.otherSide = briefing::Side::Left;
    s.chapterCards = {{kChapterCard, "chapter_5", 0, "chapter_5", 1}};
    for (int page = kFirstText; page <= kLastText; ++page) {
        // Pages 39, 40 and 41 share one bubble text, while each has its own phone field.
        s.fixedText[page] = kTexting;
        s.phoneField[page] = page;
    }
    s.exitVia = kChapterCard;
    return s;
}
