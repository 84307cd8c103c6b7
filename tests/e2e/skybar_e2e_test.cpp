// The end-to-end script of the skybar, from a saved game at its opening
// (the parkade won): the briefing skipped to its card, the second pistol,
// the door kicked in by the first touch, all five men down with trophy 16
// for the fifth man first, the stores checked as the next run reads them,
// and the continue to the highway's briefing (the hub while it is not built).
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e_player.hpp"
#include "story_play.hpp"
#include "frontend/mission_registry.hpp"
#include "runtime/device/device.hpp"
#include "shell/panel_factory.hpp"
#include "skybar_play.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace {

using e2e::Player;

class SkybarE2e : public e2e::StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // The save: every mission up to the parkade won.
        saveWonUpTo("skybar", 30, false);
    }
};

TEST_F(SkybarE2e, FromTheSkybarsOpeningToItsContinue) {
    ASSERT_TRUE(globalVar::lock_highway);
    ASSERT_FALSE(globalVar::lock_skybar);
    ASSERT_TRUE(p->openRow("skybar"));
    h->tap("skybar_deploy");
    h->frames(2);
    const int money = globalVar::money;
    rt::Ptr<bg_skybar> scene;
    e2e::playSkybarToEndPage(*p, *h, scene);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(scene->achGot);
    EXPECT_EQ(globalVar::trophyArray[bg_skybar::kTrophy], 1);
    EXPECT_FALSE(globalVar::lock_highway);
    EXPECT_EQ(play->onDisk<bool>("lock_highway"), false);
    EXPECT_EQ(globalVar::won, 31);
    EXPECT_GE(globalVar::money, money + 780);

    const std::string next = e2e::continueFromSkybar(*p);
    if (panels::table().knows("bg_highway_panel"))
        EXPECT_EQ(next, "bg_highway_panel");
    else
        EXPECT_TRUE(p->game()->level_select_screen) << "the hub";
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
