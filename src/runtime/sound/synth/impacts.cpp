// Bullet impacts (body, glass, metal, ground) and the explosion.
#include "runtime/sound/synth/families.hpp"

#include <cmath>

namespace rt::synth {

// A falling low tone under two noise bursts; the band-passed one starts only 5 to 15 ms late, so
// it is heard as part of the same hit.
void bodyImpact(Rng& r, Out o) {
    const double d = o.seconds();
    tone(o, 0, d, {.f0 = r.range(80, 110), .f1 = r.range(45, 55), .glide = 0.03, .amp = 0.9, .attack = 0.002, .tau = 0.05});
    const double tau = r.range(0.025, 0.04), lowHz = r.range(300, 500);
    const double wetAt = r.range(0.005, 0.015), wetHz = r.range(600, 900);
    noiseHit(o, r, 0, d, 0.8, 0.001, tau, {Kind::Low, lowHz});
    noiseHit(o, r, wetAt, 0.12, 0.4, 0.003, 0.03, {Kind::Band, wetHz, 0, 2});
}

void glassImpact(Rng& r, Out o) {
    const double d = o.seconds();
    noiseHit(o, r, 0, 0.08, 0.7, 0.0005, 0.01, {Kind::High, 3000});
    tone(o, 0, d, {.f0 = r.range(1800, 2600), .amp = 0.25, .attack = 0.001, .tau = 0.15});
    // pick(10) gives 0 to 9, so there are 10 to 19 shards.
    const int shards = 10 + r.pick(10);
    for (int i = 0; i < shards; ++i) {
        // Squaring u crowds the shards towards the start: u = 0.5 gives 0.11 s, u near 1 gives
        // 0.45 s. The same u lowers the level of later shards, to 0.7 of the drawn value at u =
        // 0.5.
        const double u = r.uni(), t = 0.45 * u * u;
        const double f = r.range(2500, 6500);
        const double a = r.range(0.1, 0.35) * (1 - u * 0.6), tau = r.range(0.02, 0.08);
        tone(o, t, tau * 6, {.f0 = f, .amp = a, .attack = 0.0005, .tau = tau});
        tone(o, t, tau * 4, {.f0 = f * 1.52, .amp = a * 0.4, .attack = 0.0005, .tau = tau * 0.6});
    }
}

void metalImpact(Rng& r, Out o) {
    const double d = o.seconds(), f0 = r.range(500, 1300);
    noiseHit(o, r, 0, 0.02, 0.6, 0.0002, 0.002, {Kind::High, 4000});
    const double ratios[] = {1, 2.76, 5.40, 8.93}, amps[] = {1, 0.6, 0.4, 0.25};
    for (int k = 0; k < 4; ++k) {
        const double f = f0 * ratios[k];
        // The ratios rise, so once one partial is too high for the sample rate the rest are too.
        if (f > kRate * 0.45) break;
        // Higher partials die sooner: at k = 3 the drawn decay time is divided by 2.5.
        tone(o, 0, d, {.f0 = f, .amp = 0.5 * amps[k], .attack = 0.0005, .tau = r.range(0.15, 0.35) / (1 + 0.5 * k)});
    }
    // Half of the hits add a whine that falls to 45 to 60 % of its pitch, so 3000 Hz can end at
    // 1350 Hz.
    if (r.chance(0.5)) {
        const double w = r.range(2500, 3500);
        tone(o, 0.01, d - 0.01,
             {.f0 = w, .f1 = w * r.range(0.45, 0.6), .glide = 0.25, .amp = 0.15, .attack = 0.005, .tau = 0.2, .vibHz = 30, .vib = 0.01});
    }
}

void groundImpact(Rng& r, Out o) {
    const double d = o.seconds();
    const double tau = r.range(0.03, 0.05), lowHz = r.range(900, 1500);
    noiseHit(o, r, 0, d, 1.0, 0.0008, tau, {Kind::Low, lowHz, 300});
    tone(o, 0, d, {.f0 = r.range(70, 90), .f1 = 40, .glide = 0.03, .amp = 0.6, .attack = 0.002, .tau = 0.05});
    const int bits = 4 + r.pick(5);
    for (int i = 0; i < bits; ++i) {
        // The latest grain ends at 0.27 s, inside the shortest length of 0.3 s listed for this
        // family.
        const double t = r.range(0.02, 0.25), a = r.range(0.05, 0.2), f = r.range(1500, 3000);
        noiseHit(o, r, t, 0.02, a, 0.0003, 0.004, {Kind::Band, f, 0, 1.5});
    }
}

// Stacks noise whose low pass closes from about 3 kHz to 200 Hz, a deep falling tone, a sharp
// crack and a slow rumble, then scatters 20 to 40 bits of debris.
void explosion(Rng& r, Out o) {
    const double d = o.seconds();
    const double tau = r.range(0.5, 0.8), from = r.range(2500, 3500), to = r.range(150, 250);
    noiseHit(o, r, 0, d, 1.0, 0.002, tau, {Kind::Low, from, to});
    tone(o, 0, d, {.f0 = r.range(45, 60), .f1 = r.range(22, 30), .glide = 0.3, .amp = 0.9, .attack = 0.003, .tau = r.range(0.3, 0.5)});
    noiseHit(o, r, 0, 0.1, 0.7, 0.0005, 0.01, {Kind::High, 1500});
    noiseHit(o, r, 0.05, d - 0.05, 0.3, 0.05, 1.0, {Kind::Low, 120});
    const int bits = 20 + r.pick(21);
    for (int i = 0; i < bits; ++i) {
        // exp(-t) makes late debris quieter, down to a fifth at 1.6 s.
        const double t = r.range(0.1, 1.6), a = r.range(0.03, 0.15) * std::exp(-t), f = r.range(800, 3000);
        noiseHit(o, r, t, 0.03, a, 0.0003, 0.005, {Kind::Band, f, 0, 1.5});
    }
}

}  // namespace rt::synth
