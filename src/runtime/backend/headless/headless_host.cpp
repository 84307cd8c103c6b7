#include "runtime/backend/headless/headless_host.hpp"

#include <cmath>

#include "runtime/backend/headless/canvas.hpp"
#include "runtime/runtime.hpp"

namespace rt {

void HeadlessHost::advance(double ms) { rt_.runUntil(rt_.now() + std::max(0.0, ms)); }

void HeadlessHost::frames(int n) {
    for (int i = 0; i < n; ++i) {
        const double at = rt_.nextTickAt();
        if (!std::isfinite(at)) throw Error("the frame clock is 0; no frame can run (use wait)");
        rt_.runUntil(at, 1);
    }
}

void HeadlessHost::screenshot(const std::string& path) { saveStagePng(path); }

}  // namespace rt
