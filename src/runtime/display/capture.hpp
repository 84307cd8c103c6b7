// Stage capture: the current tree drawn into a bitmap of the stage's size
// times `scale` (1136 x 640 at 1). Nothing is ticked or shown; the window
// keeps what it showed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/display/bitmap.hpp"
#include "runtime/display/node.hpp"
#include "runtime/display/stage.hpp"

namespace rt {

// At once. Throws rt::Error when `scale` is not in (0, 8] or drawing fails.
std::shared_ptr<BitmapData> captureStage(double scale = 1);
// Text rasters the headless capture canvas still holds (none once a capture
// is taken: they go with it).
size_t captureTextsKept();

// A capture taken with the stage's next draw, so a frame draws the stage
// for it once and never inside a tick: `prepare` sets the tree as the
// picture shows it (false: nothing to take), `restore` sets it back right
// after that one draw, before anything else is drawn, and `done` gets the
// picture (null when it could not be taken). Nothing runs once `owner` is
// gone. Without a window that draws them (headless, tests) it is taken at
// once, before this returns. Throws rt::Error for a bad scale.
struct PendingCapture {
    double scale = 1;
    std::function<bool()> prepare;
    std::function<void()> restore;
    std::function<void(std::shared_ptr<BitmapData>)> done;
    std::shared_ptr<const bool> owner;  // null: no owner
};
void captureAtNextDraw(PendingCapture c, const Node* owner = nullptr);

// Backend side: the window draws captures with its own renderer. Without
// one (headless, tests) captures use the software renderer. A capturer that
// returns null falls back to the software path.
using StageCapturer = std::function<std::shared_ptr<BitmapData>(double scale)>;
void setStageCapturer(StageCapturer c);
// A window that serves captureAtNextDraw at its draws says so; at each draw
// it takes the waiting ones and runs each with takeCapture (through its own
// capturer) before drawing its frame.
void setCapturesAtDraw(bool on);
std::vector<PendingCapture> takePendingCaptures();
void takeCapture(PendingCapture& c);

}  // namespace rt
