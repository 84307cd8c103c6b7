// The sniper screen's weapon: the scope view fixed at the stage centre, the
// equipped rifle's handling values, the breathing sway of the reticle, the
// rangefinder and the windage needle.
//
// Children: `main` (the scope image; its reticle `img` with one frame per
// scope, the drop mark `mark_dist`, the wind mark `mark_wind`; its timeline
// holds the still aim at frame 1, the shot from frame 2, and the segments
// "bolt" and "reload"), `blur` (the view's soft edge) and `distMeasure`
// (texts `dist` and `txt_wind`, needle `windage`). One frame per rifle.
#pragma once

#include <memory>

#include "runtime/rt.hpp"

class scope : public rt::Clip {
public:
    static constexpr double kSwayMs = 350;
    static constexpr int kSwayWide = 16;    // sway amplitude
    static constexpr int kSwayNarrow = 10;  // with item 1, or rifles 15 and 16

    // Reads gunSelect and item1o; with a fixed-sight rifle (5, 17) writes
    // scopeSelect = 11. The sway timer starts at once.
    scope();
    ~scope() override;

    // --- the rifle's values
    int distNumber = 0;
    int magCap = 0;
    int recoil = 0;
    int accuracy = 0;
    int frameShot = 0, frameBolt = 0, frameReload = 0;

    // --- rangefinder and windage (written by the screen)
    int dist = 0;      // range to count up to
    int distNum = 0;   // range shown so far
    double spin = 0;   // needle turn in degrees per frame

    // --- breathing sway
    bool breathing = true;  // the sway ticks act
    int shakeMax = kSwayWide;
    int shakeX = 0, shakeY = 0;
    int breatheMark = 0, breatheMax = 3;
    bool breatheUp = false;  // the breath is held

    // The sway timer stops for good and the per-frame step goes.
    void endCode();

    // One frame of the scope: rangefinder count, needle, sway easing.
    void update();
    // One 350-ms tick of the breathing sway.
    void breathe();

    // The scope image (empty while the frame shown has none).
    rt::Ptr<rt::Clip> main() const { return find<rt::Clip>("main"); }
    // The amplitude the sway returns to after a breath in.
    int swayAmplitude() const { return narrow_ ? kSwayNarrow : kSwayWide; }

private:
    rt::Ptr<rt::TextField> distText_;  // distMeasure.dist
    rt::Ptr<rt::Node> needle_;         // distMeasure.windage
    bool narrow_ = false;
    bool ended_ = false;
    std::shared_ptr<rt::Timer> sway_;
};
