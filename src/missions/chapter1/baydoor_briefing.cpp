/*
 * Supplies the settings for two briefings of one mission and registers both panels by name. The
 * first ends on a mission card and launches from there; the second has no card, and turning to its
 * last page makes the machine close it and call ownLaunch, which builds the next scene itself.
 */
#include "missions/chapter1/baydoor_briefing.hpp"

#include "missions/chapter1/baydoor_scene.hpp"
#include "shell/panel_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"

namespace {
// The initialiser runs at program start; the second panel is registered only if the first add
// returns true.
const bool registered =
    panels::add<bg_baydoor_panel>("bg_baydoor_panel") && panels::add<bg_baydoor2_panel>("bg_baydoor2_panel");
}  // namespace

bg_baydoor_panel::bg_baydoor_panel(the_game* main) : BriefingMachine(main, "bg_baydoor_panel", values()) {}

briefing::Settings bg_baydoor_panel::values() {
    briefing::Settings s;
    s.cardPage = 12;
    s.textList = "chapter1/baydoor/line";
    s.startTrack = 1;
    s.gameType = 2;
    s.sceneClass = "bg_baydoor_a";
    s.cardRow = 4;
    s.headList = "bonusHead_2";  // the badges show the pistol's medals, the weapon it launches
    s.accList = "bonusAcc_2";
    s.fadePages = {8};
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Pages 8 to 12, the card among them, fall to the default Left.
    s.rightPages = {1, 2, 3, 4, 5, 6, 7};
    s.cardOverlay = true;
    s.picker = briefing::Picker::Pistol;
    return s;
}

bg_baydoor2_panel::bg_baydoor2_panel(the_game* main) : BriefingMachine(main, "bg_baydoor2_panel", values()) {}

briefing::Settings bg_baydoor2_panel::values() {
    briefing::Settings s;
    s.cardPage = kLaunchPage;
    s.textList = "chapter1/baydoor2/line";
    s.startTrack = 3;
    s.gameType = std::nullopt;  // the phase before's stays
    s.sceneClass = "bg_baydoor2";
    s.resetPlayBonus = false;
    s.fadeGate = briefing::FadeGate::FirstPageAbove30;
    // Pages 3 and 6 take the default Left.
    s.rightPages = {1, 2, 4, 5, 7};
    s.cardForm = briefing::CardForm::OwnLaunch;
    return s;
}

void bg_baydoor2_panel::ownLaunch() {
    rt::Ptr<rt::Node> keep = self();  // the transition drops the host
    rt::SoundMixer::stopAll();
    if (!main_class) return;
    main_class->remove_play2();
    // The new scene must be the only entry when play_game_type starts, on the game type the
    // earlier phase left set.
    globalVar::missionArray.clear();
    globalVar::missionArray.push_back(rt::make<bg_baydoor2>(main_class));
    main_class->play_game_type(globalVar::gametype);
    rt::Sound("ui_click").play();
    if (parentRaw()) removeFromParent();
}
