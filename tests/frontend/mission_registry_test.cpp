// The mission registry: its index spaces, the lock array and its open and
// done rules, the lookups and the unlock cascades.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frontend/mission_registry.hpp"
#include "state/global_state.hpp"

namespace {

// Checks the mission table through its static lookups and rules, without any screen: the row
// order, the flag names, the lock array, the medal lists and the unlock cascades. The lock flags
// and medal lists are globals that outlive a test, so the fixture resets them before and after
// each one. The tests then set flags directly, take a fresh lock array or run the cascades, and
// read back the result.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { globalVar::resetForTests(); }
    void TearDown() override { globalVar::resetForTests(); }
};

TEST_F(Registry, IndexSpacesAreThePermutationsTheListAndTheMedalsUse) {
    const auto& rows = MissionRegistry::rows();
    ASSERT_EQ(rows.size(), 35u);
    // Sets, because a repeated value leaves them short of 35 entries; the size checks after the
    // loop rely on this.
    std::set<int> data;
    std::set<std::string> keys, controls;
    for (size_t p = 0; p < rows.size(); ++p) {
        const MissionRow& r = rows[p];
        SCOPED_TRACE(r.key);
        // A row's position in the table is its lockNum, so either can index the lock array.
        EXPECT_EQ(r.lockNum, static_cast<int>(p));
        data.insert(r.listNum);
        keys.insert(r.key);
        controls.insert(r.control);
        // Each row's next lock is the lock flag of the row after it.
        const std::string next = p + 1 < rows.size() ? rows[p + 1].lockFlag() : "lock_credits";
        EXPECT_EQ(r.nextLock, next);
        // Every flag named is a flag of the global state.
        EXPECT_NO_THROW(globalVar::flag(r.nextLock));
        // Row 0 has no lock and its lockFlag() is an empty string, so there is no flag to look up.
        if (p > 0) {
            EXPECT_NO_THROW(globalVar::flag(r.lockFlag()));
        }
        EXPECT_FALSE(r.scenes.empty());
        EXPECT_EQ(r.scenes.front(), r.firstScene());
        // These compare addresses: a lookup must return the table's own row, and a value shared by
        // two rows would fail for one of them.
        EXPECT_EQ(MissionRegistry::byDataRow(r.listNum), &r);
        EXPECT_EQ(MissionRegistry::byKey(r.key), &r);
        EXPECT_EQ(MissionRegistry::byControl(r.control), &r);
        EXPECT_EQ(MissionRegistry::byDeployControl(r.deployControl()), &r);
    }
    // 35 different values with 0 as the lowest and 34 as the highest make listNum a permutation of
    // 0 to 34.
    EXPECT_EQ(data.size(), 35u);
    EXPECT_EQ(*data.begin(), 0);
    EXPECT_EQ(*data.rbegin(), 34);
    EXPECT_EQ(keys.size(), 35u);
    EXPECT_EQ(controls.size(), 35u);
    // The six flashbacks hold data rows 29 to 34, in story order.
    const int flashbacks[] = {5, 11, 12, 15, 16, 17};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(MissionRegistry::atPosition(flashbacks[i]).listNum, 29 + i);
    // The two lookups fail differently: a position past the end throws, while an unknown key gives
    // null, which the caller has to check.
    EXPECT_THROW(MissionRegistry::atPosition(35), rt::Error);
    EXPECT_EQ(MissionRegistry::byKey("lot"), nullptr);
}

TEST_F(Registry, TheRowsWhoseNamesDifferFromTheirKeys) {
    const MissionRow& baydoor = MissionRegistry::atPosition(4);
    EXPECT_EQ(baydoor.key, "baydoor_a");
    EXPECT_EQ(baydoor.control, "baydoor_a");
    EXPECT_EQ(baydoor.lockFlag(), "lock_baydoor");
    EXPECT_EQ(baydoor.panelClass(), "bg_baydoor_panel");
    EXPECT_EQ(baydoor.deployControl(), "baydoor_deploy");
    EXPECT_EQ(baydoor.lastScene(), "bg_baydoor2");
    const MissionRow& cabin = MissionRegistry::atPosition(14);
    EXPECT_EQ(cabin.firstScene(), "bg_flash_patrol");
    EXPECT_EQ(cabin.control, "patrol");
    EXPECT_EQ(cabin.deployControl(), "cabin_deploy");
    EXPECT_EQ(cabin.lastScene(), "bg_tanks");
    EXPECT_EQ(cabin.middlePanel, "bg_cabin2_panel");
    EXPECT_EQ(MissionRegistry::atPosition(0).lockFlag(), "");
    const MissionRow& brawl = MissionRegistry::atPosition(26);
    EXPECT_TRUE(brawl.brawl());
    EXPECT_EQ(brawl.bonusArray(), 26);
    // Position 5 holds data row 29, and its medals are kept at 29, not at 5.
    EXPECT_EQ(MissionRegistry::atPosition(5).bonusArray(), 29);
}

TEST_F(Registry, ANewGameOpensOnlyTheCafeAndFinishesNothing) {
    const std::vector<bool> locks = MissionRegistry::lockArray();
    ASSERT_EQ(locks.size(), 35u);
    for (int p = 0; p < 35; ++p) {
        // Position 0 is open without a lock. Nothing is done yet, as a row counts as done only
        // once the next row's lock is clear.
        EXPECT_EQ(MissionRegistry::open(locks, p), p == 0) << p;
        EXPECT_FALSE(MissionRegistry::done(locks, p)) << p;
    }
    globalVar::lock_court = false;  // the cafe's first win
    // The first array is a copy from before the flag changed, so a new one is needed. The one
    // cleared flag makes row 0 done and row 1 open.
    const std::vector<bool> after = MissionRegistry::lockArray();
    EXPECT_TRUE(MissionRegistry::done(after, 0));
    EXPECT_TRUE(MissionRegistry::open(after, 1));
    EXPECT_FALSE(MissionRegistry::open(after, 2));
}

TEST_F(Registry, MedalListsByGameType) {
    const std::pair<int, const char*> cases[] = {
        {1, "bonusHead"}, {2, "bonusHead_2"}, {3, "bonusHead_3"}, {4, "bonusHead_4"}, {0, "bonusHead"}};
    // Type 0 falls back to the same list as type 1.
    for (auto [type, head] : cases) EXPECT_STREQ(MissionRegistry::headList(type), head);
    EXPECT_STREQ(MissionRegistry::accList(4), "bonusAcc_4");
    globalVar::bonusAcc_3[13] = 1;
    EXPECT_TRUE(MissionRegistry::holds("bonusAcc_3", 13));
    EXPECT_FALSE(MissionRegistry::holds("bonusAcc_3", 12));
    // 35 and -1 lie outside the rows 0 to 34 and are answered with false.
    EXPECT_FALSE(MissionRegistry::holds("bonusAcc_3", 35));
    EXPECT_FALSE(MissionRegistry::holds("bonusAcc_3", -1));
}

// Each case: the flags cleared before, whether the save came without store
// 2, and the flashback flags that are clear afterwards.
struct CascadeCase {
    const char* name;
    std::vector<const char*> clearBefore;
    bool withoutStore2;
    std::vector<const char*> clearAfter;
};

TEST_F(Registry, CascadesOpenTheFlashbacksASavePassed) {
    // All six flashback flags are checked in every case, so a flag opened by mistake fails as well
    // as one left locked. The factory, railway and warehouse flags stay set throughout.
    const std::vector<const char*> flashbacks = {"lock_flash_fence",  "lock_flash_range",   "lock_flash_factory",
                                                 "lock_flash_school", "lock_flash_railway", "lock_flash_warehouse"};
    const CascadeCase cases[] = {
        {"new game", {}, false, {}},
        {"tracks done", {"lock_tracks"}, false, {"lock_flash_fence"}},
        {"captain open", {"lock_captain"}, false, {"lock_flash_range"}},
        // The captain's first win opens the cabin row; the school row stays
        // locked until the cabin is won.
        {"cabin open", {"lock_cabin"}, false, {"lock_flash_range"}},
        {"cabin open, old save", {"lock_cabin"}, true, {"lock_flash_range", "lock_flash_school"}},
        {"garage open", {"lock_garage"}, false, {"lock_flash_range"}},
        {"old save past the chapter", {"lock_tracks", "lock_captain", "lock_cabin", "lock_garage"}, true,
         {"lock_flash_fence", "lock_flash_range", "lock_flash_school"}},
    };
    for (const CascadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the flags cleared for one case, such as lock_tracks, would still be
        // clear in the next.
        globalVar::resetForTests();
        for (const char* f : c.clearBefore) globalVar::flag(f) = false;
        // Set before the cascades run, since they read it: with only lock_cabin clear, false opens
        // the range alone and true opens the school too.
        globalVar::loadedWithoutStore2 = c.withoutStore2;
        MissionRegistry::applyCascades();
        for (const char* f : flashbacks) {
            bool expectClear = false;
            // One side is made a std::string so that the text is compared; two char pointers would
            // compare addresses.
            for (const char* a : c.clearAfter) expectClear |= std::string(a) == f;
            EXPECT_EQ(!globalVar::flag(f), expectClear) << f;
        }
    }
}

}  // namespace
