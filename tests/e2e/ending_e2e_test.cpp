// The end-to-end script of the story's end: from a save as the marshland's
// win leaves it (every lock cleared, 35 missions won), the ending opened as
// that win's continue opens it, played to the credits and the title screen,
// and the saved stores as the next run reads them.
#include "support/game_fixture.hpp"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e_player.hpp"
#include "story_play.hpp"
#include "ending_play.hpp"
#include "frontend/mission_registry.hpp"
#include "shell/panel_host.hpp"
#include "shell/shot_model.hpp"
#include "state/global_state.hpp"
#include "state/global_state_table.hpp"

namespace {

using e2e::Player;

class Ending : public e2e::StoryFixture {
protected:
    // The save the marshland's first win writes: the story won to its end.
    void storyWon(int fails, int hits, int shots) {
        for (const MissionRow& r : MissionRegistry::rows())
            if (!r.nextLock.empty()) globalVar::flag(r.nextLock) = false;
        globalVar::lock_lot = false;
        globalVar::won = 35;
        globalVar::fails = fails;
        globalVar::hits = hits;
        globalVar::shots = shots;
        globalVar::achGot = 12;
        globalVar::saveShared();
    }
    // The marshland's continue: the ending's panel as the next mission's.
    void continueIntoTheEnding() {
        auto next = shot::panelIfBuilt("bg_credits_panel");
        ASSERT_TRUE(next);
        globalVar::panelArray = {next(main())};
        main()->play_the_panel();
        h->frames(1);
    }
    int64_t savedTrophy(size_t i) const { return play->onDiskAt("trophyArray", i); }
    int menuMusicCopies() const {
        int n = 0;
        for (auto& c : audio().liveChannels()) n += c->soundName() == "menuMusic";
        return n;
    }
};

TEST_F(Ending, AFlawlessStoryEndsWithAllThreeTrophiesSavedAndTheTitleScreen) {
    globalVar::playMusic = true;
    storyWon(0, 240, 240);
    continueIntoTheEnding();
    const std::string missed = e2e::playEnding(*p, *h);
    ASSERT_EQ(missed, "") << "did not come: " << missed;
    EXPECT_EQ(globalVar::won, 35);
    for (size_t i : {38u, 39u, 40u}) {
        EXPECT_EQ(globalVar::trophyArray[i], 1) << i;
        EXPECT_EQ(savedTrophy(i), 1) << i << " in the save";
    }
    EXPECT_EQ(play->onDisk<int64_t>("achGot"), 15);
    EXPECT_EQ(play->onDisk<int64_t>("won"), 35);
    EXPECT_EQ(play->onDisk<bool>("lock_credits"), false);
    EXPECT_EQ(menuMusicCopies(), 1) << "the menu music plays on into the title screen";
    // CONTINUE goes on from the save as it stands; the music stays one copy.
    h->frames(5);
    h->tap("continueGame");
    h->frames(2);
    EXPECT_TRUE(main()->level_select_screen);
    EXPECT_EQ(menuMusicCopies(), 1);
}

TEST_F(Ending, AStoryWithALostMissionEndsWithTheFirstTrophyAlone) {
    globalVar::playMusic = false;
    storyWon(3, 200, 260);
    continueIntoTheEnding();
    const std::string missed = e2e::playEnding(*p, *h);
    ASSERT_EQ(missed, "") << "did not come: " << missed;
    EXPECT_EQ(savedTrophy(38), 1);
    EXPECT_EQ(savedTrophy(39), 0);
    EXPECT_EQ(savedTrophy(40), 0);
    EXPECT_EQ(play->onDisk<int64_t>("achGot"), 13);
    EXPECT_FALSE(globalVar::musicPlaying);
    EXPECT_EQ(menuMusicCopies(), 0);
}

}  // namespace
