/*
 * Computes the stage's letterbox fit; pointer positions are scaled to pixels, then mapped back
 * through it.
 */
#include "runtime/backend/stage_view.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/display/stage.hpp"

namespace rt {

StageView StageView::fit(double w, double h) {
    StageView v;
    // Written negated so NaN is caught too; scale stays 1, keeping toStage from dividing by zero.
    if (!(w > 0) || !(h > 0)) return v;
    v.scale = std::min(w / kStageWidth, h / kStageHeight);
    // At 1920 x 1080 the scale is 1.6875, the width 1917, and the 1.5 margin floors to 1.
    v.offsetX = std::floor((w - kStageWidth * v.scale) / 2);
    v.offsetY = std::floor((h - kStageHeight * v.scale) / 2);
    return v;
}

Point windowToStage(double wx, double wy, int winW, int winH, int pxW, int pxH) {
    const double kx = winW > 0 ? static_cast<double>(pxW) / winW : 1;
    const double ky = winH > 0 ? static_cast<double>(pxH) / winH : 1;
    return StageView::fit(pxW, pxH).toStage(wx * kx, wy * ky);
}

}  // namespace rt
