// The mini-games' own bullets. A shot puts a `shotBullet` clip on top of the
// scene `rise` units above the aimed point at scale 2; each frame it falls
// one unit and drifts `wind` aside, shrinking by 0.1 while its scale is above
// 0.2, until its flight count reaches 0: it then lands, in that same frame,
// on the aimed point, and is taken off the scene. Bullets land oldest first.
#pragma once

#include <functional>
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
    FlyingBullets(rt::Clip& scene, std::vector<Bullet>& tracerArray, int& tracerPlaced)
        : scene_(scene), list_(tracerArray), placed_(tracerPlaced) {}

    void fire(double x, double y, double rise, int flight);
    // One frame of every bullet; `land` gets each one that lands, still on
    // the scene, at its aimed point.
    void fly(double wind, const std::function<void(const Bullet&)>& land);

private:
    rt::Clip& scene_;
    std::vector<Bullet>& list_;
    int& placed_;
};

}  // namespace practice
