// Stage capture: the current tree drawn at once into a bitmap of the stage's
// size times `scale` (1136 x 640 at 1). Nothing is ticked or shown; the
// window keeps what it showed.
#pragma once

#include <functional>
#include <memory>

#include "runtime/display/bitmap.hpp"
#include "runtime/display/node.hpp"
#include "runtime/display/stage.hpp"

namespace rt {

// Throws rt::Error when `scale` is not in (0, 8] or drawing fails.
std::shared_ptr<BitmapData> captureStage(double scale = 1);

// Backend side: the window draws captures with its own renderer. Without
// one (headless, tests) captures use the software renderer. A capturer that
// returns null falls back to the software path.
using StageCapturer = std::function<std::shared_ptr<BitmapData>(double scale)>;
void setStageCapturer(StageCapturer c);

}  // namespace rt
