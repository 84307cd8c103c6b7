/*
 * Turns bullet steps into puffs and ages them frame by frame. flightStep counts steps and on the
 * second has place take a puff from the pool; update drifts and fades each puff until it is handed
 * back. trailArray and accel_ describe the same puff at the same index, so both must grow and
 * shrink together.
 */
#include "shell/bullet_trail.hpp"

namespace {
// Opacity steps of 0.025 do not sum to exactly 0 in floating point.
constexpr double kFaded = 1e-9;
}  // namespace

BulletTrail::BulletTrail(rt::Node& scene, double opacity_)
    : trail_pool("trail_mc", kPuffs), opacity(opacity_), scene_(&scene) {}

void BulletTrail::flightStep(const rt::Node& lastFired) {
    numT += 1;
    if (numT >= 2) place(lastFired);
}

void BulletTrail::place(const rt::Node& bullet) {
    // Reset even when the pool turns out empty, so the next attempt comes two steps later.
    numT = 0;
    rt::Ptr<rt::Clip> puff = trail_pool.getSprite();
    if (!puff) return;  // the pool is exhausted: no puff this time
    puff->setX(bullet.x() + (-1 + 2 * rt::random()));
    puff->setY(bullet.y());
    puff->setAlpha(opacity);
    puff->setScaleY(bullet.scaleX() > 1 ? 2 * bullet.scaleX() : 1);
    scene_->addChild(puff);
    trailArray.push_back(puff);
    accel_.push_back(0);
}

void BulletTrail::update(double wind) {
    for (size_t i = 0; i < trailArray.size();) {
        rt::Clip& puff = *trailArray[i];
        if (puff.alpha() > kFaded) {
            // Drift builds up: at wind 1 a puff moves right by 0.05, then 0.1, then 0.15.
            accel_[i] -= wind * kWindDrift;
            puff.setX(puff.x() - accel_[i]);
            puff.setAlpha(puff.alpha() - kFadePerFrame);
        }
        if (puff.alpha() <= kFaded) {
            trail_pool.returnSprite(trailArray[i]);
            if (puff.parentRaw() == scene_) scene_->removeChild(trailArray[i]);
            const auto at = static_cast<std::ptrdiff_t>(i);
            trailArray.erase(trailArray.begin() + at);
            accel_.erase(accel_.begin() + at);
            // Skips ++i because the erase has moved the next puff into slot i.
            continue;
        }
        ++i;
    }
}
