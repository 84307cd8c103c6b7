// The trophy table's award rule: once per slot, never back to 0, nothing
// outside the table; the statistics check's order and one pop-up per award;
// a save of the earlier 41-slot layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shell/trophies.hpp"
#include "state/global_state.hpp"

namespace {

// The table lives in global state, so it is reset on both sides of each test: before, to start
// from known values such as 200 credits, and after, to leave nothing for other tests.
class TrophyTable : public ::testing::Test {
protected:
    void SetUp() override { globalVar::resetForTests(); }
    void TearDown() override { globalVar::resetForTests(); }
};

TEST_F(TrophyTable, AnAwardHappensOncePerSlotAndOnlyInsideTheTable) {
    EXPECT_TRUE(trophies::award(10));  // the bridge
    EXPECT_EQ(globalVar::trophyArray[10], 1);
    EXPECT_EQ(globalVar::achGot, 1);
    EXPECT_TRUE(globalVar::achNew);
    // Cleared by hand so that a repeated award which wrongly raised the flag again would show.
    globalVar::achNew = false;
    EXPECT_FALSE(trophies::award(10)) << "the field's later qualifying shot";
    EXPECT_EQ(globalVar::achGot, 1);
    EXPECT_FALSE(globalVar::achNew);
    for (int outside : {-1, 46, 1000}) EXPECT_FALSE(trophies::award(outside)) << outside;
    // With 41 entries the last index is 40, so slot 43 belongs to the table but has no storage
    // yet. The award must check the array's real size and refuse, not write past its end.
    globalVar::trophyArray.resize(41);  // an earlier save before its update
    EXPECT_FALSE(trophies::award(43));
    EXPECT_EQ(globalVar::achGot, 1);
    EXPECT_EQ(globalVar::money, 200) << "no credit is paid";
}

TEST_F(TrophyTable, TheStatisticsCheckAwardsInItsOrderWithAPopUpEach) {
    globalVar::kills = 1000;
    globalVar::headshots = 10;
    std::vector<int> order;
    // The callback records one newly set slot per call, the highest it has not seen. Five entries
    // in ascending order therefore prove that it ran after each single award: had all five been
    // set first, the order would have begun with 22.
    const int awarded = trophies::awardStatistics([&order] {
        for (int i = 45; i >= 0; --i)
            if (globalVar::trophyArray[static_cast<size_t>(i)] &&
                std::find(order.begin(), order.end(), i) == order.end()) {
                order.push_back(i);
                break;
            }
    });
    EXPECT_EQ(awarded, 5);
    EXPECT_EQ(order, (std::vector<int>{18, 19, 20, 21, 22}));
    EXPECT_EQ(globalVar::achGot, 5);
    EXPECT_EQ(trophies::awardStatistics(nullptr), 0) << "held trophies are not awarded again";
}

TEST_F(TrophyTable, EverySlotHasOneAwarderAndOnlyMissionSlotsALabel) {
    int labelled = 0;
    for (int n = 0; n < trophies::kCount; ++n) {
        const bool mission = trophies::awarder(n) == trophies::Awarder::Mission;
        EXPECT_EQ(trophies::labelIndex(n) > 0, mission) << n;
        labelled += mission;
    }
    EXPECT_EQ(labelled, 21);  // 0-17 and 41-43
    // Label numbers do not follow slot numbers, so one cannot be computed from the other by a
    // fixed offset of 1.
    EXPECT_EQ(trophies::labelIndex(10), 17) << "slot 10 carries the bridge's label";
}

}  // namespace
