// The one seedable random generator everything draws from.
#pragma once

#include <cstdint>

namespace rt {

class Random {
public:
    explicit Random(uint64_t seed = 1) { seed_(seed); }
    void seed(uint64_t s) { seed_(s); }
    // Uniform in [0, 1).
    double next() {
        return static_cast<double>(nextU64() >> 11) * (1.0 / 9007199254740992.0);
    }
    // Uniform integer in [0, n).
    uint64_t below(uint64_t n) { return n ? static_cast<uint64_t>(next() * static_cast<double>(n)) : 0; }
    uint64_t nextU64() {
        // xoshiro256**
        const uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    void seed_(uint64_t s) {
        // splitmix64 to spread the seed over the state
        for (auto& v : s_) {
            s += 0x9E3779B97F4A7C15ull;
            uint64_t z = s;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            v = z ^ (z >> 31);
        }
    }
    uint64_t s_[4]{};
};

}  // namespace rt
