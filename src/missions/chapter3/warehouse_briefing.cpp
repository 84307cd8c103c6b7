#include "missions/chapter3/warehouse_briefing.hpp"

#include "shell/panel_factory.hpp"

namespace {
const bool registered = panels::add<bg_flash_warehouse_panel>("bg_flash_warehouse_panel") &&
                        panels::add<bg_flash_warehouse2_panel>("bg_flash_warehouse2_panel");
constexpr double kPanned = -840;
}  // namespace

bg_flash_warehouse_panel::bg_flash_warehouse_panel(the_game* main)
    : BriefingMachine(main, "bg_flash_warehouse_panel", values()) {}

// The picture pans out on pages 9 and 14 and back on 11 and 16; nothing
// else moves it, so a rewind or an exit leaves it where it is.
briefing::Settings bg_flash_warehouse_panel::values() {
    briefing::Settings s;
    s.cardPage = 19;
    s.textList = "flash_warehouse";
    s.startTrack = 1;
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = 1;
    s.sceneClass = "bg_flash_warehouse";
    s.cardRow = 34;
    s.fadePages = {1, 4, 7, 19};
    s.fadeGate = briefing::FadeGate::EveryPageAbove50;
    s.rightPages = {1, 2, 3};
    s.cardSide = briefing::Side::Keep;
    s.pans = {{9, kPanned}, {11, 0}, {14, kPanned}, {16, 0}};
    return s;
}

bg_flash_warehouse2_panel::bg_flash_warehouse2_panel(the_game* main)
    : BriefingMachine(main, "bg_flash_warehouse2_panel", values()) {}

// The game type and the bonus flag stay as the yard's launch left them.
briefing::Settings bg_flash_warehouse2_panel::values() {
    briefing::Settings s;
    s.cardPage = kLaunchPage;
    s.textList = "flash_warehouse2";
    s.startTrack = 1;
    s.musicOn = briefing::MusicOn::HostTrack;
    s.gameType = std::nullopt;
    s.sceneClass = "bg_flash_warehouse2";
    s.resetPlayBonus = false;
    s.fadePages = {1};
    s.fadeGate = briefing::FadeGate::EveryPageAbove50;
    s.cardForm = briefing::CardForm::LaunchGame2;
    s.pans = {{1, kPanned}, {3, 0}, {5, kPanned}, {6, 0}, {9, kPanned}, {10, 0}};
    return s;
}

void bg_flash_warehouse2_panel::onPage(int page) {
    if (page != kAnimPage) return;
    if (auto anim = find<rt::Clip>("main.anim")) anim->showFrame(2);
}
