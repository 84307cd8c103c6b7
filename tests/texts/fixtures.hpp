// Shared bits of the texts tests.
#pragma once

#include "runtime/testing/harness.hpp"

namespace fixtures {

// A harness without the art library: these tests need texts only.
inline rt::testing::HarnessOptions noArt() {
    rt::testing::HarnessOptions o;
    o.loadArt = false;
    return o;
}

}  // namespace fixtures
