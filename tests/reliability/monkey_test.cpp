// The monkey's soak: one test per start (tests/reliability/monkey.hpp), each
// a bounded run in CI. Longer runs set the environment:
//   MONKEY_EVENTS      events per episode (default 250)
//   MONKEY_SEEDS       episodes per start, seeds counted up (default 1)
//   MONKEY_FIRST_SEED  the first seed (default 1)
// A failing episode names its start and seed, prints its script (also
// written to build/<preset>/monkey/) and how to replay it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "monkey.hpp"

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
    const long events = env("MONKEY_EVENTS", 250), seeds = env("MONKEY_SEEDS", 1), first = env("MONKEY_FIRST_SEED", 1);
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

INSTANTIATE_TEST_SUITE_P(Starts, Monkey, ::testing::ValuesIn(startNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return slug(i.param); });

}  // namespace
