/*
 * Registers the cafe briefing, supplies its page settings and, on entry, asks for the storage
 * permission. The answer arrives later through a callback and is kept in global state, where the
 * next entry looks before asking again.
 */
#include "missions/chapter1/cafe_briefing.hpp"

#include "runtime/device/device.hpp"
#include "shell/panel_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = panels::add<bg_cafe_panel>("bg_cafe_panel");
}  // namespace

bg_cafe_panel::bg_cafe_panel(the_game* main) : BriefingMachine(main, "bg_cafe_panel", values()) {}

briefing::Settings bg_cafe_panel::values() {
    briefing::Settings s;
    s.cardPage = 25;
    s.textList = "chapter1/cafe/line";
    s.startTrack = 1;
    s.gameType = 1;
    s.sceneClass = "bg_cafe";
    s.cardRow = 0;
    s.fadePages = {2, 16, 20, 25};
    s.fadeGate = briefing::FadeGate::EveryPageAbove50;
    s.rightPages = {6, 10, 15, 23};
    s.darkPages = {1, 2, 3, 4};
    s.chapterCards = {{1, "chapter1/cafe/line", 0, "chapter1/cafe/line", 1}};
    s.fixedText = {{1, kChapterLine}};
    return s;
}

// The storage permission, asked until the player has answered it.
void bg_cafe_panel::onEntry() {
    if (globalVar::permissionAsked) return;
    // The asked flag is set only in the answer, not here, so a panel left before the player
    // decides will ask again next time.
    permission_ = rt::device::requestStoragePermission(
        the_game::storageProbeFile(),
        [](bool granted) {
            rt::log(std::string("User's decision: ") + (granted ? "GRANTED" : "DENIED"));
            rt::log(granted ? "granted" : "denied");
            globalVar::permission = granted;
            globalVar::permissionAsked = true;
        },
        this);
}
