// gunAR: the assault-rifle screen's weapon held in view. Children: `main`,
// the weapon drawing (frames 1 to 3 the three variants; its y is the raise
// height, 0 = fully raised, up to 900 lowered; its scale is the kick) with
// the muzzle flash `gunFlash` inside it, and the banner `headshot` that
// scenes play. The clip drifts by itself (DriftingWeapon).
#pragma once

#include "play/drifting_weapon.hpp"

class gunAR : public DriftingWeapon {
public:
    gunAR();

    rt::Ptr<rt::Clip> main() const { return find<rt::Clip>("main"); }
    rt::Ptr<rt::Clip> gunFlash() const { return find<rt::Clip>("main.gunFlash"); }
    rt::Ptr<rt::Clip> headshot() const { return find<rt::Clip>("headshot"); }
};
