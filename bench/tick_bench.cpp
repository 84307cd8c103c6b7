// One frame tick (timelines + per-frame listeners) of a stage of 2,000
// nodes with 200 playing clips.
#include <benchmark/benchmark.h>

#include "runtime/rt.hpp"

namespace {

void ensureSymbols() {
    // The benchmark library may call a benchmark function several times while it settles on an
    // iteration count; the flag keeps the symbol from being loaded again on each call.
    static bool done = false;
    if (done) return;
    done = true;
    rt::art::loadString(R"({"symbols": {
      "bench_body": {"frames": 150,
                     "graphics": {"fill": "#888", "rect": [-10, -40, 20, 80]},
                     "children": [{"name": "arm", "shape": {"fill": "#c96", "rect": [0, 0, 4, 30]},
                                   "keys": [[1, {"rotation": 0}], [75, {"rotation": 40}], [150, {"rotation": 0}]]}]}
    }})",
                        "bench.json");
}

void BM_Tick2000Nodes200Clips(benchmark::State& state) {
    ensureSymbols();
    rt::Runtime runtime(rt::RuntimeOptions{7, false, false});
    auto root = rt::stage()->addChild(rt::make<rt::Node>());
    int nodes = 0;
    // 200 playing clips (each 2 nodes: the clip and its animated arm) ...
    for (int i = 0; i < 200; ++i) {
        auto c = rt::Clip::make("bench_body");
        c->setPosition(i * 5.0, 300);
        root->addChild(c);
        nodes += 2;
    }
    // ... and static shapes in groups up to 2,000 nodes.
    while (nodes < 2000) {
        auto g = root->addChild(rt::make<rt::Node>());
        ++nodes;
        // The clips account for 400 nodes, so 1,600 remain: 160 groups of one parent and nine
        // shapes reach 2,000 exactly. The inner bound cuts the last group short if the counts are
        // changed and no longer divide evenly.
        for (int k = 0; k < 9 && nodes < 2000; ++k, ++nodes) {
            auto s = rt::make<rt::Shape>();
            s->graphics().beginFill(0x336699);
            s->graphics().drawRect(0, 0, 10, 10);
            g->addChild(s);
        }
    }
    int counter = 0;
    // Twenty listeners with distinct names, l0 to l19, share one counter. They hold it by
    // reference, so it must outlive the ticks.
    for (int i = 0; i < 20; ++i)
        root->addEventListener(rt::Ev::EnterFrame, "l" + std::to_string(i), [&](rt::Event&) { ++counter; });
    for (auto _ : state) {
        runtime.tick();
        benchmark::DoNotOptimize(counter);
    }
    // The root was not counted while building, so the report says 2,001.
    state.counters["nodes"] = nodes + 1;
}
BENCHMARK(BM_Tick2000Nodes200Clips)->Unit(benchmark::kMicrosecond);

}  // namespace
