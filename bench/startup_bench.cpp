// Cold start to the first drawn frame: the fonts looked up afresh, the art
// library loaded from assets/art, a runtime made, the first screen built on
// the stage with real-font text layout, and its first frame drawn with the
// software renderer. No display is needed.
#include <benchmark/benchmark.h>

#include <functional>

#include "runtime/backend/fonts.hpp"
#include "runtime/backend/headless/canvas.hpp"
#include "runtime/rt.hpp"
#include "runtime/store/store.hpp"

#if __has_include("shell/startup.hpp")
#include "shell/startup.hpp"
#define ORR_BENCH_GAME_START 1
#endif

namespace {

void coldStart(benchmark::State& state, const std::function<void()>& build) {
    for (auto _ : state) {
        // What a fresh process would not have yet. (The library is left
        // loaded with assets/art afterwards.)
        rt::Fonts::get().reset();
        rt::SymbolLibrary::instance().clear();

        rt::art::loadDirectory(rt::art::assetsDir() + "/art");
        rt::Runtime runtime(rt::RuntimeOptions{1, false, false});
        rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
        build();
        rt::SoftwareCanvas canvas(1136, 640);
        canvas.drawStage(*rt::stage());
        benchmark::DoNotOptimize(canvas.pixel(568, 320));
        rt::setTextMetrics(nullptr);
    }
}

// The runtime's demo symbol: shapes, a clip, a bitmap frame and text in the
// game's eight languages.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    coldStart(state, [] { rt::stage()->addChild(rt::Clip::make("runtime_demo")); });
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond);

#ifdef ORR_BENCH_GAME_START
// The game's own start-up (the save stores read from an empty folder). Its
// state lives for the process, so only the first run is a cold start: one
// iteration.
void BM_ColdStartGameToFirstFrame(benchmark::State& state) {
    rt::store::TempDataDir data;
    coldStart(state, [] { game::start(); });
}
BENCHMARK(BM_ColdStartGameToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
