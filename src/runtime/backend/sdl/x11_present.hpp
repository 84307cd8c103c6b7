// The window's frames handed to the X server on a thread of their own: the
// game thread draws a frame straight into one of two shared-memory buffers
// and hands its changed rectangles over, while the present thread puts them
// on the window and waits for the server to have copied them (which is when
// the buffer may be drawn into again). A small change, while nothing handed
// over is still being shown, is put from the buffer on the calling thread
// instead, through the same shared memory; that buffer is drawn into again
// only once the server's completion event for the put has come.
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
    // The buffer the next frame is drawn into (0xAARRGGBB, this presenter's
    // size, width() * 4 bytes a row): the one drawn into last once the
    // server has copied it, else the other (waited for while it is still
    // being shown); a put of it from here is waited for until the server
    // has read it. It stays the same until it is handed over.
    void* frameBuffer();
    // Hands over `rects` of the buffer frameBuffer() gave, drawn; or, for a
    // small change, puts them from it at once.
    void present(const std::vector<SDL_Rect>& rects);
    // Waits until everything handed over is on the display.
    void finish();

    struct Impl;

private:
    explicit X11Presenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
