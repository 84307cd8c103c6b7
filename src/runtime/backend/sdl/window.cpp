#include "runtime/backend/sdl/window.hpp"

#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "runtime/art/library.hpp"
#include "runtime/backend/headless/canvas.hpp"
#include "runtime/device/device.hpp"
#include "runtime/device/stop_signals.hpp"
#include "runtime/display/capture.hpp"
#include "runtime/runtime.hpp"
#include "runtime/store/store.hpp"
#include "runtime/time/tween.hpp"

namespace rt {

namespace {

// Linux: a GPU device this process may open (a DRM node, or NVIDIA's).
// Elsewhere a GPU is taken to be there.
bool gpuReachable() {
#if defined(__linux__)
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (::access(e.path().c_str(), R_OK | W_OK) == 0) return true;
    return ::access("/dev/nvidiactl", R_OK | W_OK) == 0;
#else
    return true;
#endif
}
}  // namespace

bool displayAvailable() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* e = std::getenv(v); e && *e) return true;
    return false;
}


Window::Window(Runtime& runtime, WindowOptions options) : rt_(runtime), opts_(std::move(options)) {
    input_.setSecondFingerNode(opts_.secondFingerNode);
}

Window::~Window() {
    device::setHooks({});
    setStageCapturer({});
    setCapturesAtDraw(false);
    canvas_.reset();  // it may draw into the present thread's buffers
    presenter_.reset();  // its thread draws into the window: before the window goes
    painter_.reset();  // their textures belong to the renderer
    capturePainter_.reset();
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::startVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The screen saver stays allowed until the game asks to keep awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Mouse presses must not come back as touches (they are finger 0 already).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Error(std::string("cannot start the video system: ") + SDL_GetError());
}

void Window::open() {
    startVideo();
    // This window's own hold on the video system, given back when it closes.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Error(std::string("cannot start the video system: ") + SDL_GetError());
    videoStarted_ = true;

    // The stage at 1:1 where it fits, else the largest fitting size.
    int w = static_cast<int>(kStageWidth), h = static_cast<int>(kStageHeight);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const double k = std::min({1.0, usable.w * 0.95 / kStageWidth, usable.h * 0.9 / kStageHeight});
        w = static_cast<int>(kStageWidth * k);
        h = static_cast<int>(kStageHeight * k);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opts_.fullScreen == WindowOptions::FullScreen::Always) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(opts_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) throw Error(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, static_cast<int>(kStageWidth / 4), static_cast<int>(kStageHeight / 4));

    // Without a GPU within reach GL could only be rasterised on the CPU:
    // the canvas then needs no GL, and none is loaded.
    using Drawing = WindowOptions::Drawing;
    bool canvas = opts_.drawing == Drawing::Canvas || (opts_.drawing == Drawing::Auto && !gpuReachable());
    if (!canvas) {
        renderer_ = SDL_CreateRenderer(window_, -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_ && opts_.drawing == Drawing::Auto && cpuRenderer()) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            canvas = true;
        }
    }
    if (!renderer_) {
        // The canvas's pixels reach the window fastest through SDL's own
        // software renderer, a blit into the window's surface, and that
        // surface straight to the display (X11 shared memory), not through
        // a GL texture, which on a CPU-rasterised GL costs a second context
        // with its shaders at start and 10-20 ms a present.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ && opts_.drawing == Drawing::Auto) canvas = true;
        if (!renderer_ && canvas) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    }
    canvasPath_ = canvas;
    if (renderer_ && canvasPath_) {
        SDL_RendererInfo info;
        surfacePath_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    if (!renderer_) throw Error(std::string("cannot make a renderer for the window: ") + SDL_GetError());
    if (!canvasPath_) makeFramePainter();
    if (opts_.fullScreen == WindowOptions::FullScreen::Always) device::reportFullScreen(true);

    setStageCapturer([this](double scale) { return capture(scale); });
    setCapturesAtDraw(true);
    device::Hooks hooks;
    hooks.keepAwake = [](bool on) {
        if (on)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    };
    hooks.fullScreen = [this](bool on) {
        if (opts_.fullScreen == WindowOptions::FullScreen::Never) {
            device::reportFullScreen(fullScreen());
            return;
        }
        setFullScreen(on);
    };
    device::setHooks(std::move(hooks));

    updateSize();
    base_ = rt_.now();
    start_ = SDL_GetPerformanceCounter();
    rt::log("window: " + std::to_string(w) + " x " + std::to_string(h) + ", renderer " + rendererName() +
            (canvasPath_ ? ", drawn on the software canvas" : ""));
}

// SDL's software renderer, or GL rasterised on the CPU: the canvas's span
// fill is faster than their triangles.
bool Window::cpuRenderer() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return true;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::string(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    if (!name) return false;
    std::string r(reinterpret_cast<const char*>(name));
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software"})
        if (r.find(cpu) != std::string::npos) return true;
    return false;
}

std::string Window::rendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return info.name;
}

double Window::clock() const {
    const double ms = static_cast<double>(SDL_GetPerformanceCounter() - start_) * 1000.0 /
                      static_cast<double>(SDL_GetPerformanceFrequency());
    return base_ + ms;
}

void Window::setFullScreen(bool on) {
    if (!window_) return;
    // With no window manager the X window keeps its size while SDL takes
    // the display's at once: the stage would be drawn too large and off
    // centre, and taps would miss. The window stays a window there.
    if (on && !fullScreen() && onBareX11Display(window_)) {
        if (!bareDisplayLogged_) rt::log("window: no window manager to make the window full screen; it stays a window");
        bareDisplayLogged_ = true;
        on = false;
    }
    if (on != fullScreen()) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    device::reportFullScreen(fullScreen());
    updateSize();
    needDraw_ = true;
    forgetWindowSurface();
}

bool Window::fullScreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// Input is mapped from the renderer's output size, the size the stage is
// drawn at, read when the input comes (not only when a size event says).
void Window::updateSize() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    input_.setWindowSize(ww, wh, pw, ph);
}

void Window::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: closed_ = true; return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                needDraw_ = true;
                showAll_ = true;  // what the display showed may be gone
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) forgetWindowSurface();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Textures are lost: start the caches afresh.
            if (!canvasPath_) makeFramePainter();
            capturePainter_.reset();
            if (frame_) SDL_DestroyTexture(frame_);
            frame_ = nullptr;
            needDraw_ = true;
            return;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                setFullScreen(!fullScreen());
                return;
            }
            break;
        default: break;
    }
    updateSize();
    input_.handle(e, rt_.input());
}

bool Window::stageChanged() const { return displayVersion() != drawnVersion_ || rt_.stage()->color != drawnColor_; }

bool Window::drawDue(double now) const {
    if (!needDraw_ && !stageChanged()) return false;
    return !held_ || rt_.tickCount() != heldTick_ || now >= heldUntil_;
}

bool Window::pass(double maxWaitMs) {
    if (closed_) return false;
    double now = clock();
    if (!drawDue(now) && rt_.pendingReleases() > 0) {  // the frame is shown: what its tick let go of goes now
        rt_.releasePending();
        now = clock();
    }
    // A wait that ran out with nothing come has just pumped the events:
    // polling would pump them again (some dozen reads of the X connection)
    // to find nothing.
    bool nothingCame = false;
    if (!drawDue(now) && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        if (aheadDue_) {
            prepareAhead();
            now = clock();
        }
        double next = std::min(rt_.nextTickAt(), rt_.scheduler().nextDue());
        if (rt_.tweens().running() > 0) next = std::min(next, now + 1000.0 / 60);
        if (held_) next = std::min(next, heldUntil_);
        const double wait = std::clamp(next - now, 0.0, std::max(0.0, maxWaitMs));
        if (wait > 0) nothingCame = SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait))) == 0;
    }
    SDL_Event e;
    if (!nothingCame)
        while (SDL_PollEvent(&e)) handle(e);
    if (device::stopSignal()) closed_ = true;  // SIGTERM, SIGINT: as a close
    if (closed_) return false;
    art::rethrowLoadFault();  // a faulty art file the loader met behind the game
    // Ticks, timers, delays, tweens and input (at frame clock 0 too) show
    // through the display's version: an unchanged stage is not drawn again.
    rt_.runUntil(clock(), opts_.tickCap);
    if (drawDue(clock())) draw();
    store::deliverNotes();  // what the save writer has to say
    return !closed_;
}

void Window::run() {
    while (pass()) {
    }
}

void Window::show() {
    if (closed_) return;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (needDraw_ || stageChanged()) draw();
}

void Window::draw() {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    if (pw <= 0 || ph <= 0) {
        needDraw_ = false;
        return;
    }
    // Captures asked since the last draw, each drawn once as it asks. The
    // frame itself then waits for the next tick (or a frame's time), so
    // that no pass draws the stage twice.
    held_ = false;
    std::vector<PendingCapture> captures = takePendingCaptures();
    if (!captures.empty()) {
        for (PendingCapture& c : captures) takeCapture(c);
        held_ = true;
        heldTick_ = rt_.tickCount();
        heldUntil_ = clock() + 1000.0 / 48;
        needDraw_ = true;
        return;
    }
    needDraw_ = false;
    drawnVersion_ = displayVersion();
    drawnColor_ = rt_.stage()->color;
    if (canvasPath_) {
        SoftwareCanvas& canvas = drawOnCanvas(pw, ph);
        if (!showOnPresenter(canvas) && (!surfacePath_ || !showOnWindowSurface(canvas))) {
            if (!frame_) frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
            if (!frame_) return;
            SDL_Surface* px = canvas.surface();
            SDL_UpdateTexture(frame_, nullptr, px->pixels, px->pitch);
            SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
            SDL_RenderPresent(renderer_);
            unshown_.clear();
        }
    } else {
        painter_->drawStage(*rt_.stage(), StageView::fit(pw, ph), pw, ph);
        SDL_RenderPresent(renderer_);
    }
    if (draws_++ == 0) {
        finishPresents();  // the first frame counts as drawn once it is shown
        rt::log("window: first frame drawn");
    }
    aheadDue_ = true;
}

// The GPU path's painter of the window's frames.
void Window::makeFramePainter() {
    painter_ = std::make_unique<Painter>(renderer_);
    painter_->setRastersAhead(true);
}

// While the loop waits for the next tick after a frame: the text rasters
// the next frames are to show, made outside their own time.
void Window::prepareAhead() {
    aheadDue_ = false;
    if (canvasPath_) {
        if (canvas_) canvas_->painter().prepareAhead();
    } else if (painter_) {
        painter_->prepareAhead();
    }
}

// The stage drawn on the canvas at the output's size: on X, where the
// present thread's shared memory reaches the server, straight into the
// buffer it is to show next; else, where the window's surface has the
// canvas's layout, straight into that surface.
SoftwareCanvas& Window::drawOnCanvas(int w, int h) {
    X11Presenter* p = presenterFor(w, h);
    void* buffer = p ? p->frameBuffer() : windowSurfaceFor(w, h);
    SoftwareCanvas& canvas = canvasOf(w, h, buffer);
    canvas.drawInto(buffer);
    canvas.drawStage(*rt_.stage());
    noteUnshown(canvas);
    return canvas;
}

// The present thread at the output's size (null where there is none for
// this window).
X11Presenter* Window::presenterFor(int w, int h) {
    if (!opts_.presentThread) return nullptr;
    if (presenter_ && (presenter_->width() != w || presenter_->height() != h)) {
        canvas_.reset();  // of the old size, drawing into the old buffers
        presenter_.reset();
        presenterTried_ = false;
    }
    if (!presenter_ && !presenterTried_) {
        presenterTried_ = true;
        presenter_ = X11Presenter::make(window_, w, h);
        showAll_ = true;
    }
    return presenter_.get();
}

// The canvas's changed rectangles handed to the present thread, from the
// buffer they were drawn into. False where there is no present thread.
bool Window::showOnPresenter(const SoftwareCanvas& canvas) {
    if (!presenter_) return false;
    if (showAll_) {
        unshown_.assign(1, SDL_Rect{0, 0, canvas.width(), canvas.height()});
        showAll_ = false;
    }
    if (!unshown_.empty()) presenter_->present(unshown_);
    unshown_.clear();
    return true;
}

void Window::finishPresents() {
    if (presenter_) presenter_->finish();
}

void Window::noteUnshown(const SoftwareCanvas& canvas) {
    const auto& changed = canvas.painter().changed();
    unshown_.insert(unshown_.end(), changed.begin(), changed.end());
}

// Whether `ws` holds pixels as the canvas draws them (0xAARRGGBB, 4
// bytes each).
bool Window::canvasLayout(const SDL_Surface* ws) {
    const SDL_PixelFormat& f = *ws->format;
    return f.BytesPerPixel == 4 && f.Rmask == 0xFF0000u && f.Gmask == 0xFF00u && f.Bmask == 0xFFu;
}

// The window surface's pixels for the canvas to draw into, where the
// canvas path shows its frames through that surface and it has the
// canvas's size and layout (null: the canvas draws into its own pixels,
// copied at each show). A new surface (SDL makes one when the window's
// size changes) starts a new canvas, drawing it whole.
void* Window::windowSurfaceFor(int w, int h) {
    if (!surfacePath_) return nullptr;
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    if (!ws || ws->w != w || ws->h != h || ws->pitch != w * 4 || SDL_MUSTLOCK(ws) || !canvasLayout(ws)) return nullptr;
    if (ws != shownSurface_ || ws->pixels != shownPixels_) {
        canvas_.reset();
        shownSurface_ = ws;
        shownPixels_ = ws->pixels;
        showAll_ = true;
    }
    return ws->pixels;
}

// After a change of the window's size SDL's window surface is made anew,
// and the new one may take the old one's addresses: the canvas drawing
// there starts afresh.
void Window::forgetWindowSurface() {
    if (canvas_ && shownPixels_ && canvas_->surface()->pixels == shownPixels_) canvas_.reset();
    shownSurface_ = nullptr;
    shownPixels_ = nullptr;
}

// The canvas's changed rectangles handed to the display through the
// window's own surface (the one SDL's software renderer draws into): drawn
// there by the canvas, else its changed pixels copied in; no texture
// upload, no blit of the whole frame, and the X server copies the changed
// pixels only. False when the surface does not match the canvas (then the
// whole frame goes through the texture).
bool Window::showOnWindowSurface(const SoftwareCanvas& canvas) {
    SDL_Surface* ws = SDL_GetWindowSurface(window_);
    if (!ws || ws->w != canvas.width() || ws->h != canvas.height()) return false;
    if (ws != shownSurface_ || ws->pixels != shownPixels_ || showAll_) {
        unshown_.assign(1, SDL_Rect{0, 0, ws->w, ws->h});
        shownSurface_ = ws;
        shownPixels_ = ws->pixels;
        showAll_ = false;
    }
    if (unshown_.empty()) return true;
    SDL_Surface* src = canvas.surface();
    if (src->pixels == ws->pixels) {
        // Drawn there.
    } else if (canvasLayout(ws) && (!SDL_MUSTLOCK(ws) || SDL_LockSurface(ws) == 0)) {
        for (const SDL_Rect& r : unshown_)
            for (int y = r.y; y < r.y + r.h; ++y)
                std::memcpy(static_cast<uint8_t*>(ws->pixels) + static_cast<size_t>(y) * ws->pitch + static_cast<size_t>(r.x) * 4,
                            static_cast<const uint8_t*>(src->pixels) + static_cast<size_t>(y) * src->pitch + static_cast<size_t>(r.x) * 4,
                            static_cast<size_t>(r.w) * 4);
        if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    } else {
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
        for (SDL_Rect r : unshown_) {
            SDL_Rect to = r;
            SDL_BlitSurface(src, &r, ws, &to);
        }
    }
    const bool ok = SDL_UpdateWindowSurfaceRects(window_, unshown_.data(), static_cast<int>(unshown_.size())) == 0;
    unshown_.clear();
    return ok;
}

// The canvas at the output's size, made drawing into `pixels` (null: its
// own).
SoftwareCanvas& Window::canvasOf(int w, int h, void* pixels) {
    if (!canvas_ || canvas_->width() != w || canvas_->height() != h) {
        canvas_.reset();
        canvas_ = std::make_unique<SoftwareCanvas>(w, h, pixels);
        canvas_->painter().setRastersAhead(true);
        if (frame_) SDL_DestroyTexture(frame_);
        frame_ = nullptr;
    }
    return *canvas_;
}

// The stage drawn on the canvas at the output's scale (its text and bitmaps
// as the frames have them), cut out of the bars and resized when asked at
// another scale.
std::shared_ptr<BitmapData> Window::captureOnCanvas(double scale) {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    if (pw <= 0 || ph <= 0) return nullptr;
    SoftwareCanvas& canvas = drawOnCanvas(pw, ph);
    needDraw_ = true;  // the canvas holds the capture now
    return canvas.stagePicture(scale);
}

std::shared_ptr<BitmapData> Window::capture(double scale) {
    if (canvasPath_) return captureOnCanvas(scale);
    if (!renderer_ || !SDL_RenderTargetSupported(renderer_)) return nullptr;
    const int w = std::max(1, static_cast<int>(std::lround(kStageWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(kStageHeight * scale)));
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return nullptr;
    std::shared_ptr<BitmapData> out;
    if (!capturePainter_) capturePainter_ = std::make_unique<Painter>(renderer_);
    if (SDL_SetRenderTarget(renderer_, target) == 0) {
        capturePainter_->drawStage(*rt_.stage(), StageView::fit(w, h), w, h);
        auto b = std::make_shared<BitmapData>(w, h);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, b->pixels().data(), w * 4) == 0) out = b;
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    SDL_DestroyTexture(target);
    needDraw_ = true;  // the window's own picture is drawn afresh
    return out;
}

void Window::advance(double ms) {
    const double until = clock() + std::max(0.0, ms);
    while (!closed_ && clock() < until) pass(until - clock());
    finishPresents();
    if (closed_) throw script::Stopped(closedWhy());
}

void Window::frames(int n) {
    const uint64_t until = rt_.tickCount() + static_cast<uint64_t>(std::max(0, n));
    while (!closed_ && rt_.tickCount() < until) {
        if (!std::isfinite(rt_.nextTickAt())) throw Error("the frame clock is 0; no frame can run (use wait)");
        pass();
    }
    finishPresents();  // what the frames drew is on the display when they return
    if (closed_) throw script::Stopped(closedWhy());
}

void Window::screenshot(const std::string& path) { saveStagePng(path); }

std::string Window::closedWhy() {
    return device::stopSignal() ? std::string("stopped by ") + device::stopSignalName() : "the window was closed";
}

}  // namespace rt
