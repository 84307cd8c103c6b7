// The elements every family writes with: a filtered noise burst, a tone
// (with glide and vibrato), a click, an animal call, echoes, and the vowel
// formants voices and crowds are sung through.
#pragma once

#include <array>
#include <vector>

#include "runtime/sound/synth/filters.hpp"
#include "runtime/sound/synth/oscillators.hpp"
#include "runtime/sound/synth/output.hpp"
#include "runtime/sound/synth/random.hpp"

namespace rt::synth {

struct Filt {
    Kind kind = Kind::None;
    double f0 = 0, f1 = 0, q = 0.707;  // f1 > 0: sweep from f0 towards f1 with the decay
};

// A burst of noise through a filter (optionally swept), shaped by an envelope.
void noiseHit(Out o, Rng& r, double start, double dur, double amp, double attack, double tau, Filt f = {});

struct Tone {
    double f0 = 440, f1 = 0, glide = 0;  // glide > 0: from f0 towards f1 with this time constant
    Wave w = Wave::Sine;
    double amp = 1, attack = 0.002, tau = 0, release = 0.005, vibHz = 0, vib = 0;
};

void tone(Out o, double start, double dur, const Tone& s);

// A short mechanical or interface click: a ping and a burst of hiss.
void click(Out o, Rng& r, double start, double f, double amp, double tau = 0.006);

// A nasal animal call: a sawtooth falling by a fifth of its pitch, with some
// rasp, through one or two formants.
struct Call {
    double f0, amp, formant, q;
    double gain2 = 0, dry = 0, rasp = 0;  // second formant (2.2 kHz), unfiltered part, noise
    double attack = 0.01, tau = 0.08, release = 0.02;
};

void call(Out o, Rng& r, double start, double dur, const Call& c);

// Delayed, low-passed copies of the dry sound (reflections).
void echo(std::vector<float>& s, double delay, double gain, double lp);

struct Vowel {
    double f1, f2, f3;
};
constexpr std::array<Vowel, 5> kVowels = {{{730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010},
                                            {570, 840, 2410}, {300, 870, 2240}}};

}  // namespace rt::synth
