// The shell tests' fixture: a fresh harness (virtual clock, fixed seed,
// captured log), a temporary save folder, the device stand-ins reset, and
// helpers to start the application and reach its parts.
#pragma once

#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/hub.hpp"
#include "frontend/title_screen.hpp"
#include "play/pistol_screen.hpp"
#include "play/rifle_screen.hpp"
#include "play/sniper_screen.hpp"
#include "runtime/device/device.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/store/store.hpp"
#include "runtime/testing/harness.hpp"
#include "shell/analytics.hpp"
#include "shell/briefing_panel.hpp"
#include "shell/mission_scene.hpp"
#include "shell/panel_host.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_factory.hpp"
#include "shell/screen_manager.hpp"
#include "shell/startup.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/global_state.hpp"

namespace shelltest {

// A scene that does nothing but count what its screen calls.
class TestScene : public MissionScene {
public:
    explicit TestScene(the_game* main) : MissionScene(main) { setClassName("bg_testscene"); }
    void bulletPlace() override { ++shots; }
    void endCode() override {
        remover();
        globalVar::missionArray = {rt::make<TestScene>(main_class)};
        ++endCodes;
    }
    void remover() override { ++removers; }
    int shots = 0, endCodes = 0, removers = 0;
};

// A briefing panel of five pages with a weapon-variant picker on its last
// page, counting what its host calls.
class TestPanel : public BriefingPanel {
public:
    static constexpr int kCard = 5;
    explicit TestPanel(the_game* main) : BriefingPanel(main, "test_panel") { setClassName("test_panel"); }
    void rewinder() override {
        ++rewinds;
        showFrame(1);
    }
    void homer() override {
        ++homes;
        rt::SoundMixer::stopAll();
        rt::Ptr<rt::Node> keep = self();
        main_class->remove_panel();
        main_class->select_the_level();
        removeFromParent();
    }
    void ratingDone() override { ++ratings; }
    rt::Ptr<the_panel_itself> host() const { return parent().as<the_panel_itself>(); }
    int rewinds = 0, homes = 0, ratings = 0;
};

// The test art: the panel's pages and a picker whose frames the host reads.
inline void loadTestArt() {
    static bool done = false;
    if (done) return;
    done = true;
    rt::art::loadString(R"({"symbols": {
      "test_picker": {"frames": 110, "actions": {"2": "stop", "38": "stop", "40": "stop", "110": "stop"},
                      "graphics": {"fill": "#888", "rect": [-50, -20, 100, 40]}},
      "test_panel": {"frames": 5, "actions": {"1": "stop", "2": "stop", "3": "stop", "4": "stop", "5": "stop"},
                     "graphics": {"fill": "#234", "rect": [-568, -320, 1136, 640]},
                     "children": [{"name": "gunPick", "symbol": "test_picker", "at": 5, "frame": 38, "stop": true}]}
    }})",
                        "shell_test_art.json");
}


class ShellTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadTestArt();
        rt::device::scriptVideo(rt::device::VideoOutcome::Watched);
        scenes::add<TestScene>("bg_testscene");
    }

    // Index of a child of the screen manager (-1 when not its child).
    int depth(const rt::Ptr<rt::Node>& n) const { return n ? main()->getChildIndex(n) : -1; }
};

}  // namespace shelltest
