// Signals: the horn, and the generic blip of a name no rule knows.
#include "runtime/sound/synth/families.hpp"

namespace rt::synth {

void horn(Rng& r, Out o) {
    const double d = o.seconds(), f = r.range(330, 420);
    auto honk = [&](double t0, double dur) {
        // Two square tones at f and 1.26 f, about a major third apart, each given an end pitch 2%
        // lower.
        for (double m : {1.0, 1.26})
            tone(o, t0, dur, {.f0 = f * m, .f1 = f * m * 0.98, .glide = dur, .w = Wave::Square, .amp = 0.5, .attack = 0.01, .release = 0.03});
    };
    if (r.chance(0.5)) {
        honk(0, d);
    } else {
        honk(0, d * 0.4);
        // It ends together with the sound: for d = 1 s the gap runs from 0.4 to 0.55 s.
        honk(d * 0.55, d * 0.45);
    }
}

void generic(Rng& r, Out o) {
    // g scales both end pitches, so the overtone stays an octave up.
    const double d = o.seconds(), f = r.range(300, 900), g = r.range(0.6, 1.4);
    tone(o, 0, d, {.f0 = f, .f1 = f * g, .glide = d / 3, .amp = 1, .attack = 0.002, .tau = r.range(0.06, 0.12)});
    tone(o, 0, d, {.f0 = 2 * f, .f1 = 2 * f * g, .glide = d / 3, .w = Wave::Tri, .amp = 0.3, .attack = 0.002, .tau = 0.05});
    noiseHit(o, r, 0, 0.02, 0.2, 0.0005, 0.004, {Kind::Band, 2000, 0, 1});
}

}  // namespace rt::synth
