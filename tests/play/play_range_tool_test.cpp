// tools/play_range, the test range in a window for playing by hand: it opens
// each play screen in a private X server and plays a script there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/process.hpp"
#include "support/xvfb.hpp"

namespace {

namespace fs = std::filesystem;

TEST(PlayRangeTool, OpensEachScreenInAWindowAndPlaysAScript) {
    const process::Outcome usage = process::run(ORR_BINARY_DIR "/play_range --help");
    EXPECT_EQ(usage.code, 0);
    EXPECT_NE(usage.out.find("Usage: play_range"), std::string::npos) << usage.out;
    if (!xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed";
    const xvfb::Server x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    const fs::path dir = fs::temp_directory_path() / ("play_range_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "run.txt";
    auto playRange = [&](const std::string& screen) {
        // The display libraries keep a few allocations to the end of the
        // process, hence the leak check off.
        return process::runWithin(180, x.env() + "ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME=" + dir.string() +
                            " " ORR_BINARY_DIR "/play_range " + screen + " --script " + script.string());
    };
    for (const char* screen : {"sniper", "pistol", "22", "rifle"}) {
        SCOPED_TRACE(screen);
        const fs::path shot = dir / (std::string(screen) + ".png");
        std::ofstream(script) << "wait 300\nscreenshot " << shot.string() << "\n";
        const process::Outcome r = playRange(screen);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_TRUE(fs::exists(shot)) << r.out;
    }
    // A control the screen does not have stops the script, named.
    std::ofstream(script) << "wait 300\ntap no_such_control\n";
    const process::Outcome bad = playRange("pistol");
    EXPECT_EQ(bad.code, 1) << bad.out;
    EXPECT_NE(bad.out.find("line 2: tap: harness: nothing named 'no_such_control'"), std::string::npos) << bad.out;
    fs::remove_all(dir);
}

}  // namespace
