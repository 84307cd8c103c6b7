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
    return shot::target(symbol, fieldName, x, y);
}

inline shot::Placement coverAt(double x, double y) { return shot::cover("st_cover", x, y); }

// The marker moves to every landing point (a surface over everything).
inline shot::Surface markerSurface() {
    shot::Surface m;
    m.zone = "field";
    m.placed = "marker";
    return m;
}

// Model values for a test: one ambience, no credit, the marker surface.
inline shot::Settings testSettings(std::vector<shot::Placement> placements = {}) {
    shot::Settings s(shot::Preset::ChapterOne);
    s.ambience = "ambience_test1";
    s.placements = std::move(placements);
    s.surfaces = {markerSurface()};
    return s;
}

inline rt::Ptr<ModelScene> makeScene(the_game* g, shot::Settings s) { return rt::make<ModelScene>(g, std::move(s)); }

// Tests of one hosted scene of the model: shots that land in the next
// update, its figures, depths and the clips it made.
template <class Scene>
class ModelTest : public SceneTest {
protected:
    rt::Ptr<Scene> scene;
    void make(shot::Settings s) { scene = host(rt::make<Scene>(game.get(), std::move(s))); }
    // A shot with no drop: it lands in the next update.
    void shoot(int x, int y) {
        fire(*scene, x, y, 0);
        h->frames(1);
    }
    rt::Ptr<rt::Clip> fig(size_t i) { return scene->targetArray.at(i); }
    int childIndex(const rt::Ptr<rt::Node>& n) { return scene->getChildIndex(n); }
    // Clips of a class the scene made (the backdrop's placed effects have names).
    std::vector<rt::Ptr<rt::Node>> childrenOf(const std::string& cls) {
        std::vector<rt::Ptr<rt::Node>> out;
        for (auto& c : scene->children())
            if (c->className() == cls && c->name().empty()) out.push_back(c);
        return out;
    }
};

}  // namespace scenetest
