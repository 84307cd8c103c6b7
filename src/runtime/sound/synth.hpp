// Placeholder sounds: every library sound name without a file gets a sound
// synthesized from its name, so that everything the game plays is audible.
//
// The name picks a family by its words (camelCase, '_' and digit boundaries
// split it: "doorBellRing2" is door, bell, ring2) through the keyword table
// assets/sounds/families.json (synth/choice.hpp), and a seed from the
// whole name varies the family's sound (pitch, timing, filters, events), so
// two names of one family still sound different. The same name always gives
// the same samples. Loop families (ambience, music, drone) are made exactly
// periodic so they loop without a seam; the others start and end silent.
// The parts live in synth/: the building blocks (oscillators, filters,
// envelope, output, elements), the choice of family, the plan, the families'
// renderers by kind, and the render itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rt::synth {

enum class Family {
    // gunshots
    RifleShot, PistolShot, AssaultShot, SuppressedShot,
    // bullet impacts
    BodyImpact, GlassImpact, MetalImpact, GroundImpact,
    // interface
    UiClick, UiForward, UiBack, UiPrevious, UiBuy, UiMessage, UiSuccess, UiFail,
    // ambience loops
    AmbStreet, AmbPark, AmbWind, AmbRain, AmbCrowd, AmbIndoor, AmbTrain, AmbWar,
    // music and other loops
    MenuMusic, TrackMusic, Drone,
    // the rest
    Explosion, Voice, Scream, Breath, Animal, Reload, Bolt, Horn,
    Generic,
};

constexpr int kRate = 22050;  // samples per second, mono

// A short name for the family ("rifle shot", "ambience street", ...).
const char* familyName(Family f);
Family familyOf(const std::string& soundName);
// The keyword table the families are chosen by, in the current assets folder.
std::string familyTableFile();
bool isLoop(Family f);
// The name's words as the family rules see them (lower case).
std::vector<std::string> words(const std::string& soundName);
uint64_t seedOf(const std::string& soundName);

struct Placeholder {
    Family family = Family::Generic;
    bool loop = false;
    int rate = kRate;
    std::vector<float> samples;  // mono, within -1..1
    double lengthMs() const { return samples.size() * 1000.0 / rate; }
};

// The placeholder's length without making it (cheap).
size_t frameCount(const std::string& soundName);
double lengthMs(const std::string& soundName);
Placeholder make(const std::string& soundName);

// The placeholder as a 16-bit mono PCM WAV file in memory.
std::vector<uint8_t> wavBytes(const Placeholder& p);

}  // namespace rt::synth
