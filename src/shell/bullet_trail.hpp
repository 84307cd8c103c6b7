// The bullet trail every trail-drawing scene runs in its per-frame update:
// a puff (`trail_mc` from the scene's pool of 100) every two flight steps of
// all bullets together, placed at the bullet fired last, drifting with the
// wind and fading out; a faded puff goes back to the pool.
//
// A scene makes its trail when it is added to the stage, calls flightStep
// for each flight step of a bullet, then update once per frame after the
// bullets. The puffs are the scene's children and go when the scene empties
// itself.
#pragma once

#include <vector>

#include "runtime/rt.hpp"
#include "shell/sprite_pool.hpp"

class BulletTrail {
public:
    static constexpr int kPuffs = 100;
    static constexpr double kFadePerFrame = 0.025;
    static constexpr double kWindDrift = 0.05;

    // `opacity`: the scene's trail opacity (0.5, 0.7, 0.8, 0.9 or 1).
    BulletTrail(rt::Node& scene, double opacity);

    // One flight step of a bullet; `lastFired` is the scene's most recently
    // fired bullet, where a due puff is placed.
    void flightStep(const rt::Node& lastFired);
    // Drifts and fades every puff on show; a faded one goes back to the pool.
    void update(double wind);

    SpritePool trail_pool;
    std::vector<rt::Ptr<rt::Clip>> trailArray;  // the puffs on show, oldest first (read only)
    double numT = 0;                            // flight steps since the last puff
    double opacity;

private:
    void place(const rt::Node& bullet);
    rt::Node* scene_;
    std::vector<double> accel_;  // each puff's drift speed, in step with trailArray
};
