// The save-store loader on rows of any type: the input is read as rows
// (which store, a key that names a field, the save marker or any text, and
// a value of any of the five types, NaN and the extremes included) written
// to the two stores; the game loads, checks, saves and loads again.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.hpp"
#include "state/global_state_table.hpp"
#include "store_support.hpp"

namespace {

rt::store::Value value(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: return in.ConsumeBool();
        case 1: return in.ConsumeIntegral<int64_t>();
        case 2: return in.ConsumeFloatingPoint<double>();
        case 3: return in.ConsumeRandomLengthString(64);
        default: {
            std::vector<int64_t> list(in.ConsumeIntegralInRange<size_t>(0, 80));
            for (auto& e : list) e = in.ConsumeBool() ? in.ConsumeIntegralInRange<int64_t>(-1, 2) : in.ConsumeIntegral<int64_t>();
            return list;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& h = fuzz::harness();
    fuzz::emptyDataFolder(h.dataDir());
    FuzzedDataProvider in(data, size);
    auto one = rt::store::Store::open(state::kStore1);
    auto two = rt::store::Store::open(state::kStore2);
    // Mostly a save, so that its values are read.
    if (in.ConsumeIntegralInRange<int>(0, 7) != 0) {
        one->set("gameSaved", true);
        two->set("gameSaved", true);
    }
    const auto& fields = state::fields();
    while (in.remaining_bytes() > 0) {
        auto& store = in.ConsumeBool() ? one : two;
        const size_t pick = in.ConsumeIntegralInRange<size_t>(0, fields.size() + 1);
        const std::string key = pick < fields.size()    ? fields[pick].name
                                : pick == fields.size() ? "gameSaved"
                                                        : in.ConsumeRandomLengthString(32);
        store->set(key, value(in));
    }
    if (!rt::store::flush({one.get(), two.get()})) std::abort();
    one.reset();
    two.reset();
    rt::store::setDataDir(h.dataDir());  // read again from the disk
    fuzz::loadSaveLoad();
    return 0;
}
