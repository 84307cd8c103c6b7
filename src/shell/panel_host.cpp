#include "shell/panel_host.hpp"

#include "shell/briefing_panel.hpp"
#include "shell/mission_scene.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "shell/supplies_overlay.hpp"
#include "shell/weapon_picker.hpp"
#include "state/global_state.hpp"

namespace {
const char* const kBackKey = "panel.checkKeypress";
}  // namespace

the_panel_itself::the_panel_itself(the_game* main) : main_class(main) {
    setClassName("the_panel_itself");
    if (!globalVar::panelArray.empty()) panel = globalVar::panelArray[0];
    if (panel)
        addChild(panel);
    else
        rt::log("PANEL ITSELF - > no panel in panelArray");
    // Runs before the panel's own entry: parents hear added-to-stage first.
    rt::onFirstAddedToStage(*this, "panel.added", [] { globalVar::missionAdd = true; });
    addKeypress();
}

std::string the_panel_itself::trackName(int n) {
    switch (n) {
        case 1: return "musicCutscene1";
        case 2: return "musicCutscene2";
        case 3: return "musicCutscene3";
        case 4: return "musicCutscene4";
        case 5: return "musicIntro";
        case 6: return "menuMusic";
        default: return "";
    }
}

void the_panel_itself::playMusic() {
    if (!globalVar::playMusic) return;
    rt::log("PANEL - > PLAY MUSIC: " + std::to_string(musicNum));
    const std::string track = trackName(musicNum);
    if (track.empty()) return;
    musicChannel = rt::Sound(track).play(0, 99);
}

void the_panel_itself::stopMusic() {
    rt::log("PANEL - > STOP MUSIC");
    if (musicChannel) musicChannel->stop();
}

void the_panel_itself::addKeypress() {
    rt::stage()->addEventListener(rt::Ev::KeyDown, this, kBackKey, [this](rt::Event& e) { checkKeypress(e); });
}

void the_panel_itself::removeKeypress() { rt::stage()->removeEventListener(rt::Ev::KeyDown, this, kBackKey); }

void the_panel_itself::remover() {
    removeKeypress();
    if (panel) panel->closeOver();
}

void the_panel_itself::checkKeypress(rt::Event& e) {
    if (e.keyCode != rt::key::Back) return;
    rt::log("PANEL ITSELF - > CHECK KEYPRESS");
    e.consume();
    // A screen over the panel (the armoury of the field briefing) closes first.
    if (panel && panel->closeOver()) return;
    if (!panel) {
        // Nothing to show: leave for the hub rather than hold the key forever.
        main_class->remove_panel();
        main_class->select_the_level();
        return;
    }
    if (rt::Ptr<ammoClip> ammo = main_class->ammo) {
        const int page = ammo->currentFrame();
        if (page == 1) {
            if (panel->currentFrame() > 1) {
                // An open picker closes first (the briefing host's rules).
                PickGun picker(panel->gunPick(), main_class->myXML, PickGun::Rules::briefing());
                if (!picker.backKey()) {
                    panel->rewinder();
                    main_class->removeAmmo();
                }
            } else {
                leaveByBackKey();
            }
        } else if (page == 11 || page == 12) {
            panel->ratingDone();
        }
        return;
    }
    if (panel->currentFrame() > 1) {
        panel->rewinder();
        main_class->removeAmmo();
    } else {
        leaveByBackKey();
    }
}

void the_panel_itself::leaveByBackKey() {
    rt::Ptr<BriefingPanel> keep = panel;  // homer takes the panel off this host
    keep->homer();
    remover();
}

void the_panel_itself::launch_game() { launch(); }

void the_panel_itself::launch_game_2() { launch(); }

void the_panel_itself::launch() {
    if (panel) panel->closeOver();
    globalVar::saveShared();
    rt::SoundMixer::stopAll();
    globalVar::missionArray.clear();
    const std::string className = globalVar::mission;
    mission = scenes::make(className, main_class);
    if (!mission) {
        // A fault of the panel's data: rather than leave a dead panel, go home.
        rt::log("PANEL ITSELF - > UNKNOWN SCENE CLASS: " + className);
        rt::Ptr<rt::Node> hold = self();  // remove_panel drops the manager's handle
        main_class->remove_panel();
        main_class->select_the_level();
        return;
    }
    globalVar::missionArray = {mission};
    rt::Ptr<rt::Node> hold = self();  // the transition removes this host
    main_class->play_game_type(globalVar::gametype);
    startSound.play();
    removeKeypress();
}
