// A placeholder as a 16-bit mono PCM WAV file in memory.
#include <algorithm>
#include <cmath>

#include "runtime/sound/synth.hpp"

namespace rt::synth {

std::vector<uint8_t> wavBytes(const Placeholder& p) {
    const uint32_t dataBytes = static_cast<uint32_t>(p.samples.size() * 2);
    std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
    size_t at = 0;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<uint32_t>(p.rate), 4);
    put(static_cast<uint32_t>(p.rate * 2), 4);  // bytes per second
    put(2, 2);                                   // bytes per frame
    put(16, 2);                                  // bits per sample
    tag("data");
    put(dataBytes, 4);
    for (float s : p.samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put(static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
    }
    return out;
}

}  // namespace rt::synth
