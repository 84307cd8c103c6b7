// Helpers shared by the device services' source files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "runtime/time/scheduler.hpp"

namespace rt::device::detail {

// `s` made safe for one log line: control characters become spaces and
// anything past `maxBytes` is cut (at a character boundary) with "...".
std::string forLog(const std::string& s, size_t maxBytes = 160);

// Runs `fn` in turn with timers and input (never inside the caller), as an
// entry point; dropped when `owner` is gone, and cancelled by resetForTests.
ItemHandle schedule(std::function<void()> fn, const Node* owner = nullptr);

// The rewarded-video stand-in back to its defaults (video.cpp).
void resetVideo();

}  // namespace rt::device::detail
