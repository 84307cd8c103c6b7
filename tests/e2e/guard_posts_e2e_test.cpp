// The end-to-end script of the story's last two missions, from a saved game
// at the driveway's briefing (every mission before it won): the driveway's
// three guards and the marshland's six in an order nobody sees, each
// continued from its end page, the stores checked as the next run reads them.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e_player.hpp"
#include "story_play.hpp"
#include "frontend/mission_registry.hpp"
#include "guard_posts_play.hpp"
#include "runtime/device/device.hpp"
#include "shell/panel_factory.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace {

using e2e::Player;

class GuardPosts : public e2e::StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // The save: every mission before the driveway won, a rifle of small
        // spread and a strong scope, both rating prompts done.
        saveWonUpTo("driveway", 32, true);
    }
};

TEST_F(GuardPosts, FromTheDrivewayToTheMarshlandsContinue) {
    ASSERT_TRUE(p->openRow("driveway"));
    h->tap("driveway_deploy");
    h->frames(2);
    ASSERT_TRUE(globalVar::lock_marshland);
    int64_t money = globalVar::money;
    std::string next;
    {
        SCOPED_TRACE("the driveway");
        e2e::playDriveway(*p, *h, &next);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_FALSE(globalVar::lock_marshland);
    EXPECT_EQ(play->onDisk<bool>("lock_marshland"), false);
    EXPECT_EQ(globalVar::won, 33);
    EXPECT_EQ(play->onDisk<int64_t>("won"), 33);
    EXPECT_GE(globalVar::money, money + 830);
    EXPECT_EQ(play->onDisk<int64_t>("money"), globalVar::money);
    ASSERT_EQ(next, "bg_marshland_panel");

    money = globalVar::money;
    {
        SCOPED_TRACE("the marshland");
        e2e::playMarshland(*p, *h, &next);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_FALSE(globalVar::lock_credits);
    EXPECT_EQ(play->onDisk<bool>("lock_credits"), false);
    EXPECT_EQ(globalVar::trophyArray[bg_marshland::kTrophy], 0) << "played zoomed in: the sniper screen scales the scene";
    EXPECT_EQ(globalVar::won, 34);
    EXPECT_EQ(play->onDisk<int64_t>("won"), 34);
    EXPECT_GE(globalVar::money, money + 950);
    EXPECT_EQ(play->onDisk<int64_t>("money"), globalVar::money);
    if (panels::table().knows("bg_credits_panel"))
        EXPECT_EQ(next, "bg_credits_panel");
    else
        EXPECT_TRUE(p->game()->level_select_screen) << "the hub while the ending is not built";
    EXPECT_FALSE(h->logged("ERROR"));
}

// The marshland again from the mission list, played without a single zoom
// step: trophy 17, saved with the win; a later win pays nothing more.
TEST_F(GuardPosts, TheMarshlandWithoutZoomEarnsTrophy17) {
    globalVar::lock_marshland = false;
    globalVar::saveShared();
    p->openMissionList();
    ASSERT_TRUE(p->openRow("marshland"));
    h->tap("marshland_deploy");
    h->frames(2);
    std::string next;
    e2e::playMarshland(*p, *h, &next, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(globalVar::trophyArray[bg_marshland::kTrophy], 1);
    EXPECT_EQ(globalVar::won, 33);
    const auto saved = play->onDisk<std::vector<int64_t>>("trophyArray");
    ASSERT_TRUE(saved);
    ASSERT_GT(saved->size(), static_cast<size_t>(bg_marshland::kTrophy));
    EXPECT_EQ((*saved)[bg_marshland::kTrophy], 1);
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
