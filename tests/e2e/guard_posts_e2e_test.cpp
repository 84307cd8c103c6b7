// The end-to-end script of the story's last two missions, from a saved game
// at the driveway's briefing (every mission before it won): the driveway's
// three guards and the marshland's six in an order nobody sees, each
// continued from its end page, the stores checked as the next run reads them.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_player.hpp"
#include "frontend/mission_registry.hpp"
#include "guard_posts_play.hpp"
#include "runtime/device/device.hpp"
#include "runtime/store/store.hpp"
#include "shell/panel_factory.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace {

using e2e::Player;

class GuardPosts : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        rt::device::scriptPermission(true);
        start(the_game::kIntroLastFrame + 2);
        p = std::make_unique<Player>(*h);
        // The save: every mission before the driveway won, a rifle of small
        // spread and a strong scope, both rating prompts done.
        const MissionRow* driveway = MissionRegistry::byKey("driveway");
        for (const MissionRow& r : MissionRegistry::rows())
            if (r.lockNum < driveway->lockNum && !r.nextLock.empty()) globalVar::flag(r.nextLock) = false;
        globalVar::won = 32;
        globalVar::gun7h = globalVar::scope6h = true;
        globalVar::gunSelect = 7;
        globalVar::scopeSelect = 6;
        globalVar::rateNum = 2;
        globalVar::rated = true;
        globalVar::tutrifle = false;
        globalVar::saveShared();
        p->openMissionList();
    }
    void TearDown() override {
        p.reset();
        GameFixture::TearDown();
    }
    template <class T>
    std::optional<T> onDisk(int store, const std::string& key) const {
        rt::store::setDataDir(h->dataDir());
        return rt::store::Store::open(store == 1 ? state::kStore1 : state::kStore2)->getAs<T>(key);
    }
    std::unique_ptr<Player> p;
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
    EXPECT_EQ(onDisk<bool>(1, "lock_marshland"), false);
    EXPECT_EQ(globalVar::won, 33);
    EXPECT_EQ(onDisk<int64_t>(1, "won"), 33);
    EXPECT_GE(globalVar::money, money + 830);
    EXPECT_EQ(onDisk<int64_t>(1, "money"), globalVar::money);
    ASSERT_EQ(next, "bg_marshland_panel");

    money = globalVar::money;
    {
        SCOPED_TRACE("the marshland");
        e2e::playMarshland(*p, *h, &next);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_FALSE(globalVar::lock_credits);
    EXPECT_EQ(onDisk<bool>(1, "lock_credits"), false);
    EXPECT_EQ(globalVar::trophyArray[bg_marshland::kTrophy], 0) << "played zoomed in: the sniper screen scales the scene";
    EXPECT_EQ(globalVar::won, 34);
    EXPECT_EQ(onDisk<int64_t>(1, "won"), 34);
    EXPECT_GE(globalVar::money, money + 950);
    EXPECT_EQ(onDisk<int64_t>(1, "money"), globalVar::money);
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
    const auto saved = onDisk<std::vector<int64_t>>(1, "trophyArray");
    ASSERT_TRUE(saved);
    ASSERT_GT(saved->size(), static_cast<size_t>(bg_marshland::kTrophy));
    EXPECT_EQ((*saved)[bg_marshland::kTrophy], 1);
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
