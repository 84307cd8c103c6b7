// A scene of the shot model with values set by each test and rules given
// as a function, on the test backdrop `st_bg`.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "scene_fixture.hpp"

namespace scenetest {

class ModelScene : public ShotModel {
public:
    ModelScene(the_game* g, shot::Settings s) : ShotModel(g, "st_bg", std::move(s)) { setClassName("st_model_scene"); }

    std::function<void(ModelScene&)> rule;
    int updates = 0;
    std::vector<std::pair<size_t, bool>> killed;  // (index, head) in kill order
    int wins = 0;

    using ShotModel::declareFail;
    using ShotModel::declareWin;
    using ShotModel::handOver;

protected:
    void rules() override {
        ++updates;
        if (rule) rule(*this);
    }
    void onKill(size_t index, bool head) override { killed.emplace_back(index, head); }
    void onWin() override { ++wins; }
};

inline shot::Placement target(const std::string& fieldName, double x, double y, const std::string& symbol = "st_fig") {
    shot::Placement p;
    p.symbol = symbol;
    p.field = fieldName;
    p.x = x;
    p.y = y;
    return p;
}

inline shot::Placement coverAt(double x, double y) {
    shot::Placement p;
    p.role = shot::Placement::Role::Cover;
    p.symbol = "st_cover";
    p.field = "cover";
    p.x = x;
    p.y = y;
    return p;
}

// The marker moves to every landing point (a surface over everything).
inline shot::Surface markerSurface() {
    shot::Surface m;
    m.zone = "field";
    m.placed = "marker";
    return m;
}

// A new shotHitImpact where a shot lands on a zone.
inline shot::Surface impactOn(const std::string& zone, const std::string& below = "", bool sound = true) {
    shot::Surface s;
    s.zone = zone;
    s.impact = "shotHitImpact";
    s.below = below;
    s.sound = sound;
    return s;
}

// Model values for a test: one ambience, no credit, the marker surface.
inline shot::Settings testSettings(std::vector<shot::Placement> placements = {}) {
    shot::Settings s;
    s.ambience = "ambience_test1";
    s.placements = std::move(placements);
    s.surfaces = {markerSurface()};
    return s;
}

inline rt::Ptr<ModelScene> makeScene(the_game* g, shot::Settings s) { return rt::make<ModelScene>(g, std::move(s)); }

}  // namespace scenetest
