// Playing the sniper screen on the test range: a script of the player's
// gestures run headless on every test run, and the same screen in a window
// for playing by hand (docs/play-screens.md):
//   build/debug/tests/test_play --gtest_also_run_disabled_tests
//       --gtest_filter=SniperPlay.DISABLED_InTheWindow
// with ORR_PLAY_SCRIPT=FILE to play a script in the window instead.
#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#include "runtime/backend/fonts.hpp"
#include "runtime/backend/headless/headless_host.hpp"
#include "runtime/backend/script.hpp"
#include "runtime/backend/sdl/audio_sdl.hpp"
#include "runtime/backend/sdl/window.hpp"
#include "runtime/store/store.hpp"
#include "sniper_fixture.hpp"

using namespace snipertest;

namespace {

const std::string kScript = (std::filesystem::path(__FILE__).parent_path() / "sniper_range.script").string();

// The run from the start-up clip to the title screen, then the sniper
// screen on a fresh test range.
rt::Ptr<test_range> openRange() {
    game::start();
    for (int i = 0; i < the_game::kIntroLastFrame; ++i) rt::Runtime::get().tick();
    the_game* main = rt::stage()->find<root_clip>("root")->game.get();
    auto scene = rt::make<test_range>(main);
    globalVar::missionArray = {scene};
    main->play_the_game();
    return scene;
}

TEST_F(SniperTest, SniperPlayScriptPlaysTheRangeHeadless) {
    h.reset();  // the script runs on a runtime of its own
    globalVar::resetForTests();
    rt::testing::Harness run;
    rt::setAudioBackend(std::make_unique<rt::RecordingAudio>());
    auto scene = openRange();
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

TEST(SniperPlay, DISABLED_InTheWindow) {
    if (!rt::displayAvailable()) GTEST_SKIP() << "no display";
    globalVar::resetForTests();
    {
        rt::store::TempDataDir data;
        rt::Runtime runtime;
        rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
        rt::WindowOptions options;
        options.title = "Orrinvale - sniper screen on the test range";
        options.fullScreen = rt::WindowOptions::FullScreen::Never;
        options.secondFingerNode = "fire";
        rt::Window window(runtime, options);
        window.open();
        rt::setAudioBackend(rt::sdl::openAudio());
        rt::art::ensureLoaded();
        openRange();
        if (const char* script = std::getenv("ORR_PLAY_SCRIPT"); script && *script)
            rt::script::run(rt::script::load(script), window, script);
        else
            window.run();
        globalVar::resetForTests();
        rt::setAudioBackend(nullptr);
    }
    SDL_Quit();  // after everything that used SDL is gone
}

}  // namespace
