// What the practice scenes on the shot model share (the ranges and the
// pop-up time trials): effect clips played once where a shot lands, a struck
// steel plate's sparks and ricochet, and an explosion that jolts the view
// and silences the ambience.
#pragma once

#include <string>
#include <vector>

#include "runtime/rt.hpp"
#include "shell/shot_model.hpp"

namespace practice {

// A ricochet streak's scale: x = base + random * spread, y as given.
struct Ricochet {
    double base = 0.4, spread = 0.8, y = 1;
};

// The shot model's settings every practice scene starts from: instant
// `shotBullet` shots, the field ambience, no lifetime counts, no blood, kill
// photo or head zone, 100 enemies (none to count down), no hint; the
// objective `objectivePath`[objectiveLine].
shot::Settings practiceSettings(const std::string& objectivePath, int objectiveLine);
// Sparks (`fx_sparker`, turned -70..70) on the backdrop's `sparker` zone and
// dust (`fx_dustUp`, turned -40..40) on its `duster` zone.
std::vector<shot::Surface> steelAndDust(double sparkScale, double dustScale);

class PracticeScene : public ShotModel {
public:
    using ShotModel::ShotModel;

protected:
    // A library clip at `at` (scene units), turned and scaled, on top of the
    // scene and played from frame 1; it stays until the scene is torn down.
    void effect(const std::string& symbol, const rt::Point& at, double rotation, double sx, double sy);
    // Sparks where a plate was struck (turned -70..70, at `scale`), and with
    // a chance of one in three a ricochet at `from`, turned -120..-20.
    void plateSparks(const rt::Point& at, double scale, const rt::Point& from, const Ricochet& r);
    // An explosion at (x, y) with its ground line at y, just below the cover:
    // `boom`, the HUD's flash, the view jolted to (538 + random * 60, joltY)
    // to ease back home, the ambience silenced to fade back in.
    void blast(double x, double y, double scale, double joltY);
};

}  // namespace practice
