#include "runtime/display/capture.hpp"

#include <cmath>
#include <utility>

#include "runtime/backend/headless/canvas.hpp"
#include "runtime/runtime.hpp"

namespace rt {

namespace {
StageCapturer& capturer() {
    static StageCapturer c;
    return c;
}

struct AtDraw {
    bool on = false;
    std::vector<PendingCapture> waiting;
};
AtDraw& atDraw() {
    static AtDraw a;
    return a;
}

// The headless capture canvas.
std::unique_ptr<SoftwareCanvas>& captureCanvas() {
    static std::unique_ptr<SoftwareCanvas> canvas;
    return canvas;
}

void checkScale(double scale) {
    if (!(scale > 0) || scale > 8) throw Error("captureStage: the scale must be above 0 and at most 8");
}
}  // namespace

void setStageCapturer(StageCapturer c) { capturer() = std::move(c); }

std::shared_ptr<BitmapData> captureStage(double scale) {
    checkScale(scale);
    if (capturer())
        if (auto b = capturer()(scale)) return b;
    // One canvas kept for the size last asked, so its bitmap textures serve
    // the next capture; its text rasters go with each capture (the fields
    // of a captured screen rarely outlive it, and their rasters at the
    // capture's scale would stay until the cache's next sweep).
    std::unique_ptr<SoftwareCanvas>& canvas = captureCanvas();
    const int w = std::max(1, static_cast<int>(std::lround(kStageWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(kStageHeight * scale)));
    if (!canvas || canvas->width() != w || canvas->height() != h) {
        canvas.reset();
        canvas = std::make_unique<SoftwareCanvas>(w, h);
    }
    canvas->drawStage(*rt::stage());
    auto b = canvas->toBitmap();
    canvas->painter().dropTexts();
    if (!b) throw Error("captureStage: cannot read the drawn pixels");
    return b;
}

size_t captureTextsKept() {
    const SoftwareCanvas* c = captureCanvas().get();
    return c ? c->painter().cachedTexts() : 0;
}

void captureAtNextDraw(PendingCapture c, const Node* owner) {
    checkScale(c.scale);
    if (owner) c.owner = owner->lifeToken();
    if (atDraw().on) {
        atDraw().waiting.push_back(std::move(c));
        displayChanged();  // a frame is to be drawn for it
        return;
    }
    takeCapture(c);
}

void setCapturesAtDraw(bool on) {
    atDraw().on = on;
    if (!on) atDraw().waiting.clear();
}

std::vector<PendingCapture> takePendingCaptures() { return std::exchange(atDraw().waiting, {}); }

void takeCapture(PendingCapture& c) {
    Runtime& r = Runtime::get();
    auto live = [&] { return !c.owner || *c.owner; };
    if (!live()) return;
    bool prepared = false;
    r.guard("capture", [&] { prepared = !c.prepare || c.prepare(); });
    if (!prepared) return;
    std::shared_ptr<BitmapData> picture;
    r.guard("capture", [&] { picture = captureStage(c.scale); });
    if (c.restore) r.guard("capture", c.restore);
    if (c.done && live()) r.guard("capture", [&] { c.done(std::move(picture)); });
}

}  // namespace rt
