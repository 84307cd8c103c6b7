// Headless drawing: an ARGB surface with SDL's software renderer, drawn by
// the same painter as the window. Needs no display and no video start-up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/backend/painter.hpp"

namespace rt {

class SoftwareCanvas {
public:
    // Throws rt::Error when the surface or renderer cannot be made.
    // `pixels`: memory of this size (w * 4 bytes a row) drawn into first,
    // as by drawInto; the canvas's own pixels are then made only when
    // drawInto asks for them.
    SoftwareCanvas(int w, int h, void* pixels = nullptr);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    SDL_Surface* surface() const { return surface_; }
    SDL_Renderer* renderer() const { return renderer_; }
    Painter& painter() { return *painter_; }
    const Painter& painter() const { return *painter_; }

    // The stage letterboxed into the whole canvas.
    void drawStage(const Stage& stage);
    // The draws go into `pixels` from now on (0xAARRGGBB, this canvas's
    // size and pitch; null: the canvas's own), as into the display's
    // buffers taking turns. For each memory it has drawn into, the canvas
    // keeps where it lags behind the last picture, and a draw there mends
    // that too: each holds the whole picture once drawn into. Memory met
    // for the first time is drawn whole.
    void drawInto(void* pixels);
    // Pixels as 0xAARRGGBB.
    std::shared_ptr<BitmapData> toBitmap() const;
    // The stage's rectangle of the picture drawn last (the bars left out)
    // at `scale` times the stage's size: copied where that is its size,
    // else stretched as SDL stretches a smoothed texture. Null when it
    // cannot be made.
    std::shared_ptr<BitmapData> stagePicture(double scale) const;
    uint32_t pixel(int x, int y) const;

private:
    struct Target {
        void* pixels = nullptr;
        bool whole = false;             // lags everywhere
        std::vector<SDL_Rect> lagging;  // else there
    };
    Target& current() { return targets_[current_]; }

    int w_, h_;
    std::vector<uint32_t> own_;    // its own pixels, once asked for
    std::vector<Target> targets_;  // the first: its own pixels (null until made)
    size_t current_ = 0;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
};

// PNG files (SDL2_image). Return false and say why in `error`.
bool savePng(SDL_Surface* s, const std::string& path, std::string* error = nullptr);
bool savePng(const BitmapData& b, const std::string& path, std::string* error = nullptr);
std::shared_ptr<BitmapData> loadPng(const std::string& path, std::string* error = nullptr);
// captureStage(1) written as a PNG; throws rt::Error naming the fault.
void saveStagePng(const std::string& path);
// A surface's pixels as a BitmapData.
std::shared_ptr<BitmapData> bitmapFromSurface(SDL_Surface* s);

}  // namespace rt
