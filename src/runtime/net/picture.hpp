// Pictures from outside (downloads): PNG or JPEG bytes decoded with
// SDL_image into 0xAARRGGBB pixels. The size, and a JPEG's count of scans,
// are read from the file before anything is decoded, so a picture past the
// limits costs no memory and no time; the decode itself stops at its time
// limit or when it is cancelled. Safe to call on any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/pixels.hpp"

namespace rt::net {

struct PictureLimits {
    int maxWidth = 2048;
    int maxHeight = 2048;
    // A progressive JPEG is decoded once per scan: real ones have about ten.
    int maxScans = 64;
    int maxDecodeMs = 3000;
};

struct Picture {
    int width = 0, height = 0;
    Pixels argb;  // row-major, each row written by the decoder
};

// The picture, or nothing with the reason in `error`: not a PNG or JPEG,
// damaged, empty, larger than the limits, a JPEG of more scans than the
// limit, a decode past its time, or `cancelled` set during the decode.
std::optional<Picture> decodePicture(const std::string& bytes, const PictureLimits& limits, std::string* error,
                                     const std::atomic<bool>* cancelled = nullptr);

// The scans of a JPEG, counted by walking its markers as a decoder reads
// them (extraneous bytes skipped, a scan's data passed over); the count
// stops once it passes `stopAbove`. 0 for anything that is not a JPEG.
int jpegScans(const std::string& bytes, int stopAbove);

}  // namespace rt::net
