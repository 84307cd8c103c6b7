// Music loops (four bars on a chord progression, every note written on the
// loop's circle so the end runs into the start) and the slow-motion drone.
#include "runtime/sound/synth/families.hpp"

#include <cmath>

namespace rt::synth {

// Builds four bars from a drawn root and progression. Both kinds share the pad; the menu adds
// bass, arpeggio and drums, the track adds long bass notes, a sparse random melody and ticks.
// Notes may run past the last bar, because a looping o wraps them to the start.
void music(const Plan& p, Rng& r, Out o, bool menu) {
    // plan() sizes the buffer as 16 whole-frame beats, so the fourth bar ends exactly where the
    // loop does.
    const double beat = p.beat * kDt;
    const int root = menu ? 55 + r.pick(8) : 45 + r.pick(8);
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    static const int kMenuProg[4][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {0, 3, 4, 3}, {5, 3, 0, 4}};
    static const int kTrackProg[4][4] = {{0, 5, 2, 6}, {0, 3, 4, 0}, {0, 6, 5, 4}, {0, 5, 3, 4}};
    const int* scale = menu ? kMajor : kMinor;
    const int* prog = (menu ? kMenuProg : kTrackProg)[r.pick(4)];
    auto hz = [&](int degree, int octave) {
        // Degrees from 7 up move to the next octave: degree 8 in major is 2 + 12 = 14 semitones
        // above root. degree must not be negative, since % would then index before the scale;
        // lower notes come from octave.
        return midiHz(root + scale[degree % 7] + 12 * (degree / 7) + 12 * octave);
    };
    static const int kArps[4][4] = {{0, 1, 2, 1}, {0, 1, 2, 3}, {2, 1, 0, 1}, {0, 2, 1, 2}};
    const int* arp = kArps[r.pick(4)];
    const bool pushKick = r.chance(0.5);
    const double padCut = menu ? 1.0 : 0.8;
    for (int bar = 0; bar < 4; ++bar) {
        const int deg = prog[bar];
        const int chord[3] = {deg, deg + 2, deg + 4};
        const double b0 = bar * 4 * beat;
        // Each chord tone sounds twice, 0.4 % below and above, so a 200 Hz tone beats 1.6 times a
        // second. The extra 0.3 s is the release, which overlaps the next bar's attack.
        for (int c : chord)
            for (double det : {-0.004, 0.004})
                tone(o, b0, 4 * beat + 0.3,
                     {.f0 = hz(c, 0) * (1 + det), .w = menu ? Wave::Saw : Wave::Tri, .amp = 0.1 * padCut,
                      .attack = menu ? 0.05 : 0.4, .release = 0.3});
        if (menu) {
            for (int e = 0; e < 8; ++e)
                tone(o, b0 + e * beat / 2, beat / 2 * 0.9,
                     {.f0 = hz(deg, -2), .w = Wave::Saw, .amp = 0.35, .attack = 0.005, .tau = 0.15, .release = 0.02});
            for (int s = 0; s < 16; ++s) {
                // Index 3 means the chord's first note an octave up: 3 % 3 picks chord[0] and 7 *
                // (3 / 3) adds seven degrees.
                const int idx = arp[s % 4];
                tone(o, b0 + s * beat / 4, beat / 4 * 1.5,
                     {.f0 = hz(chord[idx % 3] + 7 * (idx / 3), 1), .w = Wave::Tri, .amp = 0.15, .attack = 0.003, .tau = 0.09,
                      .release = 0.02});
            }
            for (double k : {0.0, 2.0})
                tone(o, b0 + k * beat, 0.35, {.f0 = 120, .f1 = 45, .glide = 0.03, .amp = 0.8, .attack = 0.001, .tau = 0.12});
            if (pushKick && bar % 2 == 1)
                tone(o, b0 + 2.5 * beat, 0.35, {.f0 = 120, .f1 = 45, .glide = 0.03, .amp = 0.6, .attack = 0.001, .tau = 0.12});
            for (double k : {1.0, 3.0}) {
                noiseHit(o, r, b0 + k * beat, 0.25, 0.4, 0.001, 0.06, {Kind::Band, 1800, 0, 0.8});
                tone(o, b0 + k * beat, 0.2, {.f0 = 190, .amp = 0.2, .attack = 0.001, .tau = 0.05});
            }
            for (int e = 0; e < 8; ++e)
                noiseHit(o, r, b0 + e * beat / 2, 0.08, e % 2 ? 0.18 : 0.1, 0.0005, 0.015, {Kind::High, 7000});
        } else {
            for (int h = 0; h < 2; ++h)
                tone(o, b0 + h * 2 * beat, 2 * beat,
                     {.f0 = hz(deg, -2), .w = Wave::Tri, .amp = 0.45, .attack = 0.02, .tau = 0.8, .release = 0.05});
            for (int e = 0; e < 8; ++e) {
                if (r.chance(0.5))
                    tone(o, b0 + e * beat / 2, beat * 1.5,
                         {.f0 = hz(chord[r.pick(3)], 1), .w = Wave::Sine, .amp = 0.18, .attack = 0.004, .tau = 0.35, .release = 0.05});
                click(o, r, b0 + e * beat / 2, 6000, e % 2 ? 0.04 : 0.07, 0.004);
            }
            tone(o, b0, 1.2, {.f0 = 90, .f1 = 60, .glide = 0.1, .amp = 0.5, .attack = 0.002, .tau = 0.3});
            // A last hit half a beat before the loop point; its 1 s length runs on into the first
            // bar.
            if (bar == 3) tone(o, b0 + 3.5 * beat, 1.0, {.f0 = 100, .f1 = 65, .glide = 0.1, .amp = 0.4, .attack = 0.002, .tau = 0.3});
        }
    }
}

// The slow-motion loop: a low beating chord, a breathing whoosh and a heartbeat.
void drone(Rng& r, Out o) {
    const double T = o.seconds();
    // Rounded to whole cycles over the loop: 60.25 Hz in 5 s is 301.25 cycles, taken as 301, which
    // gives 60.2 Hz.
    const double f = loopHz(r.range(50, 70), T), beatHz = loopHz(r.range(0.4, 1.2), T);
    // The bed's noise has its own generator, so the number of frames does not shift the
    // heartbeat's draws from r.
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        Biquad band;
        band.set(Kind::Band, r.range(300, 500), 1);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt;
            const double chord = std::sin(kTwoPi * f * t) + 0.7 * std::sin(kTwoPi * (f + beatHz) * t) +
                                 0.5 * std::sin(kTwoPi * 1.5 * f * t);
            // period is the loop length, not the longer bed, so in the overhang the swell repeats
            // its start and the fold blends matching levels.
            b[i] = static_cast<float>(0.35 * chord + 0.5 * (0.5 + 0.5 * lfo(t, 1, period)) * band(nr.noise()));
        }
    });
    const double per = loopPeriod(r.range(0.9, 1.1), T);
    // per divides T into whole repeats, so wherever the first beat falls, the gap across the loop
    // point equals the others.
    for (double t = r.uni() * per; t < T; t += per) {
        tone(o, t, 0.3, {.f0 = 60, .f1 = 45, .glide = 0.05, .amp = 0.8, .attack = 0.003, .tau = 0.06});
        tone(o, t + 0.18, 0.3, {.f0 = 55, .f1 = 42, .glide = 0.05, .amp = 0.6, .attack = 0.003, .tau = 0.06});
    }
}

}  // namespace rt::synth
