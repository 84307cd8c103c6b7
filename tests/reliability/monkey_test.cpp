// The monkey's soak: one test per start (tests/reliability/monkey.hpp), each
// a bounded run in CI. Longer runs set the environment:
//   MONKEY_EVENTS      events per episode (default 500)
//   MONKEY_SEEDS       episodes per start, seeds counted up (default 1)
//   MONKEY_FIRST_SEED  the first seed (default 1)
// A failing episode names its start and seed, prints its script (also
// written to build/<preset>/monkey/) and how to replay it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "monkey.hpp"
#include "runtime/display/clip.hpp"
#include "runtime/runtime.hpp"
#include "state/global_state.hpp"
#include "support/state_invariants.hpp"

namespace {

long env(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string slug(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

std::vector<std::string> startNames() {
    std::vector<std::string> names;
    for (const auto& s : monkey::starts()) names.push_back(s.name);
    return names;
}

class Monkey : public testsupport::GameFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(Monkey, KeepsEveryInvariant) {
    monkey::Start start;
    for (auto& s : monkey::starts())
        if (s.name == GetParam()) start = s;
    ASSERT_TRUE(start.open) << "no start '" << GetParam() << "' in this build";
    const long events = env("MONKEY_EVENTS", 500), seeds = env("MONKEY_SEEDS", 1), first = env("MONKEY_FIRST_SEED", 1);
    const std::string dir = std::string(ORR_BINARY_DIR) + "/monkey";
    std::filesystem::create_directories(dir);
    std::set<std::string> screens;
    long total = 0;
    for (long seed = first; seed < first + seeds; ++seed) {
        const std::string file = dir + "/" + slug(start.name) + "-" + std::to_string(seed) + ".txt";
        const monkey::Result r = monkey::run(*this, start, static_cast<uint64_t>(seed), events, file);
        total += r.events;
        screens.insert(r.screens.begin(), r.screens.end());
        if (!r.fault.empty()) {
            std::string script;
            for (const std::string& l : r.script) script += "    " + l + "\n";
            FAIL() << "monkey: start '" << start.name << "', seed " << seed << ", event " << r.events << ": "
                   << r.fault << "\nThe script (also in " << file << "):\n"
                   << script << "Replay: MONKEY_FIRST_SEED=" << seed << " MONKEY_EVENTS=" << r.events + 1
                   << " build/debug/tests/test_reliability --gtest_filter='Starts/Monkey.KeepsEveryInvariant/"
                   << slug(start.name) << "'";
        }
        std::filesystem::remove(file);
    }
    std::string seen;
    for (const auto& s : screens) seen += " " + s;
    std::printf("monkey: '%s': %ld events, reached:%s\n", start.name.c_str(), total, seen.c_str());
    RecordProperty("events", std::to_string(total));
    RecordProperty("screens", seen);
}

// The checks catch each kind of fault, planted as the start opens: the
// episode stops at once, naming it.
class MonkeyChecks : public testsupport::GameFixture {};

TEST_F(MonkeyChecks, StopAtEachKindOfFault) {
    struct Case {
        const char* fault;  // the start of the fault reported
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"state: money = -1", [] { globalVar::money = -1; }},
        {"state: bonusHead = 34 entries", [] { globalVar::bonusHead.pop_back(); }},
        {"state: trophyArray = an entry 2", [] { globalVar::trophyArray[45] = 2; }},
        {"lock set again: lock_court", [] { globalVar::lock_court = true; }},
        {"logged: ERROR: planted", [] { rt::log("ERROR: planted"); }},
        {"art miss: no symbol 'no_such_symbol'",
         [] {
             try {
                 rt::Clip::make("no_such_symbol");
             } catch (const std::exception&) {
             }
         }},
    };
    const monkey::Start base = monkey::starts().at(2);  // a save with some rows won
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        monkey::Start planted = base;
        planted.open = [&](testsupport::GameFixture& f) {
            base.open(f);
            c.plant();
        };
        const monkey::Result r = monkey::run(*this, planted, 1, 20);
        EXPECT_EQ(r.fault.rfind(c.fault, 0), 0u) << r.fault;
        EXPECT_EQ(r.events, 0);
        EXPECT_EQ(r.script.back(), "# fault: " + r.fault);
    }
    // NEW GAME sets every lock at once: no fault.
    monkey::Start reset = base;
    reset.open = [&](testsupport::GameFixture& f) {
        base.open(f);
        for (const auto& [name, on] : testsupport::locks()) globalVar::flag(name) = true;
    };
    EXPECT_EQ(monkey::run(*this, reset, 1, 5).fault, "");
}

// A seed replays exactly: the same script, the same screens.
TEST_F(MonkeyChecks, ReplayASeedExactly) {
    const monkey::Start start = monkey::starts().at(1);
    const monkey::Result a = monkey::run(*this, start, 5, 120), b = monkey::run(*this, start, 5, 120);
    EXPECT_EQ(a.script, b.script);
    EXPECT_EQ(a.screens, b.screens);
    EXPECT_EQ(monkey::run(*this, start, 6, 120).script == a.script, false);
}

INSTANTIATE_TEST_SUITE_P(Starts, Monkey, ::testing::ValuesIn(startNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return slug(i.param); });

}  // namespace
