// The real window under Xvfb: the program opens, runs frames and writes a
// screenshot; inside the window, mouse presses reach the node under them and
// focus changes become deactivate / activate.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/backend/headless/canvas.hpp"
#include "support/process.hpp"
#include "runtime/backend/sdl/window.hpp"
#include "runtime/device/device.hpp"
#include "runtime/display/capture.hpp"
#include "runtime/rt.hpp"
#include "runtime/testing/harness.hpp"

namespace {

namespace fs = std::filesystem;

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The display libraries keep a few allocations to the end of the process
// (outside this code), so the children run without the leak check.
const char* const kChildEnv = "env ASAN_OPTIONS=detect_leaks=0 ";

TEST(Window, RunsUnderXvfb) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    const fs::path dir = fs::temp_directory_path() / ("window_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png";
    // Saves and settings stay in the test's folder.
    auto [code, out] = process::run("xvfb-run -a " + std::string(kChildEnv) + "XDG_DATA_HOME=" + dir.string() +
                                    " XDG_CONFIG_HOME=" + dir.string() + " " ORR_BINARY_DIR "/orrinvale --frames 5 --screenshot " +
                                    shot.string());
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("window: "), std::string::npos) << out;
    auto png = rt::loadPng(shot.string());
    ASSERT_TRUE(png) << out;
    EXPECT_EQ(png->width(), 1136);
    EXPECT_EQ(png->height(), 640);
    fs::remove_all(dir);

    // The window's own behaviour, checked from inside: this program again,
    // in the display, running only the test below, drawing each way.
    for (const char* drawing : {"canvas", "renderer"}) {
        const process::Outcome inner =
            process::run("xvfb-run -a " + std::string(kChildEnv) + "ORR_WINDOW_CHILD=" + drawing + " /proc/" +
                         std::to_string(::getpid()) + "/exe --gtest_filter=WindowInside.*");
        EXPECT_EQ(inner.code, 0) << drawing << "\n" << inner.out;
        EXPECT_NE(inner.out.find("[  PASSED  ] 1 test"), std::string::npos) << drawing << "\n" << inner.out;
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
    button->setX(0);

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
    w.frames(1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 1136);
    EXPECT_EQ(picture->getPixel32(200, 150), 0xFF400000u);
    EXPECT_TRUE(button->visible());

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

    // The game's full-screen request goes through the device hook.
    rt::device::setFullScreen(true);
    EXPECT_TRUE(w.fullScreen());
    rt::device::setFullScreen(false);
    EXPECT_FALSE(w.fullScreen());

    const fs::path shot = fs::temp_directory_path() / ("window_inside_" + std::to_string(::getpid()) + ".png");
    w.screenshot(shot.string());
    auto png = rt::loadPng(shot.string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->getPixel32(200, 150), 0xFF00FF00u);
    EXPECT_EQ(png->getPixel32(600, 500), 0xFF400000u);
    fs::remove(shot);
}

}  // namespace
