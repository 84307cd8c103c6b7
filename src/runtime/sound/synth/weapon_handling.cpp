// Handling a weapon: reloading, working the bolt or slide, turning the scope.
#include "runtime/sound/synth/families.hpp"

namespace rt::synth {

void reload(Rng& r, Out o) {
    // The ranges keep the steps in order: t2 is at most 0.18 s, t3 at least 0.3 and t4 at least
    // 0.5.
    const double t1 = r.range(0.03, 0.08), t2 = t1 + r.range(0.05, 0.1), t3 = r.range(0.3, 0.45), t4 = r.range(0.5, 0.6);
    click(o, r, t1, r.range(2000, 3000), 0.5);
    noiseHit(o, r, t2, 0.08, 0.25, 0.02, 0, {Kind::Band, 2500, 0, 1});
    // The thud, the low tone and the click share t3 to be heard as one impact.
    noiseHit(o, r, t3, 0.06, 0.9, 0.0005, 0.01, {Kind::Low, 1800});
    tone(o, t3, 0.1, {.f0 = 180, .f1 = 120, .glide = 0.02, .amp = 0.4, .attack = 0.001, .tau = 0.02});
    click(o, r, t3, 3000, 0.6);
    const double f = r.range(1800, 2600);
    click(o, r, t4, f, 0.7);
    click(o, r, t4 + r.range(0.06, 0.1), f * 1.2, 0.8);
}

void bolt(const Plan& p, Rng& r, Out o) {
    if (p.says("lens")) {  // a lens turning: a soft whoosh and two detents
        const bool out = p.says("lensOut");
        const double a = r.range(500, 700), b = r.range(1800, 2400);
        noiseHit(o, r, 0, o.seconds(), 0.5, 0.03, 0, {Kind::Band, out ? b : a, out ? a : b, 1.2});
        // Drawn into variables first, as C++ leaves the order of draws within one call's arguments
        // open.
        const double t1 = r.range(0.02, 0.05), f1 = r.range(2500, 3500);
        // Counted back from the end, so the second detent follows the sound's length.
        const double t2 = o.seconds() - r.range(0.06, 0.1), f2 = r.range(2000, 3000);
        click(o, r, t1, f1, 0.3, 0.004);
        click(o, r, t2, f2, 0.4, 0.004);
        return;
    }
    // The three clicks drop in pitch as they grow louder: f = 3000 gives 3000, 2400 and 2100.
    const double f = r.range(2200, 3200), t2 = r.range(0.1, 0.15), t3 = r.range(0.2, 0.28);
    click(o, r, r.range(0.02, 0.05), f, 0.6);
    noiseHit(o, r, 0.05, r.range(0.08, 0.12), 0.3, 0.04, 0, {Kind::Band, 1800, 0, 1});
    click(o, r, t2, f * 0.8, 0.8);
    noiseHit(o, r, t2 + 0.03, 0.08, 0.25, 0.03, 0, {Kind::Band, 1500, 0, 1});
    click(o, r, t3, f * 0.7, 0.9, 0.008);
}

}  // namespace rt::synth
