// Pictures from outside (downloads): PNG or JPEG bytes decoded with
// SDL_image into 0xAARRGGBB pixels. The size is read from the file's header
// before anything is decoded, so a picture past the limits costs no memory.
// Safe to call on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt::net {

struct PictureLimits {
    int maxWidth = 2048;
    int maxHeight = 2048;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // row-major
};

// The picture, or nothing with the reason in `error`: not a PNG or JPEG,
// damaged, empty, or larger than the limits.
std::optional<Picture> decodePicture(const std::string& bytes, const PictureLimits& limits, std::string* error);

}  // namespace rt::net
