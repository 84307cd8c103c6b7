/*
 * Turns a name into its family, seed and length without rendering; the length queries go through
 * plan() too, so they agree with the size of the rendered buffer.
 */
#include "runtime/sound/synth/plan.hpp"

#include <cmath>

#include "runtime/sound/synth/choice.hpp"
#include "runtime/sound/synth/family_info.hpp"
#include "runtime/sound/synth/random.hpp"

namespace rt::synth {

bool Plan::says(std::string_view variant) const { return synth::says(words, variant); }

Plan plan(const std::string& name) {
    Plan p;
    p.words = words(name);
    p.family = classify(p.words);
    p.seed = seedOf(name);
    p.distant = p.says("distant");
    // The constant gives the length draws their own random stream, apart from the one make()
    // renders with.
    Rng r(p.seed ^ 0x6A09E667F3BCC908ull);
    if (p.family == Family::MenuMusic || p.family == Family::TrackMusic) {
        const double bpm = p.family == Family::MenuMusic ? r.range(104, 124) : r.range(72, 92);
        // Rounded to whole frames so that sixteen beats fill the loop exactly.
        p.beat = std::lround(kRate * 60 / bpm);
        p.frames = static_cast<size_t>(16 * p.beat);  // four bars of four beats
        return p;
    }
    double sec = r.range(info(p.family).minSec, info(p.family).maxSec);
    // A distant one-shot drawn at 1 s becomes 1.4 s; loops keep their range.
    if (p.distant && !isLoop(p.family)) sec *= 1.4;
    p.frames = static_cast<size_t>(sec * kRate);
    return p;
}

uint64_t seedOf(const std::string& name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

size_t frameCount(const std::string& name) { return plan(name).frames; }

double lengthMs(const std::string& name) { return frameCount(name) * 1000.0 / kRate; }

}  // namespace rt::synth
