// Voices, screams, breaths and animal calls.
#include "runtime/sound/synth/families.hpp"

#include <algorithm>
#include <cmath>

namespace rt::synth {

namespace {

// A glottal buzz through moving formants: syllables of a voice or a scream.
void formantVoice(Rng& r, Out o, double f0, double rise, double noiseMix, int syllables, double jitter) {
    const double d = o.seconds();
    std::vector<int> vowels;
    // One vowel per syllable is drawn before the sample loop; idx below picks from this list, so
    // syllables must be at least 1.
    for (int s = 0; s < syllables; ++s) vowels.push_back(r.pick(static_cast<int>(kVowels.size())));
    const double vibHz = r.range(4.5, 6.5);
    Biquad a, b, c;
    OnePole jit(20);
    double ph = 0;
    const long n = at(d);
    Env e(d, 0.04, 0, 0.12);
    for (long i = 0; i < n; ++i) {
        const double t = i * kDt, u = t / d;
        const double pos = u * syllables;
        // Three syllables at u = 0.5 give pos 1.5, so idx 1 and frac 0.5. The clamp keeps idx
        // within vowels if rounding brings pos up to syllables.
        const int idx = std::min(syllables - 1, static_cast<int>(pos));
        const double frac = pos - idx;
        // The filters are retuned every 32 samples, the first included, so they are set before any
        // sound passes through them.
        if ((i & 31) == 0) {
            const Vowel& v = kVowels[static_cast<size_t>(vowels[static_cast<size_t>(idx)])];
            a.set(Kind::Band, v.f1, 5);
            b.set(Kind::Band, v.f2, 7);
            c.set(Kind::Band, v.f3, 9);
        }
        // pitch: a rise (or fall) to the middle and back down, with vibrato and jitter
        const double contour = 1 + rise * std::sin(kPi * u) - 0.15 * u;
        // With rise 0.3 the contour goes from 1 through 1.225 at the middle to 0.85; vibrato moves
        // that by up to 2% either way.
        const double f = f0 * contour * (1 + 0.02 * std::sin(kTwoPi * vibHz * t)) * (1 + jitter * jit(r.noise()));
        // The phase is summed step by step, so a changing pitch bends the wave without a jump.
        ph += f * kDt;
        ph -= std::floor(ph);
        const double src = (1 - noiseMix) * wave(Wave::Saw, ph) + noiseMix * r.noise();
        // Several syllables each fade to nothing at their edges, where the vowel changes; a single
        // one is shaped by the envelope alone.
        const double syl = syllables > 1 ? std::pow(std::sin(kPi * frac), 0.6) : 1.0;
        o.add(i, e.next() * syl * (a(src) + 0.6 * b(src) + 0.3 * c(src)));
    }
}

}  // namespace

void voice(Rng& r, Out o, bool scream) {
    const double f0 = scream ? r.range(320, 520) : r.range(100, 180);
    const double rise = scream ? r.range(0.25, 0.4) : r.range(-0.1, 0.25);
    const int syllables = scream ? 1 + r.pick(2) : 2 + r.pick(2);
    formantVoice(r, o, f0, rise, scream ? 0.3 : 0.08, syllables, scream ? 0.06 : 0.01);
}

void breath(const Plan& p, Rng& r, Out o) {
    const double d = o.seconds();
    // Drawn even when the plan decides, so the later draws do not shift; breathOut wins if both
    // are named.
    bool in = r.chance(0.5);
    if (p.says("breathIn")) in = true;
    if (p.says("breathOut")) in = false;
    const double lo = r.range(800, 1100), hi = r.range(1500, 2000);
    Biquad band, air;
    air.set(Kind::High, 3000, 0.7);
    for (long i = 0; i < at(d); ++i) {
        const double t = i * kDt, u = t / d;
        if ((i & 15) == 0) band.set(Kind::Band, in ? lo + (hi - lo) * u : hi - (hi - lo) * u, 1.5);
        // Breathing in peaks at u = 0.6 and is at half by 0.8; breathing out peaks at 0.2 and has
        // fallen to about 0.35 by 0.6.
        const double e = in ? (u < 0.6 ? u / 0.6 : (1 - u) / 0.4) : (u < 0.2 ? u / 0.2 : std::pow((1 - u) / 0.8, 1.5));
        const double w = r.noise();
        o.add(i, e * (band(w) + 0.15 * air(w)));
    }
}

void animal(const Plan& p, Rng& r, Out o) {
    const double d = o.seconds();
    const int quacks = 1 + r.pick(2);
    const double f0 = r.range(220, 330);
    for (int q = 0; q < quacks; ++q) {
        const double t0 = q * r.range(0.15, 0.22), dur = r.range(0.1, 0.18), formant = r.range(900, 1300);
        call(o, r, t0, dur, {.f0 = f0, .amp = 1, .formant = formant, .q = 3, .gain2 = 1});
    }
    if (p.says("wings") || r.chance(0.5)) {
        const double rate = r.range(9, 12);
        // At rate 10 a flap starts every 0.1 s; a sound of 0.1 s or less gets none.
        for (double t = 0.05; t < d - 0.05; t += 1 / rate)
            noiseHit(o, r, t, 0.06, 0.3, 0.005, 0.02, {Kind::Low, 600});
    }
}

}  // namespace rt::synth
