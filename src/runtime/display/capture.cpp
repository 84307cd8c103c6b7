#include "runtime/display/capture.hpp"

#include <cmath>

#include "runtime/backend/headless/canvas.hpp"
#include "runtime/runtime.hpp"

namespace rt {

namespace {
StageCapturer& capturer() {
    static StageCapturer c;
    return c;
}
}  // namespace

void setStageCapturer(StageCapturer c) { capturer() = std::move(c); }

std::shared_ptr<BitmapData> captureStage(double scale) {
    if (!(scale > 0) || scale > 8) throw Error("captureStage: the scale must be above 0 and at most 8");
    if (capturer())
        if (auto b = capturer()(scale)) return b;
    // One canvas kept for the size last asked, so its text and bitmap
    // textures serve the next capture.
    static std::unique_ptr<SoftwareCanvas> canvas;
    const int w = std::max(1, static_cast<int>(std::lround(kStageWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(kStageHeight * scale)));
    if (!canvas || canvas->width() != w || canvas->height() != h) {
        canvas.reset();
        canvas = std::make_unique<SoftwareCanvas>(w, h);
    }
    canvas->drawStage(*rt::stage());
    auto b = canvas->toBitmap();
    if (!b) throw Error("captureStage: cannot read the drawn pixels");
    return b;
}

}  // namespace rt
