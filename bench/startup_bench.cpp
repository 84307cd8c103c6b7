// Cold start to the first drawn frame: the fonts looked up afresh, the art
// library loaded from assets/art, a runtime made, the demo symbol built on
// the stage with real-font text layout, and its first frame drawn with the
// software renderer. No display is needed.
#include <benchmark/benchmark.h>

#include "runtime/backend/fonts.hpp"
#include "runtime/backend/headless/canvas.hpp"
#include "runtime/rt.hpp"

namespace {

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        // What a fresh process would not have yet. (The library is left
        // loaded with assets/art afterwards.)
        rt::Fonts::get().reset();
        rt::SymbolLibrary::instance().clear();

        rt::art::loadDirectory(rt::art::assetsDir() + "/art");
        rt::Runtime runtime(rt::RuntimeOptions{1, false, false});
        rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
        rt::stage()->addChild(rt::Clip::make("runtime_demo"));
        rt::SoftwareCanvas canvas(1136, 640);
        canvas.drawStage(*rt::stage());
        benchmark::DoNotOptimize(canvas.pixel(568, 320));
        rt::setTextMetrics(nullptr);
    }
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
