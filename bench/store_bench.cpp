// A save: flush of one store of 190 keys shaped like the game's save
// (mostly flags and counters, a few reals and texts, ten lists of 35 or 46
// entries), one transaction synced to disk and checkpointed; the game's two
// stores in one transaction; and the start-up's read of a saved file (with
// its whole-file integrity check).
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/store/store.hpp"

namespace {

void fillLikeASave(rt::store::Store& s) {
    int n = 0;
    auto key = [&n] { return "key" + std::to_string(n++); };
    for (int i = 0; i < 110; ++i) s.set(key(), i % 3 == 0);
    for (int i = 0; i < 62; ++i) s.set(key(), int64_t{i * 37});
    for (int i = 0; i < 6; ++i) s.set(key(), 10.0 + i);
    s.set(key(), std::string("en"));
    s.set(key(), std::string("[object bg_cafe]"));
    for (int i = 0; i < 10; ++i) s.set(key(), std::vector<int64_t>(i < 8 ? 35 : 46, i % 2));
}

void BM_StoreFlush190Keys(benchmark::State& state) {
    rt::store::TempDataDir dir;
    auto s = rt::store::Store::open("Orrinvale");
    fillLikeASave(*s);
    int64_t money = 0;
    for (auto _ : state) {
        s->set("key120", ++money);
        if (!s->flush()) state.SkipWithError("flush failed");
    }
    state.counters["keys"] = static_cast<double>(s->keys().size());
}
BENCHMARK(BM_StoreFlush190Keys)->Unit(benchmark::kMicrosecond);

void BM_StoreFlushBothStores(benchmark::State& state) {
    rt::store::TempDataDir dir;
    auto s1 = rt::store::Store::open("Orrinvale"), s2 = rt::store::Store::open("Orrinvale_2");
    fillLikeASave(*s1);
    for (int i = 0; i < 23; ++i) s2->set("key" + std::to_string(i), i % 2 == 0);
    int64_t money = 0;
    for (auto _ : state) {
        s1->set("key120", ++money);
        if (!rt::store::flush({s1.get(), s2.get()})) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_StoreFlushBothStores)->Unit(benchmark::kMicrosecond);

void BM_StoreOpenASavedFile(benchmark::State& state) {
    rt::store::TempDataDir dir;
    {
        auto s = rt::store::Store::open("Orrinvale");
        fillLikeASave(*s);
        if (!s->flush()) state.SkipWithError("flush failed");
    }
    for (auto _ : state) {
        rt::store::setDataDir(dir.path());  // the next open reads and checks the file afresh
        if (rt::store::Store::open("Orrinvale")->keys().size() != 190) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_StoreOpenASavedFile)->Unit(benchmark::kMicrosecond);

// The window's save: handed to the writer thread at the save point, then
// waited for until it is durable (committed, synced in the write-ahead log;
// the checkpoint waits for a quiet moment). Arg 1: two saves in a row (a
// reward, then the screen's own save), the time until the second is durable.
void BM_SavePointToDurable(benchmark::State& state) {
    rt::store::TempDataDir dir;
    rt::store::setBackgroundWrites(true);
    auto s1 = rt::store::Store::open("Orrinvale"), s2 = rt::store::Store::open("Orrinvale_2");
    fillLikeASave(*s1);
    for (int i = 0; i < 23; ++i) s2->set("key" + std::to_string(i), i % 2 == 0);
    rt::store::flush({s1.get(), s2.get()});
    rt::store::drain();
    int64_t money = 0;
    for (auto _ : state) {
        for (int64_t n = 0; n <= state.range(0); ++n) {
            s1->set("key120", ++money);
            rt::store::flush({s1.get(), s2.get()});
        }
        rt::store::drain();
    }
    rt::store::setBackgroundWrites(false);
}
BENCHMARK(BM_SavePointToDurable)->ArgName("in_a_row")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
