// The scene tests' fixture: the game fixture's fresh harness and state, the
// English texts, a screen manager off the stage (texts and transitions), and
// a small play screen that hosts a scene the way the real ones do: the scene
// at the bottom, a HUD with the children scenes drive, the screen at the
// stage centre. It counts what the scene calls on it.
#pragma once

#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/shot_model.hpp"
#include "runtime/rt.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/testing/harness.hpp"
#include "runtime/text/xml.hpp"
#include "shell/analytics.hpp"
#include "shell/briefing_panel.hpp"
#include "shell/play_screen.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "state/global_state.hpp"
#include "texts/localisation.hpp"

namespace scenetest {

// The HUD children scenes use, and a test backdrop with every zone and
// placed effect of the model, and a plain target figure.
inline void loadTestArt() {
    static bool done = false;
    if (done) return;
    done = true;
    rt::art::loadString(R"({"symbols": {
      "st_banner": {"frames": 30, "actions": {"1": "stop", "30": "stop"}},
      "st_meter": {"frames": 51, "actions": {"1": "stop"}},
      "st_star": {"frames": 90, "actions": {"1": "stop", "90": "stop"}},
      "st_toggle": {"frames": 4, "actions": {"1": "stop"}},
      "st_layout": {"frames": 2, "actions": {"1": "stop"},
                    "children": [{"name": "txt_shoot", "text": {"text": ""}}]},
      "st_button": {"graphics": {"fill": "#ffffff", "rect": [-20, -20, 40, 40]}},
      "st_tutorial": {"frames": 8, "actions": {"1": "stop"}, "children": [
          {"name": "txt_drag", "text": {"text": ""}, "at": 2},
          {"name": "txt_invx", "text": {"text": ""}, "at": 2},
          {"name": "txt_invy", "text": {"text": ""}, "at": 2},
          {"name": "invx", "symbol": "st_toggle", "at": 2},
          {"name": "invy", "symbol": "st_toggle", "at": 2},
          {"name": "btn_invx", "symbol": "st_button", "at": 2, "x": -200},
          {"name": "btn_invy", "symbol": "st_button", "at": 2, "x": 200},
          {"name": "txt_zoomin", "text": {"text": ""}, "from": 3, "to": 4},
          {"name": "txt_zoom", "text": {"text": ""}, "from": 3, "to": 4},
          {"name": "img_layout", "symbol": "st_layout", "at": 5},
          {"name": "txt_distance", "text": {"text": ""}, "at": 7},
          {"name": "txt_distdesc", "text": {"text": ""}, "at": 7},
          {"name": "btn_ok", "symbol": "st_button", "at": 7, "y": 100},
          {"name": "txt_distance", "text": {"text": ""}, "from": 6, "to": 8},
          {"name": "txt_distdesc", "text": {"text": ""}, "at": 6},
          {"name": "btn_ok", "symbol": "st_button", "at": 6, "y": 100},
          {"name": "btn_rifle", "symbol": "st_button", "at": 8, "y": 100}]},
      "st_buttons": {"children": [{"name": "fire", "symbol": "st_button"}]},
      "st_load": {"frames": 180, "actions": {"1": "stop", "180": "stop"}},
      "st_ender": {"children": [
          {"name": "bonusAcc", "symbol": "st_star"}, {"name": "bonusHead", "symbol": "st_star"},
          {"name": "blocker", "symbol": "st_button"},
          {"name": "txt_desc3", "text": {"text": "HEADSHOTS"}}, {"name": "headshots", "text": {"text": "1/1"}},
          {"name": "moneyHead", "text": {"text": "50"}}]},
      "st_hud": {"actions": {"1": "stop"}, "children": [
          {"name": "headshot", "symbol": "st_banner"}, {"name": "trophyDing", "symbol": "st_banner"},
          {"name": "danger", "symbol": "st_meter"}, {"name": "buttons", "symbol": "st_buttons", "x": 440},
          {"name": "ender", "symbol": "st_ender"}, {"name": "tutorial", "symbol": "st_tutorial"},
          {"name": "loadScreen", "symbol": "st_load"}]},

      "st_body": {"frames": 150, "labels": {"hurt": 20}, "actions": {"150": "stop"}, "children": [
          {"name": "torso", "shape": {"fill": "#3366aa", "rect": [-15, -40, 30, 80]}},
          {"name": "head", "shape": {"fill": "#e0b090", "circle": [0, -50, 8]}}]},
      "st_headless": {"frames": 150, "actions": {"150": "stop"}, "children": [
          {"name": "torso", "shape": {"fill": "#3366aa", "rect": [-15, -58, 30, 98]}}]},
      "st_fig": {"labels": {"panic": 2, "death": 3, "head": 4},
                 "actions": {"1": "stop", "2": "stop", "3": "stop", "4": "stop"},
                 "children": [{"name": "alarm", "shape": {"fill": "#fff", "alpha": 0, "rect": [-40, -70, 80, 130]}},
                              {"name": "main", "symbol": "st_body", "at": 1},
                              {"name": "main", "symbol": "st_body", "at": 2},
                              {"name": "main", "symbol": "st_body", "at": 3},
                              {"name": "main", "symbol": "st_body", "at": 4}]},
      "st_fig_headless": {"labels": {"panic": 2, "death": 3, "head": 4},
                 "actions": {"1": "stop", "2": "stop", "3": "stop", "4": "stop"},
                 "children": [{"name": "alarm", "shape": {"fill": "#fff", "alpha": 0, "rect": [-40, -70, 80, 130]}},
                              {"name": "main", "symbol": "st_headless"}]},
      "st_cover": {"graphics": {"fill": "#555555", "rect": [-5, -5, 10, 10]}},
      "st_placed": {"frames": 20, "actions": {"20": "stop"}},
      "st_bg": {"children": [
          {"name": "field", "shape": {"fill": "#000", "rect": [-2000, -2000, 4000, 4000]}, "visible": false},
          {"name": "hitter", "shape": {"fill": "#000", "rect": [-600, 200, 1200, 100]}, "visible": false},
          {"name": "noHit", "shape": {"fill": "#000", "rect": [-600, 300, 1200, 100]}, "visible": false},
          {"name": "glass", "shape": {"fill": "#000", "rect": [-600, 400, 1200, 100]}, "visible": false},
          {"name": "sparker", "shape": {"fill": "#000", "rect": [-600, 500, 1200, 100]}, "visible": false},
          {"name": "blood", "symbol": "bloodSpray", "y": 2000},
          {"name": "spray", "symbol": "bloodSpray", "y": 2000},
          {"name": "puff", "symbol": "bloodPuff", "y": 2000},
          {"name": "splat", "symbol": "bloodSplat", "y": 2000},
          {"name": "impact", "symbol": "fx_impactEarth", "y": 2000},
          {"name": "dustUp", "symbol": "fx_dustUp", "y": 2000},
          {"name": "sparks", "symbol": "fx_sparker", "y": 2000},
          {"name": "glassDust", "symbol": "fx_glassDust", "y": 2000},
          {"name": "marker", "symbol": "st_placed", "y": 2000}]}
    }})",
                        "scene_test_art.json");
}

// A play screen as scenes see one: the HUD, the fields scenes write, and
// counts of the operations they call.
class TestScreen : public PlayScreen {
public:
    explicit TestScreen(the_game* main) : PlayScreen(main) {
        setClassName("test_play_screen");
        hud = rt::Clip::make("st_hud");
        hud->setName("hud");
        addChild(hud);
        action = "aiming";
        gamePlay = true;
    }
    void headshot() override { ++headshots; }
    void vibrate() override { ++vibrations; }
    void hudButtons() override {}
    bool launchRifle() override {
        ++rifles;
        return armoury;
    }
    void remover() override {
        ++removers;
        for (auto& c : std::vector<rt::Ptr<rt::Node>>(children()))
            if (c.is(hud)) removeChild(c);
    }
    void addKeypress() override {}
    int headshots = 0, vibrations = 0, rifles = 0, removers = 0;
    bool armoury = true;  // whether launchRifle finds an armoury to open
};

class SceneTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadTestArt();
        game = rt::make<the_game>();
        game->myXML.install(rt::xml::Document::load(game::localisationPath("en")));
    }
    void TearDown() override {
        // The hand-over slots let go of their scenes before the game goes.
        globalVar::resetForTests();
        screen = nullptr;
        game = nullptr;
        GameFixture::TearDown();
    }

    // Puts the scene on a test play screen at the stage centre, as a play
    // screen's bottom child, and brings it on stage.
    template <class Scene>
    rt::Ptr<Scene> host(rt::Ptr<Scene> scene) {
        screen = rt::make<TestScreen>(game.get());
        screen->addChildAt(scene, 0);
        holder = rt::make<rt::Node>();
        holder->setPosition(the_game::kHomeX, the_game::kHomeY);
        holder->addChild(screen);
        h->stage()->addChild(holder);
        return scene;
    }

    // A shot from the play screen at a point of the scene.
    void fire(MissionScene& scene, int x, int y, int distNumber = 0) {
        scene.tracerX = x;
        scene.tracerY = y;
        scene.distNumber = distNumber;
        scene.bulletPlace();
    }

    bool analyticsGot(const std::string& name) const {
        for (auto& n : gui_analytics::received())
            if (n == name) return true;
        return false;
    }

    rt::Ptr<the_game> game;
    rt::Ptr<TestScreen> screen;
    rt::Ptr<rt::Node> holder;
};

}  // namespace scenetest

namespace scenetest {

// Chapter scenes: shots at points of a figure, waiting for a body frame.
class ChapterTest : public SceneTest {
protected:
    // A point given in a figure's own coordinates, in its scene's.
    static rt::Point pointOn(const rt::Ptr<rt::Clip>& figure, double fx, double fy) {
        auto scene = figure->parent();
        return scene->globalToLocal(figure->localToGlobal({fx, fy}));
    }
    // The same in the coordinates of the figure's body `main`, for figures
    // whose body is drawn at another scale than the figure (the flashback
    // soldiers).
    static rt::Point pointOnBody(const rt::Ptr<rt::Clip>& figure, double fx, double fy) {
        auto scene = figure->parent();
        return scene->globalToLocal(ShotModel::body(*figure)->localToGlobal({fx, fy}));
    }
    // Where the person figures' chests and heads are, in their own coordinates.
    static constexpr double kChestY = -28, kHeadY = -63;

    // A shot that lands in the next update (no drop).
    void shootAt(MissionScene& scene, rt::Point p) {
        fire(scene, static_cast<int>(p.x), static_cast<int>(p.y), 0);
        h->frames(1);
    }
    // Runs frames until `done` holds (at most `max`); returns the frames run.
    int until(const std::function<bool()>& done, int max = 2000) {
        int n = 0;
        while (!done() && n < max) {
            h->frames(1);
            ++n;
        }
        return n;
    }
};

}  // namespace scenetest
