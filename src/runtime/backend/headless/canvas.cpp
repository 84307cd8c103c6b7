/*
 * Draws the stage in software into 32-bit ARGB memory, the canvas's own or a caller's, and turns
 * surfaces, bitmaps and PNG files into one another. One SDL surface and renderer serve every
 * memory: drawInto points the surface at another, and the next drawStage paints there. For each
 * memory the canvas keeps what it has missed since it was last drawn, so that switching between
 * several repaints only the stale areas. The picture getters read whichever memory is current. PNG
 * writing goes through one checked path that reports failure as text.
 */
#include "runtime/backend/headless/canvas.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "runtime/backend/memory_stream.hpp"
#include "runtime/display/capture.hpp"

namespace rt {

// The size limit keeps the row length and byte counts small: at most 16384 * 4 = 65536 bytes a
// row. Given pixels stay the caller's and must hold w * h 32-bit pixels with no padding between
// rows.
SoftwareCanvas::SoftwareCanvas(int w, int h, void* pixels) : w_(w), h_(h) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        throw Error("canvas size " + std::to_string(w) + " x " + std::to_string(h) + " is out of range");
    // Entry 0 stands for the canvas's own memory even while that is not allocated;
    // drawInto(nullptr) relies on finding it at the front.
    targets_.push_back(Target{nullptr, true, {}});
    if (!pixels) {
        own_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        targets_.front().pixels = pixels = own_.data();
    } else {
        targets_.push_back(Target{pixels, true, {}});
        current_ = 1;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw Error(std::string("cannot make a drawing surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        // The destructor does not run when the constructor throws, so the surface is freed by
        // hand.
        SDL_FreeSurface(surface_);
        throw Error(std::string("cannot make the software renderer: ") + SDL_GetError());
    }
    painter_ = std::make_unique<Painter>(renderer_, surface_);
}

SoftwareCanvas::~SoftwareCanvas() {
    painter_.reset();  // its textures belong to the renderer
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);  // not the pixels, which are not its own
}

// With two memories A and B in turn, an area changed while drawing A is noted as lagging for B,
// and B's next draw repaints it along with its own changes. A memory marked whole has never been
// drawn and gets everything.
void SoftwareCanvas::drawStage(const Stage& stage) {
    if (current().whole)
        painter_->redrawAll();
    else
        painter_->redrawAlso(current().lagging);
    painter_->drawStage(stage, StageView::fit(w_, h_), w_, h_);
    SDL_RenderPresent(renderer_);
    current().whole = false;
    current().lagging.clear();
    // A memory that lags in many places is taken to lag around them all.
    constexpr size_t kMostLagging = 32;
    const auto& changed = painter_->changed();
    for (size_t i = 0; i < targets_.size(); ++i) {
        Target& t = targets_[i];
        // A memory still marked whole needs no list, since its first draw repaints it all.
        if (i == current_ || t.whole || changed.empty()) continue;
        t.lagging.insert(t.lagging.end(), changed.begin(), changed.end());
        // With 30 areas waiting and 3 more added, 33 exceeds 32 and one rectangle around them all
        // replaces the list: more to repaint, but the list stays bounded.
        if (t.lagging.size() > kMostLagging) {
            SDL_Rect around = t.lagging.front();
            for (const SDL_Rect& r : t.lagging) SDL_UnionRect(&around, &r, &around);
            t.lagging.assign(1, around);
        }
    }
}

// Memories are told apart by address. A new one must have the canvas's size and row length, since
// only the surface's pixel pointer changes.
void SoftwareCanvas::drawInto(void* pixels) {
    if (!pixels) {
        // Own memory is first made here when the constructor was given the caller's.
        if (own_.empty()) own_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0);
        pixels = targets_.front().pixels = own_.data();
    }
    if (pixels == surface_->pixels) return;
    auto t = std::find_if(targets_.begin(), targets_.end(), [&](const Target& k) { return k.pixels == pixels; });
    if (t == targets_.end()) t = targets_.insert(targets_.end(), Target{pixels, true, {}});
    // Kept as an index because adding a target can move the vector's elements.
    current_ = static_cast<size_t>(t - targets_.begin());
    // SDL's renderer and the painter's bands both draw into the surface's
    // pixels as they are at each draw.
    surface_->pixels = pixels;
}

// Copies the pixels; the caller still owns `s`. Null for a null surface or a failed conversion.
std::shared_ptr<BitmapData> bitmapFromSurface(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Surface* conv = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return nullptr;
    auto b = std::make_shared<BitmapData>(conv->w, conv->h);
    auto& px = b->pixels();
    SDL_LockSurface(conv);
    // Row by row, because a surface's pitch can be longer than its width times 4.
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * conv->w, static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch,
                    static_cast<size_t>(conv->w) * 4);
    SDL_UnlockSurface(conv);
    if (conv != s) SDL_FreeSurface(conv);
    return b;
}

std::shared_ptr<BitmapData> SoftwareCanvas::toBitmap() const { return bitmapFromSurface(surface_); }

std::shared_ptr<BitmapData> SoftwareCanvas::stagePicture(double scale) const {
    const StageView v = StageView::fit(w_, h_);
    // The part of the canvas the stage covers, without the margins that fitting leaves, held to
    // the canvas's size against rounding up.
    const SDL_Rect from{static_cast<int>(v.offsetX), static_cast<int>(v.offsetY),
                        std::min(w_, static_cast<int>(std::lround(kStageWidth * v.scale))),
                        std::min(h_, static_cast<int>(std::lround(kStageHeight * v.scale)))};
    const int w = std::max(1, static_cast<int>(std::lround(kStageWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(kStageHeight * scale)));
    auto b = std::make_shared<BitmapData>(w, h, BitmapData::Unset{});  // every pixel written below
    uint32_t* to = b->pixels().data();
    // Equal sizes, as when `scale` is the view's own scale, need no filtering.
    if (from.w == w && from.h == h) {
        // In runs of rows on the drawing threads, as a stretch is: the
        // picture's pages are new, and touching them first is most of the
        // copy's cost.
        inRowRuns(w, h, [&](int row0, int row1) {
            for (int y = row0; y < row1; ++y)
                std::memcpy(to + static_cast<size_t>(y) * w,
                            static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(from.y + y) * surface_->pitch +
                                static_cast<size_t>(from.x) * 4,
                            static_cast<size_t>(w) * 4);
        });
        return b;
    }
    return stretchLinear(surface_, from, to, w * 4, w, h) ? b : nullptr;
}

// Outside the canvas gives 0, the same as a fully transparent black pixel.
uint32_t SoftwareCanvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
    uint32_t v;
    std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
    return v;
}

namespace {

// Writes `bytes` to `path`, every step checked (the flush at the close
// included, where a full disk shows). A file left half written is removed.
bool writeWhole(const std::string& path, const std::string& bytes, std::string* error) {
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    // Taken before the close, which may change errno.
    int why = errno;
    if (f && std::fclose(f) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok) return true;
    // errno can still be 0 after a failure, and then a general I/O error is reported.
    if (error) *error = "cannot write " + path + ": " + std::strerror(why ? why : EIO);
    std::error_code ec;
    // Only when the open succeeded, as otherwise nothing was written; a path such as a device is
    // not a regular file and is left in place.
    if (f && std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    return false;
}

}  // namespace

bool savePng(SDL_Surface* s, const std::string& path, std::string* error) {
    if (!s) {
        if (error) *error = "nothing to write";
        return false;
    }
    // Made in memory first: the library does not report a failed flush.
    std::string png;
    SDL_RWops* out = stringWriter(png);
    // The 1 has the library close `out`, whether or not the save succeeds.
    if (!out || IMG_SavePNG_RW(s, out, 1) != 0) {
        if (error) *error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return writeWhole(path, png, error);
}

bool savePng(const BitmapData& b, const std::string& path, std::string* error) {
    // Wraps the bitmap's pixels without copying; the cast only satisfies SDL's signature, as
    // saving just reads them. Freeing the surface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(b.pixels().data()), b.width(), b.height(),
                                                        32, b.width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        if (error) *error = std::string("cannot wrap the bitmap: ") + SDL_GetError();
        return false;
    }
    const bool ok = savePng(s, path, error);
    SDL_FreeSurface(s);
    return ok;
}

// Throws where savePng returns false.
void saveStagePng(const std::string& path) {
    std::string err;
    if (!savePng(*captureStage(1), path, &err)) throw Error(err);
}

std::shared_ptr<BitmapData> loadPng(const std::string& path, std::string* error) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        if (error) *error = "cannot read " + path + ": " + IMG_GetError();
        return nullptr;
    }
    auto b = bitmapFromSurface(s);
    SDL_FreeSurface(s);
    return b;
}

}  // namespace rt
