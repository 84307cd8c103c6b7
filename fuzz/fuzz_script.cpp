// The script parser on a file's bytes. A script that reads and takes at most
// a few seconds of virtual time also runs, on an empty stage: its taps,
// fingers, back keys and waits go through the runtime's input and clock. A
// refused line or a failed step (ScriptError naming the line) is fine.
#include "fuzz_support.hpp"
#include "runtime/backend/headless/headless_host.hpp"
#include "runtime/backend/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& h = fuzz::harness();
    std::vector<rt::script::Step> steps;
    try {
        steps = rt::script::parse(fuzz::text(data, size));
    } catch (const rt::script::ScriptError&) {
        return 0;
    }
    double ms = 0;
    for (auto& s : steps) {
        if (s.op == rt::script::Op::Screenshot) return 0;  // no files written
        if (s.op == rt::script::Op::Wait) ms += s.nums.at(0);
        if (s.op == rt::script::Op::Frames) ms += s.nums.at(0) * 25;
        if (s.op == rt::script::Op::Drag) ms += s.nums.at(4);
    }
    if (ms > 5000 || steps.size() > 200) return 0;
    rt::HeadlessHost host(h.runtime());
    try {
        rt::script::run(steps, host, "fuzz.txt");
    } catch (const rt::script::ScriptError&) {
    }
    // Fingers left down go up, so the next input starts clean.
    for (int f = 0; f < 10; ++f) {
        try {
            h.touchEnd(f, 0, 0);
        } catch (const rt::Error&) {
        }
    }
    return 0;
}
