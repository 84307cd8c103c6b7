// The mini-games' own bullets. A shot puts a marker clip (a `shotBullet` at
// scale 2 unless the scene names another) on top of the scene `rise` units
// above the aimed point; each frame it falls
// one unit and drifts `wind` aside, shrinking by 0.1 while its scale is above
// 0.2, until its flight count reaches 0: it then lands, in that same frame,
// on the aimed point, and is taken off the scene. Bullets land oldest first.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/rt.hpp"

namespace practice {

struct Bullet {
    rt::Ptr<rt::Clip> clip;
    int flight = 0;  // frames left to fly
};

class FlyingBullets {
public:
    // The scene's bullets in flight (`tracerArray`) and their count
    // (`tracerPlaced`), both kept by the scene.
    FlyingBullets(rt::Clip& scene, std::vector<Bullet>& tracerArray, int& tracerPlaced,
                  std::string symbol = "shotBullet", double scale = 2)
        : scene_(scene), list_(tracerArray), placed_(tracerPlaced), symbol_(std::move(symbol)), scale_(scale) {}

    void fire(double x, double y, double rise, int flight);
    // One frame of every bullet; `land` gets each one that lands, still on
    // the scene, at its aimed point. A marker fired with a flight of 0 lands in
    // the next call: the instant marks of the pistol games.
    void fly(double wind, const std::function<void(const Bullet&)>& land);

private:
    rt::Clip& scene_;
    std::vector<Bullet>& list_;
    int& placed_;
    std::string symbol_;
    double scale_;
};

}  // namespace practice
