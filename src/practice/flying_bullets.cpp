/*
 * Keeps a scene's markers moving: fire adds one to the scene and its list, and fly moves them all,
 * handing those whose flight is over to a callback.
 */
#include "practice/flying_bullets.hpp"

#include <cstddef>

namespace practice {

void FlyingBullets::fire(double x, double y, double rise, int flight) {
    auto b = rt::make<rt::Clip>(symbol_);
    b->setPosition(x, y - rise);
    b->setScale(scale_);
    scene_.addChild(b);
    list_.push_back({b, flight});
    placed_ += 1;
}

void FlyingBullets::fly(double wind, const std::function<void(const Bullet&)>& land) {
    for (size_t i = 0; i < list_.size();) {
        Bullet& b = list_[i];
        if (b.flight > 0) {
            b.flight -= 1;
            if (b.clip->scaleX() > 0.2) b.clip->setScale(b.clip->scaleX() - 0.1);
            b.clip->setY(b.clip->y() + 1);
            b.clip->setX(b.clip->x() + wind);
        }
        if (b.flight > 0) {
            ++i;
            continue;
        }
        // The copy stays valid if land fires new markers and the list reallocates. Erasing goes by
        // index, so land may append entries but must not remove them.
        const Bullet landed = b;
        land(landed);
        if (landed.clip->parentRaw() == &scene_) scene_.removeChild(landed.clip);
        list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
        placed_ -= 1;
    }
}

}  // namespace practice
