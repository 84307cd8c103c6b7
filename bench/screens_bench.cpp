// What a player feels on the busiest real screens: the game's own work per
// frame (the tick) and the drawing of that frame on the window's software
// path (the canvas the window fills when it has no GPU; the upload to the
// window is measured by bench/window_figures.py). Time is virtual, as in the
// tests; only the work is timed.
//
// - a briefing page (the cafe's, read to its third page),
// - the cafe's sniper scene zoomed in, scope and HUD over the scene,
// - the frames from the head shot to the settled end screen: the shot, the
//   kill photo, the arrival with its save; the worst frame counts, with the
//   saves written as headless runs write them (before the save returns) and
//   as the window writes them (through the writer thread);
// - the game's save (both stores, whole) as the game thread sees it with the
//   writer thread on;
// - the window's frame on its software path against the headless draw of
//   the same frame, on fourteen scenes a player meets (kWindowScenes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "missions/chapter1/cafe_briefing.hpp"
#include "missions/chapter1/cafe_scene.hpp"
#include "play/pistol_screen.hpp"
#include "play/rifle_screen.hpp"
#include "play/sniper_screen.hpp"
#include "runtime/backend/draw_pool.hpp"
#include "runtime/backend/fonts.hpp"
#include "runtime/backend/headless/canvas.hpp"
#include "runtime/backend/script.hpp"
#include "runtime/backend/sdl/window.hpp"
#include "runtime/device/device.hpp"
#include "runtime/display/capture.hpp"
#include "runtime/heap.hpp"
#include "runtime/store/store.hpp"
#include "runtime/testing/harness.hpp"
#include "shell/mission_scene.hpp"
#include "shell/panel_host.hpp"
#include "shell/scene_factory.hpp"
#include "shell/screen_manager.hpp"
#include "frontend/hub.hpp"
#include "frontend/mission_list.hpp"
#include "shell/startup.hpp"
#include "state/global_state.hpp"
#include "shell/analytics.hpp"
#include "e2e/story_play.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The game thread's own CPU time in ms: the work without the time other
// programs on a loaded machine take the core for.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The draws are paused out of the measured time, so the frame benchmarks run
// a fixed count (a few in the smoke run).
int64_t frameCount() { return std::getenv("ORR_BENCH_SMOKE") ? 3 : 2000; }

// The game started and on its title screen, with the window's canvas. The
// window takes captures with its next draw, on its canvas: so does this.
struct Game {
    std::unique_ptr<rt::testing::Harness> h;
    rt::SoftwareCanvas canvas;

    // `workers`: the drawing threads the canvas fills its bands with (1: the
    // game thread alone, as before the bands).
    // `saved`: a returning player's start from a saved game, up to the
    // title at rest; else a first start, up to the end of its intro.
    // `beforeStart`: what is set up before the game starts (locks of the
    // saved game opened, the device's stand-ins).
    explicit Game(int width = 1136, int workers = 0, bool saved = false, const std::function<void()>& beforeStart = {})
        : canvas(width, width * 9 / 16 < 640 ? 640 : width * 9 / 16) {
        canvas.painter().setRastersAhead(true);  // as the window's frames
        useWorkers(workers);
        globalVar::resetForTests();
        rt::heap::keepFreed();  // as the window's run
        h = std::make_unique<rt::testing::Harness>();
        // The sounds kept in time as the window's silent stand-in keeps them,
        // without the records a test reads.
        rt::setAudioBackend(std::make_unique<rt::RecordingAudio>(false));
        rt::device::setLanguage("en-GB");
        if (saved) {
            std::ifstream from(ORR_STORY_SAVE, std::ios::binary);
            std::ofstream(h->dataDir() + "/stores.sqlite", std::ios::binary) << from.rdbuf();
            globalVar::load();  // the reset above marked the new game's values as loaded
        }
        if (beforeStart) beforeStart();
        rt::heap::warm(rt::heap::kFrameReserve);  // as the window does while its art loads
        game::start();
        h->frames(saved ? 270 : the_game::kIntroLastFrame + 2);
        rt::setStageCapturer([this](double scale) {
            canvas.drawStage(*rt::stage());
            return canvas.stagePicture(scale);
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

    // One frame's draw as the window does it: the captures asked since the
    // last one, else the stage (a frame that draws captures leaves the
    // stage to the next).
    void draw() {
        std::vector<rt::PendingCapture> captures = rt::takePendingCaptures();
        for (rt::PendingCapture& c : captures) rt::takeCapture(c);
        if (captures.empty()) canvas.drawStage(*rt::stage());
    }
    template <class Done>
    void framesUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) h->frames(1);
    }

    // The frames until the end screen shows, and 150 after; false when it
    // does not show.
    bool settleEndScreen() {
        auto shown = [&] {
            auto ender = screen()->hud->find("ender");
            return ender && ender->visible();
        };
        framesUntil(shown, 600);
        h->frames(150);
        return shown();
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

    // The cafe's head shot on the mark (the bullet laid on the head), up to
    // the end screen settled.
    void headShotSettled() {
        auto scene = cafe();
        aimAtHead(*scene);
        scene->bulletPlace();
        settleEndScreen();
    }
    // The cafe's next bullet laid on the target's head, landing at once.
    static void aimAtHead(bg_cafe& scene) {
        const rt::Point head = scene.globalToLocal(scene.targets1->localToGlobal({0, -63}));
        scene.tracerX = static_cast<int>(head.x);
        scene.tracerY = static_cast<int>(head.y);
        scene.distNumber = 0;
    }

    // The cafe's briefing read to its third page.
    void briefingPage() {
        auto panel = rt::make<bg_cafe_panel>(main());
        globalVar::panelArray = {panel};
        main()->play_the_panel();
        h->frames(60);
        for (int page = 0; page < 2; ++page) {
            h->tap(150, 470);
            h->frames(60);
        }
    }

    void useWorkers(int workers) {
        if (workers > 1 && rt::DrawPool::shared().threads() != workers) rt::DrawPool::shared().resize(workers);
        canvas.painter().setBands(workers == 1 ? 1 : 0);
    }
};

// The drawing threads the benchmarks compare: the game thread alone, and
// as many as the pool makes on this machine.
const int kPoolThreads = rt::DrawPool::defaultThreads();
const std::vector<int64_t> kWidths{1136, 1920, 2560};

// Times the tick and the draw of `frames` frames of a screen: the tick as
// the benchmark's time, the draw as a counter (ms per frame). `input`, when
// given, is made before each frame, out of the time.
void tickAndDraw(benchmark::State& state, Game& g, const std::function<void()>& input = {}) {
    double drawMs = 0, drawCpu = 0, pixels = 0;
    int64_t n = 0;
    for (auto _ : state) {
        if (input) {
            state.PauseTiming();
            input();
            state.ResumeTiming();
        }
        g.h->frames(1);
        state.PauseTiming();
        const auto t0 = Clock::now();
        const double c0 = cpuMs();
        g.draw();
        drawCpu += cpuMs() - c0;
        drawMs += msSince(t0);
        pixels += static_cast<double>(g.canvas.painter().stats().damagedPixels);
        ++n;
        state.ResumeTiming();
    }
    state.counters["draw_ms"] = n ? drawMs / static_cast<double>(n) : 0;
    state.counters["draw_cpu_ms"] = n ? drawCpu / static_cast<double>(n) : 0;
    state.counters["mean_pixels"] = n ? pixels / static_cast<double>(n) : 0;
}

// A resting screen's frame: the title screen after its intro (its six leaf
// layers move every frame) and the cafe's end screen settled (only the
// bystander behind the opaque panel breathes). Argument 1 draws only what
// changed, as the window does; 0 the whole stage every frame.
void restingFrames(benchmark::State& state, Game& g) {
    g.canvas.painter().setDamageOnly(state.range(0) != 0);
    if (state.range(2) > 0) g.useWorkers(static_cast<int>(state.range(2)));
    g.h->frames(2);
    g.draw();
    double pixels = 0;
    tickAndDraw(state, g);
    pixels = static_cast<double>(g.canvas.painter().stats().damagedPixels);
    state.counters["last_frame_pixels"] = pixels;
}

void BM_TitleAtRestFrame(benchmark::State& state) {
    Game g(static_cast<int>(state.range(1)));
    g.h->frames(96);
    restingFrames(state, g);
}
BENCHMARK(BM_TitleAtRestFrame)->ArgNames({"damage", "width", "workers"})->Args({0, 1136, 0})->Args({1, 1136, 0})->Iterations(frameCount())->Unit(benchmark::kMicrosecond);

// The title as a returning player meets it, from a saved game: the intro
// over, its six leaf layers drifting every frame.
void BM_TitleLeavesFrame(benchmark::State& state) {
    Game g(static_cast<int>(state.range(1)), 0, true);
    restingFrames(state, g);
}
BENCHMARK(BM_TitleLeavesFrame)
    ->ArgNames({"damage", "width", "workers"})
    ->Args({0, 1136, 1})
    ->Args({1, 1136, 1})
    ->Args({1, 1136, kPoolThreads})
    ->Iterations(frameCount())
    ->Unit(benchmark::kMicrosecond);

// Arguments: damage, the canvas's width, its drawing threads (0: as many
// as the pool has).
void BM_EndScreenAtRestFrame(benchmark::State& state) {
    Game g(static_cast<int>(state.range(1)));
    g.headShotSettled();
    restingFrames(state, g);
}
BENCHMARK(BM_EndScreenAtRestFrame)
    ->ArgNames({"damage", "width", "workers"})
    ->Args({0, 1136, 1})
    ->Args({1, 1136, 1})
    ->Args({0, 1136, kPoolThreads})
    ->Args({1, 1136, kPoolThreads})
    ->ArgsProduct({{1}, {1920, 2560}, {1, kPoolThreads}})
    ->Iterations(frameCount())
    ->Unit(benchmark::kMicrosecond);

// The mission list opened over the hub, then closed with the back key, as
// a player opens it again and again: the worst frame (tick and draw, the
// game thread's CPU) of the 30 from the tap on. The first opening of the
// process (every glyph and text new) is the counter first_open_cpu_ms; the
// iterations are the openings after it. The opening's own tick (the list
// built and added, the tap's work) is first_open_tick_cpu_ms, then
// open_tick_cpu_ms (mean) and open_tick_max_cpu_ms. Drawn as the window
// draws (only what changed), at the stage's size or full screen at 1920 x
// 1080.
void BM_MissionListOpening(benchmark::State& state) {
    Game g(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
    g.main()->select_the_level();
    for (int i = 0; i < 30; ++i) {
        g.h->frames(1);
        g.draw();
    }
    double tick = 0;  // the opening's own tick: the list built and added
    auto open = [&] {
        double worst = 0;
        const double t0 = cpuMs();
        g.main()->level_select_screen->addMission();
        tick = cpuMs() - t0;
        for (int i = 0; i < 30; ++i) {
            const double c0 = cpuMs();
            g.h->frames(1);
            g.draw();
            worst = std::max(worst, cpuMs() - c0);
            g.canvas.painter().prepareAhead();
            g.h->runtime().releasePending();  // as the window does once a frame is shown
        }
        g.h->back();
        for (int i = 0; i < 30; ++i) {
            g.h->frames(1);
            g.draw();
        }
        return worst;
    };
    const double first = open();
    const double firstTick = tick;
    double ticks = 0, worstTick = 0;
    for (auto _ : state) {
        state.SetIterationTime(open() / 1000);
        ticks += tick;
        worstTick = std::max(worstTick, tick);
    }
    state.counters["first_open_cpu_ms"] = first;
    state.counters["first_open_tick_cpu_ms"] = firstTick;
    state.counters["open_tick_cpu_ms"] = ticks / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["open_tick_max_cpu_ms"] = worstTick;
    rt::setTextMetrics(nullptr);
}
BENCHMARK(BM_MissionListOpening)
    ->ArgNames({"width", "workers"})
    ->ArgsProduct({kWidths, {1, kPoolThreads}})
    ->UseManualTime()
    ->Iterations(std::getenv("ORR_BENCH_SMOKE") ? 1 : 20)
    ->Unit(benchmark::kMillisecond);

// The mission list dragged: a finger held on the list moving it up and
// down by 8 units a frame between its top rows (every frame the list's
// rows move under its mask: the busiest ordinary frame of the front end).
// Drawn as the window draws.
void BM_MissionListDragFrame(benchmark::State& state) {
    Game g(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
    g.main()->select_the_level();
    g.h->frames(30);
    g.main()->level_select_screen->addMission();
    for (int i = 0; i < 30; ++i) {
        g.h->frames(1);
        g.draw();
    }
    constexpr double kX = 300, kTop = 180, kBottom = 420, kStep = 8;
    double y = kBottom, dir = -1;
    g.h->touchBegin(0, kX, y);
    tickAndDraw(state, g, [&] {
        y += dir * kStep;
        if (y <= kTop || y >= kBottom) dir = -dir;
        g.h->touchMove(0, kX, y);
    });
    g.h->touchEnd(0, kX, y);
    rt::setTextMetrics(nullptr);
}
BENCHMARK(BM_MissionListDragFrame)
    ->ArgNames({"width", "workers"})
    ->ArgsProduct({kWidths, {1, kPoolThreads}})
    ->Iterations(frameCount())
    ->Unit(benchmark::kMicrosecond);

// The frames of a replayed path, drawn as the window draws them (only what
// changed, the writer thread on, the rasters the next frame shows made in
// the wait after each): per frame the game thread's CPU for its tick (with
// the input and game work since the last frame, as the window handles input
// before its tick) and for its draw, and the part of the path it belongs to.
struct PathFrames {
    struct Frame {
        double cpu, tick;
        int number;
        std::string part;
        rt::Painter::Stats drawn;
    };
    Game& g;
    std::string part;
    std::vector<Frame> frames;
    double worstAhead = 0;
    double since = cpuMs();  // the end of the last frame's wait

    explicit PathFrames(Game& game) : g(game) {
        rt::store::setBackgroundWrites(true);
        rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
        // As the window's start-up does while the window opens, and its
        // wait after the start-up clip's first frame.
        rt::Fonts::get().prepareFirst();
        rt::Fonts::get().prepareSpares();
        since = cpuMs();
    }
    ~PathFrames() {
        if (watched_) {
            g.h->setAfterFrame(nullptr);
            g.h->setGameWork(nullptr);
        }
        rt::store::setBackgroundWrites(false);
        rt::setTextMetrics(nullptr);
    }
    PathFrames(const PathFrames&) = delete;
    PathFrames& operator=(const PathFrames&) = delete;

    void frame(const std::function<void()>& tick) {
        tick();
        shown();
    }
    // The frame whose tick has just run: drawn and metered.
    void shown() {
        const double ticked = cpuMs();
        const double tick = watched_ ? work_ : ticked - since;
        g.draw();
        const double drawn = cpuMs();
        frames.push_back({tick + drawn - ticked, tick, static_cast<int>(frames.size()) + 1, part, g.canvas.painter().stats()});
        work_ = 0;
        inputUnshown_ = false;
        g.canvas.painter().prepareAhead();  // as the window does once the frame is shown
        g.h->runtime().releasePending();
        since = cpuMs();
        worstAhead = std::max(worstAhead, since - drawn);
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) frame([&] { g.h->frames(1); });
    }
    // Every frame the harness runs shown and metered, a frame's tick only
    // the game's own work since the last (its ticks, timers and the input
    // delivered to it), not a test player's looking at the screen between
    // frames nor the harness's search for a point to tap. A test player
    // also sends input faster than a hand (a story's pages turned several
    // in one frame): a second input with no frame since the first comes in
    // a frame of its own, the first's shown before it, as a player's next
    // touch comes in a later frame.
    void watch() {
        watched_ = true;
        g.h->setGameWork([this](bool begins, bool input) {
            if (begins) {
                if (input && inputUnshown_) shown();
                workFrom_ = cpuMs();
            } else {
                work_ += cpuMs() - workFrom_;
                inputUnshown_ = inputUnshown_ || input;
            }
        });
        g.h->setAfterFrame([this] { shown(); });
    }

private:
    bool watched_ = false, inputUnshown_ = false;
    double work_ = 0, workFrom_ = 0;
};

// The report of replayed paths: every frame over 4 ms (at least the five
// worst) printed with its frame number, part, tick's and draw's shares and
// what the draw did, counted (frames_over_4ms); the iteration's time the
// worst frame's CPU.
struct WorstFrames {
    std::vector<PathFrames::Frame> worst;
    int over = 0, total = 0;
    double worstAhead = 0;

    void add(const PathFrames& p) {
        total += static_cast<int>(p.frames.size());
        worstAhead = std::max(worstAhead, p.worstAhead);
        for (const PathFrames::Frame& f : p.frames)
            if (f.cpu > 4) ++over;
        worst.insert(worst.end(), p.frames.begin(), p.frames.end());
        std::sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) { return a.cpu > b.cpu; });
        worst.resize(std::min<size_t>(worst.size(), std::max(5, over)));
    }
    void report(benchmark::State& state, int width, int workers) const {
        state.SetIterationTime(worst.empty() ? 0 : worst[0].cpu / 1000);
        for (const PathFrames::Frame& f : worst)
            std::fprintf(stderr,
                         "  width %d, workers %d: frame %d (%s): %.2f ms of CPU (tick %.2f, draw %.2f: %lld pixels, %d texts "
                         "rasterised, %d bitmaps uploaded, %d draw calls, %d triangles)\n",
                         width, workers, f.number, f.part.c_str(), f.cpu, f.tick, f.cpu - f.tick,
                         static_cast<long long>(f.drawn.damagedPixels), f.drawn.textRasters, f.drawn.uploads, f.drawn.calls,
                         f.drawn.triangles);
        state.counters["frames"] = total;
        state.counters["frames_over_4ms"] = over;
        state.counters["worst_ahead_ms"] = worstAhead;
    }
};

// A player's path replayed frame by frame with the window's drawing: the
// title's intro and its rest, the hub, the mission list opened and closed
// three times, the cafe's briefing read to its third page, its scene
// through the loading screen, zoomed in, the head shot and the end screen
// settling (PathFrames, WorstFrames). worst_ahead_ms: the longest of the
// waits' raster work (off the frames, inside the 20.8 ms a frame's period
// leaves).
void BM_PathWorstFrames(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), workers = static_cast<int>(state.range(1));
    WorstFrames report;
    for (auto _ : state) {
        report = {};
        Game g(width, workers);
        PathFrames path(g);
        path.part = "the title";
        path.run(96);
        path.part = "the hub";
        path.frame([&] { g.main()->select_the_level(); });
        path.run(30);
        for (int k = 0; k < 3; ++k) {
            path.part = k == 0 ? "the mission list, first opening" : "the mission list again";
            path.frame([&] { g.main()->level_select_screen->addMission(); });
            path.run(30);
            path.part = "back to the hub";
            path.frame([&] { g.h->back(); });
            path.run(30);
        }
        path.part = "the cafe's briefing";
        path.frame([&] {
            globalVar::panelArray = {rt::make<bg_cafe_panel>(g.main())};
            g.main()->play_the_panel();
        });
        path.run(60);
        for (int page = 0; page < 2; ++page) {
            path.frame([&] { g.h->tap(150, 470); });
            path.run(60);
        }
        path.part = "the cafe's scene";
        rt::Ptr<bg_cafe> scene;
        path.frame([&] {
            scene = rt::make<bg_cafe>(g.main());
            globalVar::missionArray = {scene};
            g.main()->play_the_game();
        });
        for (int i = 0; i < 600 && !(g.screen() && g.screen()->loadingEnded && g.screen()->action == "aiming"); ++i) path.run(1);
        while (g.screen()->zoomNum < g.screen()->zoomMax) {
            path.frame([&] { g.h->tap("hud.buttons.zoomer.zoomIn", 1); });
            path.run(2);
        }
        path.part = "the head shot";
        path.frame([&] {
            Game::aimAtHead(*scene);
            scene->bulletPlace();
        });
        for (int i = 0; i < 600; ++i) {
            auto ender = g.screen()->hud->find("ender");
            if (ender && ender->visible()) break;
            path.run(1);
        }
        path.part = "the end screen settling";
        path.run(150);
        report.add(path);
    }
    report.report(state, width, workers);
}
BENCHMARK(BM_PathWorstFrames)
    ->ArgNames({"width", "workers"})
    ->ArgsProduct({kWidths, {1, kPoolThreads}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The widths the replayed paths are drawn at (the smoke run: the stage's).
std::vector<int64_t> pathWidths() { return std::getenv("ORR_BENCH_SMOKE") ? std::vector<int64_t>{1136} : kWidths; }

// The host a path's script runs on: every frame tick that comes due is a
// frame of the path, drawn and metered (PathFrames); a script's input counts
// in the tick of the frame after it.
class MeteredHost : public rt::script::Host {
public:
    explicit MeteredHost(PathFrames& path) : path_(path) {}
    void advance(double ms) override {
        rt::Runtime& r = path_.g.h->runtime();
        const double until = r.now() + std::max(0.0, ms);
        for (double at = r.nextTickAt(); at <= until; at = r.nextTickAt()) path_.frame([&] { r.runUntil(at, 1); });
        r.runUntil(until);
    }
    void frames(int n) override { path_.run(n); }
    void screenshot(const std::string&) override {}

private:
    PathFrames& path_;
};

// A part of a scripted path: its name in the report and its script (the
// format of --script).
struct PathPart {
    std::string name, script;
};
// A path a player takes from the saved game, in parts, with the locks of
// the save it opens first.
struct ScriptedPath {
    const char* name;
    std::vector<std::string> open;
    std::vector<PathPart> parts;
};

// A play screen from its start to the hub again: the wait for the start
// (a countdown holds the weapon), the weapon raised on a hand-weapon screen,
// a shot, home by the side menu.
std::string shotAndHome(int frames, bool hand) {
    std::string s = "frames " + std::to_string(frames) + "\n";
    if (hand) s += "down 1 hud.touchPad\nframes 30\n";
    s += "tap hud.buttons.fire\nframes 15\n";
    if (hand) s += "up 1\n";
    return s + "tap hud.menuClip.touchOut\nframes 24\ntap hud.menuClip.touchHome\nframes 120\n";
}

// Taps on the controls named, in turn, each screen given 24 frames.
std::string taps(std::initializer_list<const char*> controls) {
    std::string s;
    for (const char* c : controls) s += "tap " + std::string(c) + "\nframes 24\n";
    return s;
}

std::vector<ScriptedPath> scriptedPaths() {
    const std::vector<std::string> ranges = {"lock_hospital", "lock_barn", "lock_tracks", "lock_suicide"};
    const PathPart hub{"the title to the hub", "tap continueGame\nframes 24\n"};
    struct Play {
        const char* name;
        bool hand;
        int frames;
    };
    ScriptedPath games{"games", ranges, {hub}};
    games.open.push_back("lock_garage");  // chapter 4 reached: the zombie defence open
    for (const Play& p : {Play{"classic", false, 240}, {"killhouse", false, 96}, {"cans", true, 216}, {"timedM4", true, 216},
                          {"ducks", true, 60}, {"kickUps", true, 60}, {"weapon", true, 60}, {"weapon2", false, 96},
                          {"zombie", true, 60}})
        games.parts.push_back({std::string("the games: ") + p.name, "tap games\nframes 24\ntap " + std::string(p.name) +
                                                                       "Go\nframes 15\ntap deploy_" + p.name + "\n" +
                                                                       shotAndHome(p.frames, p.hand)});
    ScriptedPath practice{"ranges", ranges, {hub}};
    for (const Play& p : {Play{"range1", false, 216}, {"range2", false, 216}, {"range3", false, 216}, {"rangePistol", true, 216},
                          {"rangeM4", true, 216}})
        practice.parts.push_back({std::string("the ranges: ") + p.name,
                                  "tap range\nframes 15\ntap " + std::string(p.name) + "\n" + shotAndHome(p.frames, p.hand)});
    // Past a briefing's chapter card to its mission card.
    const std::string toCard = "frames 72\ntap exit\nframes 72\ntap exit\nframes 72\n";
    const std::string down = "tap moveDown\nframes 34\n";
    ScriptedPath story{"story",
                       {"lock_tracks", "lock_hospital", "lock_safehouse", "lock_barn", "lock_apartment", "lock_flash_fence",
                        "lock_flash_range"},
                       {hub,
                        {"the hospital from the mission list", "tap selectMission\nframes 24\n" + down + down +
                                                                   "tap hospital\nframes 15\ntap hospital_deploy\n" + toCard +
                                                                   "tap execute\n" + shotAndHome(216, false)},
                        {"the range test from the mission list", down + down + down + down +
                                                                     "tap flash_range\nframes 15\ntap flash_range_deploy\n" +
                                                                     toCard + "tap btn_ok\nframes 48\ntap execute\n" +
                                                                     shotAndHome(216, false)}}};
    ScriptedPath front{"front end",
                       {},
                       {hub,
                        {"the armoury", "tap rifles\nframes 48\n" + taps({"btnRifles", "btnNext", "btnNext", "gunBack", "btnScopes",
                                                                            "scope2", "scopeBack", "btnBack", "btnItems", "item2",
                                                                            "itemBack", "btnBack", "backOut"})},
                        {"the settings", "tap btn_setup\nframes 48\nback\nframes 48\n"},
                        {"the trophies", "tap trophy\nframes 48\nback\nframes 48\n"},
                        {"the statistics", "tap stats\nframes 48\nback\nframes 48\n"},
                        {"the mission list scrolled", "tap selectMission\nframes 24\n" + down + down + down + down + down + down +
                                                          "back\nframes 48\n"}}};
    return {games, practice, story, front};
}

// The scripted paths from the saved game (scriptedPaths: the nine
// mini-games for a bet, the five ranges, two missions of chapters 2 and 3
// from the mission list with their briefings, the front end's screens), each
// replayed frame by frame as BM_PathWorstFrames replays its own, the worst
// frames of all of them reported together. Argument: the canvas's width.
void BM_ScriptedPathsWorstFrames(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const bool smoke = std::getenv("ORR_BENCH_SMOKE") != nullptr;
    WorstFrames report;
    for (auto _ : state) {
        report = {};
        for (const ScriptedPath& p : scriptedPaths()) {
            Game g(width, kPoolThreads, true, [&] {
                for (const std::string& lock : p.open) globalVar::flag(lock) = false;
            });
            PathFrames path(g);
            MeteredHost host(path);
            for (const PathPart& part : p.parts) {
                path.part = part.name;
                rt::script::run(rt::script::parse(part.script), host, std::string(p.name) + ": " + part.name);
                if (smoke) break;
            }
            report.add(path);
        }
    }
    report.report(state, width, kPoolThreads);
}
BENCHMARK(BM_ScriptedPathsWorstFrames)
    ->ArgNames({"width"})
    ->ArgsProduct({pathWidths()})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The whole story as the end-to-end story script plays it (e2e::StoryPlay,
// from tests/e2e): NEW GAME, the tutorial and every mission of the five
// chapters in story order, each briefing read or skipped, each scene won as
// a player wins it, the armoury visited on the end screens from chapter 2
// on, the ending to the credits; every frame drawn and metered as the
// player's path (PathFrames). Argument: the canvas's width.
void BM_StoryChainWorstFrames(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const bool smoke = std::getenv("ORR_BENCH_SMOKE") != nullptr;  // the tutorial only
    WorstFrames report;
    bool failed = false;
    for (auto _ : state) {
        report = {};
        Game g(width, kPoolThreads, false, [] {
            gui_analytics::clear();
            rt::device::setWallClock(1700000000.25);
            e2e::StoryPlay::prepareDevice();
            e2e::StoryPlay::saveOldGame();
        });
        PathFrames path(g);
        path.watch();
        e2e::Player player(*g.h);
        e2e::StoryPlay play(*g.h, player);
        bool shopping = false;
        play.atEndScreen = [&] {
            if (shopping) play.shop();
        };
        path.part = "the title: NEW GAME";
        g.h->tap("newGame");
        g.h->tap("touchYes");
        // Each step's part named by its mission: the tutorial, then the
        // rows in story order.
        std::vector<std::string> missions;
        for (const MissionRow& r : MissionRegistry::rows()) {
            if (missions.size() <= static_cast<size_t>(r.lockNum)) missions.resize(static_cast<size_t>(r.lockNum) + 1);
            missions[static_cast<size_t>(r.lockNum)] = r.key;
        }
        size_t step = 0;
        for (const e2e::StoryPlay::Chapter& c : e2e::StoryPlay::chapters()) {
            for (e2e::StoryPlay::Step s : c.steps) {
                path.part = step == 0 ? "the tutorial" : std::string(c.name) + ": " + missions.at(step - 1);
                ++step;
                play.playInOrder({s});
                failed = ::testing::Test::HasFatalFailure();
                if (failed || smoke) break;
            }
            if (failed || smoke) break;
            shopping = true;
        }
        if (!failed && !smoke) {
            path.part = "the ending";
            play.ending();
            failed = ::testing::Test::HasFatalFailure();
        }
        report.add(path);
    }
    if (failed) state.SkipWithError("the story did not play through");
    report.report(state, width, kPoolThreads);
}
BENCHMARK(BM_StoryChainWorstFrames)
    ->ArgNames({"width"})
    ->ArgsProduct({pathWidths()})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_BriefingPageFrame(benchmark::State& state) {
    Game g;
    g.briefingPage();
    tickAndDraw(state, g);
}
BENCHMARK(BM_BriefingPageFrame)->Iterations(frameCount())->Unit(benchmark::kMicrosecond);

// At the stage's size and full screen at 1920 x 1080 and 2560 x 1440, on
// the game thread alone and on the pool's threads.
void BM_SniperSceneFrame(benchmark::State& state) {
    Game g(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    g.cafe();
    tickAndDraw(state, g);
}
BENCHMARK(BM_SniperSceneFrame)->ArgNames({"width", "workers"})->ArgsProduct({kWidths, {1, kPoolThreads}})->Iterations(frameCount())->Unit(benchmark::kMicrosecond);

// The scenes a player meets whose window frame is measured against the same
// frame headless. Each is reached as a player reaches it, from a fresh start
// or from the saved game, and each measured frame is a real change of it
// made with the frame clock stopped, so that the window and the headless
// canvas draw the same picture: `nodes` moved by a stage unit one way, then
// back, in turn (down and up when `vertical`).
struct SceneChange {
    std::vector<rt::Ptr<rt::Node>> nodes;
    bool vertical = false;
    void step(uint64_t n) const {
        const double d = n % 2 ? 1 : -1;
        for (const rt::Ptr<rt::Node>& k : nodes) vertical ? k->setY(k->y() + d) : k->setX(k->x() + d);
    }
};

// The screen manager's view (its screens, overlays and pop-ups), moved as
// its slide between screens moves it.
SceneChange slid(Game& g) { return {{rt::Ptr<rt::Node>(g.main()->self())}}; }
// A play screen's scene under its weapon and HUD, moved as aiming moves it.
SceneChange aimed(Game& g) {
    the_game* m = g.main();
    rt::Ptr<MissionScene> bg = m->play_screen ? m->play_screen->bg : m->play_screen2 ? m->play_screen2->bg : m->play_screen3 ? m->play_screen3->bg : nullptr;
    if (!bg) throw rt::Error("no play screen shows a scene");
    return {{bg}};
}

// Taps the controls named, in turn, each screen given 24 frames to arrive.
void tapThrough(Game& g, std::initializer_list<const char*> controls) {
    for (const char* c : controls) {
        g.h->tap(c);
        g.h->frames(24);
    }
}
// A scene of `className` on the play screen of its game type, opened from
// the hub, through the loading screen.
void playScene(Game& g, const char* className, int gametype) {
    tapThrough(g, {"continueGame"});
    globalVar::missionArray = {scenes::make(className, g.main())};
    globalVar::gametype = gametype;
    g.main()->play_game_type(gametype);
    g.h->frames(240);
}
// The hub's controls to a practice screen, then its loading screen.
void playFromHub(Game& g, std::initializer_list<const char*> controls) {
    tapThrough(g, controls);
    g.h->frames(240);
}

struct WindowScene {
    const char* name;
    bool saved;  // reached from the saved game, else from a fresh start
    SceneChange (*reach)(Game&);
};
const WindowScene kWindowScenes[] = {
    {"sniper scope (cafe)", false, [](Game& g) { g.cafe(); return aimed(g); }},
    {"title at rest", true,
     [](Game& g) {
         SceneChange c;
         for (const char* leaves : {"fx1", "fx2", "sfx1", "sfx2", "ssfx1", "ssfx2"}) c.nodes.push_back(g.h->at(leaves));
         return c;
     }},
    {"hub", true, [](Game& g) { tapThrough(g, {"continueGame"}); return slid(g); }},
    {"mission list", true, [](Game& g) { tapThrough(g, {"continueGame", "selectMission"}); return slid(g); }},
    {"mission list dragged", true,
     [](Game& g) {
         tapThrough(g, {"continueGame", "selectMission"});
         return SceneChange{{g.main()->level_select_screen->child.as<MissionList>()->list()}, true};
     }},
    {"briefing page (cafe)", false, [](Game& g) { g.briefingPage(); return slid(g); }},
    {"pistol (loading bay)", true, [](Game& g) { playScene(g, "bg_baydoor_a", 2); return aimed(g); }},
    {"assault rifle (trailer)", true, [](Game& g) { playScene(g, "bg_trailer", 3); return aimed(g); }},
    {"end screen settling (cafe)", false, [](Game& g) { g.headShotSettled(); return aimed(g); }},
    {"armoury", true, [](Game& g) { tapThrough(g, {"continueGame", "rifles"}); return slid(g); }},
    {"settings", true, [](Game& g) { tapThrough(g, {"btn_setup"}); return slid(g); }},
    {"practice range", true, [](Game& g) { playFromHub(g, {"continueGame", "range", "range1"}); return aimed(g); }},
    {"killhouse (mini-game)", true,
     [](Game& g) { playFromHub(g, {"continueGame", "games", "killhouseGo", "deploy_killhouse"}); return aimed(g); }},
    {"ducks (mini-game)", true,
     [](Game& g) { playFromHub(g, {"continueGame", "games", "ducksGo", "deploy_ducks"}); return aimed(g); }},
};
const int64_t kSceneCount = static_cast<int64_t>(std::size(kWindowScenes));
const std::vector<int64_t> kWindowWidths{1136, 1920};

std::vector<int64_t> allScenes() {
    std::vector<int64_t> v;
    for (int64_t i = 0; i < kSceneCount; ++i) v.push_back(i);
    return v;
}

// The game on the scene of state.range(0), at the width state.range(1), its
// change made ready and the frame clock stopped.
struct SceneOnCanvas {
    Game g;
    SceneChange change;
    SceneOnCanvas(benchmark::State& state)
        : g(static_cast<int>(state.range(1)), 0, kWindowScenes[state.range(0)].saved),
          change(kWindowScenes[state.range(0)].reach(g)) {
        g.h->runtime().setFrameRate(0);
        state.SetLabel(kWindowScenes[state.range(0)].name);
    }
};

// The window's frame against the same frame headless, two ways:
// - paced 0, back to back: each frame drawn as soon as the last is handed
//   over, the loop's time over the iterations. The window's frames then
//   meet the X server still copying the frame before (both present
//   buffers in turn, each redrawn where it lags, the server's copy of
//   every frame on the same cores and memory as the drawing threads),
//   which a player's frames, 20.8 ms apart, never meet; and a run of a few
//   seconds takes whatever the machine's load is then, the headless one
//   another.
// - paced 1, the way a player meets it: one frame every 1000 / 48 ms, as
//   the window's loop paces them (the drawing threads, the present thread
//   and the server idle in between), only the frame timed; the figures are
//   the per-frame medians (median_ms; cpu_median_ms, the game thread's
//   CPU), and the window's benchmark draws the same frame headless half a
//   period after each of its own (headless_median_ms, ratio): both under
//   the same load, frame by frame, in one process.
constexpr double kPlayerFrameMs = 1000.0 / 48;
// 120 frames (2.5 s) a run: fourteen scenes at two sizes, five runs of
// each, stay within some ten minutes.
int64_t pacedFrameCount() { return std::getenv("ORR_BENCH_SMOKE") ? 3 : 120; }

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Times `frame` once per iteration, paced or back to back (state.range(
// `pacedArg`); -1: back to back), with the per-frame medians as counters;
// paced, `beside` (when given) half a period after each frame, as
// headless_*.
void frameTimes(benchmark::State& state, int pacedArg, const std::function<void()>& frame,
                const std::function<void()>& beside = {}) {
    const bool paced = pacedArg >= 0 && state.range(pacedArg) != 0;
    std::vector<double> wall, cpu, besideWall, besideCpu;
    auto timed = [](const std::function<void()>& f, std::vector<double>& w, std::vector<double>& c) {
        const auto t0 = Clock::now();
        const double c0 = cpuMs();
        f();
        c.push_back(cpuMs() - c0);
        w.push_back(msSince(t0));
    };
    const auto half = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(kPlayerFrameMs / 2));
    auto next = Clock::now();
    for (auto _ : state) {
        if (paced) {
            next += 2 * half;
            std::this_thread::sleep_until(next);
        }
        timed(frame, wall, cpu);
        if (paced) state.SetIterationTime(wall.back() / 1000);
        if (paced && beside) {
            state.PauseTiming();
            std::this_thread::sleep_until(next + half);
            timed(beside, besideWall, besideCpu);
            state.ResumeTiming();
        }
    }
    state.counters["median_ms"] = medianOf(wall);
    state.counters["cpu_median_ms"] = medianOf(cpu);
    if (!besideWall.empty()) {
        state.counters["headless_median_ms"] = medianOf(besideWall);
        state.counters["headless_cpu_median_ms"] = medianOf(besideCpu);
        state.counters["ratio"] = medianOf(wall) / medianOf(besideWall);
    }
}

// The frame BM_SceneWindowFrame draws, drawn headless back to back: what the
// window's back-to-back frame is compared with. mean_pixels: the pixels a
// frame draws again.
void BM_SceneMovedFrame(benchmark::State& state) {
    SceneOnCanvas s(state);
    uint64_t n = 0;
    double pixels = 0;
    s.g.draw();
    frameTimes(state, -1, [&] {
        s.change.step(n++);
        s.g.draw();
        pixels += static_cast<double>(s.g.canvas.painter().stats().damagedPixels);
    });
    state.counters["mean_pixels"] = pixels / static_cast<double>(std::max<uint64_t>(1, n));
}
// Every scene at the stage's size and full screen at 1920 x 1080 (the smoke
// run: every scene at the stage's size, so that each way there stays open).
BENCHMARK(BM_SceneMovedFrame)
    ->ArgNames({"scene", "width"})
    ->ArgsProduct({allScenes(), std::getenv("ORR_BENCH_SMOKE") ? std::vector<int64_t>{1136} : kWindowWidths})
    ->Iterations(frameCount())
    ->Unit(benchmark::kMicrosecond);

// The same scene's frame in a real window on its software path (the canvas
// and its upload to the window, then the present), as the window draws a
// changed stage; the frame clock stopped so that only the frame is timed
// (a pass of the window's loop: its events, the draw, the hand-over).
// Arguments: the scene (kWindowScenes), the window's width, present_thread
// 1: the frames go to the X server from the present thread (the window's
// way); 0: from the game thread through SDL; paced (above). drawn: the
// passes that drew, per pass (1: every frame drawn and shown).
// Needs a display (bench/window_figures.py runs it under Xvfb).
// A player's one window keeps its focus. A window opened after another in
// the same process (the runs of these benchmarks) is told that it lost it
// and got it back, which sends the game to the background and back: the
// frame clock starts again and a play screen pauses. While this lives the
// window hears no focus changes (those already queued are dropped).
struct FocusKept {
    FocusKept() { SDL_SetEventFilter(keep, nullptr); }
    ~FocusKept() { SDL_SetEventFilter(nullptr, nullptr); }
    FocusKept(const FocusKept&) = delete;
    FocusKept& operator=(const FocusKept&) = delete;
    static int keep(void*, SDL_Event* e) {
        return e->type != SDL_WINDOWEVENT ||
               (e->window.event != SDL_WINDOWEVENT_FOCUS_LOST && e->window.event != SDL_WINDOWEVENT_FOCUS_GAINED);
    }
};

void BM_SceneWindowFrame(benchmark::State& state) {
    if (!rt::displayAvailable()) {
        state.SkipWithError("no display");
        return;
    }
    SceneOnCanvas s(state);
    Game& g = s.g;
    const int width = static_cast<int>(state.range(1));
    rt::setCapturesAtDraw(false);
    rt::WindowOptions o;
    o.drawing = rt::WindowOptions::Drawing::Canvas;
    o.fullScreen = rt::WindowOptions::FullScreen::Never;
    o.presentThread = state.range(2) != 0;
    rt::Window w(g.h->runtime(), o);
    w.open();
    FocusKept focus;
    SDL_SetWindowSize(w.sdlWindow(), width, width * 9 / 16 < 640 ? 640 : width * 9 / 16);
    w.pass(0);
    const uint64_t before = w.drawCount();
    g.draw();
    double pixels = 0;
    frameTimes(
        state, 3,
        [&] {
            s.change.step(w.drawCount());
            w.pass(0);
        },
        [&] {
            g.draw();
            pixels += static_cast<double>(g.canvas.painter().stats().damagedPixels);
        });
    state.counters["drawn"] = static_cast<double>(w.drawCount() - before) / static_cast<double>(state.iterations());
    if (g.h->runtime().frameRate() != 0) state.SkipWithError("the frame clock started during the frames");
    if (state.range(3) != 0) state.counters["mean_pixels"] = pixels / static_cast<double>(state.iterations());
}
// Paced, with the present thread: every scene at both sizes. The sniper
// scope (scene 0) also through SDL's hand-over and back to back.
BENCHMARK(BM_SceneWindowFrame)
    ->ArgNames({"scene", "width", "present_thread", "paced"})
    ->ArgsProduct({allScenes(), kWindowWidths, {1}, {1}})
    ->ArgsProduct({{0}, kWindowWidths, {0}, {1}})
    ->Iterations(pacedFrameCount())
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneWindowFrame)
    ->ArgNames({"scene", "width", "present_thread", "paced"})
    ->ArgsProduct({{0}, kWindowWidths, {0, 1}, {0}})
    ->Iterations(frameCount())
    ->Unit(benchmark::kMicrosecond);

// From the head shot on the mark to the end screen settled (90 frames after
// it shows), one frame at a time, tick and draw: the worst frame is the
// iteration's time; its tick and draw, the frame it was (counted from the
// shot) and the number of frames the run took are counters, and the worst
// frame by the game thread's CPU time: in the first run of the process
// (cold_cpu_ms: fonts, glyphs and art drawn for the first time, as at a
// session's first kill) and in the runs after it (worst_cpu_ms, at frame
// worst_cpu_frame: each frame's least CPU time over those runs, so that a
// loaded machine's interruptions do not count as the game's work).
// With the argument 1 the saves go through the writer thread, as in the
// window (its writes land while the frames go on).
void BM_EndScreenArrivalWorstFrame(benchmark::State& state) {
    const bool writer = state.range(0) != 0;
    double worstTick = 0, worstDraw = 0, worstAt = 0, frames = 0, coldCpu = 0;
    std::vector<double> warmCpu;  // per frame, the least over the runs after the first
    bool first = true;
    for (auto _ : state) {
        Game g;
        rt::store::setBackgroundWrites(writer);
        auto scene = g.cafe();
        Game::aimAtHead(*scene);
        double worst = 0;
        int end = -1, f = 0;
        for (; f < 600 && (end < 0 || f < end); ++f) {
            auto t0 = Clock::now();
            const double c0 = cpuMs();
            if (f == 0)
                scene->bulletPlace();
            else
                g.h->frames(1);
            const double tick = msSince(t0);
            t0 = Clock::now();
            g.draw();
            const double draw = msSince(t0);
            if (const double cpu = cpuMs() - c0; first) {
                coldCpu = std::max(coldCpu, cpu);
            } else {
                if (warmCpu.size() <= static_cast<size_t>(f)) warmCpu.resize(static_cast<size_t>(f) + 1, 1e9);
                warmCpu[static_cast<size_t>(f)] = std::min(warmCpu[static_cast<size_t>(f)], cpu);
            }
            if (tick + draw > worst) {
                worst = tick + draw;
                worstTick = tick;
                worstDraw = draw;
                worstAt = f;
            }
            auto ender = g.screen() ? g.screen()->hud->find("ender") : nullptr;
            if (end < 0 && ender && ender->visible()) end = f + 90;
        }
        if (end < 0) state.SkipWithError("the end screen did not show");
        frames = f;
        state.SetIterationTime(worst / 1000);
        rt::store::setBackgroundWrites(false);  // drained
        first = false;
    }
    state.counters["worst_tick_ms"] = worstTick;
    state.counters["worst_draw_ms"] = worstDraw;
    state.counters["worst_frame"] = worstAt;
    const auto warmWorst = std::max_element(warmCpu.begin(), warmCpu.end());
    state.counters["cold_cpu_ms"] = coldCpu;
    state.counters["worst_cpu_ms"] = warmWorst != warmCpu.end() ? *warmWorst : 0;
    state.counters["worst_cpu_frame"] = static_cast<double>(warmWorst - warmCpu.begin());
    state.counters["frames"] = frames;
}
BENCHMARK(BM_EndScreenArrivalWorstFrame)
    ->ArgName("writer")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(std::getenv("ORR_BENCH_SMOKE") ? 1 : 6)
    ->Unit(benchmark::kMillisecond);

// The game's save (every persistent field into both stores, one hand-over)
// as the game thread sees it with the writer thread on. Argument 0: the
// writer idle at each save (it has written the last one, the usual case);
// 1: saves back to back, each superseding one the writer has not yet
// written or is writing.
void BM_GameSaveWithWriter(benchmark::State& state) {
    const bool backToBack = state.range(0) != 0;
    globalVar::resetForTests();
    rt::testing::Harness h;
    rt::store::setBackgroundWrites(true);
    globalVar::saveShared();  // the file made and the stores read
    rt::store::drain();
    for (auto _ : state) {
        globalVar::add(globalVar::money, 10);
        globalVar::saveShared();
        if (!backToBack) {
            state.PauseTiming();
            rt::store::drain();
            state.ResumeTiming();
        }
    }
    rt::store::setBackgroundWrites(false);
    if (h.logged("failed")) state.SkipWithError("a save failed");
    globalVar::resetForTests();
}
BENCHMARK(BM_GameSaveWithWriter)->ArgName("back_to_back")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The settled end screen (the cafe's, reached by a head shot through the
// fire control) left to rest in a real window on its software
// path: the process's CPU time over ORR_IDLE_S seconds of the window's own
// loop (20 by default) after ORR_SETTLE_S seconds of it (30), as a share of
// one core (its present thread included), and the frames it drew a second. Needs a display
// (bench/window_figures.py runs it under Xvfb; the other resting screens it
// measures on the game itself, from a saved game).
void BM_EndScreenIdleInWindow(benchmark::State& state) {
    if (!rt::displayAvailable()) {
        state.SkipWithError("no display");
        return;
    }
    const double seconds = std::getenv("ORR_BENCH_SMOKE") ? 0.2 : std::getenv("ORR_IDLE_S") ? std::atof(std::getenv("ORR_IDLE_S")) : 20;
    const double settle = std::getenv("ORR_BENCH_SMOKE") ? 0.2 : std::getenv("ORR_SETTLE_S") ? std::atof(std::getenv("ORR_SETTLE_S")) : 30;
    for (auto _ : state) {
        Game g;
        auto scene = g.cafe();
        // The head laid under the reticle (the stage's centre, the scope at
        // rest) and the fire control's shot, so that the screen leaves its
        // aim as after a player's shot.
        auto s = g.screen();
        s->accuracy = 0;
        scene->distNumber = 0;
        const rt::Point head = scene->targets1->localToGlobal({0, -63});
        scene->setX(scene->x() + rt::kStageWidth / 2 - head.x);
        scene->setY(scene->y() + rt::kStageHeight / 2 - head.y);
        s->fire();
        if (!g.settleEndScreen()) state.SkipWithError("no end screen");
        rt::WindowOptions o;
        o.drawing = rt::WindowOptions::Drawing::Canvas;
        o.fullScreen = rt::WindowOptions::FullScreen::Never;
        rt::Window w(g.h->runtime(), o);
        w.open();
        FocusKept focus;  // as the first window of a process
        auto runFor = [&](double s) {
            const auto end = Clock::now() + std::chrono::duration<double>(s);
            while (Clock::now() < end) w.pass(std::chrono::duration<double, std::milli>(end - Clock::now()).count());
        };
        // The scope's image eases towards its rest by a 25th of the way each
        // frame, moving the whole view by ever smaller amounts for some 20 s
        // after the shot: the screen is settled after that.
        runFor(std::min(seconds, settle));
        auto processCpu = [] {
            timespec t{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
        };
        const uint64_t draws = w.drawCount();
        const double c0 = processCpu();
        const auto t0 = Clock::now();
        runFor(seconds);
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        state.counters["cpu_percent"] = (processCpu() - c0) / wall * 100;
        state.counters["draws_per_s"] = static_cast<double>(w.drawCount() - draws) / wall;
        state.SetIterationTime(wall);
    }
}
BENCHMARK(BM_EndScreenIdleInWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
