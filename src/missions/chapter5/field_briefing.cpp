#include "missions/chapter5/field_briefing.hpp"

#include "shell/panel_factory.hpp"
#include "shell/screen_factory.hpp"

namespace {
const bool registered = panels::add<bg_field_panel>("bg_field_panel");
}  // namespace

bg_field_panel::bg_field_panel(the_game* main) : BriefingMachine(main, "bg_field_panel", values()) {}

briefing::Settings bg_field_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter4/field/line";
    s.startTrack = 4;
    s.gameType = 1;
    s.sceneClass = "bg_field";
    s.cardRow = 23;
    s.fadePages = {10, 16, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    s.leftPages = {1, 2, 11, 12, 14, 16, 17, 18};
    s.otherSide = briefing::Side::Right;
    s.exitReplaysFader = true;
    return s;
}

void bg_field_panel::onControl(const std::string& name) {
    if (name == "okButton") {
        endCode();
        return;
    }
    if (name != "ranger") return;
    forward_.play();
    // Built by name: the armoury lives above the missions.
    auto armoury = screens::table().make("rifles", main_class).as<MenuScreen>();
    if (!armoury) return;
    rifleClip = armoury;
    // Shown on its page before it is added, so it skips its opening set-up
    // (its own back key among it).
    armoury->showFrame(kScope9Page);
    openOver(armoury);
}
