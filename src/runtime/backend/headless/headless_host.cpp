#include "runtime/backend/headless/headless_host.hpp"

#include <cmath>

#include "runtime/backend/headless/canvas.hpp"
#include "runtime/device/stop_signals.hpp"
#include "runtime/runtime.hpp"

namespace rt {

namespace {

// A stop signal ends the run at the next step or frame.
void stopWhenAsked() {
    if (device::stopSignal()) throw script::Stopped(std::string("stopped by ") + device::stopSignalName());
}

}  // namespace

void HeadlessHost::advance(double ms) {
    const double until = rt_.now() + std::max(0.0, ms);
    // Tick by tick, so that a stop signal ends a long wait at its next frame.
    for (double at = rt_.nextTickAt(); at <= until; at = rt_.nextTickAt()) {
        stopWhenAsked();
        rt_.runUntil(at, 1);
    }
    stopWhenAsked();
    rt_.runUntil(until);
}

void HeadlessHost::frames(int n) {
    for (int i = 0; i < n; ++i) {
        stopWhenAsked();
        const double at = rt_.nextTickAt();
        if (!std::isfinite(at)) throw Error("the frame clock is 0; no frame can run (use wait)");
        rt_.runUntil(at, 1);
    }
}

void HeadlessHost::screenshot(const std::string& path) { saveStagePng(path); }

}  // namespace rt
