// The art loader on one file's bytes, and what it builds: the symbols of a
// file that loads and validates (as many as a bounded count of nodes allows)
// are made into clips on the stage, ticked for a few frames (frame actions,
// spans, keyframes) and drawn by the software renderer. A refused file
// (ArtError naming it) is fine; anything else escaping, or a sanitizer
// report, is a fault.
#include <algorithm>

#include "fuzz_support.hpp"
#include "runtime/art/library.hpp"
#include "runtime/display/capture.hpp"
#include "runtime/display/clip.hpp"
#include "runtime/display/symbol.hpp"

// The font system starts (its caches live for the run) before the first
// input, so that they are not taken for a leak of that input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    auto& h = fuzz::harness();
    rt::art::loadString(R"({"symbols": {"warm": {"children": [
        {"name": "t", "text": {"text": "Aa 1", "size": 20, "width": 60}}]}}})", "warm.json");
    h.stage()->addChild(rt::Clip::make("warm"));
    h.frames(1);
    rt::captureStage(0.25);
    h.stage()->removeChildren();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& h = fuzz::harness();
    rt::art::unload();
    try {
        rt::art::loadString(fuzz::text(data, size), "fuzz.json");
    } catch (const rt::ArtError&) {
        return 0;
    }
    if (!rt::art::validate().empty()) return 0;
    auto names = rt::SymbolLibrary::instance().names();
    names.resize(std::min<size_t>(names.size(), 32));
    // Each symbol is within the art's bound; together they stay within a few
    // times it, so that an input's memory is bounded.
    uint64_t budget = 4 * rt::art::kMaxNodes;
    for (const std::string& name : names) {
        const uint64_t nodes = rt::art::nodeCount(name);
        if (nodes > budget) continue;
        budget -= nodes;
        try {
            h.stage()->addChild(rt::Clip::make(name));
        } catch (const rt::ArtError&) {
            // nested past the limit through a path the check cannot see
        }
    }
    h.frames(3);
    rt::captureStage(0.25);
    h.frames(1);
    h.stage()->removeChildren();
    return 0;
}
