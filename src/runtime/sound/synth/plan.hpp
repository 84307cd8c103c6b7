// A name's plan: its family, seed, words and length, worked out before (and
// without) rendering it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/sound/synth.hpp"

namespace rt::synth {

struct Plan {
    Family family = Family::Generic;
    uint64_t seed = 0;
    std::vector<std::string> words;
    size_t frames = 0;
    long beat = 0;  // music: frames per beat
    bool distant = false;
    // Whether the name says one of the variant's words (the keyword table's variants).
    bool says(std::string_view variant) const;
};

Plan plan(const std::string& name);

}  // namespace rt::synth
