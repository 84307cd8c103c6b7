// Gunshots: rifle, pistol and assault rifle (crack, body, thump, tail and
// echoes; muffled when distant) and the suppressed shot.
#include "runtime/sound/synth/families.hpp"

#include <algorithm>

namespace rt::synth {

namespace {

// Settings of one shot: level, decay time and filter or pitch for each layer. gunshot() fills it
// from a family's ranges, bends it for distance and then renders it.
struct Gun {
    double crack, crackTau, crackHp;
    double body, bodyFc, bodyTau;
    double thump, thumpF0, thumpF1, thumpTau;
    double tail, tailFc, tailTau;
    std::vector<std::pair<double, double>> echoes;  // delay, gain
    double clackAt = 0;                              // assault rifle: the action cycling
};

}  // namespace

// Draws the settings first and adds the layers after. The draws sit inside braced lists, which C++
// evaluates left to right, so reordering the fields and their values changes the sound a seed
// gives. Families other than pistol and assault take the rifle ranges.
void gunshot(const Plan& p, Rng& r, Out o, Family f) {
    Gun g{};
    if (f == Family::PistolShot) {
        g = {1, r.range(0.003, 0.005), r.range(2500, 3800), 0.8, r.range(1500, 2600), r.range(0.035, 0.06), 0.6,
             r.range(170, 230), r.range(70, 95), r.range(0.03, 0.05), 0.12, r.range(700, 1100), r.range(0.12, 0.22),
             {{r.range(0.07, 0.13), r.range(0.18, 0.28)}}, 0};
    } else if (f == Family::AssaultShot) {
        g = {0.9, r.range(0.003, 0.006), r.range(2200, 3200), 0.9, r.range(1000, 1700), r.range(0.045, 0.07), 0.75,
             r.range(130, 170), r.range(55, 70), r.range(0.04, 0.06), 0.12, 600, r.range(0.1, 0.18),
             {{r.range(0.06, 0.1), 0.2}}, 0};
        g.clackAt = r.range(0.04, 0.06);
    } else {
        g = {1, r.range(0.004, 0.008), r.range(1800, 3000), r.range(0.8, 1.0), r.range(700, 1300), r.range(0.08, 0.14),
             r.range(0.7, 0.9), r.range(100, 150), r.range(38, 50), r.range(0.07, 0.12), r.range(0.18, 0.3),
             r.range(350, 700), r.range(0.25, 0.45),
             {{r.range(0.11, 0.2), r.range(0.25, 0.4)}, {r.range(0.25, 0.4), r.range(0.12, 0.22)}}, 0};
    }
    if (p.distant) {
        // Distance removes the crack, lowers the body and thump, and lengthens the tail. An echo
        // gain of 0.4 becomes 0.52.
        g.crack = 0;
        g.bodyFc *= 0.45;
        g.thumpF0 *= 0.8, g.thumpF1 *= 0.8;
        g.tail *= 2, g.tailTau *= 1.6;
        for (auto& e : g.echoes) e.second = std::min(0.6, e.second * 1.3);
    }
    const double len = o.seconds();
    // A zero crack skips the layer. Eight decay times leave about 0.03 % of the level, so the
    // burst has died out before it is cut.
    if (g.crack > 0) noiseHit(o, r, 0, g.crackTau * 8, g.crack, 0.0005, g.crackTau, {Kind::High, g.crackHp});
    noiseHit(o, r, 0, std::min(len, g.bodyTau * 7), g.body, 0.001, g.bodyTau, {Kind::Low, g.bodyFc, g.bodyFc * 0.5});
    tone(o, 0, std::min(len, g.thumpTau * 7),
         {.f0 = g.thumpF0, .f1 = g.thumpF1, .glide = g.thumpTau * 0.6, .amp = g.thump, .attack = 0.001, .tau = g.thumpTau});
    noiseHit(o, r, 0.01, len - 0.01, g.tail, 0.02, g.tailTau, {Kind::Low, g.tailFc});
    if (g.clackAt > 0) click(o, r, g.clackAt, r.range(2500, 3500), 0.25);
    // echo() takes the sample buffer itself, so it runs after the layers it repeats, and before
    // the low pass, which then dulls the echoes as well.
    for (auto [d, gain] : g.echoes) echo(o.s, d, gain, 1200);
    if (p.distant) {
        OnePole lp(900);
        for (auto& s : o.s) s = static_cast<float>(lp(s));
    }
}

// A band-passed puff over a low thud, two clicks and a quiet tail. c1 is at most 0.035 s and c2 at
// least 0.07 s, so the clicks stay apart and in order.
void suppressed(Rng& r, Out o) {
    // Every draw in its own statement: argument order is unspecified.
    const double puffTau = r.range(0.018, 0.03), puffHz = r.range(700, 1400);
    const double lowTau = r.range(0.04, 0.06), lowHz = r.range(250, 400);
    const double c1 = r.range(0.015, 0.035), c1Hz = r.range(2200, 3400);
    const double c2 = r.range(0.07, 0.12), c2Hz = r.range(1500, 2500);
    noiseHit(o, r, 0, 0.2, 0.9, 0.0008, puffTau, {Kind::Band, puffHz, 0, 0.9});
    noiseHit(o, r, 0, 0.3, 0.6, 0.002, lowTau, {Kind::Low, lowHz});
    click(o, r, c1, c1Hz, 0.3, 0.008);
    click(o, r, c2, c2Hz, 0.2);
    noiseHit(o, r, 0.01, o.seconds() - 0.01, 0.1, 0.01, 0.1, {Kind::Low, 500});
}

}  // namespace rt::synth
