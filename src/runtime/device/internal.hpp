// Helpers shared by the device services' source files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "runtime/time/scheduler.hpp"

namespace rt::device::detail {

// Runs `fn` in turn with timers and input (never inside the caller), as an
// entry point; dropped when `owner` is gone, and cancelled by resetForTests.
ItemHandle schedule(std::function<void()> fn, const Node* owner = nullptr);

// The rewarded-video stand-in back to its defaults (video.cpp).
void resetVideo();

}  // namespace rt::device::detail
