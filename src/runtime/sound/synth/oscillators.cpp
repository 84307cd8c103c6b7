/*
 * Fills the wave tables once during static initialization, so initializers of globals in other
 * files must not rely on wave().
 */
#include "runtime/sound/synth/oscillators.hpp"

namespace rt::synth {

Tables::Tables() {
    // The extra entry at kSize closes the cycle, so interpolation can read one entry ahead.
    for (int i = 0; i <= kSize; ++i) {
        const double ph = kTwoPi * i / kSize;
        double tri = 0, sq = 0, saw = 0;
        for (int k = 1; k <= 9; k += 2) {
            tri += ((k / 2) % 2 ? -1.0 : 1.0) * std::sin(k * ph) / (k * k);
            if (k <= 7) sq += std::sin(k * ph) / k;
        }
        for (int k = 1; k <= 10; ++k) saw += std::sin(k * ph) / std::pow(k, 1.3);
        t[0][i] = static_cast<float>(std::sin(ph));
        t[1][i] = static_cast<float>(tri * 8 / (kPi * kPi));
        t[2][i] = static_cast<float>(sq * 0.9);
        t[3][i] = static_cast<float>(saw * 0.6);
    }
}

const Tables kTables;

}  // namespace rt::synth
