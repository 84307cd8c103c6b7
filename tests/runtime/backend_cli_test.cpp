// The command line, run as a program: options, exit codes, messages, the
// headless run with a script and a screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "runtime/backend/headless/canvas.hpp"
#include "support/process.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process and checks its exit code and captured output, so a
// case passes through the real option parsing and startup. The fixture gives each test a folder of
// its own, where scripts, saves and settings go. A test usually writes a script with file(), puts
// the returned path in the arguments and hands them to orrinvale(), which builds the shell
// command. The cases expect 0 for success, 2 for a command line or script that is refused, and 1
// for a fault met while starting or running.
struct Cli : ::testing::Test {
    // The process id keeps test programs running side by side apart, and the test's name keeps
    // tests within one program apart. The name is available here because gtest builds the fixture
    // once the test is current.
    fs::path dir = fs::temp_directory_path() / ("cli_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Cli() { fs::create_directories(dir); }
    // Runs after a failed ASSERT too, since that only returns from the test's body.
    ~Cli() override { fs::remove_all(dir); }
    // The program without a display, with the data and settings folders in
    // this test's folder.
    process::Outcome orrinvale(const std::string& args, const std::string& env = "") const {
        const std::string xdg = (dir / "xdg").string();
        // Nothing is quoted, so the shell splits args and env at their spaces. The caller's env
        // comes after the XDG settings, so a variable given twice takes the caller's value. The
        // program is named with a slash, so a changed PATH does not affect finding it.
        return process::run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME=" + xdg +
                            " XDG_CONFIG_HOME=" + xdg + " " + env + " " ORR_BINARY_DIR "/orrinvale " + args);
    }
    std::string file(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program reads it.
        std::ofstream(p) << text;
        return p.string();
    }
};

TEST_F(Cli, UsageErrorsAndHelp) {
    struct Case {
        const char* args;
        int code;
        const char* mentions;
    };
    // A missing value and an empty one after "=" must give the same message, while a malformed
    // value is quoted back. "--headless" alone is refused too, as it asks for no frames, script or
    // screenshot.
    const Case cases[] = {
        {"--help", 0, "--headless"},
        {"--bogus", 2, "unknown option '--bogus'"},
        {"--frames", 2, "--frames needs a value"},
        {"--frames ten --headless", 2, "--frames needs a whole number, got 'ten'"},
        {"--seed -3 --headless", 2, "--seed needs a whole number"},
        {"--clock soon --headless --frames 1", 2, "--clock needs a whole number of seconds since 1970, got 'soon'"},
        {"--headless", 2, "--headless needs something to do"},
        {"--headless --fullscreen=yes", 2, "--fullscreen takes no value"},
        {"--screenshot= --headless", 2, "--screenshot needs a value"},
        {"", 2, "no display is set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const process::Outcome r = orrinvale(c.args);
        EXPECT_EQ(r.code, c.code) << r.out;
        // Only a part of the output has to match, so text around the message may change freely.
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
    // Without a display the message points to the headless options.
    EXPECT_NE(orrinvale("").out.find("orrinvale --headless --frames"), std::string::npos);
}

TEST_F(Cli, HeadlessFramesScriptAndScreenshots) {
    const std::string first = (dir / "first.png").string(), last = (dir / "last.png").string();
    const std::string script = file("run.txt",
                                    "# a short run\n"
                                    "wait 200\n"
                                    "tap 20 20\n"
                                    "drag 100 100 300 120 100\n"
                                    "back\n"
                                    "screenshot " + first + "\n"
                                    "frames 4\n");
    const process::Outcome r = orrinvale("--headless --frames 3 --seed 5 --lang en --data-dir " + (dir / "saves").string() + " --script " + script +
                            " --screenshot " + last);
    EXPECT_EQ(r.code, 0) << r.out;
    for (const auto& p : {first, last}) {
        auto png = rt::loadPng(p);
        // Stops the test here on a failed load, because the next lines dereference the picture.
        ASSERT_TRUE(png) << p << "\n" << r.out;
        // No option sets a size, so this is the size a headless run uses by default.
        EXPECT_EQ(png->width(), 1136);
        EXPECT_EQ(png->height(), 640);
    }
}

// The example of docs/script-format.md runs as it stands, on the game, and
// writes its screenshots where it runs.
TEST_F(Cli, TheDocumentedExampleRuns) {
    // The docs folder is looked for beside the assets folder; a trailing slash on ORR_ASSETS_DIR
    // would make parent_path() return the assets folder itself.
    std::ifstream doc(fs::path(ORR_ASSETS_DIR).parent_path() / "docs" / "script-format.md");
    ASSERT_TRUE(doc) << "docs/script-format.md";
    std::string line, example;
    std::vector<std::string> shots;
    bool inExample = false;
    while (std::getline(doc, line)) {
        // Any "## " heading sets the flag anew, so the section ends at the next one. A "### "
        // heading does not match and leaves the flag as it is.
        if (line.rfind("## ", 0) == 0) inExample = line == "## Example";
        if (!inExample || line.rfind("    ", 0) != 0) continue;
        example += line.substr(4) + "\n";
        // The prefix is 15 characters long, four spaces and "screenshot ", so the rest of the line
        // is the file name.
        if (line.rfind("    screenshot ", 0) == 0) shots.push_back(line.substr(15));
    }
    // Without this, a renamed heading would leave both the script and the list empty, and the loop
    // over the screenshots would check nothing.
    ASSERT_FALSE(shots.empty()) << "the example takes screenshots";
    file("example.txt", example);
    // Built by hand because the command must first change into the test's folder: the example's
    // relative file names are resolved there, and looked up there afterwards.
    const process::Outcome r = process::run("cd " + dir.string() + " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" +
                                            (dir / "xdg").string() + " XDG_CONFIG_HOME=" + (dir / "xdg").string() +
                                            " " ORR_BINARY_DIR "/orrinvale --headless --script example.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    for (const auto& s : shots) EXPECT_TRUE(rt::loadPng((dir / s).string())) << s << "\n" << r.out;
}

TEST_F(Cli, ScriptFaultsNameTheLineAndExit) {
    const std::string bad = file("bad.txt", "wait 10\n\ntapp 1 2\n");
    process::Outcome r = orrinvale("--headless --script " + bad);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find(bad + " line 3: unknown command 'tapp'"), std::string::npos) << r.out;

    const std::string failing = file("failing.txt", "frames 1\nup 4\n");
    r = orrinvale("--headless --script " + failing);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(failing + " line 2: up: finger 4 is not down"), std::string::npos) << r.out;

    // A count beyond the limit stops the run before it starts (it used to
    // run no frame and exit 0).
    const std::string huge = file("frames_3e9.txt", "frames 3000000000\nscreenshot after-frames.png\n");
    // 3000000000 is also above 2147483647, the largest signed 32-bit value, so a count narrowed
    // before its check would not be reported like this.
    r = orrinvale("--headless --script " + huge);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find(huge + " line 1: frames: the count must be a whole number 0..10000000"), std::string::npos)
        << r.out;

    r = orrinvale("--headless --script " + (dir / "missing.txt").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("cannot read the script"), std::string::npos) << r.out;

}

// A screenshot that cannot be written, at the open or later (a full disk:
// /dev/full fails every write), stops the run with code 1 naming the file.
TEST_F(Cli, AScreenshotThatCannotBeWrittenStopsTheRunNamingTheFile) {
    const std::string viaScript = file("shot.txt", "frames 2\nscreenshot /dev/full\n");
    struct Case {
        std::string args;
        const char* mentions;
    };
    // The same failure is reached through the option and through a script; the script's message
    // also carries its line and command.
    const Case cases[] = {
        {"--headless --frames 1 --screenshot /nonexistent-dir/x.png", "cannot write /nonexistent-dir/x.png"},
        {"--headless --frames 1 --screenshot /dev/full", "cannot write /dev/full: No space left on device"},
        {"--headless --script " + viaScript, "line 2: screenshot: cannot write /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const process::Outcome r = orrinvale(c.args + " --data-dir " + (dir / "saves").string());
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
}

TEST_F(Cli, ArtThatIsMissingOrBrokenStopsTheProgramNamingIt) {
    // A copy of the assets, spoiled in one way per case.
    struct Case {
        const char* what;
        std::function<void(const fs::path& assets)> spoil;
        const char* mentions;
    };
    const std::string data = (fs::path(__FILE__).parent_path() / "data" / "art").string();
    // The last case's count is the sum of the powers of ten from 1 to 10^8, which is 111111111.
    const Case cases[] = {
        {"no art folder", [](const fs::path& a) { fs::remove_all(a / "art"); }, "/art is missing"},
        {"an art file missing", [](const fs::path& a) { fs::remove(a / "art" / "play_hud.json"); }, "/art lacks play_hud.json"},
        {"a symbol that contains itself",
         [&](const fs::path& a) { fs::copy_file(data + "/self_child.json", a / "art" / "self_child.json"); },
         "art: self_child.json: symbol 'loop': contains itself ('loop' > 'loop')"},
        {"two symbols that contain each other",
         [&](const fs::path& a) { fs::copy_file(data + "/mutual_children.json", a / "art" / "mutual_children.json"); },
         "art: mutual_children.json: symbol 'a': contains itself ('a' > 'b' > 'a')"},
        {"symbols that fan out to 10^8 nodes",
         [&](const fs::path& a) { fs::copy_file(data + "/fanout.json", a / "art" / "fanout.json"); },
         "art: fanout.json: symbol 'fan0': makes 111111111 nodes (at most 100000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path assets = dir / "assets";
        // The previous case's copy has to go first: fs::copy reports an error on files that
        // already exist, and a file added by an earlier case would spoil this one too.
        fs::remove_all(assets);
        fs::copy(ORR_ASSETS_DIR, assets, fs::copy_options::recursive);
        c.spoil(assets);
        // ORR_ASSETS points the program at the spoiled copy, so the real assets stay untouched.
        const process::Outcome r = orrinvale("--headless --frames 3", "ORR_ASSETS=" + assets.string());
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
}

// With no URL opener on the PATH a tapped link opens nothing, and the log
// names the address.
TEST_F(Cli, ALinkWithNoOpenerIsLoggedAsNotOpened) {
    // With only this empty folder on the PATH, xdg-open is not found even on a machine that has
    // it.
    fs::create_directories(dir / "empty");
    // Made beforehand because copy_file does not create the folder it copies into.
    fs::create_directories(dir / "saves");
    // A player's save: the title screen shows its badges (no story intro).
    fs::copy_file(fs::path(__FILE__).parent_path().parent_path() / "state" / "data" / "story_save_reference.sqlite",
                  dir / "saves" / "stores.sqlite");
    const std::string script = file("links.txt", "wait 5600\ntap buttonZembra\nwait 800\n");
    const process::Outcome r = orrinvale("--headless --script " + script + " --data-dir " + (dir / "saves").string(),
                                         "PATH=" + (dir / "empty").string());
    // A link that cannot be opened is only logged; the script goes on and the run still succeeds.
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("openURL: cannot open https://"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": no xdg-open on the PATH"), std::string::npos) << r.out;
}

}  // namespace
