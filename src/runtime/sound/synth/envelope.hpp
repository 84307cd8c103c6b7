// The envelope every note and noise burst is shaped by.
#pragma once

#include <algorithm>
#include <cmath>

#include "runtime/sound/synth/units.hpp"

namespace rt::synth {

// Attack, exponential decay (tau 0: none) and a short linear release at the
// end, stepped sample by sample (the decay multiplies, no exp per sample).
struct Env {
    double dur, attack, release, decay, level = 1;
    long n = 0;
    Env(double dur, double attack, double tau, double release = 0.005)
        : dur(dur), attack(attack), release(release), decay(tau > 0 ? std::exp(-kDt / tau) : 1.0) {}
    double next() {
        const double t = n++ * kDt;
        double e;
        if (t < attack) {
            e = t / attack;
        } else {
            e = level;
            level *= decay;
        }
        if (dur - t < release) e *= std::max(0.0, (dur - t) / release);
        return e;
    }
};

}  // namespace rt::synth
