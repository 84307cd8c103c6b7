// play_range: a play screen on the test range of the play tests, in a
// window, to play it by hand (docs/play-screens.md). Saves go to a
// temporary folder, never to the player's.
//
//   play_range [sniper|pistol|22|rifle] [--space CONTROL] [--script FILE]
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/backend/fonts.hpp"
#include "runtime/backend/script.hpp"
#include "runtime/backend/sdl/audio_sdl.hpp"
#include "runtime/backend/sdl/window.hpp"
#include "runtime/rt.hpp"
#include "runtime/store/store.hpp"
#include "state/global_state.hpp"
#include "test_range.hpp"

namespace {

// Opens one play screen in a real window, driven by hand or by a script file. The command line
// picks the screen, the control for Space and the script, and a missing display is reported before
// anything is set up. Everything that needs the runtime then lives inside one function, whose
// locals are torn down in reverse order before SDL is shut down.
const char* const kUsage =
    "Usage: play_range [sniper|pistol|22|rifle] [--space CONTROL] [--script FILE]\n"
    "Opens the play screen on the test range in a window: the sniper screen\n"
    "(default), the pistol screen, the .22 rifle on it, or the assault rifle.\n"
    "  --space CONTROL  the control a held Space presses (default: fire)\n"
    "  --script FILE    plays the script in the window, then exits\n"
    "                   (docs/script-format.md)\n"
    "Mouse: a finger. Escape: back. F11: full screen.\n"
    "Exit codes: 0 done, 1 a failure while running, 2 a usage error or no display.\n";

int play(const std::string& screen, const std::string& space, const std::string& scriptFile) {
    std::vector<rt::script::Step> script;
    // Loaded before the window opens, so a script that fails to load ends the run without one.
    if (!scriptFile.empty()) script = rt::script::load(scriptFile);
    // Declared ahead of the runtime, so the temporary folder outlasts it.
    rt::store::TempDataDir data;
    rt::Runtime runtime;
    rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());
    rt::WindowOptions options;
    options.title = "Orrinvale - " + screen + " screen on the test range";
    options.fullScreen = rt::WindowOptions::FullScreen::Never;
    options.secondFingerNode = space;
    rt::Window window(runtime, options);
    window.open();
    rt::setAudioBackend(rt::sdl::openAudio());
    // As the last local declared, this is destroyed first, while the window and runtime still
    // exist. It also runs when loading the art or playing throws.
    struct AudioReset {
        ~AudioReset() {
            globalVar::resetForTests();  // the range goes before the runtime
            rt::setAudioBackend(nullptr);
        }
    } audioReset;
    rt::art::ensureLoaded();
    test_range::open(screen);
    // A script without steps is treated like none: the window runs by hand.
    if (script.empty())
        window.run();
    else
        rt::script::run(script, window, scriptFile);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string screen = "sniper", space = "fire", script;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // An option given last, without its value, falls through to the error below. If a screen
        // is named twice, the later one wins.
        if ((a == "--space" || a == "--script") && i + 1 < args.size()) {
            (a == "--space" ? space : script) = args[++i];
        } else if (a == "sniper" || a == "pistol" || a == "22" || a == "rifle") {
            screen = a;
        } else {
            std::fprintf(stderr, "play_range: '%s' is not understood\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (!rt::displayAvailable()) {
        std::fputs("play_range: no display is set (neither DISPLAY nor WAYLAND_DISPLAY), so the window cannot open\n",
                   stderr);
        return 2;
    }
    int code = 0;
    // By the time an exception is caught here, the locals of play are already destroyed, so
    // SDL_Quit follows them on failure too.
    try {
        code = play(screen, space, script);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "play_range: %s\n", e.what());
        code = 1;
    }
    SDL_Quit();  // after everything that used SDL is gone
    return code;
}
