// Oscillators: band-limited single-cycle waves, pitch and the periodic
// helpers loops use (a sine of whole cycles, frequencies and periods that
// repeat exactly over the loop).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/sound/synth/units.hpp"

namespace rt::synth {

enum class Wave { Sine, Tri, Square, Saw };

// Band-limited single-cycle tables (few harmonics: every note we play stays
// clear of the Nyquist frequency).
struct Tables {
    static constexpr int kSize = 2048;
    std::array<std::array<float, kSize + 1>, 4> t{};
    Tables();
};

extern const Tables kTables;

// One cycle of `w` at `phase` (0..1), interpolated from the table.
inline double wave(Wave w, double phase) {
    const double x = phase * Tables::kSize;
    const int i = static_cast<int>(x);
    const double f = x - i;
    const auto& tb = kTables.t[static_cast<size_t>(w)];
    return tb[static_cast<size_t>(i)] + (tb[static_cast<size_t>(i) + 1] - tb[static_cast<size_t>(i)]) * f;
}

inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

// A sine of whole cycles over the loop of `period` seconds (so it repeats).
inline double lfo(double t, int cycles, double period, double phase = 0) {
    return std::sin(kTwoPi * cycles * t / period + phase);
}

// A whole number of cycles over the loop: the nearest frequency that repeats.
inline double loopHz(double f, double period) { return std::max(1.0, std::round(f * period)) / period; }

// A period dividing the loop into whole repeats, near `want` seconds.
inline double loopPeriod(double want, double period) { return period / std::max(1.0, std::round(period / want)); }

}  // namespace rt::synth
