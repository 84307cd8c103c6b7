// Saves holding counters at their limits, played on: nothing wraps (the
// sanitizers stop the test at a signed overflow), and nothing the load takes
// breaks play. Past 2038 the credit video's one-hour wait still holds.
#include <limits>

#include "shell_fixture.hpp"

namespace {

using shelltest::ShellTest;
constexpr int kMax = std::numeric_limits<int>::max();

struct SavedLimitsTest : ShellTest {
    // A save on disk with `values` over the new-game state, loaded as at a start.
    void saveWith(const std::vector<std::pair<std::string, rt::store::Value>>& values) {
        globalVar::saveShared();
        auto s = rt::store::Store::open("Orrinvale");
        for (const auto& [k, v] : values) s->set(k, v);
        ASSERT_TRUE(s->flush());
        globalVar::load();
    }
};

TEST_F(SavedLimitsTest, CountersAtTheirLimitsStopThereWhilePlaying) {
    // Seventy seconds on the hub: a minute of play time and seven trophy checks.
    saveWith({{"masterTime", int64_t{kMax}}, {"achGot", int64_t{kMax}}, {"kills", int64_t{50}}});
    EXPECT_EQ(globalVar::achGot, 0);  // beyond the 46 trophies: the new-game value
    EXPECT_TRUE(h->logged("GLOBAL VAR - > invalid stored achGot in Orrinvale"));
    startToHub();
    h->ms(70000);
    EXPECT_EQ(globalVar::masterTime, kMax);
    EXPECT_EQ(globalVar::achGot, 2);  // the trophies for 10 and 25 kills
    globalVar::saveShared();
    EXPECT_EQ(saved<int64_t>("masterTime"), kMax);
}

TEST_F(SavedLimitsTest, CreditAtItsLimitStaysThereAndAWaitPast2038Holds) {
    saveWith({{"money", int64_t{kMax}}});
    startToHub();
    rt::device::setWallClock(2147483000.0);  // ten minutes before 32-bit seconds run out
    ammoClip::creditCashVideo();
    EXPECT_EQ(globalVar::money, kMax);
    EXPECT_EQ(globalVar::cashKeep, int64_t{2147483000} + 3600);
    globalVar::saveShared();
    EXPECT_EQ(saved<int64_t>("cashKeep"), int64_t{2147483000} + 3600);
    // Within the hour the video stays unavailable; after it, it is back.
    rt::device::setWallClock(2147483000.0 + 3599);
    h->tap("ammo.upgrade");
    h->frames(1);
    EXPECT_NE(globalVar::cashKeep, 0);
    h->back();
    rt::device::setWallClock(2200000000.0);  // 2039
    h->tap("ammo.upgrade");
    h->frames(1);
    EXPECT_EQ(globalVar::cashKeep, 0);
}

}  // namespace
