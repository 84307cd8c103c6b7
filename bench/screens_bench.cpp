// What a player feels on the busiest real screens: the game's own work per
// frame (the tick) and the drawing of that frame on the window's software
// path (the canvas the window fills when it has no GPU; the upload to the
// window is measured by bench/window_figures.py). Time is virtual, as in the
// tests; only the work is timed.
//
// - a briefing page (the cafe's, read to its third page),
// - the cafe's sniper scene zoomed in, scope and HUD over the scene,
// - the frames from the head shot to the settled end screen: the shot, the
//   kill photo, the arrival with its save; the worst frame counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "missions/chapter1/cafe_briefing.hpp"
#include "missions/chapter1/cafe_scene.hpp"
#include "play/sniper_screen.hpp"
#include "runtime/backend/headless/canvas.hpp"
#include "runtime/backend/sdl/window.hpp"
#include "runtime/device/device.hpp"
#include "runtime/display/capture.hpp"
#include "runtime/testing/harness.hpp"
#include "shell/panel_host.hpp"
#include "shell/screen_manager.hpp"
#include "shell/startup.hpp"
#include "state/global_state.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The draws are paused out of the measured time, so the frame benchmarks run
// a fixed count (a few in the smoke run).
int64_t frameCount() { return std::getenv("ORR_BENCH_SMOKE") ? 3 : 2000; }

// The game started and on its title screen, with the window's canvas. The
// window takes captures with its next draw, on its canvas: so does this.
struct Game {
    std::unique_ptr<rt::testing::Harness> h;
    rt::SoftwareCanvas canvas{1136, 640};

    Game() {
        globalVar::resetForTests();
        h = std::make_unique<rt::testing::Harness>();
        rt::device::setLanguage("en-GB");
        game::start();
        h->frames(the_game::kIntroLastFrame + 2);
        rt::setStageCapturer([this](double) {
            canvas.drawStage(*rt::stage());
            return canvas.toBitmap();
        });
        rt::setCapturesAtDraw(true);
    }
    ~Game() {
        rt::setCapturesAtDraw(false);
        rt::setStageCapturer({});
        globalVar::resetForTests();
        h.reset();
    }
    the_game* main() const { return h->stage()->find<root_clip>("root")->game.get(); }
    rt::Ptr<the_game_itself> screen() const { return main()->play_screen; }

    // One frame as the window runs it: the tick, then the draw (with the
    // captures asked since the last one).
    void draw() {
        for (rt::PendingCapture& c : rt::takePendingCaptures()) rt::takeCapture(c);
        canvas.drawStage(*rt::stage());
    }
    template <class Done>
    void framesUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) h->frames(1);
    }

    // The cafe's scene through its loading screen, zoomed in to the top.
    rt::Ptr<bg_cafe> cafe() {
        auto scene = rt::make<bg_cafe>(main());
        globalVar::missionArray = {scene};
        main()->play_the_game();
        framesUntil([&] { return screen() && screen()->loadingEnded && screen()->action == "aiming"; }, 600);
        while (screen()->zoomNum < screen()->zoomMax) {
            h->tap("hud.buttons.zoomer.zoomIn", 1);
            h->frames(2);
        }
        return scene;
    }
};

// Times the tick and the draw of `frames` frames of a screen: the tick as
// the benchmark's time, the draw as a counter (ms per frame).
void tickAndDraw(benchmark::State& state, Game& g) {
    double drawMs = 0;
    int64_t n = 0;
    for (auto _ : state) {
        g.h->frames(1);
        state.PauseTiming();
        const auto t0 = Clock::now();
        g.draw();
        drawMs += msSince(t0);
        ++n;
        state.ResumeTiming();
    }
    state.counters["draw_ms"] = n ? drawMs / static_cast<double>(n) : 0;
}

void BM_BriefingPageFrame(benchmark::State& state) {
    Game g;
    auto panel = rt::make<bg_cafe_panel>(g.main());
    globalVar::panelArray = {panel};
    g.main()->play_the_panel();
    g.h->frames(60);
    for (int page = 0; page < 2; ++page) {
        g.h->tap(150, 470);
        g.h->frames(60);
    }
    tickAndDraw(state, g);
}
BENCHMARK(BM_BriefingPageFrame)->Iterations(frameCount())->Unit(benchmark::kMicrosecond);

void BM_SniperSceneFrame(benchmark::State& state) {
    Game g;
    g.cafe();
    tickAndDraw(state, g);
}
BENCHMARK(BM_SniperSceneFrame)->Iterations(frameCount())->Unit(benchmark::kMicrosecond);

// The same scene's frame in a real window on its software path (the canvas
// and its upload to the window, then the present), as the window draws a
// changed stage; the frame clock stopped so that only the frame is timed.
// Needs a display (bench/window_figures.py runs it under Xvfb).
void BM_SniperSceneWindowFrame(benchmark::State& state) {
    if (!rt::displayAvailable()) {
        state.SkipWithError("no display");
        return;
    }
    Game g;
    g.cafe();
    rt::setCapturesAtDraw(false);
    rt::WindowOptions o;
    o.drawing = rt::WindowOptions::Drawing::Canvas;
    o.fullScreen = rt::WindowOptions::FullScreen::Never;
    rt::Window w(g.h->runtime(), o);
    w.open();
    g.h->runtime().setFrameRate(0);
    auto scene = g.screen()->bg;
    const uint64_t before = w.drawCount();
    for (auto _ : state) {
        scene->setX(scene->x() + (w.drawCount() % 2 ? 1 : -1));
        w.pass(0);
    }
    state.counters["drawn"] = static_cast<double>(w.drawCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SniperSceneWindowFrame)->Iterations(frameCount())->Unit(benchmark::kMicrosecond);

// From the head shot on the mark to the end screen settled, one frame at a
// time, tick and draw: the worst frame is the iteration's time; its tick
// and draw are counters, and the number of frames the run took.
void BM_EndScreenArrivalWorstFrame(benchmark::State& state) {
    double worstTick = 0, worstDraw = 0, frames = 0;
    for (auto _ : state) {
        Game g;
        auto scene = g.cafe();
        const rt::Point head = scene->globalToLocal(scene->targets1->localToGlobal({0, -63}));
        scene->tracerX = static_cast<int>(head.x);
        scene->tracerY = static_cast<int>(head.y);
        scene->distNumber = 0;
        double worst = 0;
        int settled = -1;
        for (int f = 0; f < 600 && settled < 0; ++f) {
            auto t0 = Clock::now();
            if (f == 0)
                scene->bulletPlace();
            else
                g.h->frames(1);
            const double tick = msSince(t0);
            t0 = Clock::now();
            g.draw();
            const double draw = msSince(t0);
            if (tick + draw > worst) {
                worst = tick + draw;
                worstTick = tick;
                worstDraw = draw;
            }
            auto ender = g.screen() ? g.screen()->hud->find("ender") : nullptr;
            if (ender && ender->visible()) settled = f + 90;
            if (settled >= 0) {
                for (int k = 0; k < 90; ++k) {
                    t0 = Clock::now();
                    g.h->frames(1);
                    g.draw();
                    worst = std::max(worst, msSince(t0));
                }
            }
        }
        if (settled < 0) state.SkipWithError("the end screen did not show");
        frames = settled;
        state.SetIterationTime(worst / 1000);
    }
    state.counters["worst_tick_ms"] = worstTick;
    state.counters["worst_draw_ms"] = worstDraw;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_EndScreenArrivalWorstFrame)->UseManualTime()->Iterations(std::getenv("ORR_BENCH_SMOKE") ? 1 : 3)->Unit(benchmark::kMillisecond);

}  // namespace
