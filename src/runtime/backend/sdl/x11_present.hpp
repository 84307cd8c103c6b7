// The window's frames handed to the X server on a thread of their own: the
// game thread copies a frame's changed rectangles into one of two shared-
// memory buffers and goes on with the next frame, while the present thread
// puts that buffer's rectangles on the window and waits for the server to
// have copied them (which is when the buffer may be written again). A
// small change, while nothing handed over is still being shown, is put
// straight from the frame's pixels on the calling thread instead.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

class X11Presenter {
public:
    // Null where the window is not on a local X display with shared memory,
    // or its pixels are not 32-bit 0xRRGGBB as the canvas's are (the window
    // then shows its frames through SDL).
    static std::unique_ptr<X11Presenter> make(SDL_Window* window, int width, int height);
    ~X11Presenter();  // after what was handed over is shown
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    int width() const;
    int height() const;
    // Copies `rects` of `pixels` (0xAARRGGBB, `pitch` bytes a row, this
    // presenter's size) into the buffer the display is not reading (waiting
    // for it when both are still being shown) and hands them over; or, for
    // a small change, puts them from `pixels` itself.
    void present(const void* pixels, int pitch, const std::vector<SDL_Rect>& rects);
    // Waits until everything handed over is on the display.
    void finish();

    struct Impl;

private:
    explicit X11Presenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
