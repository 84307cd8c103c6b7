// The state tests: a harness with its own data folder, the global state
// reset before and after each test, and helpers that read and write the
// stores on disk as another run of the game would.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "runtime/store/store.hpp"
#include "runtime/testing/harness.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace state_test {

using rt::store::Store;
using state::Field;
using state::FieldValue;

inline std::string show(const FieldValue& v) {
    std::ostringstream o;
    std::visit(
        [&o](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::vector<int>>) {
                o << "[";
                for (size_t i = 0; i < x.size(); ++i) o << (i ? "," : "") << x[i];
                o << "] (" << x.size() << ")";
            } else if constexpr (std::is_same_v<T, std::string>) {
                o << '"' << x << '"';
            } else {
                o << x;
            }
        },
        v);
    return o.str();
}

// A valid value of the field other than its new-game value; `salt` varies
// the values between fields.
inline FieldValue otherValue(const Field& f, int salt) {
    const auto& c = f.check;
    return std::visit(
        [&](const auto& ng) -> FieldValue {
            using T = std::decay_t<decltype(ng)>;
            if constexpr (std::is_same_v<T, bool>) {
                return !ng;
            } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int64_t> || std::is_same_v<T, double>) {
                if (c.kind == state::Check::Range) return static_cast<T>(c.lo + 1 == ng ? c.lo : c.lo + 1);
                return static_cast<T>(ng + 100 + salt + (std::is_same_v<T, double> ? 0.5 : 0));
            } else if constexpr (std::is_same_v<T, std::string>) {
                return c.kind == state::Check::Language ? std::string("gr") : "x_" + std::string(f.name);
            } else {
                std::vector<int> l(c.kind == state::Check::Bits ? c.length : 3);
                for (size_t i = 0; i < l.size(); ++i) l[i] = (i + static_cast<size_t>(salt)) % 3 == 0 ? 1 : 0;
                return l;
            }
        },
        f.newGame);
}

// Every field of the table set to another valid value; returns the values.
inline std::vector<FieldValue> setEveryFieldToAnotherValue() {
    std::vector<FieldValue> values;
    int salt = 0;
    for (const Field& f : state::fields()) {
        values.push_back(otherValue(f, ++salt));
        f.set(values.back());
    }
    return values;
}

inline std::vector<FieldValue> snapshot() {
    std::vector<FieldValue> out;
    for (const Field& f : state::fields()) out.push_back(f.get());
    return out;
}

inline std::set<std::string> keysOf(const Store& s) {
    const auto k = s.keys();
    return {k.begin(), k.end()};
}

struct StateTest : ::testing::Test {
    rt::testing::Harness h{rt::testing::HarnessOptions{1, false, false, 48}};

    StateTest() { globalVar::resetForTests(); }
    ~StateTest() override { globalVar::resetForTests(); }

    // A store as it is on disk (the open stores are dropped first).
    std::shared_ptr<Store> onDisk(const std::string& name) {
        rt::store::setDataDir(h.dataDir());
        return Store::open(name);
    }
    // A new run: every field at its start value, then the load from disk.
    void restart() {
        rt::store::setDataDir(h.dataDir());
        globalVar::resetForTests();
        globalVar::load();
    }
};

}  // namespace state_test
