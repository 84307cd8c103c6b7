// The pistol and assault-rifle screen tests: the application started and on
// the hub, then one of the two screens opened on a scene that records every
// shot it is handed. Helpers put the aiming finger on the touch pad and the
// second finger on the fire button, and step frames while watching the
// weapon's state.
#pragma once

#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "play/pistol_screen.hpp"
#include "play/rifle_screen.hpp"
#include "runtime/device/device.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/testing/harness.hpp"
#include "shell/analytics.hpp"
#include "shell/mission_scene.hpp"
#include "shell/screen_manager.hpp"
#include "shell/startup.hpp"
#include "state/global_state.hpp"

namespace handtest {

// A story-like scene: counts each shot in mshots and shots, records where it
// landed, and counts a hit (mhits, hits) when `hitting` is on.
class Scene : public MissionScene {
public:
    explicit Scene(the_game* main) : MissionScene(main) {
        setClassName("bg_handtest");
        objective = "HOLD THE LINE";
        money = 300;
        bonusArray = 3;
        totalHeadshots = 1;
        hintNum = 3;
        // Something to see and hit: the scene is a large panel.
        graphics().beginFill(0x556677);
        graphics().drawRect(-900, -600, 1800, 1200);
        graphics().endFill();
    }
    void bulletPlace() override {
        points.push_back({static_cast<double>(tracerX), static_cast<double>(tracerY)});
        ++globalVar::mshots;
        ++globalVar::shots;
        if (hitting) {
            ++globalVar::mhits;
            ++globalVar::hits;
        }
    }
    void endCode() override {
        remover();
        globalVar::missionArray = {rt::make<Scene>(main_class)};
        ++endCodes;
    }
    void remover() override { ++removers; }
    void nextMission() override {
        remover();
        ++nexts;
    }
    std::vector<rt::Point> points;
    bool hitting = false;
    int endCodes = 0, removers = 0, nexts = 0;
};

enum class Screen { Pistol, Rifle };

class HandScreens : public testsupport::GameFixture {
protected:
    static constexpr int kFire = 1;  // the second finger
    static constexpr int kPad = 0;   // the aiming finger

    void SetUp() override {
        GameFixture::SetUp();
        startToHub();
    }

    // The screen of `which` on a fresh test scene; game type 2, 3 or 4.
    HandWeaponScreen& open(Screen which, int gametype = 0) {
        scene = rt::make<Scene>(main());
        return openOn(scene, which, gametype);
    }
    // The screen of `which` on the scene given.
    HandWeaponScreen& openOn(const rt::Ptr<MissionScene>& s, Screen which, int gametype = 0) {
        globalVar::missionArray = {s};
        if (which == Screen::Pistol) {
            globalVar::gametype = gametype ? gametype : 2;
            main()->play_the_game2();
            screen = main()->play_screen2;
        } else {
            globalVar::gametype = 3;
            main()->play_the_game3();
            screen = main()->play_screen3;
        }
        return *screen;
    }
    the_game_itself2& pistol() const { return *main()->play_screen2; }
    the_game_itself3& rifle() const { return *main()->play_screen3; }

    // Through the loading screen (it plays 175 frames by itself).
    void throughLoading() { h->frames(180); }
    // Opened and through the loading screen.
    HandWeaponScreen& ready(Screen which, int gametype = 0) {
        open(which, gametype);
        throughLoading();
        return *screen;
    }

    // The aiming finger down on the touch pad; returns its point.
    rt::Point padDown() { return padAt_ = h->press("hud.touchPad", kPad); }
    // The aiming finger moved by (dx, dy) from where it went down.
    void padMove(double dx, double dy) { h->touchMove(kPad, padAt_.x + dx, padAt_.y + dy); }
    void padUp() { h->touchEnd(kPad, padAt_.x, padAt_.y); }
    // The finger on the pad, then frames until the weapon aims (at most n).
    int raise(int n = 200) {
        padDown();
        return framesUntil([this] { return screen->action == "aiming"; }, n);
    }
    // One touch of the fire button (down and up).
    void fire() {
        const rt::Point p = h->press("hud.buttons.fire", kFire);
        h->touchEnd(kFire, p.x, p.y);
    }
    void touchControl(const std::string& path) {
        const rt::Point p = h->press(path, kFire);
        h->touchEnd(kFire, p.x, p.y);
    }
    // Frames until `done` holds; returns how many ran (n + 1 when it never did).
    int framesUntil(const std::function<bool()>& done, int n = 400) {
        for (int i = 1; i <= n; ++i) {
            h->frames(1);
            if (done()) return i;
        }
        return n + 1;
    }
    // Shots fired as fast as the weapon allows, with the finger on the pad.
    void fireShots(int n) {
        for (int i = 0; i < n; ++i) {
            framesUntil([this] { return screen->action == "aiming"; });
            fire();
        }
    }
    rt::Ptr<rt::Clip> hudClip(const std::string& path) const { return screen->hud->find<rt::Clip>(path); }

    rt::Ptr<Scene> scene;
    rt::Ptr<HandWeaponScreen> screen;

private:
    rt::Point padAt_;
};

}  // namespace handtest
