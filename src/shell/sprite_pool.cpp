/*
 * Keeps ready-made clips in a stack. Slots below counter_ hold the clips in the pool and those
 * from it upward are empty; a take lowers counter_, an accepted return raises it.
 */
#include "shell/sprite_pool.hpp"

#include <algorithm>

SpritePool::SpritePool(const std::string& type, int len) : type_(type) {
    const int n = std::max(0, len);
    slots_.resize(static_cast<size_t>(n));
    for (int i = n - 1; i >= 0; --i) slots_[static_cast<size_t>(i)] = rt::Clip::make(type);
    counter_ = n;
}

rt::Ptr<rt::Clip> SpritePool::getSprite() {
    if (counter_ <= 0) {
        rt::log("SpritePool - > empty: no " + type_ + " to give");
        return nullptr;
    }
    --counter_;
    rt::Ptr<rt::Clip> s = slots_[static_cast<size_t>(counter_)];
    // Empties the slot, so the pool keeps no share in a clip that is out.
    slots_[static_cast<size_t>(counter_)].reset();
    return s;
}

bool SpritePool::returnSprite(const rt::Ptr<rt::Clip>& s) {
    if (!s) {
        rt::log("SpritePool - > nothing returned to the " + type_ + " pool");
        return false;
    }
    const auto held = slots_.begin() + counter_;
    // Only slots below counter_ are searched; the emptied ones above cannot hold a duplicate.
    if (std::find(slots_.begin(), held, s) != held) {
        rt::log("SpritePool - > " + type_ + " already in the pool: return ignored");
        return false;
    }
    if (counter_ >= capacity()) {
        rt::log("SpritePool - > " + type_ + " pool is full: return ignored");
        return false;
    }
    slots_[static_cast<size_t>(counter_)] = s;
    ++counter_;
    return true;
}
