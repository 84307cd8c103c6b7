// Filters: an RBJ biquad (low, high, band pass) and a one-pole low pass.
#pragma once

#include <algorithm>
#include <cmath>

#include "runtime/sound/synth/units.hpp"

namespace rt::synth {

enum class Kind { None, Low, High, Band };

// RBJ biquad; coefficients may change while it runs (sweeps).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    // Recomputes the coefficients but leaves z1 and z2 alone, so a sweep can call it between
    // samples without restarting the filter. q must not be 0, as alpha divides by it.
    void set(Kind k, double f, double q) {
        f = std::clamp(f, 20.0, kRate * 0.45);
        const double w = kTwoPi * f / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        switch (k) {
            case Kind::Low: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
            case Kind::High: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
            case Kind::Band: b0 = alpha, b1 = 0, b2 = -alpha; break;
            // a0 divided by itself below gives 1, so the input passes unchanged.
            case Kind::None: b0 = a0, b1 = 0, b2 = 0; break;
        }
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
        if (k == Kind::None) a1 = a2 = 0;
    }
    double operator()(double x) {
        const double y = b0 * x + z1;
        // Needs z2 from the previous sample, so it has to run before z2 is updated.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

struct OnePole {
    double a = 1, y = 0;
    explicit OnePole(double fc) { a = 1 - std::exp(-kTwoPi * fc * kDt); }
    // Moves y the fraction a of the way to x.
    double operator()(double x) { return y += a * (x - y); }
};

}  // namespace rt::synth
