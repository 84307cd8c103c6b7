// The sniper screen's tests: a fresh headless run through the start-up clip
// to the title screen, then the sniper screen on a test_range scene.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "play/scope.hpp"
#include "play/sniper_screen.hpp"
#include "runtime/device/device.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/testing/harness.hpp"
#include "shell/analytics.hpp"
#include "shell/screen_manager.hpp"
#include "shell/startup.hpp"
#include "state/global_state.hpp"
#include "support/game_fixture.hpp"
#include "test_range.hpp"

namespace snipertest {

class SniperTest : public testsupport::GameFixture {
public:  // the cases of a table reach the fixture too
    static constexpr int kLoading = the_game_itself::kLoadingEnd;

    void SetUp() override {
        GameFixture::SetUp();
        loadTestRangeArt();
        startToTitle();
    }

    rt::Ptr<the_game_itself> screen() const { return main()->play_screen; }
    rt::Ptr<scope> scopeOf() const { return screen()->scopeClip; }
    rt::Ptr<rt::Clip> scopeMain() const { return screen()->scopeClip->main(); }
    rt::Ptr<rt::Clip> hudClip(const std::string& path) const { return screen()->hud->find<rt::Clip>(path); }

    // The sniper screen opened on a fresh range, set up by `prepare` first.
    rt::Ptr<test_range> open(const std::function<void(test_range&)>& prepare = nullptr) {
        auto scene = rt::make<test_range>(main());
        if (prepare) prepare(*scene);
        globalVar::missionArray = {scene};
        main()->play_the_game();
        return scene;
    }
    // Opened and through the loading screen (warm-up shot taken back).
    rt::Ptr<test_range> openAndPlay(const std::function<void(test_range&)>& prepare = nullptr) {
        auto scene = open(prepare);
        h->frames(kLoading);
        return scene;
    }

    // Frames until the weapon is aiming again (at most `limit`).
    int framesUntilAiming(int limit = 2000) {
        for (int n = 1; n <= limit; ++n) {
            h->frames(1);
            if (screen()->action == "aiming") return n;
        }
        return -1;
    }

    void tapFire() { h->tap("hud.buttons.fire"); }
    // A finger held on the fire button.
    rt::Point holdFire(int finger = 0) { return h->press("hud.buttons.fire", finger); }
    // Fire held until slow motion starts; the finger stays down.
    rt::Point holdIntoSlowMotion() {
        const rt::Point p = holdFire();
        h->frames(the_game_itself::kSlowMoHold);
        return p;
    }
};

}  // namespace snipertest
