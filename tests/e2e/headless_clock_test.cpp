// The program run headless with a script, as a player would: the credit
// video watched, an hour in the background, the video watched again. The
// wall clock moves with the virtual time from a fixed start, so the hour
// passes and every run saves the same.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/device/device.hpp"
#include "support/process.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kWatchTheCreditVideo =
    "wait 1000\n"
    "tap 1110 30\n"  // the overlay's + opens the credit page
    "wait 1500\n"
    "tap 568 340\n"  // the credit video
    "wait 7000\n"
    "tap rt_video_close\n"
    "wait 3000\n";

struct Saved {
    int64_t money = -1, cashKeep = -1;
    bool operator==(const Saved&) const = default;
};

struct HeadlessClock : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("clock_" + std::to_string(::getpid()));
    HeadlessClock() { fs::create_directories(dir); }
    ~HeadlessClock() override { fs::remove_all(dir); }

    // A run from the story save of the state tests, title screen to hub first.
    Saved run(const std::string& script, const std::string& options = "") {
        const fs::path data = dir / "data", file = dir / "run.txt";
        fs::remove_all(data);
        fs::create_directories(data);
        fs::copy_file(fs::path(__FILE__).parent_path().parent_path() / "state" / "data" / "story_save_reference.sqlite",
                      data / "stores.sqlite");
        std::ofstream(file) << "wait 5600\ntap continueGame\n" << script;
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" + dir.string() +
                                    " " ORR_BINARY_DIR "/orrinvale --headless --script " + file.string() +
                                    " --data-dir " + data.string() + " " + options;
        const process::Outcome r = process::run(command);
        EXPECT_EQ(r.code, 0) << r.out;
        Saved s;
        sqlite3* db = nullptr;
        sqlite3_open((data / "stores.sqlite").c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, value FROM entries WHERE store = 'Orrinvale' AND key IN ('money', 'cashKeep')",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            (std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "money" ? s.money : s.cashKeep) =
                sqlite3_column_int64(st, 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
        EXPECT_FALSE(fs::exists(data / "stores.sqlite-wal")) << "a normal exit checkpoints and closes the file";
        return s;
    }
};

constexpr int64_t kSavedMoney = 1230;  // the story save
constexpr int64_t kStart = static_cast<int64_t>(rt::device::kHeadlessClockStart);

TEST_F(HeadlessClock, TheHourWaitPassesWithVirtualTimeAndRunsSaveTheSame) {
    const Saved once = run(kWatchTheCreditVideo);
    EXPECT_EQ(once.money, kSavedMoney + 400);
    // The video was watched about 15 s after the start; its wait is an hour.
    EXPECT_GE(once.cashKeep, kStart + 3600 + 10);
    EXPECT_LE(once.cashKeep, kStart + 3600 + 30);
    EXPECT_EQ(run(kWatchTheCreditVideo), once);

    // An hour and a second in the background: the video pays again.
    const std::string twice = std::string(kWatchTheCreditVideo) + "deactivate\nwait 3601000\nactivate\nwait 500\n" +
                              kWatchTheCreditVideo;
    const Saved later = run(twice);
    EXPECT_EQ(later.money, kSavedMoney + 800);
    // The second watch came 3601 s and the 13 s of the script's taps and waits after the first.
    EXPECT_NEAR(static_cast<double>(later.cashKeep - once.cashKeep), 3614, 1);
    EXPECT_EQ(run(twice), later);

    // The clock set back a month after a video (a clock that was ahead put
    // right): the wait is an hour from the moment the menus see the change,
    // not a month and an hour.
    const Saved setBack = run(std::string(kWatchTheCreditVideo) + "clock -2678400000\nwait 500\n" +
                                  "deactivate\nwait 3601000\nactivate\nwait 500\n" + kWatchTheCreditVideo,
                              "--clock 1790000000");
    EXPECT_EQ(setBack.money, kSavedMoney + 800);

    // --clock sets the start: past 2038 the wait is saved whole.
    const Saved in2038 = run(kWatchTheCreditVideo, "--clock 2147483000");
    EXPECT_EQ(in2038.cashKeep, once.cashKeep - kStart + 2147483000);
}

}  // namespace
