// Shared bits of the texts tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/testing/harness.hpp"

namespace fixtures {

// A harness without the art library: these tests need texts only.
inline rt::testing::HarnessOptions noArt() {
    rt::testing::HarnessOptions o;
    o.loadArt = false;
    return o;
}

// A whole file as bytes.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace fixtures
