// Deterministic random numbers for the synthesizer (splitmix64): the same
// seed always gives the same sound.
#pragma once

#include <cstdint>

namespace rt::synth {

struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uni(); }
    int pick(int n) { return static_cast<int>(uni() * n); }
    double noise() { return uni() * 2 - 1; }
    bool chance(double p) { return uni() < p; }
};

}  // namespace rt::synth
