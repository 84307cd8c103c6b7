// Interface sounds: clicks, forward and back steps, purchases, messages,
// success and failure jingles.
#include "runtime/sound/synth/families.hpp"

#include <cmath>
#include <initializer_list>
#include <tuple>

namespace rt::synth {

namespace {

// Plays semis as semitone steps from root, one every spacing seconds: 12 doubles the pitch, 7
// turns 600 Hz into about 899 Hz, and negative steps go down. Each note gets a quieter octave that
// fades twice as fast, and the last one rings with lastTau instead of tau.
void notes(Out o, double start, double spacing, double root, std::initializer_list<double> semis, Wave w, double amp,
           double tau, double lastTau) {
    double t = start;
    size_t k = 0;
    for (double s : semis) {
        const bool last = ++k == semis.size();
        const double tt = last ? lastTau : tau;
        // A note lasts five decay times or until the buffer ends, whichever is shorter. In a 0.8 s
        // success jingle with 0.1 s spacing the fourth note starts at 0.3 s and gets 0.5 s of its
        // 1.5 s.
        const double dur = std::min(o.seconds() - t, tt * 5);
        // With a positive spacing t only grows, so no later note would fit either.
        if (dur <= 0) break;
        tone(o, t, dur, {.f0 = root * std::pow(2.0, s / 12), .w = w, .amp = amp, .attack = 0.003, .tau = tt});
        tone(o, t, dur, {.f0 = root * std::pow(2.0, s / 12) * 2, .amp = amp * 0.2, .attack = 0.003, .tau = tt * 0.5});
        t += spacing;
    }
}

}  // namespace

void ui(Rng& r, Out o, Family f) {
    const double d = o.seconds();
    switch (f) {
        case Family::UiClick: {
            const double fc = r.range(1100, 2000);
            tone(o, 0, d, {.f0 = fc, .amp = 1, .attack = 0.0005, .tau = r.range(0.01, 0.018)});
            tone(o, 0, d, {.f0 = fc * r.range(1.9, 2.6), .amp = 0.3, .attack = 0.0005, .tau = 0.006});
            noiseHit(o, r, 0, 0.01, 0.2, 0.0002, 0.002, {Kind::High, 5000});
            break;
        }
        case Family::UiForward:
        case Family::UiBack: {
            const double root = r.range(700, 1050), step = r.chance(0.5) ? 7 : 5;
            // Forward and back share the same draws; only the direction of the second note
            // differs, up or down by 5 or 7 semitones.
            const double second = f == Family::UiForward ? step : -step;
            notes(o, 0, r.range(0.05, 0.07), root, {0, second}, Wave::Tri, 0.8, 0.04, 0.06);
            break;
        }
        case Family::UiPrevious: {
            const double fc = r.range(900, 1300);
            tone(o, 0, d, {.f0 = fc, .f1 = fc * 0.7, .glide = 0.03, .w = Wave::Tri, .amp = 1, .attack = 0.001, .tau = 0.03});
            break;
        }
        case Family::UiBuy: {
            const double root = r.range(900, 1100);
            tone(o, 0, 0.09, {.f0 = root, .w = Wave::Square, .amp = 0.5, .attack = 0.002, .tau = 0.1});
            // Starts 20 ms before the first note ends, so the two join without a gap; the factor
            // 1.335 is about five semitones up.
            tone(o, 0.07, d - 0.07, {.f0 = root * 1.335, .w = Wave::Square, .amp = 0.6, .attack = 0.002, .tau = 0.2});
            tone(o, 0.07, d - 0.07, {.f0 = root * 4, .amp = 0.12, .attack = 0.002, .tau = 0.12, .vibHz = 12, .vib = 0.01});
            break;
        }
        case Family::UiMessage: {
            const double root = r.range(600, 900), second = r.range(0.1, 0.15);
            // The second strike is quieter and a quarter higher in frequency. Upper partials decay
            // faster, and 3.01 sits slightly off a whole multiple, which gives a bell-like colour.
            for (auto [t, fr, a] : {std::tuple{0.0, root, 1.0}, std::tuple{second, root * 1.25, 0.7}}) {
                tone(o, t, d - t, {.f0 = fr, .amp = 0.5 * a, .attack = 0.002, .tau = 0.3});
                tone(o, t, d - t, {.f0 = fr * 2, .amp = 0.25 * a, .attack = 0.002, .tau = 0.18});
                tone(o, t, d - t, {.f0 = fr * 3.01, .amp = 0.12 * a, .attack = 0.002, .tau = 0.1});
            }
            break;
        }
        case Family::UiSuccess: {
            const double root = r.range(500, 700), sp = r.range(0.08, 0.12);
            // pick(3) gives 0 to 2, so default is the third shape; all three climb.
            switch (r.pick(3)) {
                case 0: notes(o, 0, sp, root, {0, 4, 7, 12}, Wave::Tri, 0.6, 0.12, 0.3); break;
                case 1: notes(o, 0, sp, root, {0, 5, 9, 12}, Wave::Tri, 0.6, 0.12, 0.3); break;
                default: notes(o, 0, sp, root, {0, 7, 12, 16}, Wave::Tri, 0.6, 0.12, 0.3); break;
            }
            break;
        }
        case Family::UiFail: {
            const double root = r.range(400, 550), sp = r.range(0.13, 0.17);
            if (r.chance(0.5))
                notes(o, 0, sp, root, {0, -3, -6}, Wave::Square, 0.45, 0.12, 0.25);
            else
                notes(o, 0, sp, root, {0, -1, -5}, Wave::Square, 0.45, 0.12, 0.25);
            break;
        }
        // A family not listed above leaves the buffer as it was.
        default: break;
    }
}

}  // namespace rt::synth
