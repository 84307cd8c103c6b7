// The practice content played in the real window, in a private X server:
// from the title screen's CONTINUE to the hub, each of the four mini-games
// from the games menu for the tier-1 bet and each of the five ranges from
// the ranges page, a shot fired in each (the weapon raised on the hand-weapon
// screens), a picture taken and home by the side menu. Every control is
// tapped by name, so a screen that did not open stops the script; the saved
// store shows the four stakes taken and the shots of each weapon.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "runtime/backend/headless/canvas.hpp"
#include "support/process.hpp"
#include "support/xvfb.hpp"

namespace {

namespace fs = std::filesystem;

// The saved values of the store `Orrinvale`, by key.
std::map<std::string, int64_t> savedValues(const fs::path& file) {
    std::map<std::string, int64_t> v;
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM entries WHERE store = 'Orrinvale'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        v[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// Opens the story save's ranges: the four range locks lifted.
void openEveryRange(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "UPDATE entries SET value = 0 WHERE store = 'Orrinvale' AND key IN "
                 "('lock_hospital', 'lock_barn', 'lock_tracks', 'lock_suicide')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct Item {
    const char* name;
    bool hand;    // on a hand-weapon screen: the weapon raised before the shot
    int waitMs;   // from the start to the shot (a trial's countdown holds the weapon)
};

// From the game's start control (or the range's) to the hub again.
std::string playOne(const Item& it, const fs::path& dir) {
    std::ostringstream s;
    s << "wait " << it.waitMs << "\n";
    if (it.hand) s << "down 1 hud.touchPad\nwait 600\n";
    s << "tap hud.buttons.fire\nwait 300\nscreenshot " << (dir / (std::string(it.name) + ".png")).string() << "\n";
    if (it.hand) s << "up 1\n";
    s << "tap hud.menuClip.touchOut\nwait 500\ntap hud.menuClip.touchHome\nwait 2500\n";
    return s.str();
}

TEST(WindowPlay, EveryRangeAndTheFourMiniGamesPlayFromTheHub) {
    if (!xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    const fs::path dir = fs::temp_directory_path() / ("window_play_" + std::to_string(::getpid()));
    const fs::path data = dir / "data", store = data / "stores.sqlite", script = dir / "run.txt";
    fs::remove_all(dir);
    fs::create_directories(data);
    fs::copy_file(fs::path(__FILE__).parent_path().parent_path() / "state" / "data" / "story_save_reference.sqlite",
                  store);
    openEveryRange(store);
    const auto before = savedValues(store);

    const Item games[] = {{"classic", false, 5000}, {"killhouse", false, 2000}, {"cans", true, 5000},
                          {"timedM4", true, 5000}};
    const Item ranges[] = {{"range1", false, 4500}, {"range2", false, 4500}, {"range3", false, 4500},
                           {"rangePistol", true, 4500}, {"rangeM4", true, 4500}};
    std::ostringstream run;
    run << "wait 5600\ntap continueGame\nwait 500\n";
    for (const Item& g : games)
        run << "tap games\nwait 500\ntap " << g.name << "Go\nwait 300\ntap deploy_" << g.name << "\n" << playOne(g, dir);
    for (const Item& r : ranges) run << "tap range\nwait 300\ntap " << r.name << "\n" << playOne(r, dir);
    std::ofstream(script) << run.str();

    {
        const xvfb::Server x;
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        // The display libraries keep a few allocations to the end of the
        // process, hence the leak check off.
        const process::Outcome r = process::runWithin(
            240, x.env() + "ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME=" + dir.string() + " " ORR_BINARY_DIR
                 "/orrinvale --windowed --script " + script.string() + " --data-dir " + data.string());
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("window: "), std::string::npos) << r.out;
    }
    auto pictured = [&](const Item& it) {
        auto png = rt::loadPng((dir / (std::string(it.name) + ".png")).string());
        EXPECT_TRUE(png && png->width() == 1136) << it.name;
    };
    for (const Item& g : games) pictured(g);
    for (const Item& r : ranges) pictured(r);
    const auto after = savedValues(store);
    EXPECT_EQ(after.at("money"), before.at("money") - 4 * 10) << "the four tier-1 stakes";
    EXPECT_GT(after.at("sniperShots"), before.at("sniperShots"));
    EXPECT_GT(after.at("pistolShots"), before.at("pistolShots"));
    EXPECT_GT(after.at("arShots"), before.at("arShots"));
    fs::remove_all(dir);
}

}  // namespace
