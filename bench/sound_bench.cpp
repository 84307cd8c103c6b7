// Synthesizing the placeholders of 60 library sounds of every family (what
// the window backend does once per name, on the name's first play).
#include <benchmark/benchmark.h>

#include <iterator>

#include "runtime/sound/synth.hpp"

namespace {

// Times rt::synth::make over the whole name table, one full pass per benchmark iteration, so the
// reported time is for the set and not for a single sound.
const char* const kNames[] = {
    "gun1", "gun2", "gun3", "gun4", "gun5", "gun6", "gun7", "gun8", "gun9", "gun10", "supp308a", "supp308b",
    "m4ShotSound", "credShot", "distantShotgun", "impactSound1", "impactEarthSound", "impactConcrete",
    "impact_can", "hit1", "hit2", "hit3", "birdFallSound", "ui_click", "ui_tap", "ui_back", "ui_forward",
    "ui_previous", "ui_next", "ui_purchase", "ui_message", "ui_win", "ui_fail", "hitGoodSound", "chalUpgrade",
    "boom", "horn", "vo1", "hostageTopSound", "breatheInSound", "duckStartSound", "pistolReload", "gunDrawSound",
    "scopeInSound", "slowMoSound", "ambience_city1", "ambience_field1", "ambience_night1", "ambience_crow1",
    "ambience_wind1", "ambience_rain1", "ambience_pier1", "ambience_bank1", "ambience_room1", "ambience_train1",
    "ambience_war1", "menuMusic", "musicCutscene1", "musicCutscene2", "musicIntro",
};

void BM_SynthesizePlaceholders60(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        // Restarting here keeps the total to one pass; otherwise audio_s would grow with the
        // number of iterations the library picks.
        seconds = 0;
        for (const char* name : kNames) {
            // The placeholder dies at the end of each loop body, so its destruction is timed along
            // with its synthesis.
            const rt::synth::Placeholder p = rt::synth::make(name);
            // Nothing reads the samples, so this stops the optimizer from dropping work that
            // produces them.
            benchmark::DoNotOptimize(p.samples.data());
            seconds += p.lengthMs() / 1000;
        }
    }
    // Follows the table when names are added or removed, unlike the 60 in the function's name.
    state.counters["names"] = static_cast<double>(std::size(kNames));
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_SynthesizePlaceholders60)->Unit(benchmark::kMillisecond);

}  // namespace
