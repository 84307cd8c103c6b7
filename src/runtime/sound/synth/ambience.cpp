// Ambience loops: street, park, wind, rain and water, crowd, indoor, train
// and jet, war. Beds are folded into their start and events wrap around the
// loop, so each repeats without a seam.
#include "runtime/sound/synth/families.hpp"

#include <cmath>
#include <utility>

namespace rt::synth {

// Layers a rumbling traffic bed, a few passing cars and, half the time, a two-note horn. The bed
// is written first through addBed; cars and horn are then added on top at random times, and one
// that starts near the end relies on Out to carry it round to the start.
void street(Rng& r, Out o) {
    const double T = o.seconds();
    // A whole number of swells, 1 to 3 per loop, brings the bed's level back to its starting value
    // at the seam; a fraction would leave a step there.
    const int k1 = 1 + r.pick(3);
    // The bed's per-sample noise has its own generator, seeded by one draw, so the bed's length
    // does not shift the values r gives the cars and horn below.
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        double brown = 0;
        OnePole lp(r.range(180, 260)), hissLow(300), hissHigh(1500);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            // A leaky running sum turns white noise into low rumble. The 0.995 leak stops it
            // drifting away: a constant input w would settle at 0.05 / 0.005 = 10 times w.
            brown = brown * 0.995 + w * 0.05;
            // Subtracting the 300 Hz low-pass from the 1500 Hz one leaves roughly the band between
            // them.
            const double hiss = hissHigh(w) - hissLow(w);
            b[i] = static_cast<float>(lp(brown) * 3 * (1 + 0.25 * lfo(t, k1, period)) + 0.08 * hiss);
        }
    });
    const int cars = 2 + r.pick(3);
    for (int c = 0; c < cars; ++c) {
        const double t0 = r.uni() * T, pass = r.range(2.5, 4.5), amp = r.range(0.3, 0.6);
        const double hum = r.range(70, 110), centre = r.range(300, 450);
        Biquad bq;
        double ph = 0;
        for (long i = 0; i < at(pass); ++i) {
            const double t = i * kDt, u = t / pass, bell = std::sin(kPi * u);
            // Retuning every 16 samples spares the coefficient work, and i = 0 qualifies, so the
            // filter is set before its first use. The centre rises and falls with the pass: 400 Hz
            // at the ends becomes 900 Hz in the middle.
            if ((i & 15) == 0) bq.set(Kind::Band, centre + 500 * bell, 1.2);
            // The hum slides from 3% above its pitch to 3% below as the car goes by, so 100 Hz
            // runs from 103 to 97. Accumulating the phase keeps the wave continuous while the
            // pitch moves.
            ph += hum * (1 + 0.06 * (0.5 - u)) * kDt;
            ph -= std::floor(ph);
            // The squared half sine is zero at both ends of the pass, so a car fades in and out
            // without a click.
            o.add(at(t0) + i, bell * bell * (amp * bq(r.noise()) + 0.06 * wave(Wave::Saw, ph)));
        }
    }
    if (r.chance(0.5)) {
        const double t0 = r.uni() * T, f = r.range(380, 440);
        tone(o, t0, 0.25, {.f0 = f, .w = Wave::Square, .amp = 0.05, .attack = 0.01});
        // The ratio 1.26 is about a major third: 400 Hz is joined by 504 Hz.
        tone(o, t0, 0.25, {.f0 = f * 1.26, .w = Wave::Square, .amp = 0.05, .attack = 0.01});
    }
}

// Puts one kind of animal over a bed of soft wind and faint hiss. The variants are tried in order,
// so a name that says both night and crows gets crickets, and one that says neither gets birdsong.
void park(const Plan& p, Rng& r, Out o) {
    const double T = o.seconds();
    const int k1 = 1 + r.pick(2), k2 = 2 + r.pick(3);
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        OnePole lp(r.range(350, 550)), hi(2500);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            b[i] = static_cast<float>(0.3 * lp(w) * (1 + 0.3 * lfo(t, k1, period)) +
                                      0.03 * (w - hi(w)) * (1 + 0.5 * lfo(t, k2, period, 1)));
        }
    });
    if (p.says("night")) {  // crickets, each on its own steady rhythm
        const int crickets = 2 + r.pick(2);
        for (int c = 0; c < crickets; ++c) {
            const double per = loopPeriod(r.range(0.6, 1.0), T), f = r.range(4000, 5200), amp = r.range(0.08, 0.15);
            const double off = r.uni() * per;
            const int pulses = 3 + r.pick(2);
            // Runs for one loop length from the offset. With T = 8 and per = 0.8 that is 10
            // rounds; the 1e-9 margin stops rounding from letting in an eleventh, which would land
            // on the first and double it.
            for (double t = off; t < T + off - 1e-9; t += per)
                for (int k = 0; k < pulses; ++k)
                    tone(o, t + k * 0.03, 0.018, {.f0 = f, .amp = amp, .attack = 0.002, .release = 0.006});
        }
    } else if (p.says("crows")) {  // caws
        const int groups = 3 + r.pick(3);
        for (int g = 0; g < groups; ++g) {
            const double t0 = r.uni() * T, f = r.range(500, 700), dur = r.range(0.25, 0.4), amp = r.range(0.2, 0.35);
            const int caws = 1 + r.pick(3);
            for (int c = 0; c < caws; ++c) {
                const double formant = r.range(1100, 1500);
                // Caws start 0.4 s apart and last at most 0.4 s, so those of one group do not
                // overlap. They share pitch and loudness, but each has its own formant.
                call(o, r, t0 + c * 0.4, dur,
                     {.f0 = f, .amp = amp, .formant = formant, .q = 2, .dry = 0.3, .rasp = 0.3, .attack = 0.02, .tau = 0.15,
                      .release = 0.03});
            }
        }
    } else {  // birdsong: groups of chirps
        const int groups = 3 + r.pick(4);
        for (int g = 0; g < groups; ++g) {
            double t = r.uni() * T;
            const int chirps = 2 + r.pick(5);
            const double base = r.range(2500, 4500);
            for (int c = 0; c < chirps; ++c) {
                const double dur = r.range(0.04, 0.12), f0 = base * r.range(0.9, 1.1);
                // With a glide constant of half the duration, a chirp covers about 86% of the way
                // to f1 before it ends: from 3000 towards 3900 Hz it reaches about 3780.
                tone(o, t, dur,
                     {.f0 = f0, .f1 = f0 * r.range(0.7, 1.3), .glide = dur / 2, .amp = r.range(0.15, 0.35), .attack = 0.005,
                      .release = 0.02, .vibHz = r.range(20, 60), .vib = 0.05});
                t += dur + r.range(0.02, 0.08);
            }
        }
    }
}

// Filters one noise stream into wind, a narrow whistle and a rumble, with slow swells moving both
// pitch and loudness, then adds a few rustles. The swell counts are whole numbers and the phases
// are drawn once, so the movement closes on itself at the seam.
void windy(Rng& r, Out o) {
    const double T = o.seconds();
    const int k1 = 1 + r.pick(2), k2 = 2 + r.pick(2), k3 = 1 + r.pick(3);
    const double ph1 = r.uni() * kTwoPi, ph2 = r.uni() * kTwoPi;
    const double base = r.range(280, 420), whistle = r.range(2.2, 3.0);
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        Biquad band, high;
        OnePole rumble(120);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt;
            const double c = base + 450 * (0.5 + 0.5 * lfo(t, k1, period, ph1)) + 200 * lfo(t, k2, period, ph2);
            if ((i & 15) == 0) {
                band.set(Kind::Band, c, 0.9);
                // The whistle stays at a fixed ratio above the wind's centre, so both rise and
                // fall together; the high q of 12 makes it sound almost pitched.
                high.set(Kind::Band, c * whistle, 12);
            }
            const double gust = 0.5 + 0.5 * lfo(t, k3, period);
            // Squaring the gust keeps lulls long and peaks short, while 0.35 keeps the wind from
            // dying out: a gust of 0.5 gives 0.35 + 0.65 * 0.25, about 0.51. The rumble below is
            // not scaled by it.
            const double g = 0.35 + 0.65 * gust * gust, w = nr.noise();
            b[i] = static_cast<float>(g * (band(w) + 0.4 * high(w)) + 0.6 * rumble(w));
        }
    });
    const int rustles = 1 + r.pick(3);
    for (int i = 0; i < rustles; ++i) {
        const double t0 = r.uni() * T, dur = r.range(0.3, 0.6);
        Biquad hp;
        hp.set(Kind::High, 3500, 0.7);
        for (long j = 0; j < at(dur); ++j) {
            const double bell = std::sin(kPi * j * kDt / dur);
            o.add(at(t0) + j, 0.08 * bell * hp(r.noise()));
        }
    }
}

// Makes one of two separate scenes: lapping waves for the water variant, which returns early, or
// steady rain with single drops. Both draw their bed noise from nr and place their events with r.
void rain(const Plan& p, Rng& r, Out o) {
    const double T = o.seconds();
    Rng nr(r.next());
    if (p.says("water")) {  // waves lapping, with bubbles and slaps
        // Rounded to whole waves so the swell fits the loop: T = 10 with a drawn length of 3.2 s
        // gives 3. The lower limit of 1 keeps a very short loop from having no wave and dividing
        // by zero in the slaps below.
        const int waves = std::max(1, static_cast<int>(std::round(T / r.range(2.5, 4.0))));
        addBed(o, [&](std::vector<float>& b, double period) {
            Biquad lp, fizz;
            fizz.set(Kind::High, 3000, 0.7);
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = i * kDt, swell = 0.5 + 0.5 * lfo(t, waves, period);
                if ((i & 15) == 0) lp.set(Kind::Low, 400 + 500 * swell, 0.7);
                const double w = nr.noise();
                b[i] = static_cast<float>((0.3 + 0.7 * swell * swell) * lp(w) + 0.05 * swell * fizz(w));
            }
        });
        const int bubbles = static_cast<int>(T * r.range(5, 15));
        for (int i = 0; i < bubbles; ++i) {
            const double f = r.range(400, 1200), t = r.uni() * T, a = r.range(0.03, 0.1);
            tone(o, t, 0.05, {.f0 = f, .f1 = f * 1.5, .glide = 0.02, .amp = a, .attack = 0.002, .tau = 0.02});
        }
        // One slap per wave, a quarter of the way into its cycle, so the slaps keep step with the
        // bed's swell: 4 waves in 12 s put them at 0.75, 3.75, 6.75 and 9.75 s.
        for (int k = 0; k < waves; ++k)
            noiseHit(o, r, (k + 0.25) * T / waves, 0.4, 0.2, 0.005, 0.08, {Kind::Low, 500});
        return;
    }
    addBed(o, [&](std::vector<float>& b, double period) {
        OnePole lo(700), hiCut(r.range(3000, 5000));
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            b[i] = static_cast<float>(0.3 * (w - hiCut(w)) * (1 + 0.1 * lfo(t, 1, period)) + 0.5 * lo(w));
        }
    });
    const int drops = static_cast<int>(T * r.range(40, 70));
    for (int i = 0; i < drops; ++i) {
        const double tau = r.range(0.003, 0.008), t = r.uni() * T, f = r.range(1500, 4500), a = r.range(0.03, 0.12);
        // The drop is cut after five time constants, when its decay is down to about 0.7%, which
        // keeps the 40 to 70 drops per second short: a tau of 0.004 lasts 0.02 s.
        tone(o, t, tau * 5, {.f0 = f, .amp = a, .attack = 0.0005, .tau = tau});
    }
}

// Sings 6 to 10 voices through vowel formants, each with its own pitch, pace and pattern of
// phrases and pauses, and mixes them into one bed with a low rumble. The voices are fully drawn
// from r beforehand; inside the bed only their phase and filter state change. Pairs of clinks are
// added last.
void crowd(Rng& r, Out o) {
    const double T = o.seconds();
    const int voices = 6 + r.pick(5);
    struct V {
        double f0, vibPh, amp;  // vibPh: the drift's phase in cycles
        int syllables, phraseOn, phraseLen;
        std::vector<int> vowels;
        Biquad a, b;
        double ph = 0;
    };
    std::vector<V> vs;
    for (int i = 0; i < voices; ++i) {
        V v{r.range(95, 240), r.uni(), r.range(0.6, 1.0), 0, 0, 0, {}, {}, {}, 0};
        // A whole number of syllables per loop, so that no syllable is cut at the seam.
        v.syllables = static_cast<int>(std::round(T * r.range(3.5, 6)));
        v.phraseLen = 4 + r.pick(6);
        // Since phraseLen is 4 to 9, this leaves at least one spoken syllable and one to three
        // silent ones in each full phrase.
        v.phraseOn = v.phraseLen - 1 - r.pick(3);
        for (int s = 0; s < v.syllables; ++s) v.vowels.push_back(r.pick(static_cast<int>(kVowels.size())));
        vs.push_back(std::move(v));
    }
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        OnePole room(2500), rumble(150);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt;
            double sum = 0;
            for (auto& v : vs) {
                // Past the period the syllable index wraps to the start: with 40 syllables in 10
                // s, t = 10.1 gives pos 40.4, so syllable 0 at 0.4, just as t = 0.1 does. Any bed
                // samples beyond the loop thus carry the same syllables as its beginning.
                const double pos = t / period * v.syllables;
                const long idx = static_cast<long>(pos);
                const double frac = pos - idx;
                // Must stay ahead of the skip for silent voices: a phrase can resume between two
                // retunings and would otherwise start on an old vowel. A vowel change comes at
                // most 31 samples late, while the syllable is still nearly silent.
                if ((i & 31) == 0) {
                    const Vowel& vw = kVowels[static_cast<size_t>(v.vowels[static_cast<size_t>(idx % v.syllables)])];
                    v.a.set(Kind::Band, vw.f1, 6);
                    v.b.set(Kind::Band, vw.f2, 8);
                }
                const bool speaking = (idx % v.syllables) % v.phraseLen < v.phraseOn;
                if (!speaking) continue;
                const double drift = wave(Wave::Sine, std::fmod(0.5 * t + v.vibPh, 1.0));
                v.ph += v.f0 * (1 + 0.03 * drift) * kDt;
                v.ph -= std::floor(v.ph);
                const double src = 0.6 * wave(Wave::Saw, v.ph) + 0.4 * nr.noise();
                const double arch = wave(Wave::Sine, frac / 2);  // sin(pi * frac)
                // The power of 1.5 softens both edges of the syllable, which begins and ends at
                // zero. As frac / 2 stays below 0.5, the sine is not negative and the root is
                // valid.
                const double syl = arch * std::sqrt(arch);
                sum += v.amp * syl * (v.a(src) + 0.6 * v.b(src));
            }
            b[i] = static_cast<float>(0.5 * room(sum) + 0.4 * rumble(nr.noise()));
        }
    });
    const int clinks = 2 + r.pick(3);
    for (int i = 0; i < clinks; ++i) {
        const double t0 = r.uni() * T, f = r.range(2500, 4000);
        click(o, r, t0, f, 0.06, 0.03);
        click(o, r, t0 + r.range(0.08, 0.15), f * 1.1, 0.04, 0.03);
    }
}

// Lays a mains hum with two harmonics over muffled room noise and a vent, then adds either water
// drips or a ticking clock.
void indoor(const Plan& p, Rng& r, Out o) {
    const double T = o.seconds();
    // Fitting the base frequency to the loop is enough for the harmonics too: if it makes whole
    // cycles in T, so do its double and triple. That is why the bed ignores its period argument.
    const double mains = loopHz(r.chance(0.5) ? 50 : 60, T);
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double) {
        OnePole lp(150);
        Biquad vent;
        vent.set(Kind::Band, r.range(700, 1100), 0.7);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            const double hum = 0.05 * std::sin(kTwoPi * mains * t) + 0.03 * std::sin(kTwoPi * 2 * mains * t) +
                               0.02 * std::sin(kTwoPi * 3 * mains * t);
            b[i] = static_cast<float>(0.8 * lp(w) + hum + 0.05 * vent(w));
        }
    });
    // A name that says drips skips the chance draw, so r is one step behind the case where drips
    // come by chance.
    const bool drips = p.says("drips") || r.chance(0.3);
    if (drips) {
        const int n = 3 + r.pick(4);
        for (int i = 0; i < n; ++i) {
            const double t0 = r.uni() * T, f = r.range(700, 1400);
            // Each drip sounds three times, the repeats at 0.4 and 0.4 * 0.4 = 0.16 of its level,
            // like reflections in a hard room.
            for (auto [d, g] : {std::pair{0.0, 1.0}, std::pair{0.12, 0.4}, std::pair{0.25, 0.16}})
                tone(o, t0 + d, 0.15, {.f0 = f, .f1 = f * 1.6, .glide = 0.01, .amp = 0.12 * g, .attack = 0.001, .tau = 0.04});
        }
    } else {  // a clock ticking
        const double per = loopPeriod(1.0, T), f = r.range(2600, 3200);
        int k = 0;
        for (double t = r.uni() * per; t < T; t += per, ++k) click(o, r, t, k % 2 ? f * 0.8 : f, 0.05, 0.004);
    }
}

void train(const Plan& p, Rng& r, Out o) {
    const double T = o.seconds();
    const int k1 = 1 + r.pick(3);
    const bool jet = p.says("jet");
    // Drawn for trains as well, though only the jet uses it, so both variants take the same draws
    // up to here.
    const double whine = loopHz(r.range(2500, 3500), T);
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        double brown = 0;
        OnePole lp(90);
        Biquad mid;
        mid.set(Kind::Band, jet ? 1500 : 350, jet ? 0.5 : 0.7);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            brown = brown * 0.995 + w * 0.05;
            double v = 3 * lp(brown) * (1 + 0.15 * lfo(t, k1, period)) + 0.3 * mid(w);
            // Both terms belong to the condition: the jet gains a whine and extra mid noise, each
            // swelling once per loop.
            if (jet) v += 0.05 * (0.6 + 0.4 * lfo(t, 1, period)) * std::sin(kTwoPi * whine * t) +
                          0.25 * (0.5 + 0.5 * lfo(t, 1, period)) * mid(w);
            b[i] = static_cast<float>(v);
        }
    });
    // The jet is its bed alone; the rail joints and the squeal below are for trains.
    if (jet) return;
    const double per = loopPeriod(r.range(0.8, 1.2), T), gap = r.range(0.12, 0.18);
    // Each round is a pair of thuds 0.12 to 0.18 s apart, repeated about once a second, like the
    // two axles of a bogie crossing a joint.
    for (double t = r.uni() * per; t < T; t += per)
        for (double d : {0.0, gap}) {
            noiseHit(o, r, t + d, 0.12, 0.35, 0.001, 0.02, {Kind::Low, 900});
            tone(o, t + d, 0.2, {.f0 = 60, .amp = 0.3, .attack = 0.002, .tau = 0.04});
        }
    if (r.chance(0.5)) {
        const double t0 = r.uni() * T, dur = 1.2;
        Rng tr(r.next());
        tone(o, t0, dur, {.f0 = tr.range(2200, 3000), .amp = 0.04, .attack = 0.5, .release = 0.6, .vibHz = 6, .vib = 0.01});
    }
}

// Sets distant booms and bursts of gunfire over a deep rumble. A boom joins swept noise to a
// falling low tone; a burst is 3 to 8 shots at a slightly uneven pace.
void war(Rng& r, Out o) {
    const double T = o.seconds();
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        double brown = 0;
        OnePole lp(80), air(400);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            brown = brown * 0.995 + w * 0.05;
            b[i] = static_cast<float>(2.5 * lp(brown) + 0.15 * air(w) * (1 + 0.3 * lfo(t, 2, period)));
        }
    });
    const int booms = 2 + r.pick(2);
    for (int i = 0; i < booms; ++i) {
        const double t0 = r.uni() * T;
        noiseHit(o, r, t0, 2.0, 0.6, 0.01, 0.6, {Kind::Low, 600, 150});
        tone(o, t0, 1.5, {.f0 = 45, .f1 = 28, .glide = 0.3, .amp = 0.5, .attack = 0.01, .tau = 0.4});
    }
    const int bursts = 3 + r.pick(4);
    for (int i = 0; i < bursts; ++i) {
        double t = r.uni() * T;
        const int shots = 3 + r.pick(6);
        const double sp = r.range(0.08, 0.14), amp = r.range(0.15, 0.3);
        // The spacing varies by up to 20% from shot to shot: a base of 0.1 s gives gaps of 0.08 to
        // 0.12 s.
        for (int s = 0; s < shots; ++s, t += sp * r.range(0.8, 1.2)) {
            noiseHit(o, r, t, 0.05, amp, 0.0005, 0.01, {Kind::Low, 1500});
            // A duller tail at half the level, decaying six times as slowly as the crack, makes
            // the shot seem far off.
            noiseHit(o, r, t, 0.3, amp * 0.5, 0.002, 0.06, {Kind::Low, 500});
        }
    }
}

}  // namespace rt::synth
