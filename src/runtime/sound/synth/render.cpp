// Rendering a placeholder: its plan, its family's renderer, then the level
// (scaled to the family's peak) and, for one-shots, silent ends.
#include <algorithm>
#include <cmath>

#include "runtime/sound/synth/families.hpp"
#include "runtime/sound/synth/family_info.hpp"

namespace rt::synth {

// Plans the name, lets one renderer add its sound to a buffer of the planned length, then levels
// it. Plan and random stream both derive from the name, so the same name gives the same samples.
Placeholder make(const std::string& name) {
    const Plan p = plan(name);
    Placeholder ph;
    ph.family = p.family;
    ph.loop = isLoop(p.family);
    // Must come before rendering: Out refers to this vector, and renderers take their length from
    // its size. They add to what is there, so it has to start at zero.
    ph.samples.assign(p.frames, 0.0f);
    // Seeded with a different constant from plan()'s, so the sound does not repeat the draws that
    // chose the length.
    Rng r(p.seed ^ 0xBB67AE8584CAA73Bull);
    Out o{ph.samples, ph.loop};
    // There is no default, so a family added without a case here would stay silent.
    switch (p.family) {
        case Family::RifleShot:
        case Family::PistolShot:
        case Family::AssaultShot: gunshot(p, r, o, p.family); break;
        case Family::SuppressedShot: suppressed(r, o); break;
        case Family::BodyImpact: bodyImpact(r, o); break;
        case Family::GlassImpact: glassImpact(r, o); break;
        case Family::MetalImpact: metalImpact(r, o); break;
        case Family::GroundImpact: groundImpact(r, o); break;
        case Family::UiClick:
        case Family::UiForward:
        case Family::UiBack:
        case Family::UiPrevious:
        case Family::UiBuy:
        case Family::UiMessage:
        case Family::UiSuccess:
        case Family::UiFail: ui(r, o, p.family); break;
        case Family::AmbStreet: street(r, o); break;
        case Family::AmbPark: park(p, r, o); break;
        case Family::AmbWind: windy(r, o); break;
        case Family::AmbRain: rain(p, r, o); break;
        case Family::AmbCrowd: crowd(r, o); break;
        case Family::AmbIndoor: indoor(p, r, o); break;
        case Family::AmbTrain: train(p, r, o); break;
        case Family::AmbWar: war(r, o); break;
        case Family::MenuMusic: music(p, r, o, true); break;
        case Family::TrackMusic: music(p, r, o, false); break;
        case Family::Drone: drone(r, o); break;
        case Family::Explosion: explosion(r, o); break;
        case Family::Voice: voice(r, o, false); break;
        case Family::Scream: voice(r, o, true); break;
        case Family::Breath: breath(p, r, o); break;
        case Family::Animal: animal(p, r, o); break;
        case Family::Reload: reload(r, o); break;
        case Family::Bolt: bolt(p, r, o); break;
        case Family::Horn: horn(r, o); break;
        case Family::Generic: generic(r, o); break;
    }
    // Level: scale to the family's peak. One-shots get a short fade at both
    // ends so they start and stop without a click; loops stay untouched.
    float peak = 0;
    for (float s : ph.samples) peak = std::max(peak, std::abs(s));
    // A silent buffer is left alone, since its peak of 0 cannot be divided by. Otherwise a rifle
    // shot that peaks at 1.9 is scaled by 0.95 / 1.9 = 0.5.
    if (peak > 0) {
        const float k = static_cast<float>(info(p.family).peak) / peak;
        for (auto& s : ph.samples) s *= k;
    }
    if (!ph.loop) {
        // About 1 ms in and 10 ms out. Capping each at half the length keeps the two fades from
        // overlapping in a very short sound, and with a length of 0 neither loop runs, so nothing
        // divides by zero.
        const size_t in = std::min<size_t>(ph.samples.size() / 2, kRate / 1000), out = std::min<size_t>(ph.samples.size() / 2, kRate / 100);
        for (size_t i = 0; i < in; ++i) ph.samples[i] *= static_cast<float>(i) / in;
        // Counts back from the end, so i = 0 sets the very last sample to 0.
        for (size_t i = 0; i < out; ++i) ph.samples[ph.samples.size() - 1 - i] *= static_cast<float>(i) / out;
    }
    return ph;
}

}  // namespace rt::synth
