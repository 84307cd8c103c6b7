#include "shell/blood_splat.hpp"

#include <algorithm>
#include <cmath>

namespace {
// Splats placed in a scene's art build this class too.
const bool bound = (rt::bindClass("bloodSplat", [] { return std::make_shared<bloodSplat>(); }), true);
}  // namespace

bloodSplat::bloodSplat() : rt::Clip("bloodSplat") {
    const int pick = 1 + rt::randomInt(kRandomDrawings);
    showFrame(pick);
}
