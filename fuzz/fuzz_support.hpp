// What the fuzz targets share: one headless runtime for the whole run (a
// virtual clock, a temporary data folder, the log kept in memory and emptied
// after each input), and the input as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/testing/harness.hpp"

namespace fuzz {

inline rt::testing::Harness& harness() {
    static rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    h.clearLog();
    return h;
}

inline std::string text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzz
