// The fixture every game test starts from: a fresh harness (virtual clock,
// fixed seed, captured log, a temporary save folder, the device stand-ins
// reset), the global state reset, and the ways to start the application and
// reach its parts. Test folders derive their own fixtures from it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "runtime/device/device.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/store/store.hpp"
#include "runtime/testing/harness.hpp"
#include "shell/analytics.hpp"
#include "shell/screen_manager.hpp"
#include "shell/startup.hpp"
#include "shell/supplies_overlay.hpp"
#include "state/global_state.hpp"

namespace testsupport {

class GameFixture : public ::testing::Test {
public:  // the cases of a table reach the fixture too
    void SetUp() override {
        globalVar::resetForTests();
        gui_analytics::clear();
        h = std::make_unique<rt::testing::Harness>();
        rt::device::setLanguage("en-GB");
        rt::device::setWallClock(1700000000.25);
    }

    void TearDown() override {
        // Scenes and panels held in the hand-over slots go before the runtime.
        globalVar::resetForTests();
        h.reset();
    }

    // A fresh run within one test (for a table of cases).
    void restart() {
        TearDown();
        SetUp();
    }

    // The application started; `frames` ticks run.
    void start(int frames = 0) {
        game::start();
        if (frames > 0) h->frames(frames);
    }
    // Started and through the start-up clip to the title screen.
    void startToTitle() { start(the_game::kIntroLastFrame); }
    // Started and on the hub.
    void startToHub() {
        startToTitle();
        main()->select_the_level();
        h->frames(1);
    }

    rt::Ptr<root_clip> root() const { return h->stage()->find<root_clip>("root"); }
    the_game* main() const { return root()->game.get(); }
    rt::Ptr<ammoClip> ammo() const { return main()->ammo; }

    // The harness's recording audio backend, and whether a sound plays now.
    rt::RecordingAudio& audio() const { return h->audio(); }
    bool playing(const std::string& sound) const {
        for (auto& c : audio().liveChannels())
            if (c->soundName() == sound) return true;
        return false;
    }
    int plays(const std::string& sound) const { return audio().plays(sound); }

    // A value of store 1 (the saved state) as it is on disk now.
    template <class T>
    std::optional<T> saved(const std::string& key) const {
        return rt::store::Store::open("Orrinvale")->getAs<T>(key);
    }

    std::unique_ptr<rt::testing::Harness> h;
};

}  // namespace testsupport
