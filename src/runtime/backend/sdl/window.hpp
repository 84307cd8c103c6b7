// The desktop window: a resizable SDL2 window showing the letterboxed stage,
// its main loop (events, due items and ticks, at most one draw per pass and
// none while the stage shows what it showed, idle waiting until the next due
// time; a pass that draws captures leaves its frame to the next tick), full
// screen, keep-awake and input.
//
// With a GPU the painter draws through the window's renderer. Without one
// (SDL's software renderer, or GL rasterised on the CPU) the stage is drawn
// as headless draws it, shapes filled as spans into a software canvas, and
// only the rectangles it changed are handed to the display: on X the canvas
// draws straight into two shared-memory buffers taking turns, shown from a
// present thread (x11_present.hpp), so that the game thread does not wait
// for the server; else they are copied into SDL's window surface, or the
// frame into one streaming texture where the window's renderer is not
// SDL's software one. Where
// no GPU device is within reach (Linux) GL is not even loaded to find out.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/backend/headless/canvas.hpp"
#include "runtime/backend/painter.hpp"
#include "runtime/backend/script.hpp"
#include "runtime/backend/sdl/input_map.hpp"
#include "runtime/backend/sdl/x11_present.hpp"

namespace rt {

class Runtime;

struct WindowOptions {
    std::string title = "Orrinvale";
    // AsGameAsks: windowed until the game asks for full screen; Always:
    // starts full screen; Never: the game's requests are ignored. F11
    // toggles in every case.
    enum class FullScreen { AsGameAsks, Always, Never };
    FullScreen fullScreen = FullScreen::AsGameAsks;
    int tickCap = 4;               // late ticks run per pass at most
    std::string secondFingerNode;  // held by Space (empty: none)
    // Auto: the software canvas when the renderer draws on the CPU, else the
    // renderer itself.
    enum class Drawing { Auto, Canvas, Renderer };
    Drawing drawing = Drawing::Auto;
    // The canvas path on X: the frames go to the display from a thread of
    // their own (false: SDL hands them over on the game thread).
    bool presentThread = true;
};

class Window : public script::Host {
public:
    Window(Runtime& runtime, WindowOptions options);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL's video system. Call it before the program starts threads
    // of its own: the system's start-up may fork (the desktop bus looks for
    // a session), and a fork while another thread holds an allocator's lock
    // leaves the child waiting for ever. Throws rt::Error naming why not.
    static void startVideo();
    // Starts SDL video (if not yet) and opens the window. Throws rt::Error
    // naming why not.
    void open();
    // One pass of the loop: waits (at most maxWaitMs) until something is due
    // or an event arrives, maps the events, runs what is due and draws once
    // when anything ran. Returns false once the window was closed.
    bool pass(double maxWaitMs = 250);
    // Passes until the window is closed.
    void run();
    // Draws the stage as it is now when it changed since the last drawing;
    // no time moves and the window's events are dropped (no input goes to
    // the game): for a caller that runs the frames itself, as a test on
    // virtual time that shows its frames.
    void show();
    bool closed() const { return closed_; }

    void setFullScreen(bool on);
    bool fullScreen() const;
    std::string rendererName() const;
    // Whether frames are drawn into the software canvas.
    bool drawsOnCanvas() const { return canvasPath_; }
    // Frames drawn and presented so far.
    uint64_t drawCount() const { return draws_; }
    SDL_Window* sdlWindow() const { return window_; }
    // Draws the stage into a bitmap with the window's renderer (null when
    // the renderer cannot draw into a texture).
    std::shared_ptr<BitmapData> capture(double scale);

    // script::Host: real time.
    void advance(double ms) override;
    void frames(int n) override;
    void screenshot(const std::string& path) override;

private:
    static std::string closedWhy();
    double clock() const;
    void handle(const SDL_Event& e);
    void updateSize();
    bool stageChanged() const;
    // Whether this pass draws: the stage changed, and no capture was drawn
    // in this tick (unless a frame's time has passed since).
    bool drawDue(double now) const;
    void draw();
    void prepareAhead();
    void makeFramePainter();
    bool cpuRenderer() const;
    SoftwareCanvas& canvasOf(int w, int h, void* pixels);
    SoftwareCanvas& drawOnCanvas(int w, int h);
    X11Presenter* presenterFor(int w, int h);
    void noteUnshown(const SoftwareCanvas& canvas);
    static bool canvasLayout(const SDL_Surface* ws);
    void* windowSurfaceFor(int w, int h);
    void forgetWindowSurface();
    bool showOnWindowSurface(const SoftwareCanvas& canvas);
    bool showOnPresenter(const SoftwareCanvas& canvas);
    void finishPresents();
    std::shared_ptr<BitmapData> captureOnCanvas(double scale);

    Runtime& rt_;
    WindowOptions opts_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<Painter> capturePainter_;  // own caches: captures are drawn at another scale
    bool canvasPath_ = false;
    std::unique_ptr<SoftwareCanvas> canvas_;  // the canvas path: the output's pixels
    SDL_Texture* frame_ = nullptr;            // the canvas's pixels on the window (through a texture)
    // The canvas path with SDL's software renderer: changed rectangles go
    // straight into the window's surface.
    bool surfacePath_ = false;
    SDL_Surface* shownSurface_ = nullptr;  // the window surface last shown into
    void* shownPixels_ = nullptr;          // and its pixels (a new surface may take the old one's address)
    bool showAll_ = true;                  // the next show copies everything
    std::vector<SDL_Rect> unshown_;        // canvas pixels changed since the last show
    std::unique_ptr<X11Presenter> presenter_;  // the canvas path on X: the present thread
    bool presenterTried_ = false;
    InputMapper input_;
    bool videoStarted_ = false;
    bool bareDisplayLogged_ = false;
    bool closed_ = false;
    bool needDraw_ = true;  // whatever the stage: exposed, resized, textures lost
    bool held_ = false;  // the last pass drew captures, not its frame
    uint64_t heldTick_ = 0;
    double heldUntil_ = 0;
    uint64_t drawnVersion_ = 0;
    uint32_t drawnColor_ = 0;
    uint64_t draws_ = 0;
    bool aheadDue_ = false;  // a frame was drawn since the loop last made rasters ahead
    double base_ = 0;
    Uint64 start_ = 0;
};

// Whether a display is reachable (DISPLAY or WAYLAND_DISPLAY, or a video
// driver chosen with SDL_VIDEODRIVER).
bool displayAvailable();
// Whether the window is on an X display with no window manager, where
// nothing grants a full-screen request.
bool onBareX11Display(SDL_Window* window);

}  // namespace rt
