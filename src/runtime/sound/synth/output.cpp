/*
 * Crossfades a bed's overhang into its start at equal power.
 */
#include "runtime/sound/synth/output.hpp"

#include <cmath>

namespace rt::synth {

void fold(std::vector<float>& x, size_t n) {
    // x must hold at least n samples, or this unsigned difference wraps.
    const size_t fade = x.size() - n;
    for (size_t i = 0; i < fade; ++i) {
        const double w = (i + 0.5) / fade * kPi / 2;
        x[i] = static_cast<float>(std::sin(w) * x[i] + std::cos(w) * x[n + i]);
    }
    x.resize(n);
}

}  // namespace rt::synth
