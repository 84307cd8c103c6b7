// Playing the sniper screen on the test range: a script of the player's
// gestures run headless on every test run, and the same screen in a window
// for playing by hand (docs/play-screens.md):
//   build/debug/tests/test_play --gtest_also_run_disabled_tests
//       --gtest_filter=SniperPlay.DISABLED_InTheWindow
// with ORR_PLAY_SCRIPT=FILE to play a script in the window instead, and
// ORR_PLAY_SCREEN=pistol, 22 or rifle for the pistol screen (game type 2 or
// 4) or the assault-rifle screen on the range; a held Space is a second
// finger on "fire", or on the control ORR_PLAY_SPACE names.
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

// The run from the start-up clip to the title screen, then the play screen
// of `screen` ("sniper", "pistol", "22", "rifle") on a fresh test range.
rt::Ptr<test_range> openRange(const std::string& screen = "sniper") {
    game::start();
    for (int i = 0; i < the_game::kIntroLastFrame; ++i) rt::Runtime::get().tick();
    the_game* main = rt::stage()->find<root_clip>("root")->game.get();
    auto scene = rt::make<test_range>(main);
    globalVar::missionArray = {scene};
    if (screen == "pistol" || screen == "22") {
        globalVar::gametype = screen == "22" ? 4 : 2;
        main->play_the_game2();
    } else if (screen == "rifle") {
        globalVar::gametype = 3;
        main->play_the_game3();
    } else {
        main->play_the_game();
    }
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
        const char* chosen = std::getenv("ORR_PLAY_SCREEN");
        const std::string screen = chosen && *chosen ? chosen : "sniper";
        options.title = "Orrinvale - " + screen + " screen on the test range";
        options.fullScreen = rt::WindowOptions::FullScreen::Never;
        const char* space = std::getenv("ORR_PLAY_SPACE");
        options.secondFingerNode = space && *space ? space : "fire";
        rt::Window window(runtime, options);
        window.open();
        rt::setAudioBackend(rt::sdl::openAudio());
        rt::art::ensureLoaded();
        openRange(screen);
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
