// The end-to-end script of chapter 1's last three missions, from the mission
// list after the briefcase: the baydoor with the pistol through its three
// phases and middle briefing, the fence flashback with the .22, then the
// tracks with its rating prompt, range-finder offer and distance lesson,
// into chapter 2's first briefing. The shots go as a player's do: a finger
// holding the touch pad aims the pistol, a second one fires; the rifle is
// aimed through the scope. The missions are played by the steps of
// story_play.hpp.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "e2e_player.hpp"
#include "story_play.hpp"
#include "missions/chapter1/baydoor_scene.hpp"
#include "missions/chapter1/fence_scene.hpp"
#include "missions/chapter1/tracks_briefing.hpp"
#include "missions/chapter1/tracks_scene.hpp"
#include "runtime/device/device.hpp"
#include "state/global_state.hpp"

namespace {

using e2e::Player;

class ChapterOneEnd : public e2e::StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // The briefcase won: the first five rows are open, nothing else.
        for (const char* l : {"lock_lot", "lock_court", "lock_laundry", "lock_briefcase", "lock_baydoor"})
            globalVar::flag(l) = false;
        globalVar::saveShared();
        p->openMissionList();
    }
};

TEST_F(ChapterOneEnd, BaydoorFenceAndTracksPlayIntoChapterTwo) {
    h->tap("baydoor_a");
    h->tap("baydoor_deploy");
    h->frames(2);
    ASSERT_TRUE(p->panel());
    using e2e::StoryPlay;
    play->playInOrder({&StoryPlay::baydoor, &StoryPlay::fence, &StoryPlay::tracks});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(globalVar::won, 3);
    // The tracks' continue opened the hospital's briefing: chapter 2.
    ASSERT_TRUE(p->panel());
    EXPECT_EQ(p->panel()->className(), "bg_hospital_panel");
    EXPECT_FALSE(h->logged("ERROR"));
}

}  // namespace
