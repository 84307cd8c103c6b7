/*
 * Registers the brawl's briefing, fills in its settings and replaces the launch. endCode() closes
 * the panel, puts a new brawl screen into missionArray and only then asks the host for its special
 * slot.
 */
#include "missions/chapter5/bouncer_briefing.hpp"

#include "missions/chapter5/bouncer_screen.hpp"
#include "runtime/sound/sound.hpp"
#include "shell/panel_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
const bool registered = panels::add<bg_bouncer_panel>("bg_bouncer_panel");
}  // namespace

bg_bouncer_panel::bg_bouncer_panel(the_game* main) : BriefingMachine(main, "bg_bouncer_panel", values()) {}

briefing::Settings bg_bouncer_panel::values() {
    briefing::Settings s;
    s.cardPage = kCard;
    s.textList = "chapter4/bouncer/line";
    s.startTrack = 3;
    s.gameType = std::nullopt;  // the brawl reads neither the game type nor playBonus
    s.resetPlayBonus = false;
    s.sceneClass = "bg_bouncer";
    s.cardRow = 20;
    s.badges = briefing::Badges::None;
    s.fadePages = {1, 7, 16, kCard};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // The remaining story pages, 16, 18 and 21, fall to otherSide.
    s.leftPages = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 19, 20};
    s.otherSide = briefing::Side::Right;
    return s;
}

void bg_bouncer_panel::endCode() {
    // A second launch stops here, so one briefing builds one brawl.
    if (closed()) return;
    globalVar::saveShared();
    rt::SoundMixer::stopAll();
    close();
    globalVar::missionArray = {rt::make<bg_bouncer>(main_class)};
    rt::Ptr<rt::Node> hold = self();  // the transition takes the host and this panel off
    if (main_class) main_class->play_special();
    rt::Sound("ui_click").play();
    // The transition may have detached the panel already; without a host it is still attached and
    // goes here.
    if (parentRaw()) removeFromParent();
}
