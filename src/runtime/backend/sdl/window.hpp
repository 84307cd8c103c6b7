// The desktop window: a resizable SDL2 window showing the letterboxed stage,
// its main loop (events, due items and ticks, one draw per pass, idle
// waiting until the next due time), full screen, keep-awake and input.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "runtime/backend/painter.hpp"
#include "runtime/backend/script.hpp"
#include "runtime/backend/sdl/input_map.hpp"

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
};

class Window : public script::Host {
public:
    Window(Runtime& runtime, WindowOptions options);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL video and opens the window. Throws rt::Error naming why not.
    void open();
    // One pass of the loop: waits (at most maxWaitMs) until something is due
    // or an event arrives, maps the events, runs what is due and draws once
    // when anything ran. Returns false once the window was closed.
    bool pass(double maxWaitMs = 250);
    // Passes until the window is closed.
    void run();
    bool closed() const { return closed_; }

    void setFullScreen(bool on);
    bool fullScreen() const;
    std::string rendererName() const;
    SDL_Window* sdlWindow() const { return window_; }
    // Draws the stage into a bitmap with the window's renderer (null when
    // the renderer cannot draw into a texture).
    std::shared_ptr<BitmapData> capture(double scale);

    // script::Host: real time.
    void advance(double ms) override;
    void frames(int n) override;
    void screenshot(const std::string& path) override;

private:
    double clock() const;
    void handle(const SDL_Event& e);
    void updateSize();
    void draw();

    Runtime& rt_;
    WindowOptions opts_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<Painter> capturePainter_;  // own caches: captures are drawn at another scale
    InputMapper input_;
    bool videoStarted_ = false;
    bool bareDisplayLogged_ = false;
    bool closed_ = false;
    bool needDraw_ = true;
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
