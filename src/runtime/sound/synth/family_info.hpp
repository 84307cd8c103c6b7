// What each family is: its name, the range of its length (seconds; music
// takes its length from its tempo), the peak it is scaled to, and whether
// it loops.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/sound/synth.hpp"

namespace rt::synth {

struct Info {
    Family family;
    const char* name;
    double minSec, maxSec, peak;
    bool loop;
};

const Info& info(Family f);
// The family of that short name ("rifle shot"), if there is one.
std::optional<Family> familyNamed(std::string_view name);

}  // namespace rt::synth
