// gunClip: the pistol screen's weapon held in view. Its frames are the
// weapons of that screen: 1 pistol 1, 2 pistol 1 aimed down the sights,
// 3 pistol 2, 4 pistol 2 aimed, 5 the .22 rifle; it stops at frame 1 by
// itself. Children: `main`, the weapon drawing (its y is the raise height,
// 0 = fully raised; frame 1 the ready pose, frames from 2 the firing
// animation, which returns to frame 1 by itself), the muzzle flash
// `gunFlash` and the banner `headshot` that scenes play. The clip drifts
// by itself (DriftingWeapon).
#pragma once

#include "play/drifting_weapon.hpp"

class gunClip : public DriftingWeapon {
public:
    static constexpr int kFrames = 5;
    gunClip();

    rt::Ptr<rt::Clip> main() const { return find<rt::Clip>("main"); }
    rt::Ptr<rt::Clip> gunFlash() const { return find<rt::Clip>("gunFlash"); }
    rt::Ptr<rt::Clip> headshot() const { return find<rt::Clip>("headshot"); }

    // Shows a weapon frame. Each frame draws its own `main`, so the raise
    // height and the scale of the weapon drawing carry over to the new one.
    void showWeapon(int frame);
};
