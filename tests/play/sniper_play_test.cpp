// Playing the sniper screen on the test range: a script of the player's
// gestures run headless on every test run. The same screen (and the pistol
// and assault-rifle screens) is played by hand in a window with
// tools/play_range (docs/play-screens.md).
#include <filesystem>

#include "runtime/backend/headless/headless_host.hpp"
#include "runtime/backend/script.hpp"
#include "sniper_fixture.hpp"

using namespace snipertest;

namespace {

const std::string kScript = (std::filesystem::path(__FILE__).parent_path() / "sniper_range.script").string();

TEST_F(SniperTest, SniperPlayScriptPlaysTheRangeHeadless) {
    h.reset();  // the script runs on a runtime of its own
    globalVar::resetForTests();
    rt::testing::Harness run;
    rt::setAudioBackend(std::make_unique<rt::RecordingAudio>());
    auto scene = test_range::open();
    rt::HeadlessHost host(run.runtime());
    rt::script::run(rt::script::load(kScript), host, kScript);
    the_game* game = rt::stage()->find<root_clip>("root")->game.get();
    ASSERT_TRUE(game->play_screen);
    // The warm-up shot, the aimed shot, the slow-motion release.
    EXPECT_EQ(scene->bulletPlaces, 3);
    EXPECT_EQ(game->play_screen->zoomNum, 1);
    EXPECT_FALSE(game->play_screen->slowed);
    EXPECT_EQ(game->play_screen->mag, game->play_screen->magCap - 1);
    EXPECT_FALSE(run.logged("ERROR"));
    globalVar::resetForTests();
}

}  // namespace
