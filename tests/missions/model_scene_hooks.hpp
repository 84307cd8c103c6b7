// A test scene of the shot model whose overridable steps are functions set
// by each test, with the model's own helpers opened to the tests, and the
// extra art the extension tests use.
#pragma once

#include <functional>
#include <utility>

#include "model_scene.hpp"

namespace scenetest {

// A wagon with a solid part `hitter` (x -20..20) and an opening `gap`
// (x -60..-30), both 20 high around y 0; a soldier figure whose head kill
// shows "headshot".
inline void loadHookArt() {
    static bool done = false;
    if (done) return;
    done = true;
    rt::art::loadString(R"({"symbols": {
      "hk_wagon": {"children": [
          {"name": "hitter", "shape": {"fill": "#444", "rect": [-20, -10, 40, 20]}},
          {"name": "gap", "shape": {"fill": "#000", "alpha": 0, "rect": [-60, -10, 30, 20]}}]},
      "hk_soldier": {"labels": {"panic": 2, "death": 3, "headshot": 4},
                 "actions": {"1": "stop", "2": "stop", "3": "stop", "4": "stop"},
                 "children": [{"name": "alarm", "shape": {"fill": "#fff", "alpha": 0, "rect": [-40, -70, 80, 130]}},
                              {"name": "main", "symbol": "st_body"}]}
    }})",
                        "scene_hook_art.json");
}

class HookScene : public ModelScene {
public:
    HookScene(the_game* g, shot::Settings s) : ModelScene(g, std::move(s)) {}

    std::function<bool(HookScene&, const rt::Point&)> before;  // beforeTargets
    std::function<void(HookScene&, size_t, bool)> bodyHit;     // onBodyHit
    std::function<void(HookScene&)> onDeath;                   // replaces the death step
    std::function<void(HookScene&)> move;                      // movement
    std::function<void(HookScene&)> blank;                     // after the head line's blanking
    int moves = 0;

    using ShotModel::checkPlayerDeath;
    using ShotModel::clipStep;
    using ShotModel::endClipStep;
    using ShotModel::explode;
    using ShotModel::moveToIndexOf;
    using ShotModel::onZone;
    using ShotModel::placeAt;
    using ShotModel::sceneDelay;
    using ShotModel::sceneTimer;
    using ShotModel::sceneTween;
    using ShotModel::setHeadMedals;
    using ShotModel::stopUpdate;
    void die() { playerDeath(); }
    void modelDeath() { ShotModel::playerDeath(); }

protected:
    bool beforeTargets(const Shot& s, const rt::Point& p) override {
        return before ? before(*this, p) : ShotModel::beforeTargets(s, p);
    }
    void onBodyHit(size_t i, bool head) override {
        if (bodyHit) bodyHit(*this, i, head);
    }
    void playerDeath() override {
        if (onDeath)
            onDeath(*this);
        else
            ShotModel::playerDeath();
    }
    void movement() override {
        ++moves;
        if (move) move(*this);
    }
    void blankHeadLine() override {
        ShotModel::blankHeadLine();
        if (blank) blank(*this);
    }
};

inline rt::Ptr<HookScene> makeHookScene(the_game* g, shot::Settings s) { return rt::make<HookScene>(g, std::move(s)); }

}  // namespace scenetest
