// The cabin row's first win still pays its credit after the captain's win
// opened it: the mission list's cascades leave the cabin's next lock set
// for a current save, so a last scene built on it carries the row's 380.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include "frontend/mission_registry.hpp"
#include "shell/shot_model.hpp"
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
    // The cabin's last scene, as its values will be: credit 380 while its next lock is set.
    const MissionRow& cabin = *MissionRegistry::byKey("flash_patrol");
    shot::Settings s(shot::Preset::ChapterOne);
    s.credit = cabin.credit;
    s.nextLock = cabin.nextLock;
    auto tanks = rt::make<ShotModel>(main(), "bg_cafe", s);
    EXPECT_EQ(tanks->money, 380);
    EXPECT_TRUE(globalVar::lock_flash_school);
}

}  // namespace
