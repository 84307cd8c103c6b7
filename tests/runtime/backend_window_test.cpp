// The real window under Xvfb: the program opens, runs frames and writes a
// screenshot; inside the window, mouse presses reach the node under them and
// focus changes become deactivate / activate; on a display without a window
// manager a full-screen request keeps the window, so that what the X server
// shows and where its clicks land are the stage as drawn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runtime/backend/headless/canvas.hpp"
#include "support/process.hpp"
#include "support/xvfb.hpp"
#include "runtime/backend/sdl/window.hpp"
#include "runtime/backend/sdl/x11_present.hpp"
#include "runtime/device/device.hpp"
#include "runtime/display/capture.hpp"
#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"

// After every other header: Xlib's macros (None, Status, ...) clash with
// ordinary names.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

// The display libraries keep a few allocations to the end of the process
// (outside this code), so the children run without the leak check.
const char* const kChildEnv = "env ASAN_OPTIONS=detect_leaks=0 ";

TEST(Window, RunsUnderXvfb) {
    if (!xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const fs::path dir = fs::temp_directory_path() / ("window_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png";
    {
        const xvfb::Server x;
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        // Saves and settings stay in the test's folder.
        auto [code, out] = process::runWithin(180, x.env() + std::string(kChildEnv) + "XDG_DATA_HOME=" + dir.string() +
                                                       " XDG_CONFIG_HOME=" + dir.string() + " " ORR_BINARY_DIR
                                                       "/orrinvale --frames 5 --screenshot " + shot.string());
        EXPECT_EQ(code, 0) << out;
        EXPECT_NE(out.find("window: "), std::string::npos) << out;
    }
    auto png = rt::loadPng(shot.string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 1136);
    EXPECT_EQ(png->height(), 640);
    fs::remove_all(dir);

    // The window's own behaviour, checked from inside: this program again,
    // in a display of 1280 x 720 with no window manager, running only the
    // tests below, drawing each way.
    for (const char* drawing : {"canvas", "renderer"}) {
        const xvfb::Server x("1280x720x24");
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        const process::Outcome inner =
            process::runWithin(180, x.env() + std::string(kChildEnv) + "ORR_WINDOW_CHILD=" + drawing + " /proc/" +
                                        std::to_string(::getpid()) + "/exe --gtest_filter=WindowInside.*");
        EXPECT_EQ(inner.code, 0) << drawing << "\n" << inner.out;
        // The canvas's own tests skip when drawing through the renderer.
        const std::string passed = std::string("[  PASSED  ] ") + (std::string(drawing) == "canvas" ? "5" : "3") + " tests";
        EXPECT_NE(inner.out.find(passed), std::string::npos) << drawing << "\n" << inner.out;
    }
}

// Pushes a left-button press or release at a stage point.
void pushMouse(Uint32 type, SDL_Window* w, double sx, double sy) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GetWindowSizeInPixels(w, &pw, &ph);
    const rt::Point px = rt::StageView::fit(pw, ph).toOutput(sx, sy);
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(w);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(px.x * ww / pw);
    e.button.y = static_cast<int>(px.y * wh / ph);
    SDL_PushEvent(&e);
}

void pushWindowEvent(SDL_Window* w, Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w);
    e.window.event = ev;
    SDL_PushEvent(&e);
}

TEST(WindowInside, DrawsTakesInputAndCaptures) {
    if (!std::getenv("ORR_WINDOW_CHILD")) GTEST_SKIP() << "runs inside Xvfb, started by Window.RunsUnderXvfb";
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    h.stage()->color = 0x400000;
    auto button = rt::make<rt::Node>();
    button->setName("button");
    button->graphics().beginFill(0x00ff00);
    button->graphics().drawRect(100, 100, 200, 100);
    h.stage()->addChild(button);
    int clicks = 0, deactivates = 0, activates = 0, backs = 0;
    button->addEventListener(rt::Ev::Click, "t", [&](rt::Event&) { ++clicks; });
    h.stage()->addEventListener(rt::Ev::Deactivate, "t", [&](rt::Event&) { ++deactivates; });
    h.stage()->addEventListener(rt::Ev::Activate, "t", [&](rt::Event&) { ++activates; });
    h.stage()->addEventListener(rt::Ev::KeyDown, "t", [&](rt::Event&) { ++backs; });

    rt::WindowOptions opts;
    const bool canvas = std::string(std::getenv("ORR_WINDOW_CHILD")) == "canvas";
    opts.drawing = canvas ? rt::WindowOptions::Drawing::Canvas : rt::WindowOptions::Drawing::Renderer;
    rt::Window w(h.runtime(), opts);
    w.open();
    EXPECT_NE(w.rendererName(), "none");
    EXPECT_EQ(w.drawsOnCanvas(), canvas);
    w.frames(3);
    SDL_Window* sdl = w.sdlWindow();
    ASSERT_TRUE(sdl);

    // An unchanged stage is neither drawn nor presented again; a change is,
    // once.
    const uint64_t drawn = w.drawCount();
    EXPECT_GE(drawn, 1u);
    w.frames(4);
    EXPECT_EQ(w.drawCount(), drawn);
    button->setX(1);
    w.frames(2);
    EXPECT_EQ(w.drawCount(), drawn + 1);
    // show() draws a change at once and runs nothing (a test on virtual
    // time shows its frames so); an unchanged stage not again.
    button->setX(0);
    const uint64_t ticks = h.runtime().tickCount();
    w.show();
    EXPECT_EQ(w.drawCount(), drawn + 2);
    w.show();
    EXPECT_EQ(w.drawCount(), drawn + 2);
    EXPECT_EQ(h.runtime().tickCount(), ticks);

    // A capture asked for is taken with the next draw, as `prepare` set the
    // tree, and the window goes on showing the tree as `restore` left it.
    std::shared_ptr<rt::BitmapData> picture;
    rt::PendingCapture ask;
    ask.prepare = [&] {
        button->setVisible(false);
        return true;
    };
    ask.restore = [&] { button->setVisible(true); };
    ask.done = [&](std::shared_ptr<rt::BitmapData> p) { picture = std::move(p); };
    rt::captureAtNextDraw(std::move(ask));
    EXPECT_FALSE(picture);
    const uint64_t beforeCapture = w.drawCount();
    for (int i = 0; i < 100 && !picture; ++i) w.pass(0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 1136);
    EXPECT_EQ(picture->getPixel32(200, 150), 0xFF400000u);
    EXPECT_TRUE(button->visible());
    // That pass drew the picture only; the frame comes with the next tick.
    EXPECT_EQ(w.drawCount(), beforeCapture);
    w.frames(1);
    EXPECT_EQ(w.drawCount(), beforeCapture + 1);

    pushMouse(SDL_MOUSEBUTTONDOWN, sdl, 200, 150);
    pushMouse(SDL_MOUSEBUTTONUP, sdl, 200, 150);
    pushMouse(SDL_MOUSEBUTTONDOWN, sdl, 600, 500);  // off the button
    pushMouse(SDL_MOUSEBUTTONUP, sdl, 600, 500);
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&esc);
    pushWindowEvent(sdl, SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(sdl, SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(sdl, SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(sdl, SDL_WINDOWEVENT_FOCUS_GAINED);
    w.frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(deactivates, 1);
    EXPECT_EQ(activates, 1);

    // At frame clock 0 the window still follows timers and redraws.
    h.runtime().setFrameRate(0);
    bool fired = false;
    rt::delay(30, [&] { fired = true; });
    w.advance(60);
    EXPECT_TRUE(fired);
    EXPECT_THROW(w.frames(1), rt::Error);

    const fs::path shot = fs::temp_directory_path() / ("window_inside_" + std::to_string(::getpid()) + ".png");
    w.screenshot(shot.string());
    auto png = rt::loadPng(shot.string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->getPixel32(200, 150), 0xFF00FF00u);
    EXPECT_EQ(png->getPixel32(600, 500), 0xFF400000u);
    fs::remove(shot);
}

// The window as the X server has it: its real size, the pixels it shows,
// and clicks sent to it as the server would deliver them.
struct XView {
    Display* display = nullptr;
    ::Window window = 0;

    XView(Display* d, ::Window w) : display(d), window(w) {}
    explicit XView(SDL_Window* w) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) {
            display = info.info.x11.display;
            window = info.info.x11.window;
        }
    }
    std::pair<int, int> size() const {
        XWindowAttributes a;
        XGetWindowAttributes(display, window, &a);
        return {a.width, a.height};
    }
    uint32_t pixel(int x, int y) const {
        XSync(display, False);
        XImage* img = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img) return 0xFFFFFFFF;
        const uint32_t p = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    }
    // The whole window's pixels as 0xRRGGBB, row by row.
    std::vector<uint32_t> image(int w, int h) const {
        XSync(display, False);
        std::vector<uint32_t> out;
        XImage* img = XGetImage(display, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
        if (!img) return out;
        out.reserve(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF);
        XDestroyImage(img);
        return out;
    }
    void click(int x, int y) const {
        XEvent e{};
        e.xmotion.type = MotionNotify;
        e.xmotion.display = display;
        e.xmotion.window = window;
        e.xmotion.x = x;
        e.xmotion.y = y;
        e.xmotion.same_screen = True;
        XSendEvent(display, window, True, PointerMotionMask, &e);
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent b{};
            b.xbutton.type = type;
            b.xbutton.display = display;
            b.xbutton.window = window;
            b.xbutton.x = x;
            b.xbutton.y = y;
            b.xbutton.button = Button1;
            b.xbutton.same_screen = True;
            XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &b);
        }
        XFlush(display);
    }
};

// The window drawn the way the child was started to draw.
rt::WindowOptions childOptions() {
    rt::WindowOptions opts;
    opts.drawing = std::string(std::getenv("ORR_WINDOW_CHILD")) == "canvas" ? rt::WindowOptions::Drawing::Canvas
                                                                           : rt::WindowOptions::Drawing::Renderer;
    return opts;
}

// A green button, (468, 440) 200 x 80 on the stage, counting its clicks.
void addButton(rt::testing::Harness& h, int& clicks) {
    auto button = rt::make<rt::Node>();
    button->setName("continue");
    button->graphics().beginFill(0x00ff00);
    button->graphics().drawRect(468, 440, 200, 80);
    h.stage()->addChild(button);
    button->addEventListener(rt::Ev::Click, "t", [&clicks](rt::Event&) { ++clicks; });
}

// A resting window's loop sleeps until it has something to do: each pass
// waits for the next tick and runs it (a pass woken before it would find
// nothing due and wait again); with no frame clock and nothing scheduled it
// sleeps until input comes, and input from another client, sent while it
// sleeps, wakes it at once.
TEST(WindowInside, ARestingLoopWakesForTheNextTickAndForInput) {
    if (!std::getenv("ORR_WINDOW_CHILD")) GTEST_SKIP() << "runs inside Xvfb, started by Window.RunsUnderXvfb";
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    int clicks = 0;
    addButton(h, clicks);
    rt::Window w(h.runtime(), childOptions());
    w.open();
    w.frames(3);
    w.advance(200);  // the server's first events for the window come and go

    const uint64_t t0 = h.runtime().tickCount();
    int passes = 0;
    while (h.runtime().tickCount() < t0 + 24 && passes < 100) {
        w.pass();
        ++passes;
    }
    EXPECT_LE(passes, 24 + 2) << "passes woken before anything was due";

    h.runtime().setFrameRate(0);
    const XView ours(w.sdlWindow());
    ASSERT_TRUE(ours.display);
    const auto [xw, xh] = ours.size();
    const rt::Point at = rt::StageView::fit(xw, xh).toOutput(568, 480);
    std::thread sender([&] {
        Display* d = XOpenDisplay(nullptr);
        if (!d) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XView(d, ours.window).click(static_cast<int>(at.x), static_cast<int>(at.y));
        XCloseDisplay(d);
    });
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20 && clicks == 0; ++i) w.pass(5000);
    const auto took = std::chrono::steady_clock::now() - start;
    sender.join();
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(took, std::chrono::milliseconds(2500)) << "the wait did not end when the input came";
    h.runtime().setFrameRate(48);
}

// Start-up asks for full screen. With no window manager the X window would
// keep its size while SDL reported the display's (1280 x 720 for 1136 x
// 640): the stage was drawn 1.125 times too large and off centre, and clicks
// mapped elsewhere. The window stays a window, and what the server shows and
// where a click lands follow the renderer's output size.
TEST(WindowInside, ABareDisplayKeepsTheWindowAndItsClicksWhereTheStageIsDrawn) {
    if (!std::getenv("ORR_WINDOW_CHILD")) GTEST_SKIP() << "runs inside Xvfb, started by Window.RunsUnderXvfb";
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    h.stage()->color = 0x400000;
    int clicks = 0;
    addButton(h, clicks);

    rt::Window w(h.runtime(), childOptions());
    w.open();
    w.frames(3);
    ASSERT_TRUE(rt::onBareX11Display(w.sdlWindow()));
    rt::device::setFullScreen(true);  // as start-up does
    w.frames(3);
    EXPECT_FALSE(w.fullScreen());
    EXPECT_FALSE(rt::device::fullScreen());
    EXPECT_TRUE(h.logged("no window manager to make the window full screen"));

    const XView x(w.sdlWindow());
    ASSERT_TRUE(x.display);
    const auto [xw, xh] = x.size();
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(w.sdlWindow()), &pw, &ph);
    EXPECT_EQ(xw, pw);
    EXPECT_EQ(xh, ph);

    // The button where the X window shows it at its real size: just inside
    // and just outside two of its corners, and its centre for the click.
    const rt::StageView view = rt::StageView::fit(xw, xh);
    const rt::Point at = view.toOutput(568, 480);
    const rt::Point off = view.toOutput(568, 600);
    w.frames(2);
    struct Probe {
        double sx, sy;
        uint32_t rgb;
    };
    for (const Probe& p : {Probe{472, 444, 0x00ff00}, Probe{464, 436, 0x400000}, Probe{664, 516, 0x00ff00},
                           Probe{672, 524, 0x400000}}) {
        const rt::Point px = view.toOutput(p.sx, p.sy);
        EXPECT_EQ(x.pixel(static_cast<int>(px.x), static_cast<int>(px.y)), p.rgb) << p.sx << ", " << p.sy;
    }
    x.click(static_cast<int>(at.x), static_cast<int>(at.y));
    w.frames(3);
    EXPECT_EQ(clicks, 1);
    x.click(static_cast<int>(off.x), static_cast<int>(off.y));
    w.frames(3);
    EXPECT_EQ(clicks, 1);

    // Leaving full screen is still asked for as usual.
    rt::device::setFullScreen(false);
    EXPECT_FALSE(w.fullScreen());
}

// The canvas path hands the display only the rectangles a frame changed
// (and what captures drew on the canvas in between): after every kind of
// change what the X server shows is still, pixel for pixel, the stage drawn
// whole on a headless canvas.
// The canvas path's frames through the present thread's buffers and, with
// no present thread, drawn straight into SDL's window surface.
void showsOnlyChangesYetEveryPixelIsTheWholeStage(bool presentThread) {
    SCOPED_TRACE(presentThread ? "the present thread" : "SDL's window surface");
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};
    h.stage()->color = 0x203040;
    auto shape = [&](double x, double y, double w, double hh, uint32_t color, double alpha) {
        auto s = rt::make<rt::Shape>();
        s->graphics().beginFill(color, alpha);
        s->graphics().drawRect(0, 0, w, hh);
        s->setPosition(x, y);
        return h.stage()->addChild(s);
    };
    shape(0, 0, 1136, 640, 0x335566, 1);
    auto square = shape(100, 100, 80, 80, 0xFF8000, 1);
    auto veil = shape(400, 200, 300, 200, 0xFFFFFF, 0.3);
    auto label = rt::make<rt::TextField>();
    label->setTextFormat(rt::TextFormat{"_sans", 24, 0xFFFFFF});
    label->setWidth(400);
    label->setText("Score 0");
    label->setPosition(600, 60);
    h.stage()->addChild(label);

    rt::WindowOptions opts;
    opts.drawing = rt::WindowOptions::Drawing::Canvas;
    opts.presentThread = presentThread;
    rt::Window w(h.runtime(), opts);
    w.open();
    const XView x(w.sdlWindow());
    ASSERT_TRUE(x.display);
    int pw = 0, ph = 0;
    SDL_GetWindowSizeInPixels(w.sdlWindow(), &pw, &ph);
    auto expectShowsTheStage = [&](const char* what) {
        SCOPED_TRACE(what);
        rt::SoftwareCanvas whole(pw, ph);
        whole.painter().setDamageOnly(false);
        whole.drawStage(*h.stage());
        const std::vector<uint32_t> shown = x.image(pw, ph);
        ASSERT_EQ(shown.size(), static_cast<size_t>(pw) * ph);
        int wrong = 0, firstX = -1, firstY = -1;
        for (int yy = 0; yy < ph; ++yy)
            for (int xx = 0; xx < pw; ++xx)
                if (shown[static_cast<size_t>(yy) * pw + xx] != (whole.pixel(xx, yy) & 0xFFFFFF) && wrong++ == 0) {
                    firstX = xx;
                    firstY = yy;
                }
        EXPECT_EQ(wrong, 0) << "first at (" << firstX << ", " << firstY << ")";
    };
    w.frames(2);
    expectShowsTheStage("the first frame");
    square->setX(103.5);
    w.frames(1);
    expectShowsTheStage("a small move");
    label->setText("Score 120");
    veil->setAlpha(0.6);
    w.frames(1);
    expectShowsTheStage("a text and a translucent veil");
    // A capture drawn on the canvas between two frames, with the tree as
    // `prepare` set it.
    std::shared_ptr<rt::BitmapData> picture;
    rt::PendingCapture ask;
    ask.prepare = [&] {
        square->setVisible(false);
        veil->setX(0);
        return true;
    };
    ask.restore = [&] {
        square->setVisible(true);
        veil->setX(400);
    };
    ask.done = [&](std::shared_ptr<rt::BitmapData> p) { picture = std::move(p); };
    rt::captureAtNextDraw(std::move(ask));
    for (int i = 0; i < 100 && !picture; ++i) w.pass(0);
    ASSERT_TRUE(picture);
    square->setY(300);
    w.frames(2);
    expectShowsTheStage("after a capture");
    // Large changes drawn back to back, each handed over while the last
    // may still be shown: the frames take turns in the present buffers.
    for (int i = 1; i <= 6; ++i) {
        veil->setScale(1 + 0.25 * i);
        veil->setX(400 - 30.0 * i);
        w.show();
    }
    w.advance(0);
    expectShowsTheStage("large changes back to back");
    square->setX(200);
    w.frames(1);
    expectShowsTheStage("a small change after them");
    // Exposed: everything is handed over again.
    pushWindowEvent(w.sdlWindow(), SDL_WINDOWEVENT_EXPOSED);
    w.frames(1);
    expectShowsTheStage("after an expose");
    // Resized: new buffers or a new window surface, drawn whole.
    const int before = pw;
    SDL_SetWindowSize(w.sdlWindow(), pw * 3 / 4, ph * 3 / 4);
    for (int i = 0; i < 200 && pw == before; ++i) {
        w.frames(1);
        SDL_GetWindowSizeInPixels(w.sdlWindow(), &pw, &ph);
    }
    ASSERT_NE(pw, before);
    square->setX(150);
    w.frames(2);
    expectShowsTheStage("after a resize");
}

TEST(WindowInside, ShowsOnlyChangesYetEveryPixelIsTheWholeStage) {
    if (!std::getenv("ORR_WINDOW_CHILD")) GTEST_SKIP() << "runs inside Xvfb, started by Window.RunsUnderXvfb";
    if (std::string(std::getenv("ORR_WINDOW_CHILD")) != "canvas") GTEST_SKIP() << "the canvas path's";
    for (bool presentThread : {true, false}) showsOnlyChangesYetEveryPixelIsTheWholeStage(presentThread);
}

// The present buffers as the window uses them: a small change is put from
// the buffer it was drawn into, and the next frame is drawn into that same
// buffer again (nothing to mend in the other) once the server has read it;
// a large change is handed to the present thread. Back to back, in any
// order, the window shows the last frame's pixels.
TEST(WindowInside, SmallChangesStayInOneBufferAndEveryFrameReachesTheWindow) {
    if (!std::getenv("ORR_WINDOW_CHILD")) GTEST_SKIP() << "runs inside Xvfb, started by Window.RunsUnderXvfb";
    if (std::string(std::getenv("ORR_WINDOW_CHILD")) != "canvas") GTEST_SKIP() << "the canvas path's";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const int w = 640, h = 400;  // the whole of it is a large change, a row of it a small one
    SDL_Window* win = SDL_CreateWindow("present", 0, 0, w, h, SDL_WINDOW_SHOWN);
    ASSERT_TRUE(win) << SDL_GetError();
    {
        auto p = rt::X11Presenter::make(win, w, h);
        ASSERT_TRUE(p) << "no shared memory on the test's Xvfb";
        const XView x(win);
        // What each frame draws: the background, and a bar of its own colour
        // in its own row of the buffer (a frame repaints all of it, as the
        // canvas would mend a lagging buffer).
        std::vector<uint32_t> expected(static_cast<size_t>(w) * h, 0x102030);
        auto drawFrame = [&](void* buffer, int bar, uint32_t colour) {
            for (int yy = bar * 10; yy < bar * 10 + 10; ++yy)
                for (int xx = 0; xx < w; ++xx) expected[static_cast<size_t>(yy) * w + xx] = colour;
            std::memcpy(buffer, expected.data(), expected.size() * 4);
            return SDL_Rect{0, bar * 10, w, 10};
        };
        auto expectShown = [&](const char* what) {
            SCOPED_TRACE(what);
            p->finish();
            EXPECT_EQ(x.image(w, h), expected);
        };
        void* first = p->frameBuffer();
        drawFrame(first, 0, 0x00FF00);
        p->present({SDL_Rect{0, 0, w, h}});
        expectShown("a large change");
        void* kept = p->frameBuffer();
        for (int i = 1; i <= 20; ++i) {
            const SDL_Rect r = drawFrame(p->frameBuffer(), i, 0xFF0000 + static_cast<uint32_t>(i) * 8);
            EXPECT_EQ(p->frameBuffer(), kept) << "frame " << i;
            p->present({r});
            EXPECT_EQ(p->frameBuffer(), kept) << "after frame " << i;
        }
        expectShown("small changes back to back");
        for (int i = 21; i <= 30; ++i) {
            void* b = p->frameBuffer();
            const SDL_Rect r = drawFrame(b, i, 0x0000FF + static_cast<uint32_t>(i) * 0x800);
            p->present(i % 3 == 0 ? std::vector<SDL_Rect>{SDL_Rect{0, 0, w, h}} : std::vector<SDL_Rect>{r});
        }
        expectShown("large and small changes mixed");
    }
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
