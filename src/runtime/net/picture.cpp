/*
 * Decodes the bytes of a PNG or JPEG into ARGB pixels, making the cheap checks first.
 * decodePicture takes the size from readHeader, has jpegScans count a JPEG's scans, and only then
 * lets SDL_image read through a stream that a cancel or the deadline can cut off. The decoded
 * surface is converted, checked against the header's size and copied out. Nothing is kept between
 * calls, and a refusal returns no picture, with its reason in `error` when the caller gave one.
 */
#include "runtime/net/picture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "runtime/backend/memory_stream.hpp"

namespace rt::net {

namespace {

enum class Kind { None, Png, Jpeg };

uint32_t be16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | p[1]; }
// Most significant byte first: 00 00 08 00 gives 2048.
uint32_t be32(const unsigned char* p) { return (be16(p) << 16) | be16(p + 2); }

// The kind and the size a file's header declares; false when the header
// cannot be read.
bool readHeader(const std::string& bytes, Kind& kind, uint32_t& w, uint32_t& h) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // After the 8-byte signature come the first chunk's length, its type at 12, the width at 16
    // and the height at 20, so 24 bytes are enough.
    if (n >= 24 && std::memcmp(p, kPng, 8) == 0 && std::memcmp(p + 12, "IHDR", 4) == 0) {
        kind = Kind::Png;
        w = be32(p + 16);
        h = be32(p + 20);
        return true;
    }
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    // JPEG: walk the segments up to the first start-of-frame marker.
    size_t i = 2;
    while (i + 1 < n) {
        if (p[i] != 0xFF) return false;
        while (i < n && p[i] == 0xFF) ++i;  // fill bytes
        if (i >= n) return false;
        const unsigned char m = p[i++];
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
        if (m == 0xD9 || m == 0xDA) return false;             // image data before any frame
        if (i + 2 > n) return false;
        const uint32_t len = be16(p + i);
        if (len < 2) return false;
        // Frame markers are C0 to CF, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditioning), which share the range.
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            // Counted from the length field: 2 bytes of length, 1 of precision, 2 of height and 2
            // of width, 7 in all.
            if (i + 7 > n) return false;
            kind = Kind::Jpeg;
            h = be16(p + i + 3);
            w = be16(p + i + 5);
            return true;
        }
        // The length includes its own two bytes, so this lands on the next marker. A length that
        // runs past the end stops the loop, and the header counts as unreadable.
        i += len;
    }
    return false;
}

bool restart(unsigned char m) { return m >= 0xD0 && m <= 0xD7; }

}  // namespace

int jpegScans(const std::string& bytes, int stopAbove) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return 0;
    int scans = 0;
    size_t i = 2;
    while (i < n) {
        while (i < n && p[i] != 0xFF) ++i;  // extraneous bytes: a decoder skips them too
        while (i < n && p[i] == 0xFF) ++i;  // fill bytes
        if (i >= n) break;
        const unsigned char m = p[i++];
        if (m == 0xD9) break;                     // the end of the image
        if (m == 0x00 || m == 0x01 || restart(m)) continue;  // no length
        if (i + 2 > n) break;
        const uint32_t len = be16(p + i);
        i += len;
        // Other segments have been skipped whole by now, so the scan markers of a thumbnail
        // embedded in one are not counted.
        if (m != 0xDA) continue;
        // With a limit of 64 the walk ends at the 65th scan and returns 65, enough for
        // decodePicture to refuse.
        if (++scans > stopAbove) break;
        // The scan's data runs to the next marker that is neither a stuffed
        // zero nor a restart.
        while (i + 1 < n && !(p[i] == 0xFF && p[i + 1] != 0x00 && p[i + 1] != 0xFF && !restart(p[i + 1]))) ++i;
    }
    return scans;
}

std::optional<Picture> decodePicture(const std::string& bytes, const PictureLimits& limits, std::string* error,
                                     const std::atomic<bool>* cancelled) {
    auto fail = [&](const std::string& why) -> std::optional<Picture> {
        if (error) *error = why;
        return std::nullopt;
    };
    Kind kind = Kind::None;
    uint32_t w = 0, h = 0;
    if (!readHeader(bytes, kind, w, h)) return fail("not a PNG or JPEG picture");
    if (w == 0 || h == 0) return fail("a picture of no size");
    if (w > uint32_t(limits.maxWidth) || h > uint32_t(limits.maxHeight))
        return fail("picture of " + std::to_string(w) + " x " + std::to_string(h) + " is larger than " +
                    std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight));
    if (kind == Kind::Jpeg) {
        if (const int scans = jpegScans(bytes, limits.maxScans); scans > limits.maxScans)
            return fail("a JPEG of more than " + std::to_string(limits.maxScans) + " scans");
    }
    // The decoder reads as it goes: a read refused ends its data, and the
    // decode ends soon after.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, limits.maxDecodeMs));
    // Serves as both flag and reason: once it is set, each further read is refused.
    std::string stopped;
    SDL_RWops* rw = stringReader(bytes, [&] {
        if (cancelled && cancelled->load())
            stopped = "cancelled";
        else if (std::chrono::steady_clock::now() >= deadline)
            stopped = "the picture took longer than " + std::to_string(limits.maxDecodeMs) + " ms to decode";
        return stopped.empty();
    });
    if (!rw) return fail(std::string("cannot read the picture: ") + SDL_GetError());
    // The 1 makes SDL_image close the stream, on failure too, so `rw` must not be used after this
    // call.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, kind == Kind::Png ? "PNG" : "JPG");
    // Tested before `loaded`, because a decoder may still return a partly filled surface when its
    // data is cut short, and that must not pass as a picture. SDL_FreeSurface accepts null.
    if (!stopped.empty()) {
        SDL_FreeSurface(loaded);
        return fail(stopped);
    }
    if (!loaded) return fail(std::string("damaged picture: ") + IMG_GetError());
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return fail(std::string("cannot convert the picture: ") + SDL_GetError());
    // The decoder's size must be the header's: anything else is a damaged file.
    if (uint32_t(s->w) != w || uint32_t(s->h) != h) {
        SDL_FreeSurface(s);
        return fail("damaged picture: its size does not match its header");
    }
    Picture pic;
    pic.width = s->w;
    pic.height = s->h;
    pic.argb.resize(size_t(s->w) * size_t(s->h));
    SDL_LockSurface(s);
    // Rows are copied one at a time because the surface's pitch may be wider than width times 4.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(pic.argb.data() + size_t(y) * s->w, static_cast<const char*>(s->pixels) + size_t(y) * s->pitch,
                    size_t(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return pic;
}

}  // namespace rt::net
