// The highway from a saved game at its opening (everything before it won):
// the briefing read, the bomb set off under the black car, the end page
// with the first win's credit and the head-shot medal the win sets, the
// stores as the next run reads them, and the continue to the driveway's
// briefing (the hub while it is not built).
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e_player.hpp"
#include "story_play.hpp"
#include "frontend/mission_registry.hpp"
#include "highway_play.hpp"
#include "runtime/device/device.hpp"
#include "shell/panel_factory.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace {

class HighwayE2e : public e2e::StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        saveWonUpTo("highway", kWonBefore, true);
    }
    static constexpr int kWonBefore = 30;
};

TEST_F(HighwayE2e, FromTheMissionListThroughTheBombToTheContinue) {
    ASSERT_TRUE(p->openRow("highway"));
    h->tap("highway_deploy");
    h->frames(2);
    EXPECT_TRUE(globalVar::lock_driveway);
    const int64_t money = globalVar::money;
    e2e::playHighway(*p, *h);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(globalVar::lock_driveway);
    EXPECT_EQ(play->onDisk<bool>("lock_driveway"), false);
    EXPECT_GE(globalVar::money, money + 720);
    EXPECT_EQ(play->onDisk<int64_t>("money"), globalVar::money);
    EXPECT_EQ(globalVar::won, kWonBefore + 1);
    EXPECT_EQ(play->onDisk<int64_t>("won"), kWonBefore + 1);
    for (const char* list : {"bonusHead", "bonusHead_2", "bonusHead_3", "bonusHead_4"})
        EXPECT_EQ(globalVar::list(list)[26], 1) << list;
    EXPECT_EQ(globalVar::bonusAcc[26], 1) << "one shot, the blast: every shot a hit";
    if (panels::table().knows("bg_driveway_panel")) {
        ASSERT_TRUE(p->panel());
        EXPECT_EQ(p->panel()->className(), "bg_driveway_panel");
    } else {
        EXPECT_TRUE(p->game()->level_select_screen) << "the hub";
    }
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
