// The story's end-to-end runs again in a real window: from the tracks
// through the captain, from the cabin through the school, from the railway
// through the warehouse duel, both halves of chapter 4, chapter 5's opening
// and the whole story from NEW GAME, each in this program under a private X
// server, every sixteenth frame drawn and presented in the game's window as
// the player plays it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "e2e_player.hpp"
#include "support/process.hpp"
#include "support/xvfb.hpp"

namespace {

// Runs one test of this program under a private X server with its frames shown.
void playInWindow(const std::string& test) {
    if (!xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const xvfb::Server x("1280x720x24");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    // The display libraries keep a few allocations to the end of the
    // process, hence the leak check off in the child.
    const process::Outcome run = process::runWithin(
        420, x.env() + "ASAN_OPTIONS=detect_leaks=0 " + e2e::kShowInWindow + "=1 /proc/" + std::to_string(::getpid()) +
                 "/exe --gtest_filter=" + test);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("shown in the window: "), std::string::npos) << run.out;
}

TEST(StoryWindow, FromTheTracksToTheCaptainInAWindow) {
    playInWindow("ChapterTwo.FromTheTracksToTheCaptainInStoryOrderTheLoanNeverSaved");
}

TEST(StoryWindow, FromTheCabinThroughTheSchoolInAWindow) {
    playInWindow("ChapterTwo.FromTheCabinThroughTheSchoolInStoryOrder");
}

TEST(StoryWindow, FromTheRailwayThroughTheWarehouseDuelInAWindow) {
    playInWindow("ChapterTwo.FromTheRailwayThroughTheWarehouseDuelInStoryOrder");
}

TEST(StoryWindow, FromTheGarageToTheFountainInAWindow) {
    playInWindow("ChapterFour.FromTheGarageToTheFountainsContinueInStoryOrder");
}

TEST(StoryWindow, FromTheBridgeThroughTheBankInAWindow) {
    playInWindow("ChapterFourEnd.FromTheBridgeThroughTheBankInStoryOrder");
}

TEST(StoryWindow, FromTheCreekToTheFieldInAWindow) {
    playInWindow("ChapterFive.FromTheCreekToTheFieldsContinueInStoryOrder");
}

TEST(StoryWindow, TheWholeStoryFromNewGameInAWindow) {
    playInWindow("WholeStory.FromNewGameThroughEveryBuiltMissionInStoryOrder");
}

}  // namespace
