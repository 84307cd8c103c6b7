// The invariants of the game's state that hold at every moment of play and
// after every load: each field of the table within its valid values (the
// medal lists of 35, the trophy lists of 46, `money` and the counters at 0
// or more, the language a code), and the locks, which play only ever clears:
// a lock set again is a fault unless NEW GAME set all 36 (the reset).
// The monkey and the fuzz targets check them.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "state/global_state_table.hpp"
#include "texts/localisation.hpp"

namespace testsupport {

// Each field whose value breaks its valid values, named with the value.
inline std::vector<std::string> stateFaults() {
    std::vector<std::string> out;
    for (const state::Field& f : state::fields()) {
        const state::FieldValue v = f.get();
        const state::Check& c = f.check;
        std::string bad;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int64_t> || std::is_same_v<T, double>) {
                    const double d = static_cast<double>(x);
                    if (c.kind == state::Check::Range && !(d >= c.lo && d <= c.hi)) bad = std::to_string(x);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    if (c.kind == state::Check::Language && x != "na" && !game::isLanguageCode(x)) bad = "'" + x + "'";
                } else if constexpr (std::is_same_v<T, std::vector<int>>) {
                    if (c.kind == state::Check::Bits) {
                        if (x.size() != c.length)
                            bad = std::to_string(x.size()) + " entries, not " + std::to_string(c.length);
                        for (int e : x)
                            if (e != 0 && e != 1) bad = "an entry " + std::to_string(e);
                    }
                }
            },
            v);
        if (!bad.empty()) out.push_back(std::string(f.name) + " = " + bad);
    }
    return out;
}

// The lock flags ("lock_..."), by name.
inline std::map<std::string, bool> locks() {
    std::map<std::string, bool> out;
    for (const state::Field& f : state::fields())
        if (std::string(f.name).rfind("lock_", 0) == 0)
            if (auto* b = std::get_if<bool*>(&f.ref)) out[f.name] = **b;
    return out;
}

// The locks set again since `before` (empty when none, or when every lock
// is set: the NEW GAME reset). `lock_lot` is the tutorial's switch rather
// than progress: the story intro sets it and the settings screen toggles it,
// so it is neither checked nor needed for the reset (the intro that follows
// NEW GAME may already have played it).
inline std::vector<std::string> locksSetAgain(const std::map<std::string, bool>& before,
                                              const std::map<std::string, bool>& now) {
    std::vector<std::string> again;
    bool all = true;
    for (auto& [name, on] : now) {
        if (name == "lock_lot") continue;
        all = all && on;
        auto it = before.find(name);
        if (on && it != before.end() && !it->second) again.push_back(name);
    }
    if (all) again.clear();
    return again;
}

}  // namespace testsupport
