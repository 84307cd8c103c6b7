// The end of chapter 4 end to end, in story order from a save at the
// bridge's opening: the harbour bridge on the assault-rifle screen (every
// gunman shot through the rifle's own sights as he comes up), the airfield
// at long range (the guard first once the pilot is down the stairs, then
// the captor beside him, for trophy 11), and the bank siege on the sniper
// screen (the hostage-takers first, then the gunmen and walkers as they
// come), each continue opening the next briefing, the saved stores read
// again from disk at each end screen. The missions are played by the steps
// of story_play.hpp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "e2e_player.hpp"
#include "story_play.hpp"
#include "missions/briefing_machine.hpp"
#include "missions/chapter4/bank_scene.hpp"
#include "missions/chapter4/bridge_scene.hpp"
#include "missions/chapter4/runway_scene.hpp"
#include "runtime/store/store.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace {

using e2e::Player;

class ChapterFourEnd : public e2e::StoryFixture {
protected:
    // The mission list of a player who has won up to the bridge.
    void openListAtTheBridge() {
        for (const char* l : {"lock_lot", "lock_court", "lock_laundry", "lock_briefcase", "lock_baydoor",
                              "lock_flash_fence", "lock_tracks", "lock_hospital", "lock_safehouse", "lock_barn",
                              "lock_apartment", "lock_flash_range", "lock_flash_factory", "lock_captain", "lock_cabin",
                              "lock_flash_school", "lock_flash_railway", "lock_flash_warehouse", "lock_garage",
                              "lock_trailer", "lock_suicide", "lock_fountain", "lock_bridge"})
            globalVar::flag(l) = false;
        globalVar::rated = true;
        globalVar::saveShared();
        p->openMissionList();
    }
};

TEST_F(ChapterFourEnd, FromTheBridgeThroughTheBankInStoryOrder) {
    openListAtTheBridge();
    ASSERT_TRUE(p->openRow("bridge"));
    h->tap("bridge_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    using e2e::StoryPlay;
    play->playInOrder({&StoryPlay::bridge, &StoryPlay::runway, &StoryPlay::bank});
    ASSERT_FALSE(HasFatalFailure());
    // The bank's continue opened the creek's briefing.
    EXPECT_TRUE(p->panel());
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
