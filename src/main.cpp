// The command line: the window by default, or a headless run that steps
// frames, plays a script and writes screenshots (see --help).
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "runtime/backend/fonts.hpp"
#include "runtime/backend/headless/headless_host.hpp"
#include "runtime/backend/script.hpp"
#include "runtime/backend/sdl/audio_sdl.hpp"
#include "runtime/backend/sdl/window.hpp"
#include "runtime/device/device.hpp"
#include "runtime/device/stop_signals.hpp"
#include "runtime/heap.hpp"
#include "runtime/net/download.hpp"
#include "runtime/sound/sound.hpp"
#include "runtime/rt.hpp"
#include "runtime/store/store.hpp"

#include "shell/startup.hpp"
#include "state/global_state.hpp"

namespace {

const char* const kUsage =
    "Usage: orrinvale [options]\n"
    "\n"
    "Opens the game's window. With --headless nothing is shown: the game runs\n"
    "on virtual time and can write what the stage shows as PNG files.\n"
    "\n"
    "  --headless             run without a window (no display needed)\n"
    "  --frames N             run N frame ticks (window: then exit)\n"
    "  --script FILE          play a script of taps, drags, waits and screenshots\n"
    "                         (docs/script-format.md); window: then exit\n"
    "  --screenshot FILE.png  write the stage as a PNG at the end\n"
    "  --seed N               seed the random generator (headless default: 1)\n"
    "  --clock SECONDS        the wall clock's start, in Unix seconds; it then moves\n"
    "                         with the game's time (headless default: 1704067200,\n"
    "                         2024-01-01; the window: the real clock)\n"
    "  --lang CODE            the device language, e.g. en, zh-CN, tr, de\n"
    "  --data-dir DIR         the folder of the save stores (one run at a time:\n"
    "                         a second run on a folder in use exits with 1)\n"
    "  --unsaved-if-in-use    headless: when another run has the data folder,\n"
    "                         play without saving instead of exiting\n"
    "  --fullscreen           start full screen\n"
    "  --windowed             stay in a window even when the game asks for full screen\n"
    "  --help                 this text\n"
    "\n"
    "Frames run first, then the script, then the screenshot. SIGTERM and SIGINT\n"
    "end the run as closing the window does (the game saves what changed).\n"
    "Exit codes: 0 done, 1 a failure while running, 2 a usage error or no display.\n";

struct Options {
    bool help = false, headless = false, unsavedIfInUse = false;
    std::optional<long> frames;
    std::optional<uint64_t> seed;
    std::optional<double> clock;
    std::string screenshot, script, lang, dataDir;
    rt::WindowOptions::FullScreen fullScreen = rt::WindowOptions::FullScreen::AsGameAsks;
};

struct UsageError {
    std::string what;
};

bool wholeNumber(const std::string& s, unsigned long long& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 19) return false;
    out = std::stoull(s);
    return true;
}

Options parse(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i], value;
        bool inlineValue = false;
        if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            inlineValue = true;
        }
        auto takeValue = [&]() -> std::string {
            if (inlineValue) return value;
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        auto takeText = [&]() -> std::string {
            std::string v = takeValue();
            if (v.empty()) throw UsageError{a + " needs a value"};
            return v;
        };
        auto flag = [&] {
            if (inlineValue) throw UsageError{a + " takes no value"};
        };
        unsigned long long n = 0;
        if (a == "--help" || a == "-h") {
            flag();
            o.help = true;
        } else if (a == "--headless") {
            flag();
            o.headless = true;
        } else if (a == "--frames") {
            const std::string v = takeValue();
            if (!wholeNumber(v, n) || n > 10'000'000) throw UsageError{"--frames needs a whole number, got '" + v + "'"};
            o.frames = static_cast<long>(n);
        } else if (a == "--seed") {
            const std::string v = takeValue();
            if (!wholeNumber(v, n)) throw UsageError{"--seed needs a whole number, got '" + v + "'"};
            o.seed = n;
        } else if (a == "--clock") {
            const std::string v = takeValue();
            if (!wholeNumber(v, n) || n > 253402300799ULL)  // 9999-12-31
                throw UsageError{"--clock needs a whole number of seconds since 1970, got '" + v + "'"};
            o.clock = static_cast<double>(n);
        } else if (a == "--screenshot") {
            o.screenshot = takeText();
        } else if (a == "--script") {
            o.script = takeText();
        } else if (a == "--lang") {
            o.lang = takeText();
        } else if (a == "--data-dir") {
            o.dataDir = takeText();
        } else if (a == "--unsaved-if-in-use") {
            flag();
            o.unsavedIfInUse = true;
        } else if (a == "--fullscreen") {
            flag();
            o.fullScreen = rt::WindowOptions::FullScreen::Always;
        } else if (a == "--windowed") {
            flag();
            o.fullScreen = rt::WindowOptions::FullScreen::Never;
        } else {
            throw UsageError{"unknown option '" + a + "'"};
        }
    }
    if (o.unsavedIfInUse && !o.headless) throw UsageError{"--unsaved-if-in-use is for headless runs"};
    if (o.headless && !o.frames && o.script.empty() && o.screenshot.empty())
        throw UsageError{"--headless needs something to do: --frames N, --script FILE or --screenshot FILE"};
    return o;
}

int fail(const std::string& what, int code) {
    std::fprintf(stderr, "orrinvale: %s\n", what.c_str());
    return code;
}

int noDisplay(const std::string& why) {
    std::fprintf(stderr,
                 "orrinvale: %s, so the window cannot open.\n"
                 "Run without a window instead, for example:\n"
                 "  orrinvale --headless --frames 96 --screenshot shot.png\n"
                 "  orrinvale --headless --script run.txt\n"
                 "(orrinvale --help lists every option)\n",
                 why.c_str());
    return 2;
}

// A normal exit saves what changed since the last save, through the same
// writer; the stores are closed after it (StoreClose). The art still to
// come is not needed any more: the loader ends with the file it is
// building, instead of going on through the save and the wait for the
// audio device's thread (some 100 ms where no device answers), building
// symbols nothing will show.
void saveAtExit() {
    rt::art::joinLoading();
    if (globalVar::saveIfChanged()) rt::store::drain();
}

int runProgram(const Options& o) {
    if (!o.headless && !rt::displayAvailable()) return noDisplay("no display is set (neither DISPLAY nor WAYLAND_DISPLAY)");

    std::vector<rt::script::Step> script;
    if (!o.script.empty()) {
        try {
            script = rt::script::load(o.script);
        } catch (const std::exception& e) {
            return fail(e.what(), 2);
        }
    }

    rt::heap::keepFreed();
    rt::RuntimeOptions ro;
    ro.seed = o.seed ? *o.seed : (o.headless ? 1 : 0);
    rt::Runtime runtime(ro);
    // A normal exit checkpoints the save into the main file and closes it.
    struct StoreClose {
        ~StoreClose() { rt::store::closeAll(); }
    } storeClose;
    if (!o.lang.empty()) rt::device::setLanguage(o.lang);
    // Headless the wall clock moves with the virtual time, so runs repeat
    // exactly (the saved credit-video wait included).
    if (o.clock || o.headless) rt::device::startWallClockAt(o.clock ? *o.clock : rt::device::kHeadlessClockStart);
    if (!o.dataDir.empty()) rt::store::setDataDir(o.dataDir);
    rt::setTextMetrics(std::make_shared<rt::FontTextMetrics>());

    std::unique_ptr<rt::Window> window;
    std::unique_ptr<rt::script::Host> headless;
    rt::script::Host* host = nullptr;
    // The window's start-up runs side by side: the art and the fonts load
    // while SDL opens the window and the audio device (SDL's own start-up
    // stays on this thread).
    std::future<void> loading;
    if (!o.headless) {
        // SDL's video start-up may fork: it runs before any thread of ours.
        try {
            rt::Window::startVideo();
        } catch (const std::exception& e) {
            return noDisplay(e.what());
        }
    }
    // One run owns the data folder: a second one says so and ends, before
    // the stores are read (or, headless when asked, plays without saving).
    std::string why;
    switch (rt::store::claimDataDir(why)) {
        case rt::store::Claim::Owned: break;
        case rt::store::Claim::TakenByAnother:
            if (o.unsavedIfInUse) {
                rt::log("store: " + why + "; this run plays without saving");
                rt::store::setSavesOff(why);
                break;
            }
            rt::log("store: " + why + "; this run ends");
            return fail(why + ": close the game there first (this run ends and saves nothing)", 1);
        case rt::store::Claim::NotLockable: rt::log("store: " + why + "; this run goes on without the lock"); break;
    }
    if (!o.headless) {
        // The first screens' art first; the rest loads behind the game.
        try {
            rt::art::loadInBackground(game::kFirstArt);
        } catch (const std::exception& e) {
            return fail(e.what(), 1);
        }
        loading = std::async(std::launch::async, [] { rt::Fonts::get().prepareFirst(); });
    }
    struct Joined {
        std::future<void>& loading;
        ~Joined() {
            if (loading.valid()) loading.wait();
            rt::art::joinLoading();
        }
    } joined{loading};
    if (o.headless) {
        headless = std::make_unique<rt::HeadlessHost>(runtime);
        host = headless.get();
    } else {
        rt::WindowOptions wo;
        wo.fullScreen = o.fullScreen;
        // The control a held Space presses: a setting, "fire" by default.
        wo.secondFingerNode = rt::device::setting("space_finger_node", "fire");
        window = std::make_unique<rt::Window>(runtime, wo);
        try {
            window->open();
        } catch (const std::exception& e) {
            return noDisplay(e.what());
        }
        host = window.get();
        // Sound may start a few frames late; the first frame does not wait.
        rt::sdl::openAudioLate();
        // Writes go to the writer thread: the frame never waits on the disk.
        rt::store::setBackgroundWrites(true);
    }
    // The mixer works on this runtime's scheduler: it goes before the runtime.
    struct AudioReset {
        ~AudioReset() { rt::setAudioBackend(nullptr); }
    } audioReset;

    try {
        // While the fonts and the first screens' art load, the frames'
        // memory is made ready.
        if (window) rt::heap::warm(rt::heap::kFrameReserve);
        if (loading.valid()) loading.get();
        // Headless everything is in before the first tick; the window waits
        // for the first screens' art only (a fault of a later file ends the
        // run when the loader finds it).
        if (window)
            rt::art::waitForFirst();
        else
            rt::art::ensureLoaded();
        game::start();
        // The save file made ready for the first save, by the writer.
        if (window) rt::store::prepare();
        // With frames, a script or a screenshot to make the run ends there.
        const bool finite = o.frames || !o.script.empty() || !o.screenshot.empty();
        if (!finite && window) {
            window->run();
            saveAtExit();
            return 0;
        }
        if (o.frames) host->frames(static_cast<int>(*o.frames));
        rt::script::run(script, *host, o.script);
        if (!o.screenshot.empty()) host->screenshot(o.screenshot);
    } catch (const rt::script::Stopped& e) {
        // Closed or signalled before the run's end: it ends as a close does.
        saveAtExit();
        return fail(e.what(), 1);
    } catch (const std::exception& e) {
        return fail(e.what(), 1);
    } catch (...) {
        return fail("an unknown error ended the run", 1);
    }
    saveAtExit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    try {
        o = parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "orrinvale: %s (see --help)\n", e.what.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // SIGTERM and SIGINT end the run as a close does, headless and in the
    // window alike (SDL's own handlers are kept out).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    rt::device::catchStopSignals();
    // Whatever ends the run with an error (memory running out included)
    // exits with a code other than 0.
    int code = 1;
    try {
        code = runProgram(o);
    } catch (const std::exception& e) {
        code = fail(e.what(), 1);
    } catch (...) {
        code = fail("an unknown error ended the run", 1);
    }
    // A download the end let go may still be in its library: leave without
    // the libraries' clean-up under it (the stores are closed by now).
    if (rt::net::threadsLeftRunning() > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    SDL_Quit();  // after everything that used SDL is gone
    return code;
}
