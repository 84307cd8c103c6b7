// The synthesizer's time base: the sample rate's step and seconds to samples.
#pragma once

#include <cmath>

#include "runtime/sound/synth.hpp"

namespace rt::synth {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDt = 1.0 / kRate;

inline long at(double sec) { return std::lround(sec * kRate); }

}  // namespace rt::synth
