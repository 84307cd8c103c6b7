/*
 * Registers the gunClip maker during static initialisation and swaps weapon frames without a jump
 * in height or scale.
 */
#include "play/pistol_weapon.hpp"

namespace {
const bool bound = (rt::bindClass("gunClip", [] { return std::make_shared<gunClip>(); }), true);
}  // namespace

gunClip::gunClip() : DriftingWeapon("gunClip") {}

void gunClip::showWeapon(int frame) {
    if (frame == currentFrame()) return;
    auto before = main();
    const double y = before ? before->y() : 0;
    const double sx = before ? before->scaleX() : 1, sy = before ? before->scaleY() : 1;
    showFrame(frame);
    // If both frames share one drawing object, it already has these values.
    if (auto now = main(); now && !now.is(before)) {
        now->setY(y);
        now->setScaleX(sx);
        now->setScaleY(sy);
    }
}
