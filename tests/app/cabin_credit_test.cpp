// The cabin row's first win still pays its credit after the captain's win
// opened it: the mission list's cascades leave the cabin's next lock set
// for a current save, so its tank stage carries the row's 380.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include "frontend/mission_registry.hpp"
#include "missions/chapter3/cabin_scene.hpp"
#include "state/global_state.hpp"

namespace {

class CabinCredit : public testsupport::GameFixture {};

TEST_F(CabinCredit, TheCabinsFirstWinPaysAfterTheListOpenedIt) {
    startToTitle();
    globalVar::lock_lot = false;
    globalVar::saveShared();
    for (const MissionRow& r : MissionRegistry::rows())
        if (r.lockNum <= 13) globalVar::flag(r.nextLock) = false;  // the captain won
    main()->select_the_level();
    h->tap("selectMission");
    ASSERT_TRUE(h->find("lock_cabin"));
    EXPECT_FALSE(h->at("lock_cabin")->visible()) << "the cabin row is open";
    // The cabin's last stage: its credit while its next lock is set.
    const MissionRow& cabin = *MissionRegistry::byKey("flash_patrol");
    auto tanks = rt::make<bg_tanks>(main());
    EXPECT_EQ(tanks->settings().nextLock, cabin.nextLock);
    EXPECT_EQ(tanks->money, cabin.credit);
    EXPECT_EQ(tanks->money, 380);
    EXPECT_TRUE(globalVar::lock_flash_school);
}

}  // namespace
