/*
 * Adds short sounds into an output sample by sample, each shaped by an envelope that advances once
 * per sample. Noise bursts and tones are the base, and a click is one of each; the animal call
 * runs its own sawtooth through two formant filters. Echo differs: it works in place on a finished
 * buffer.
 */
#include "runtime/sound/synth/elements.hpp"

#include <cmath>

#include "runtime/sound/synth/envelope.hpp"

namespace rt::synth {

void noiseHit(Out o, Rng& r, double start, double dur, double amp, double attack, double tau, Filt f) {
    Biquad bq;
    bq.set(f.kind, f.f0, f.q);
    const bool sweep = f.kind != Kind::None && f.f1 > 0 && f.f1 != f.f0;
    const long s0 = at(start), n = at(dur);
    // Without a decay time the sweep still needs a pace, so it takes a third of the duration.
    const double sweepTau = tau > 0 ? tau : dur / 3;
    Env e(dur, attack, tau);
    for (long i = 0; i < n; ++i) {
        if (sweep && (i & 15) == 0) bq.set(f.kind, f.f1 + (f.f0 - f.f1) * std::exp(-i * kDt / sweepTau), f.q);
        o.add(s0 + i, amp * e.next() * bq(r.noise()));
    }
}

void tone(Out o, double start, double dur, const Tone& s) {
    double ph = 0, vph = 0;
    const long s0 = at(start), n = at(dur);
    Env e(dur, s.attack, s.tau, s.release);
    // The glide: the distance to f1 shrinks by a constant factor per sample.
    const double glide = s.glide > 0 ? std::exp(-kDt / s.glide) : 1.0;
    // Pitch is f1 plus a shrinking distance: 400 towards 600 Hz starts at 600 - 200 and is near
    // 526 after one glide constant. Without a glide f1 is ignored.
    double away = s.glide > 0 ? s.f0 - s.f1 : 0;
    const double base = s.glide > 0 ? s.f1 : s.f0;
    for (long i = 0; i < n; ++i) {
        double f = base + away;
        away *= glide;
        if (s.vib > 0) {
            f *= 1 + s.vib * wave(Wave::Sine, vph);
            vph += s.vibHz * kDt;
            vph -= std::floor(vph);
        }
        ph += f * kDt;
        ph -= std::floor(ph);
        o.add(s0 + i, s.amp * e.next() * wave(s.w, ph));
    }
}

void click(Out o, Rng& r, double start, double f, double amp, double tau) {
    tone(o, start, tau * 8, {.f0 = f, .amp = amp, .attack = 0.0003, .tau = tau});
    noiseHit(o, r, start, tau * 3, amp * 0.6, 0.0002, tau * 0.4, {Kind::High, 3000});
}

void call(Out o, Rng& r, double start, double dur, const Call& c) {
    Biquad f1, f2;
    f1.set(Kind::Band, c.formant, c.q);
    f2.set(Kind::Band, 2200, 4);
    Env e(dur, c.attack, c.tau, c.release);
    double ph = 0;
    for (long i = 0; i < at(dur); ++i) {
        ph += c.f0 * (1 - 0.2 * i * kDt / dur) * kDt;
        ph -= std::floor(ph);
        const double src = wave(Wave::Saw, ph) + c.rasp * r.noise();
        o.add(at(start) + i, c.amp * e.next() * (2 * f1(src) + c.gain2 * f2(src) + c.dry * src));
    }
}

void echo(std::vector<float>& s, double delay, double gain, double lp) {
    // Reading from a copy gives one reflection per call; reading s itself would feed echoes back
    // into later ones.
    const std::vector<float> dry = s;
    OnePole f(lp);
    const size_t d = static_cast<size_t>(at(delay));
    for (size_t i = d; i < s.size(); ++i) s[i] += static_cast<float>(gain * f(dry[i - d]));
}

}  // namespace rt::synth
