// Where the 1136 x 640 stage sits in an output (a window, a surface): the
// stage is scaled to fit and centred, with bars on the two free sides. The
// same mapping draws the stage and maps pointer positions back to it.
#pragma once

#include "runtime/display/geometry.hpp"

namespace rt {

struct StageView {
    double scale = 1;  // output pixels per stage unit
    double offsetX = 0, offsetY = 0;  // output position of the stage's top-left corner

    // The letterboxed view of the stage in an output of w x h pixels. The
    // offsets are whole pixels so that edges and text stay on the pixel grid.
    static StageView fit(double w, double h);

    Point toStage(double ox, double oy) const { return {(ox - offsetX) / scale, (oy - offsetY) / scale}; }
    Point toOutput(double sx, double sy) const { return {offsetX + sx * scale, offsetY + sy * scale}; }
    // Stage space to output pixels.
    Matrix matrix() const { return Matrix{scale, 0, 0, scale, offsetX, offsetY}; }
};

// A pointer position in window coordinates (points) to stage units, for a
// window of winW x winH points drawn at pxW x pxH pixels (high-density
// displays have more pixels than points). Points outside the stage map
// outside 0..1136 x 0..640.
Point windowToStage(double wx, double wy, int winW, int winH, int pxW, int pxH);

}  // namespace rt
